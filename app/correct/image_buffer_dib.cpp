// The screen form of the working image: a packed DIB with bottom-up, 4-byte-padded rows.
#include "image_buffer.h"

#include "bmp_codec.h"
#include "display_bitmap.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

DibHeader ImageBuffer::dibHeader() const
{
    // A default header is the empty result for an invalid buffer.
    DibHeader header;
    if (!isValid())
        return header;
    header.width = width_;
    header.height = height_;
    header.bitCount = static_cast<uint16_t>(dibBitCountForType(colorType_));
    // imageSize counts the padded screen rows, whose width can differ from the stored rows for the
    // reduced types and for packed storage.
    header.imageSize = static_cast<uint32_t>(static_cast<uint64_t>(height_) *
                                             static_cast<uint64_t>(dibRowBytes(width_, header.bitCount)));
    header.xPelsPerMeter = pelsPerMeterFromDpi(resolutionX_);
    header.yPelsPerMeter = pelsPerMeterFromDpi(resolutionY_);
    return header;
}

std::vector<RgbQuad> ImageBuffer::dibColourTable() const
{
    const int bitCount = dibBitCountForType(colorType_);
    // Only screen depths up to 8 bits have a colour table; the 16- and 24-bit forms get an empty
    // one.
    if (!isValid() || bitCount > 8)
        return {};
    // After create, indexed types always carry a palette. Only the grey types (8-bit, and 16-bit
    // shown at 8) reach the ramp, which has 256 entries from 0 to 255.
    if (!palette_.empty())
        return palette_;
    // The grey types show through a grey ramp.
    std::vector<RgbQuad> ramp(size_t{1} << bitCount);
    for (size_t i = 0; i < ramp.size(); ++i) {
        const auto v = static_cast<uint8_t>(i);
        ramp[i] = RgbQuad{v, v, v, 0};
    }
    return ramp;
}

void ImageBuffer::writeDibRow(const uint8_t* in, uint8_t* out) const
{
    const size_t n = static_cast<size_t>(width_);
    switch (colorType_) {
    case ColorGrey16:
        // The high byte of each little-endian word sits at the odd offset.
        for (size_t x = 0; x < n; ++x)
            out[x] = in[2 * x + 1];
        break;
    case ColorBgr48:
        // Screen byte c takes the high byte of sample c.
        for (size_t x = 0; x < n; ++x)
            for (size_t c = 0; c < 3; ++c)
                out[3 * x + c] = in[6 * x + 2 * c + 1];
        break;
    case ColorRgb48:
        // The sample order is reversed: screen B comes from the third sample.
        for (size_t x = 0; x < n; ++x)
            for (size_t c = 0; c < 3; ++c)
                out[3 * x + c] = in[6 * x + 2 * (2 - c) + 1];
        break;
    case ColorRgb24:
        for (size_t x = 0; x < n; ++x)
            for (size_t c = 0; c < 3; ++c)
                out[3 * x + c] = in[3 * x + 2 - c];
        break;
    case ColorInk32:
        // Bytes 0, 1 and 2 are inverted into B, G and R; byte 3 is dropped.
        for (size_t x = 0; x < n; ++x)
            for (size_t c = 0; c < 3; ++c)
                out[3 * x + c] = static_cast<uint8_t>(~in[4 * x + c]);
        break;
    case ColorInk24:
        for (size_t x = 0; x < n; ++x)
            for (size_t c = 0; c < 3; ++c)
                out[3 * x + c] = static_cast<uint8_t>(~in[3 * x + 2 - c]);
        break;
    // The default branch copies pixel bytes only. The padding keeps the zeros that toPackedDIB's
    // block starts with.
    default:
        // Indexed, 8-bit grey, 24-bit B, G, R and the 15-bit types are already in DIB form.
        std::memcpy(out, in, (n * static_cast<size_t>(bitsPerPixel()) + 7) / 8);
        break;
    }
}

std::vector<uint8_t> ImageBuffer::toPackedDIB() const
{
    if (!isValid())
        return {};
    const DibHeader header = dibHeader();
    const std::vector<RgbQuad> colours = dibColourTable();
    const size_t dibRow = static_cast<size_t>(dibRowBytes(width_, header.bitCount));
    // The header holds the image size in 32 bits: larger images have no DIB form.
    if (dibRow == 0 || static_cast<uint64_t>(dibRow) * static_cast<uint64_t>(height_) > UINT32_MAX)
        return {};
    std::vector<uint8_t> block;
    try {
        block.assign(DibHeader::kSize + colours.size() * 4 + header.imageSize, 0);
    } catch (const std::bad_alloc&) {
        return {};
    }
    const std::vector<uint8_t> head = packDib(header, colours, {});
    std::memcpy(block.data(), head.data(), head.size());
    uint8_t* bits = block.data() + head.size();
    // Screen row r is logical row height-1-r because the DIB is bottom-up. Fetching through row()
    // one row at a time also suits the temporary-file store.
    for (int r = 0; r < height_; ++r) {
        const uint8_t* source = row(height_ - 1 - r);
        if (!source)
            return {};
        writeDibRow(source, bits + static_cast<size_t>(r) * dibRow);
    }
    return block;
}

bool ImageBuffer::toDIBSection(DisplayBitmap& target) const
{
    const std::vector<uint8_t> packed = toPackedDIB();
    // An empty block means failure, so fromGlobal is not called in that case.
    return !packed.empty() && target.fromGlobal(packed);
}
