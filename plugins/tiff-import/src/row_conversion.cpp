/*
 * Turns one decoded TIFF row into the host's row layout. For the Bitmap target, 16-bit samples
 * shrink to their high byte, colour rows become B, G, R, and CMYK is inverted to B, G, R. For the
 * Raw target, grey, palette, CMYK and RGBA rows keep their stored bytes, while RGB is reordered
 * with its sample size kept. convertRow handles a whole contiguous row and zeroes the padding
 * after it. convertPlaneRow is called once per plane for the same output row and places that
 * plane's channel in its B, G, R slot.
 */
#include "row_conversion.h"

#include <cstring>

namespace tiff_import {

namespace {

struct SampleCopy {
    uint32_t inBits;      // 8 or 16
    uint32_t inStride;    // samples from one pixel to the next
    uint32_t outBytes;    // 1 (8-bit, from the value's high byte) or 2 (kept)
    uint32_t outStride;   // bytes from one pixel to the next
};

// Copies one channel of `width` pixels. 16-bit samples arrive in host order, so the high
// byte is taken from the value, never from a buffer position.
void copyChannel(const uint8_t* in, uint8_t* out, uint32_t width, const SampleCopy& c)
{
    if (c.inBits == 8) {
        for (uint32_t x = 0; x < width; ++x, in += c.inStride, out += c.outStride)
            *out = *in;
        return;
    }
    for (uint32_t x = 0; x < width; ++x, in += 2 * c.inStride, out += c.outStride) {
        uint16_t v;
        // memcpy reads the two bytes as a host-order value without assuming alignment: 0x1234
        // yields 0x12 when one output byte is wanted.
        std::memcpy(&v, in, 2);
        if (c.outBytes == 1)
            *out = static_cast<uint8_t>(v >> 8);
        else
            std::memcpy(out, &v, 2);
    }
}

uint32_t outputSampleBytes(const ImageLayout& layout, Target target)
{
    // Two bytes per sample only for raw 16-bit images; every other case writes 1.
    return target == Target::Raw && layout.bitsPerSample == 16 ? 2 : 1;
}

// R, G, B (first three samples of each pixel) written as B, G, R.
void reverseColours(const ImageLayout& layout, Target target, const uint8_t* row, uint8_t* out)
{
    if (layout.bitsPerSample == 8) { // the common case, in one pass
        // The input stride is samplesPerPixel, so the alpha sample of RGBA input is skipped: 4
        // bytes in, 3 out.
        const uint32_t stride = layout.samplesPerPixel;
        for (uint32_t x = 0; x < layout.width; ++x, row += stride, out += 3) {
            out[0] = row[2];
            out[1] = row[1];
            out[2] = row[0];
        }
        return;
    }
    const uint32_t inSample = layout.bitsPerSample / 8;
    const uint32_t outSample = outputSampleBytes(layout, target);
    // Channel c (R, G, B) goes to slot 2 - c, so red lands last; a 16-bit raw pixel takes 6 output
    // bytes.
    for (uint32_t c = 0; c < 3; ++c)
        copyChannel(row + c * inSample, out + (2 - c) * outSample, layout.width,
                    {layout.bitsPerSample, layout.samplesPerPixel, outSample, 3 * outSample});
}

void cmykToBgr(const uint8_t* row, uint8_t* out, uint32_t width)
{
    for (uint32_t x = 0; x < width; ++x, row += 4, out += 3) {
        // Each colour is 255 minus the third, second and first sample: C 0, M 255, Y 0 gives B
        // 255, G 0, R 255.
        out[0] = static_cast<uint8_t>(255 - row[2]);
        out[1] = static_cast<uint8_t>(255 - row[1]);
        out[2] = static_cast<uint8_t>(255 - row[0]);
    }
}

} // namespace

void convertRow(const ImageLayout& layout, Target target, const uint8_t* row, uint8_t* out)
{
    const bool bitmap = target == Target::Bitmap;
    // written tracks how many bytes each case filled, so the padding after them can be cleared.
    int64_t written = layout.storedRowBytes();
    switch (layout.kind) {
    case PixelKind::Grey:
    case PixelKind::Palette:
        // 16-bit grey for display keeps each sample's high byte, leaving width bytes.
        if (bitmap && layout.bitsPerSample == 16) {
            copyChannel(row, out, layout.width, {16, 1, 1, 1});
            written = layout.width;
        } else {
            std::memcpy(out, row, static_cast<size_t>(written));
        }
        break;
    case PixelKind::Rgb:
    case PixelKind::Rgba:
        // RGB is reordered for both targets, but RGBA only for display; raw RGBA is copied as
        // stored.
        if (bitmap || layout.kind == PixelKind::Rgb) {
            reverseColours(layout, target, row, out);
            written = int64_t(layout.width) * 3 * outputSampleBytes(layout, target);
        } else {
            std::memcpy(out, row, static_cast<size_t>(written));
        }
        break;
    case PixelKind::Cmyk:
        if (bitmap) {
            cmykToBgr(row, out, layout.width);
            written = int64_t(layout.width) * 3;
        } else {
            std::memcpy(out, row, static_cast<size_t>(written));
        }
        break;
    }
    const int64_t rowBytes = layout.outputRowBytes(target);
    // Zeroes the bytes between the pixels and the 4-byte padded end: width 5 RGB at 8 bits fills
    // 15 bytes and clears 1 of 16.
    std::memset(out + written, 0, static_cast<size_t>(rowBytes - written));
}

void convertPlaneRow(const ImageLayout& layout, Target target, uint16_t plane, const uint8_t* row,
                     uint8_t* out)
{
    const uint32_t outSample = outputSampleBytes(layout, target);
    // Only the first plane clears the padding, since every plane writes to the same output row.
    if (plane == 0) {
        const int64_t rowBytes = layout.outputRowBytes(target);
        const int64_t pixels = int64_t(layout.width) * 3 * outSample;
        std::memset(out + pixels, 0, static_cast<size_t>(rowBytes - pixels));
    }
    // Plane p goes to slot 2 - p, so the red plane lands last in each B, G, R pixel. Input samples
    // are adjacent, hence the stride of 1.
    copyChannel(row, out + (2 - plane) * outSample, layout.width,
                {layout.bitsPerSample, 1, outSample, 3 * outSample});
}

} // namespace tiff_import
