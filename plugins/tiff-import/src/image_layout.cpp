#include "image_layout.h"

#include <algorithm>
#include <limits>

#include "plugin_contract.h"

namespace tiff_import {

namespace {

// Above these the importer gives up: one decoded row, and the whole output image (which
// the host allocates from the information calls and may address with 32-bit sizes).
constexpr uint64_t kMaxRowBytes = 64u << 20;
constexpr uint64_t kMaxImageBytes = std::numeric_limits<int32_t>::max();

bool isConvertedCompression(uint32_t compression)
{
    switch (compression) {
    case COMPRESSION_NONE:
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_LZW:
    case COMPRESSION_PACKBITS:
        return true;
    default:
        return false;
    }
}

bool isFax(uint32_t compression)
{
    return compression == COMPRESSION_CCITTRLE || compression == COMPRESSION_CCITTFAX3 ||
           compression == COMPRESSION_CCITTFAX4 || compression == COMPRESSION_CCITTRLEW;
}

// The most decoded bytes one stored byte can yield with each compression.
uint64_t maxExpansion(uint32_t compression)
{
    switch (compression) {
    case COMPRESSION_PACKBITS: return 64;  // 2 bytes repeat one byte 128 times
    case COMPRESSION_LZW: return 4096;     // a 9..12-bit code stands for up to 4096 bytes
    default: return 1;
    }
}

bool pixelKind(const ImageFields& f, PixelKind& kind)
{
    const uint32_t spp = f.samplesPerPixel;
    const uint32_t bps = f.bitsPerSample;
    switch (f.photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
        kind = PixelKind::Grey;
        return spp == 1 && (bps == 1 || bps == 8 || bps == 16);
    case PHOTOMETRIC_PALETTE:
        kind = PixelKind::Palette;
        return spp == 1 && (bps == 2 || bps == 4 || bps == 8);
    case PHOTOMETRIC_RGB:
        kind = spp == 4 ? PixelKind::Rgba : PixelKind::Rgb;
        return (spp == 3 && (bps == 8 || bps == 16)) || (spp == 4 && bps == 8);
    case PHOTOMETRIC_SEPARATED:
        kind = PixelKind::Cmyk;
        return spp == 4 && bps == 8;
    default:
        return false;
    }
}

} // namespace

uint32_t ImageLayout::outputBitsPerPixel(Target target) const
{
    if (target == Target::Raw)
        return bitsPerPixel;
    if (bitsPerPixel == 16)
        return 8;
    if (bitsPerPixel == 32 || bitsPerPixel == 48)
        return 24;
    return bitsPerPixel;
}

int64_t ImageLayout::outputRowBytes(Target target) const
{
    return plugin::paddedRowBytes(width, outputBitsPerPixel(target));
}

int64_t ImageLayout::storedRowBytes() const
{
    return (static_cast<int64_t>(width) * bitsPerPixel + 7) / 8;
}

int ImageLayout::paletteEntries() const
{
    if (kind != PixelKind::Grey && kind != PixelKind::Palette)
        return 0;
    return bitsPerPixel >= 8 ? plugin::kMaxPaletteEntries : 1 << bitsPerPixel;
}

int32_t describeImage(const ImageFields& f, ImageLayout& layout)
{
    if (f.width == 0 || f.height == 0 || f.width > uint32_t(std::numeric_limits<int32_t>::max()) ||
        f.height > uint32_t(std::numeric_limits<int32_t>::max()))
        return plugin::kImportNotReadable;
    if (f.tiled || !isConvertedCompression(f.compression) || f.sampleFormat != SAMPLEFORMAT_UINT)
        return plugin::kImportUnsupported;
    if (f.planarConfig != PLANARCONFIG_CONTIG && f.planarConfig != PLANARCONFIG_SEPARATE)
        return plugin::kImportUnsupported;

    ImageLayout l;
    if (!pixelKind(f, l.kind))
        return plugin::kImportUnsupported;
    l.separatePlanes = f.planarConfig == PLANARCONFIG_SEPARATE;
    if (l.separatePlanes && l.kind != PixelKind::Rgb)
        return plugin::kImportUnsupported;
    l.width = f.width;
    l.height = f.height;
    l.samplesPerPixel = f.samplesPerPixel;
    l.bitsPerSample = f.bitsPerSample;
    l.bitsPerPixel = f.samplesPerPixel * f.bitsPerSample;

    // The row limit is checked first: with it, the products below stay far inside 64 bits
    // (no output row is more than 3 bytes longer than the stored row).
    const uint64_t stored = static_cast<uint64_t>(l.storedRowBytes());
    const uint64_t widest = static_cast<uint64_t>(std::max(l.outputRowBytes(Target::Raw), l.outputRowBytes(Target::Bitmap)));
    if (stored > kMaxRowBytes || widest * f.height > kMaxImageBytes)
        return plugin::kImportNotReadable;
    // The file must be able to hold the decoded data at the compression's best ratio
    // (a fax row takes at least one bit).
    const uint64_t decoded = stored * f.height;
    const bool fits = isFax(f.compression) ? (uint64_t(f.height) + 7) / 8 <= f.fileSize
                                           : (decoded + maxExpansion(f.compression) - 1) / maxExpansion(f.compression) <= f.fileSize;
    if (!fits)
        return plugin::kImportNotReadable;

    layout = l;
    return plugin::kResultOk;
}

} // namespace tiff_import
