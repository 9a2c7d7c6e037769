#pragma once
// One export as the exporters see it: the arguments of ImageExportWithDataProc, with the
// format code derived and the optional blocks as spans (empty when not given).
#include "plugin_contract.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace exporter {

// Arguments that make no image at all (no path, no pixels, no size).
inline constexpr int32_t kExportBadArgument = 2;

struct ExportRequest {
    const char* path = nullptr;
    int32_t format = plugin::kFormatDerive; // derived when 0 was passed
    const uint8_t* pixels = nullptr;
    bool bottomUp = true;
    const plugin::PaletteEntry* palette = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    float xResolution = 0;
    float yResolution = 0;
    int32_t rowBytes = 0;
    int32_t channels = 0;
    int32_t bitsPerSample = 0;
    int32_t quality = 0;
    std::span<const uint8_t> exif;
    std::span<const uint8_t> iccProfile;
    std::span<const plugin::ExtraTagRecord> extraTags;
    bool jfif = false;

    // True when there is a path, a pixel pointer and a positive size.
    bool describesAnImage() const;

    // The memory row that holds image row `row` (0 = top) when rows are `stride` apart.
    const uint8_t* imageRow(int32_t row, size_t stride) const;
};

ExportRequest makeExportRequest(const char* path, int32_t format, const void* pixels,
                                int32_t bottomUp, const void* palette, int32_t width,
                                int32_t height, float xResolution, float yResolution,
                                int32_t rowBytes, int32_t channels, int32_t bitsPerSample,
                                int32_t quality, const void* exif, int32_t exifSize,
                                const void* iccProfile, int32_t iccProfileSize,
                                const plugin::ExtraTagRecord* extraTags, int32_t extraTagsBytes,
                                int32_t jfif);

} // namespace exporter
