#include "tiff_writer.h"

#include "exif_relocation.h"
#include "export_shared/export_file.h"
#include "export_shared/row_conversion.h"
#include "tiff_layout.h"
#include "tiff_tags.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include <tiffio.h>

namespace tiff_export {

namespace {

// libtiff's messages stay inside the plug-in; failures reach the caller as result codes.
int quietHandler(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

struct OptionsFree {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

// libtiff takes the descriptor over only when the open succeeds.
TiffHandle openForWriting(exporter::ExportFile& file, const char* path)
{
    std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), quietHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), quietHandler, nullptr);
    TiffHandle tiff(TIFFFdOpenExt(file.descriptor(), path, "wl", options.get()));
    if (tiff)
        file.releaseDescriptor();
    return tiff;
}

// The tags describe the rows only when channels and bits are those of the format's pixel;
// a file whose tags contradict its data would read back as a different image.
bool samplesMatchPixels(const exporter::ExportRequest& r, const TiffLayout& layout)
{
    return r.channels == layout.samples && r.bitsPerSample == layout.bitsPerSample;
}

bool resolutionUsable(float dotsPerInch)
{
    return std::isfinite(dotsPerInch) && dotsPerInch >= 0;
}

bool describesWritablePixels(const exporter::ExportRequest& r, const TiffLayout& layout)
{
    const int64_t pixelBytes = (int64_t{r.width} * layout.bitsPerPixel() + 7) / 8;
    return r.rowBytes >= pixelBytes && resolutionUsable(r.xResolution) &&
           resolutionUsable(r.yResolution);
}

// Writes the relocated Exif block at its planned place, which the first strip follows.
bool writeExifBlock(TIFF* tiff, const std::vector<uint8_t>& block)
{
    thandle_t client = TIFFClientdata(tiff);
    if (TIFFGetSeekProc(tiff)(client, kExifBlockOffset, SEEK_SET) != kExifBlockOffset)
        return false;
    const tmsize_t size = static_cast<tmsize_t>(block.size());
    return TIFFGetWriteProc(tiff)(client, const_cast<uint8_t*>(block.data()), size) == size;
}

void convertRow(uint8_t* row, const exporter::ExportRequest& r, RowConversion conversion)
{
    const size_t pixels = static_cast<size_t>(r.width);
    switch (conversion) {
    case RowConversion::copy: break;
    case RowConversion::swapBgr8: exporter::swapRedBlue8(row, row, pixels); break;
    case RowConversion::swapBgr16: exporter::swapRedBlue16(row, row, pixels); break;
    }
}

bool writeRows(TIFF* tiff, const exporter::ExportRequest& r, RowConversion conversion)
{
    // The host's row holds at least the scanline libtiff reads: checked before the file was
    // created, and the tags are the format's own.
    const size_t rowBytes = static_cast<size_t>(r.rowBytes);
    std::vector<uint8_t> scratch(rowBytes);
    for (int32_t row = 0; row < r.height; ++row) {
        std::memcpy(scratch.data(), r.imageRow(row, rowBytes), rowBytes);
        convertRow(scratch.data(), r, conversion);
        if (TIFFWriteScanline(tiff, scratch.data(), static_cast<uint32_t>(row), 0) < 0)
            return false;
    }
    return true;
}

int32_t writeFile(exporter::ExportFile& file, const exporter::ExportRequest& r,
                  const TiffLayout& layout, const std::optional<std::vector<uint8_t>>& exif)
{
    TiffHandle tiff = openForWriting(file, r.path);
    if (!tiff)
        return plugin::kExportCannotCreateTiff;
    // Every tag, the profile and the Exif offset included, is set before the first row:
    // libtiff refuses most tags once image data has been written.
    if (!setImageTags(tiff.get(), r, layout, rowsPerStripFor(r.rowBytes)) ||
        (exif && !TIFFSetField(tiff.get(), TIFFTAG_EXIFIFD, uint64_t{kExifBlockOffset})))
        return plugin::kExportRowOrMemory;
    if (exif && !writeExifBlock(tiff.get(), *exif))
        return plugin::kExportRowOrMemory;
    if (!writeRows(tiff.get(), r, layout.conversion) || TIFFFlush(tiff.get()) != 1)
        return plugin::kExportRowOrMemory;
    return plugin::kResultOk;
}

} // namespace

int32_t rowsPerStripFor(int32_t rowBytes)
{
    return std::max(1, 8192 / rowBytes);
}

int32_t writeTiff(const exporter::ExportRequest& request)
{
    const std::optional<TiffLayout> layout = tiffLayoutFor(request.format, request.palette);
    if (!layout || !samplesMatchPixels(request, *layout))
        return plugin::kExportCannotCreateOrKind;
    if (!request.describesAnImage() || !describesWritablePixels(request, *layout))
        return exporter::kExportBadArgument;

    try {
        std::optional<std::vector<uint8_t>> exif;
        if (!request.exif.empty()) {
            exif = relocateExifBlock(request.exif, kExifBlockOffset);
            if (!exif)
                return exporter::kExportBadArgument;
            if (exif->size() % 2 != 0)
                exif->push_back(0); // the strips after it start on a word boundary
        }
        exporter::ExportFile file(request.path);
        if (!file.created())
            return plugin::kExportCannotCreateTiff;
        const int32_t result = writeFile(file, request, *layout, exif);
        if (result != plugin::kResultOk)
            return result;
        file.keep();
        return plugin::kResultOk;
    } catch (const std::bad_alloc&) {
        return plugin::kExportRowOrMemory;
    }
}

} // namespace tiff_export
