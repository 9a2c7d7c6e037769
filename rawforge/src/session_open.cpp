// DSCQNFInit and DSCQNFEnd: a session's sensor data live in the Bayer temp files.
#include "bayer_files.h"
#include "export_guard.h"
#include "file_access.h"
#include "session_state.h"

#include "platform/private_folder.h"

#include <cstring>

namespace rawforge {

namespace {

// At least 63,000,000 bytes must be free in the temp folder before the QNF file is read.
constexpr uint64_t kRequiredFreeBytes = 63'000'000;
// The quarter mosaic must still give a preview pixel: (W/4 - 4) x (H/4 - 4) >= 1 x 1.
constexpr uint16_t kMinSensorSide = 20;
// Longest name the session writes into the folder; every path must fit DSCImage::path.
constexpr size_t kLongestFileName = sizeof("fulrgb16_tmp4294967295.tmp") - 1;

// Copies the caller's paths and profile bytes into the choice and points the stored param's
// pointers at those copies; when disabled, it returns a default choice.
ColourMatchingChoice copyColourMatching(const DSCCMParam& param, bool enabled)
{
    ColourMatchingChoice choice;
    if (!enabled)
        return choice;
    choice.enabled = true;
    choice.param = param;
    if (param.outputProfilePath) {
        choice.outputPath = param.outputProfilePath;
        choice.param.outputProfilePath = choice.outputPath.c_str();
    }
    if (param.inputProfilePath) {
        choice.inputPath = param.inputProfilePath;
        choice.param.inputProfilePath = choice.inputPath.c_str();
    }
    // Profile bytes are copied only when both the pointer and a positive size are given.
    if (param.profileData && param.profileSize > 0) {
        const auto* bytes = static_cast<const uint8_t*>(param.profileData);
        choice.profile.assign(bytes, bytes + param.profileSize);
        choice.param.profileData = choice.profile.data();
    }
    return choice;
}

// Only the depth code, byte order and size are set, and every other field stays zero.
DSCImage mosaicHeader(const QnfParsed& parsed, uint16_t width, uint16_t height)
{
    DSCImage header{};
    header.depthCode = parsed.depthCode;
    header.byteOrder = DSC_BYTE_ORDER_II;
    header.width = width;
    header.height = height;
    return header;
}

// Unpacks the sensor data and leaves the full and the quarter mosaic on disk.
int32_t writeMosaics(const std::string& folder, std::span<const uint8_t> file, const QnfParsed& parsed)
{
    std::vector<uint16_t> samples(size_t{parsed.width} * parsed.height);
    if (const int32_t code = unpackSensorData(file, parsed, samples))
        return code;
    // If the full mosaic cannot be written, the quarter mosaic is not made.
    if (const int32_t code = writeBayerFiles(folder, kFullBayer, mosaicHeader(parsed, parsed.width, parsed.height),
                                             samples))
        return code;
    const std::vector<uint16_t> quarter = quarterMosaic(samples, parsed.width, parsed.height);
    const MosaicInfo quarterGeometry = quarterInfo(mosaicInfoOf(parsed));
    const DSCImage quarterHeader = mosaicHeader(parsed, uint16_t(quarterGeometry.width), uint16_t(quarterGeometry.height));
    return writeBayerFiles(folder, kQuarterBayer, quarterHeader, quarter);
}

int32_t openSession(const char* qnfPath, DSCQNFParam* settings, const DSCCMParam& cm, int32_t useColourMatching)
{
    if (!qnfPath)
        return kCannotOpen;
    if (!settings)
        return kGenericError;
    const std::string folder = platform::privateTempFolder("VelmoraDSC");
    // folder.size() + kLongestFileName must stay below sizeof path, so every session path fits
    // with its terminator.
    if (folder.empty() || folder.size() + kLongestFileName >= sizeof(DSCImage::path))
        return kGenericError;
    const auto freeBytes = queryFreeSpace(folder);
    if (!freeBytes)
        return kGenericError;
    if (*freeBytes < kRequiredFreeBytes)
        return kNoDiskSpace;

    std::vector<uint8_t> file;
    switch (readWholeFile(qnfPath, file)) {
    case ReadOutcome::ok: break;
    case ReadOutcome::cannotOpen: return kCannotOpen;
    case ReadOutcome::noMemory: return kNoMemory;
    }

    SessionState& state = sessionState();
    // Parsing starts from the previous session's state, so any field the file leaves unset carries
    // over from that session.
    QnfParsed parsed = state.parsed;
    parsed.settings = *settings; // a file without RIF block leaves the caller's values
    if (const int32_t code = parseQnf(file, parsed))
        return code;
    if (parsed.width < kMinSensorSide || parsed.height < kMinSensorSide)
        return kGenericError;

    // Marking the session closed before writing means that a failure partway through leaves no
    // open session pointing at half-replaced files.
    state.open = false; // the old session's temp files are replaced from here on
    if (const int32_t code = writeMosaics(folder, file, parsed)) {
        deleteSessionTempFiles(folder);
        return code;
    }

    state.workFolder = folder;
    state.sourcePath = qnfPath;
    state.sourceLength = file.size();
    state.parsed = parsed;
    // The camera tables are built from the raw bytes of the parsed settings, including the RIF
    // values.
    state.tables = CameraTables::fromParam(reinterpret_cast<const uint8_t*>(&parsed.settings));
    // Colour matching is enabled only when useColourMatching is exactly 1.
    state.colourMatching = copyColourMatching(cm, useColourMatching == 1);
    // The session is marked open only after every field is set; the caller then gets back the
    // settings as the file recorded them.
    state.open = true;
    *settings = parsed.settings;
    return kOk;
}

} // namespace

} // namespace rawforge

extern "C" {

int32_t DSCQNFInit(const char* qnfPath, DSCQNFParam* settings, DSCCMParam colourMatching, int32_t useColourMatching)
{
    return rawforge::guardedExport(
        [&] { return rawforge::openSession(qnfPath, settings, colourMatching, useColourMatching); });
}

// Not wrapped in guardedExport. It deletes the temp files of the last folder used and always
// returns 0, even when no session was ever opened.
int32_t DSCQNFEnd(void)
{
    rawforge::SessionState& state = rawforge::sessionState();
    if (!state.workFolder.empty())
        rawforge::deleteSessionTempFiles(state.workFolder);
    state.open = false;
    return 0;
}

} // extern "C"
