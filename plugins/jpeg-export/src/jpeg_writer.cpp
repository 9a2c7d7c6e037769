/*
 * Writes a JPEG file from an export request. It checks the format and arguments, creates the
 * output file, and compresses the whole image into memory with libjpeg. It then writes the block
 * in one write and keeps the file. Compression runs in its own frame with a setjmp point, so a
 * fatal library error becomes a result code. Any early return leaves the new file to ExportFile's
 * destructor, which removes it.
 */
#include "jpeg_writer.h"

#include "export_shared/export_file.h"
#include "export_shared/row_conversion.h"
#include "jpeg_error_manager.h"
#include "jpeg_memory_destination.h"

#include <cmath>

namespace jpeg_export {

namespace {

struct InputKind {
    int components;
    J_COLOR_SPACE colorSpace;
    bool swapRedBlue; // host pixels are B, G, R
};

InputKind inputKindOf(int32_t format)
{
    switch (format) {
#ifdef JCS_EXTENSIONS
    // libjpeg-turbo reads B, G, R itself, the same as swapping each pixel first, only faster.
    case plugin::kFormatBgr24: return {3, JCS_EXT_BGR, false};
#else
    case plugin::kFormatBgr24: return {3, JCS_RGB, true};
#endif
    case plugin::kFormatGrey8: return {1, JCS_GRAYSCALE, false};
    // Only reached for kFormatRgb24, since writeJpeg first rejects every format that writesFormat
    // refuses.
    default: return {3, JCS_RGB, false}; // kFormatRgb24
    }
}

// JFIF density: the resolution truncated, kept inside the field's range.
UINT16 densityOf(float dotsPerInch)
{
    // Zero, negative and NaN all give 0; 300.7 gives 300 and 70000 gives 65535.
    if (!(dotsPerInch > 0))
        return 0;
    if (dotsPerInch >= 65535.0f)
        return 65535;
    return static_cast<UINT16>(std::trunc(dotsPerInch));
}

void writeMarkerIfGiven(j_compress_ptr compressor, int marker, std::span<const uint8_t> block)
{
    if (!block.empty())
        jpeg_write_marker(compressor, marker, block.data(), static_cast<unsigned int>(block.size()));
}

// Compresses the whole image into `block`. Only plain data lives in this frame, because a
// fatal library error leaves it through longjmp.
int32_t compress(const exporter::ExportRequest& request, const InputKind& kind,
                 CompressedBlock& block)
{
    jpeg_compress_struct compressor{};
    JpegErrorManager errors{};
    compressor.err = installErrorManager(errors);
    if (setjmp(errors.returnPoint) != 0) {
        const int32_t result = resultForFatalError(errors);
        // The destination and its buffer are pool allocations, so destroying the compressor frees
        // them; the block keeps whatever was flushed, and its owner frees it.
        jpeg_destroy_compress(&compressor);
        return result;
    }
    jpeg_create_compress(&compressor);
    useMemoryDestination(&compressor, block);

    compressor.image_width = static_cast<JDIMENSION>(request.width);
    compressor.image_height = static_cast<JDIMENSION>(request.height);
    compressor.input_components = kind.components;
    compressor.in_color_space = kind.colorSpace;
    jpeg_set_defaults(&compressor);
    // TRUE forces baseline-compatible quantization tables.
    jpeg_set_quality(&compressor, request.quality, TRUE);
    // Unit 1 makes the densities dots per inch.
    compressor.density_unit = 1;
    compressor.X_density = densityOf(request.xResolution);
    compressor.Y_density = densityOf(request.yResolution);
    compressor.write_JFIF_header = request.jfif ? TRUE : FALSE;

    jpeg_start_compress(&compressor, TRUE);
    // Markers must be written after jpeg_start_compress and before the first scanline; each block
    // goes out unchanged as one APP1 or APP2 marker.
    writeMarkerIfGiven(&compressor, JPEG_APP0 + 1, request.exif);
    writeMarkerIfGiven(&compressor, JPEG_APP0 + 2, request.iccProfile);

    // The exporter's own row rule: width x components rounded up to 4 bytes, whatever the
    // row length argument says.
    const size_t rowLength = static_cast<size_t>(plugin::paddedRowBytes(request.width, kind.components * 8));
    // The swap row is needed only when libjpeg cannot read B, G, R input itself; it is one row
    // taken from the image pool.
    JSAMPARRAY scratch = kind.swapRedBlue
        ? (*compressor.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&compressor), JPOOL_IMAGE,
                                          static_cast<JDIMENSION>(rowLength), 1)
        : nullptr;
    for (int32_t line = 0; line < request.height; ++line) {
        const uint8_t* source = request.imageRow(line, rowLength);
        JSAMPROW row = nullptr;
        if (scratch != nullptr) {
            exporter::swapRedBlue8(source, scratch[0], static_cast<size_t>(request.width));
            row = scratch[0];
        } else {
            // libjpeg only reads its input rows.
            row = const_cast<JSAMPROW>(source);
        }
        jpeg_write_scanlines(&compressor, &row, 1);
    }
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);
    return plugin::kResultOk;
}

} // namespace

bool writesFormat(int32_t format)
{
    return format == plugin::kFormatBgr24 || format == plugin::kFormatGrey8 ||
           format == plugin::kFormatRgb24;
}

int32_t writeJpeg(const exporter::ExportRequest& request)
{
    // The format is checked first, so an unsupported format is reported even when the other
    // arguments are also bad.
    if (!writesFormat(request.format))
        return plugin::kExportFormatUnsupported;
    if (!request.describesAnImage())
        return exporter::kExportBadArgument;

    // Any file that was at the path is gone from here on, even if compression then fails.
    exporter::ExportFile file(request.path);
    if (!file.created())
        return plugin::kExportCannotCreateOrKind;

    CompressedBlock block;
    const int32_t result = compress(request, inputKindOf(request.format), block);
    if (result != plugin::kResultOk)
        return result;
    // When writeOnce fails, keep is skipped; after either failure the destructor removes the new
    // file.
    if (!file.writeOnce(block.data(), block.size()) || !file.keep())
        return plugin::kExportIncompleteWrite;
    return plugin::kResultOk;
}

} // namespace jpeg_export
