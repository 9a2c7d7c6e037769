// DSCQNFImagingExec: full development strip by strip from the full Bayer temp file into two
// result files, then the 8-bit result resampled into the caller's views.
#include "bayer_files.h"
#include "colour_match_session.h"
#include "export_guard.h"
#include "file_access.h"
#include "session_develop.h"

#include <algorithm>
#include <cstring>

namespace rawforge {

namespace {

// Wraps the caller's optional progress callback and always reports against a total of 100; without
// a callback, every step continues.
class ProgressReport {
public:
    ProgressReport(DSCProgressProc proc, int32_t user) : proc_(proc), user_(user) {}
    // False when the caller asks to cancel.
    bool at(int32_t position) const { return !proc_ || proc_(100, position, user_) != 0; }
    // The last report: its answer no longer matters.
    void done() const
    {
        if (proc_)
            proc_(100, 100, user_);
    }

private:
    DSCProgressProc proc_;
    int32_t user_;
};

// Spreads strips over 10..95 by integer division. With 5 strips, strip 0 reports 10, strip 2
// reports 10 + 170 / 4 = 52 and strip 4 reports 95. A single strip reports 95.
int32_t stripPosition(int strip, int stripCount)
{
    return stripCount > 1 ? 10 + 85 * strip / (stripCount - 1) : 95;
}

// The two result files of one development; deleted unless the development succeeds.
class ResultFiles {
public:
    // The longest name possible here, with the largest uint32_t number, is what openSession's
    // folder length check allows for.
    ResultFiles(const std::string& folder, uint32_t number)
        : path8_(folder + "fulrgb8_tmp" + std::to_string(number) + ".tmp"),
          path16_(folder + "fulrgb16_tmp" + std::to_string(number) + ".tmp")
    {
    }
    // Every early return in imagingSession destroys this object, so unless keep() was reached,
    // both files are closed and removed.
    ~ResultFiles()
    {
        closeBoth();
        if (!kept_) {
            removeFile(path8_);
            removeFile(path16_);
        }
    }
    ResultFiles(const ResultFiles&) = delete;
    ResultFiles& operator=(const ResultFiles&) = delete;

    // Both files are opened even if the first one fails, and a half-created pair is still removed
    // by the destructor.
    bool create()
    {
        out8_ = std::make_unique<FileHandle>(path8_, "wb");
        out16_ = std::make_unique<FileHandle>(path16_, "wb");
        return out8_->isOpen() && out16_->isOpen();
    }
    // The 8-bit rows go first; if writing them fails, the strip's 16-bit data is not written.
    bool append(const uint8_t* rgb8, size_t bytes8, const uint16_t* rgb16, size_t bytes16)
    {
        return out8_->write(rgb8, bytes8) && out16_->write(rgb16, bytes16);
    }
    bool closeBoth()
    {
        const bool ok8 = !out8_ || out8_->close();
        const bool ok16 = !out16_ || out16_->close();
        return ok8 && ok16;
    }
    void keep() { kept_ = true; }
    const std::string& path8() const { return path8_; }
    const std::string& path16() const { return path16_; }

private:
    std::string path8_;
    std::string path16_;
    std::unique_ptr<FileHandle> out8_;
    std::unique_ptr<FileHandle> out16_;
    bool kept_ = false;
};

// `matching` is null when the strips keep their developed colours.
int32_t developStrips(const std::string& folder, const StripPlan& plan, StripDeveloper& developer,
                      ResultFiles& results, const ProgressReport& progress, const ColourMatchingChoice* matching)
{
    FileHandle mosaicFile(folder + kFullBayer.samples, "rb");
    if (!mosaicFile.isOpen())
        return kGenericError;
    const size_t width = size_t(plan.width);
    const size_t outWidth = size_t(plan.outputWidth());
    // The last strip takes the remainder and may be taller than the others.
    size_t maxRows = 0;
    // The buffers are sized once for the tallest strip, and a negative row count is treated as 0.
    for (int strip = 0; strip < plan.stripCount; ++strip)
        maxRows = std::max(maxRows, size_t(std::max(plan.mosaicRowCount(strip), 0)));
    std::vector<uint16_t> mosaic(maxRows * width);
    std::vector<uint16_t> rgb16(maxRows * outWidth * 3);
    std::vector<uint8_t> rgb8(maxRows * outWidth * 3);

    for (int strip = 0; strip < plan.stripCount; ++strip) {
        const int rows = plan.mosaicRowCount(strip);
        // A strip with fewer than 8 mosaic rows, or taller than the buffers, ends the development
        // with an error.
        if (rows < 8 || size_t(rows) > maxRows)
            return kGenericError;
        // Mosaic rows are 16-bit samples, so row 100 of a 4000-wide mosaic starts at byte 800,000.
        if (!mosaicFile.seek(uint64_t(plan.firstMosaicRow(strip)) * width * sizeof(uint16_t)) ||
            !mosaicFile.read(mosaic.data(), size_t(rows) * width * sizeof(uint16_t)))
            return kGenericError;
        const size_t outPixels = size_t(plan.outputRowCount(strip)) * outWidth;
        // A strip with no output rows writes nothing, but it still reports progress and can still
        // be cancelled.
        if (outPixels > 0) {
            developer.develop(std::span(mosaic.data(), size_t(rows) * width), rows, rgb16.data(), rgb8.data());
            if (matching) {
                // Any nonzero code from colour matching ends the development with that code.
                if (const int32_t code = matchStrip(*matching, rgb16.data(), rgb8.data(), int(outWidth),
                                                    plan.outputRowCount(strip)))
                    return code;
            }
            if (!results.append(rgb8.data(), outPixels * 3, rgb16.data(), outPixels * 3 * sizeof(uint16_t)))
                return kNoDiskSpace;
        }
        if (!progress.at(stripPosition(strip, plan.stripCount)))
            return kCancelled;
    }
    // Closing here, rather than in the destructor, lets a failing close be reported as a full
    // disk.
    return results.closeBoth() ? kOk : kNoDiskSpace;
}

// Streams the rows of the 8-bit result a view needs from its file.
int32_t resampleResult(const std::string& path8, const StripPlan& plan, DSCImage* image)
{
    // A view the caller did not pass, or one without pixels, is skipped and counts as success.
    const CallerView target = callerView(image);
    if (!target.wanted)
        return kOk;
    if (!isWritableView(target.view))
        return kGenericError;
    FileHandle file(path8, "rb");
    const size_t rowBytes = size_t(plan.outputWidth()) * 3;
    std::vector<uint8_t> row(rowBytes);
    ViewResampler resampler(target.view, plan.outputWidth(), plan.outputHeight());
    // The resampler asks for source rows one at a time. Each row is read by seeking to it in the
    // 8-bit file, and a request beyond the result's height ends with an error.
    while (!resampler.complete()) {
        const int sourceRow = resampler.nextSourceRowNeeded();
        if (sourceRow >= plan.outputHeight() || !file.seek(uint64_t(sourceRow) * rowBytes) ||
            !file.read(row.data(), rowBytes))
            return kGenericError;
        resampler.addSourceRow(sourceRow, row.data());
    }
    // The view is marked as holding 8-bit pixels only after it has been filled.
    markEightBit(*image);
    return kOk;
}

void describeResult(DSCImage* record, const std::string& path, const StripPlan& plan, int32_t depthCode,
                    int bytesPerPixel)
{
    // A null record is skipped. The zeroed copy keeps the path terminated because strncpy copies
    // at most sizeof path - 1 bytes.
    if (!record)
        return;
    DSCImage result{};
    result.depthCode = depthCode;
    result.byteOrder = DSC_BYTE_ORDER_II;
    result.width = uint16_t(plan.outputWidth());
    result.height = uint16_t(plan.outputHeight());
    result.layout = 0;
    // imagingSession has already checked that outputWidth * 6 fits in 16 bits. Example: width
    // 10922 gives 65532 bytes, while 10923 would give 65538 and is refused.
    result.rowBytes = uint16_t(plan.outputWidth() * bytesPerPixel);
    std::strncpy(result.path, path.c_str(), sizeof result.path - 1);
    *record = result;
}

int32_t imagingSession(DSCImage* smallView, DSCImage* largeView, DSCImage* full8, DSCImage* full16,
                       const DSCQNFParam& settings, const ProgressReport& progress)
{
    SessionState& state = sessionState();
    const uint32_t number = takeResultNumber();
    // Cancellation is offered at 0, 3, after each strip, at 95 and at 98. On each early return,
    // ResultFiles deletes the result files it created.
    if (!progress.at(0))
        return kCancelled;
    if (!state.open)
        return kGenericError;

    DSCImage header{};
    if (const int32_t code = readBayerHeader(state.workFolder, kFullBayer, header))
        return code;
    // The strip geometry comes from the Bayer file header, and that header's size also replaces
    // the parsed size in info.
    const StripPlan plan = planStrips(header.width, header.height);
    // The result records hold rowBytes in 16 bits.
    if (plan.stripCount == 0 || plan.outputWidth() * 6 > 0xFFFF)
        return kGenericError;
    MosaicInfo info = mosaicInfoOf(state.parsed);
    info.width = header.width;
    info.height = header.height;
    SessionDevelopment development;
    if (const int32_t code = prepareDevelopment(state, info, settings, false, development))
        return code;

    ResultFiles results(state.workFolder, number);
    if (!results.create())
        return kCannotOpen;
    if (!progress.at(3))
        return kCancelled;
    StripDeveloper developer(plan.width, info.pattern, development.gains, development.tone);
    // Null when stripsNeedMatching rejects the session's choice for these settings.
    const ColourMatchingChoice* matching = stripsNeedMatching(state.colourMatching, settings) ? &state.colourMatching : nullptr;
    if (const int32_t code = developStrips(state.workFolder, plan, developer, results, progress, matching))
        return code;
    if (!progress.at(95))
        return kCancelled;
    // Both views are resampled from the same 8-bit result file, the small view first.
    if (const int32_t code = resampleResult(results.path8(), plan, smallView))
        return code;
    if (!progress.at(98))
        return kCancelled;
    if (const int32_t code = resampleResult(results.path8(), plan, largeView))
        return code;

    // The 8-bit record gets depth code 0 and 3 bytes per pixel; the 16-bit record gets depth code
    // 4 and 6 bytes per pixel.
    describeResult(full8, results.path8(), plan, 0, 3);
    describeResult(full16, results.path16(), plan, 4, 6);
    // From here on the files outlive this function, and the caller learns their paths from full8
    // and full16.
    results.keep();
    progress.done();
    return kOk;
}

} // namespace

} // namespace rawforge

extern "C" int32_t DSCQNFImagingExec(DSCImage* smallView, DSCImage* largeView, DSCImage* full8, DSCImage* full16,
                                     DSCQNFParam settings, DSCProgressProc progress, int32_t user)
{
    return rawforge::guardedExport([&] {
        return rawforge::imagingSession(smallView, largeView, full8, full16, settings,
                                        rawforge::ProgressReport(progress, user));
    });
}
