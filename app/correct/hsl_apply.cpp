/*
 * Runs the per-row HSL helpers over display bitmaps and image buffers through the row iterators.
 * Channel offsets are chosen from the pixel layout, and the rows are left unadjusted when every
 * value is zero.
 */
#include "correct/hsl_apply.h"

#include "correct/correction_rows.h"
#include "correct/display_bitmap.h"
#include "correct/hsl_model.h"
#include "correct/image_buffer.h"

#include <cstring>

bool applyHSL(const DisplayBitmap& source, DisplayBitmap& target, int hue, int saturation, int lightness, bool markLimit)
{
    const size_t bytes = static_cast<size_t>(source.width()) * 3;
    // Offsets 2, 1, 0 place red at byte 2 of each B, G, R pixel.
    const bool identity = hue == 0 && saturation == 0 && lightness == 0;
    return forEachBitmapRow(source, target, [&](const uint8_t* in, uint8_t* out) {
        if (identity)
            std::memmove(out, in, bytes);
        else
            adjustHSL8(in, out, bytes, 2, 1, 0, hue, saturation, lightness, markLimit);
    });
}

bool applyHSL(const ImageBuffer& source, ImageBuffer& target, int hue, int saturation, int lightness, bool markLimit)
{
    int rOffset = 0;
    bool words = false;
    switch (source.colorType()) {
    case ColorBgr24: rOffset = 2; break;
    case ColorRgb24: break;
    // The third offset is 2 - rOffset, so blue sits opposite red; 16-bit types use 6 bytes per
    // pixel.
    case ColorBgr48: rOffset = 2, words = true; break;
    case ColorRgb48: words = true; break;
    default: return false;
    }
    const bool identity = hue == 0 && saturation == 0 && lightness == 0;
    if (identity)
        return &source == &target || forEachImageRow(source, target, [](uint8_t*) {});
    const size_t bytes = static_cast<size_t>(source.width()) * (words ? 6 : 3);
    const auto adjust = words ? adjustHSL16 : adjustHSL8;
    return forEachImageRow(source, target, [&](uint8_t* row) {
        // Each row is adjusted in place in the target.
        adjust(row, row, bytes, rOffset, 1, 2 - rOffset, hue, saturation, lightness, markLimit);
    });
}

bool toHueSatLum(const DisplayBitmap& source, DisplayBitmap& target)
{
    const int width = source.width();
    return forEachBitmapRow(source, target, [&](const uint8_t* in, uint8_t* out) { toHueSatLumRow(in, out, width); });
}
