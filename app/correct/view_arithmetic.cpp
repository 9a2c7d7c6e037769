// Arithmetic of drawing a bitmap into a view, apart from any window system.
#include "display_bitmap.h"

#include <algorithm>

// Clips destRect to clipBox, then maps the visible part back into sourceRect proportionally, using
// 64-bit products. An empty destination or clip gives an empty rect.
Rect visibleSourceRect(const Rect& sourceRect, const Rect& destRect, const Rect& clipBox)
{
    const Rect visible{std::max(destRect.left, clipBox.left), std::max(destRect.top, clipBox.top),
                       std::min(destRect.right, clipBox.right), std::min(destRect.bottom, clipBox.bottom)};
    if (visible.isEmpty() || destRect.isEmpty())
        return Rect{};
    // Proportional mapping back, widened outwards so partly visible source pixels count.
    auto mapStart = [](int64_t at, int64_t destStart, int64_t destSize, int64_t sourceStart, int64_t sourceSize) {
        // Starts round down and ends round up. With dest 0..100, source 0..10 and visible 15..35,
        // the result runs from 15 × 10 / 100 = 1 to (35 × 10 + 99) / 100 = 4.
        return static_cast<int>(sourceStart + (at - destStart) * sourceSize / destSize);
    };
    auto mapEnd = [](int64_t at, int64_t destStart, int64_t destSize, int64_t sourceStart, int64_t sourceSize) {
        return static_cast<int>(sourceStart + ((at - destStart) * sourceSize + destSize - 1) / destSize);
    };
    return Rect{mapStart(visible.left, destRect.left, destRect.width(), sourceRect.left, sourceRect.width()),
                mapStart(visible.top, destRect.top, destRect.height(), sourceRect.top, sourceRect.height()),
                mapEnd(visible.right, destRect.left, destRect.width(), sourceRect.left, sourceRect.width()),
                mapEnd(visible.bottom, destRect.top, destRect.height(), sourceRect.top, sourceRect.height())};
}

bool needsCubicResample(const DisplayBitmap& bitmap, const Rect& sourceRect, const Rect& destRect)
{
    // Only valid 24-bit bitmaps drawn at a changed width or height need it.
    return bitmap.isValid() && bitmap.bitsPerPixel() == 24 &&
           (sourceRect.width() != destRect.width() || sourceRect.height() != destRect.height());
}

int reductionForDisplay(int displayBitsPerPixel, int bitmapBitsPerPixel, bool noReduce)
{
    // Returns 0 when reduction is turned off or not needed, 1 for a 1-bit display and 8 otherwise.
    // For example, a 24-bit bitmap on an 8-bit display gives 8.
    if (noReduce || displayBitsPerPixel > 8 || bitmapBitsPerPixel <= displayBitsPerPixel)
        return 0;
    return displayBitsPerPixel == 1 ? 1 : 8;
}
