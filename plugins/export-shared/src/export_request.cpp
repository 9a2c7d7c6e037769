/*
 * Turns the raw export arguments into an ExportRequest and answers the two questions exporters ask
 * of it: whether it describes an image at all, and where a given image row sits in memory.
 */
#include "export_shared/export_request.h"

namespace exporter {

namespace {

// A block counts as given only with a pointer and a positive size.
std::span<const uint8_t> optionalBlock(const void* data, int32_t size)
{
    // A null pointer, or a size of zero or less, gives an empty span, so exporters only test
    // `empty()`.
    if (data == nullptr || size <= 0)
        return {};
    return {static_cast<const uint8_t*>(data), static_cast<size_t>(size)};
}

} // namespace

bool ExportRequest::describesAnImage() const
{
    return path != nullptr && path[0] != '\0' && pixels != nullptr && width > 0 && height > 0;
}

const uint8_t* ExportRequest::imageRow(int32_t row, size_t stride) const
{
    // Bottom-up memory keeps the top image row last: with height 4, row 0 maps to memory row 3 and
    // row 3 to memory row 0. The row is not checked against the height.
    const int32_t memoryRow = bottomUp ? height - 1 - row : row;
    return pixels + static_cast<size_t>(memoryRow) * stride;
}

ExportRequest makeExportRequest(const char* path, int32_t format, const void* pixels,
                                int32_t bottomUp, const void* palette, int32_t width,
                                int32_t height, float xResolution, float yResolution,
                                int32_t rowBytes, int32_t channels, int32_t bitsPerSample,
                                int32_t quality, const void* exif, int32_t exifSize,
                                const void* iccProfile, int32_t iccProfileSize,
                                const plugin::ExtraTagRecord* extraTags, int32_t extraTagsBytes,
                                int32_t jfif)
{
    ExportRequest r;
    r.path = path;
    r.format = format == plugin::kFormatDerive ? plugin::deriveFormatCode(channels, bitsPerSample)
                                               : format;
    r.pixels = static_cast<const uint8_t*>(pixels);
    // Only exactly 1 means bottom-up; 0, 2 or -1 all give top-down rows. The jfif flag below
    // follows the same rule.
    r.bottomUp = bottomUp == 1;
    r.palette = static_cast<const plugin::PaletteEntry*>(palette);
    r.width = width;
    r.height = height;
    r.xResolution = xResolution;
    r.yResolution = yResolution;
    r.rowBytes = rowBytes;
    r.channels = channels;
    r.bitsPerSample = bitsPerSample;
    r.quality = quality;
    r.exif = optionalBlock(exif, exifSize);
    r.iccProfile = optionalBlock(iccProfile, iccProfileSize);
    if (extraTags != nullptr && extraTagsBytes > 0)
        r.extraTags = {extraTags, static_cast<size_t>(extraTagsBytes) / sizeof(plugin::ExtraTagRecord)};
    r.jfif = jfif == 1;
    return r;
}

} // namespace exporter
