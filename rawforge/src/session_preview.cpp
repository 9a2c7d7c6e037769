// DSCQNFPreviewExec: the quarter mosaic developed into the caller's view.
#include "bayer_files.h"
#include "colour_match_session.h"
#include "export_guard.h"
#include "file_access.h"
#include "session_develop.h"

namespace rawforge {

namespace {

// Fills the header from the quarter Bayer header file, then reads width × height 16-bit samples
// from the samples file. A header failure passes its own code up; a failed sample read gives
// kGenericError.
int32_t readQuarterMosaic(const std::string& folder, DSCImage& header, std::vector<uint16_t>& samples)
{
    if (const int32_t code = readBayerHeader(folder, kQuarterBayer, header))
        return code;
    // The size_t first factor makes the product size_t-wide before the buffer is sized.
    samples.assign(size_t{header.width} * header.height, 0);
    FileHandle file(folder + kQuarterBayer.samples, "rb");
    return file.read(samples.data(), samples.size() * sizeof(uint16_t)) ? kOk : kGenericError;
}

int32_t previewSession(DSCImage* view, DSCQNFParam settings)
{
    SessionState& state = sessionState();
    const CallerView target = callerView(view);
    // Refuses before any file is read when no session is open, or when the caller's view is not
    // wanted or not writable.
    if (!state.open || !target.wanted || !isWritableView(target.view))
        return kGenericError;

    DSCImage header{};
    std::vector<uint16_t> mosaic;
    if (const int32_t code = readQuarterMosaic(state.workFolder, header, mosaic))
        return code;
    // Starts from the quarter-size info of the parsed file, then overrides the size with the
    // stored header's, since the samples just read follow it.
    MosaicInfo info = quarterInfo(mosaicInfoOf(state.parsed));
    info.width = header.width;
    info.height = header.height;

    // The colour engine works from the neutral rendering.
    if (state.colourMatching.enabled) {
        settings.saturation = 127;
        settings.contrast = 127;
    }
    SessionDevelopment development;
    if (const int32_t code = prepareDevelopment(state, info, settings, true, development))
        return code;
    if (!developPreview(mosaic, info, development.gains, development.tone, target.view))
        return kGenericError;
    // Colour matching runs last, on the finished 8-bit view, and its code becomes the call's
    // result.
    markEightBit(*view);
    return state.colourMatching.enabled ? matchPreview(state.colourMatching, *view) : kOk;
}

} // namespace

} // namespace rawforge

extern "C" int32_t DSCQNFPreviewExec(DSCImage* view, DSCQNFParam settings)
{
    return rawforge::guardedExport([&] { return rawforge::previewSession(view, settings); });
}
