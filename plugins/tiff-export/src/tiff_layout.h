#pragma once
// How each format code is stored: the photometric interpretation, whether a colour map
// goes with it, and how a host row turns into a file row.
#include "plugin_contract.h"

#include <cstdint>
#include <optional>

namespace tiff_export {

enum class RowConversion {
    copy,         // bytes as they are
    swapBgr8,     // B, G, R bytes -> R, G, B
    swapBgr16,    // B, G, R 16-bit samples -> R, G, B
};

struct TiffLayout {
    uint16_t photometric;
    bool colorMap;
    RowConversion conversion;
    int samples;       // what one pixel of this format holds in the host's rows
    int bitsPerSample;

    int bitsPerPixel() const { return samples * bitsPerSample; }
};

// The layout for a derived format code; empty for codes the exporter cannot write
// (0, 9 and the unassigned ones).
std::optional<TiffLayout> tiffLayoutFor(int32_t format, const plugin::PaletteEntry* palette);

} // namespace tiff_export
