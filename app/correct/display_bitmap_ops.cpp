// Copies, depth changes, rotation, flips and blending of display bitmaps.
#include "display_bitmap.h"

#include "bitmap_colour.h"
#include "rotation.h"
#include "system_palettes.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// Writes colours into a bitmap of any depth: the nearest palette entry below 24 bits.
class ColourWriter {
public:
    // Holds a reference to the target and caches colour-to-index results for that target's
    // palette. The palette must therefore be final before the first put, and the writer must not
    // outlive the target.
    explicit ColourWriter(const DisplayBitmap& target) : target_(target) {}

    void put(uint8_t* row, int x, uint32_t colour)
    {
        if (target_.bitsPerPixel() == 24) {
            uint8_t* p = row + 3 * static_cast<size_t>(x);
            p[0] = static_cast<uint8_t>(colourBlue(colour));
            p[1] = static_cast<uint8_t>(colourGreen(colour));
            p[2] = static_cast<uint8_t>(colourRed(colour));
            return;
        }
        // Each distinct colour is searched in the palette only once; later pixels of that colour
        // hit the cache.
        auto found = cache_.find(colour);
        if (found == cache_.end()) {
            const int index = nearestColourIndex(target_.palette(), colourRed(colour), colourGreen(colour), colourBlue(colour));
            found = cache_.emplace(colour, index).first;
        }
        setPackedIndex(row, x, target_.bitsPerPixel(), found->second);
    }

private:
    const DisplayBitmap& target_;
    std::unordered_map<uint32_t, int> cache_;
};

} // namespace

bool DisplayBitmap::copyRect(const DisplayBitmap& source, const Rect& destRect, const Rect& sourceRect,
                             int bitsPerPixel, const Rect* clip)
{
    if (!source.isValid() || destRect.isEmpty() || sourceRect.isEmpty())
        return false;
    // Depth 0 means keep the source depth.
    const int depth = bitsPerPixel ? bitsPerPixel : source.bitsPerPixel();
    DisplayBitmap made;
    // create fills with white, so pixels that are clipped away or fall outside the source keep
    // that background.
    if (!made.create(destRect.width(), destRect.height(), depth))
        return false;
    const bool samePalette = depth == source.bitsPerPixel() && depth <= 8;
    // With equal depths of 8 bits or fewer, indices are copied directly, so the palette is
    // replaced before the writer is built.
    if (samePalette)
        made.palette_ = source.palette_;
    // The clip is intersected with the new bitmap. An empty intersection draws nothing but still
    // succeeds.
    Rect area{0, 0, made.width_, made.height_};
    if (clip)
        area = Rect{std::max(area.left, clip->left), std::max(area.top, clip->top),
                    std::min(area.right, clip->right), std::min(area.bottom, clip->bottom)};
    ColourWriter writer(made);
    const int64_t sw = sourceRect.width(), sh = sourceRect.height();
    const int64_t dw = made.width_, dh = made.height_;
    // 1:1 when the sizes match, otherwise the nearest source pixel; -1 outside the source.
    std::vector<int> columns;
    // Source columns are computed once per destination column. Only destRect's size matters; x
    // starts at 0. Example: source width 4 into width 8 maps x = 0..7 to left + 0,0,1,1,2,2,3,3.
    for (int x = area.left; x < area.right; ++x) {
        const int64_t sx = sourceRect.left + x * sw / dw;
        columns.push_back(sx < 0 || sx >= source.width_ ? -1 : static_cast<int>(sx));
    }
    const bool plainCopy = depth == 24 && source.bitsPerPixel_ == 24;
    for (int y = area.top; y < area.bottom; ++y) {
        // Rows that map outside the source are left as background.
        const int64_t sy = sourceRect.top + y * sh / dh;
        if (sy < 0 || sy >= source.height_)
            continue;
        const uint8_t* in = source.row(static_cast<int>(sy));
        uint8_t* out = made.row(y);
        for (int x = area.left; x < area.right; ++x) {
            const int sx = columns[static_cast<size_t>(x - area.left)];
            if (sx < 0)
                continue;
            // Three paths: raw byte copy from 24 to 24 bits, an index copy when the palette is
            // shared, otherwise a colour lookup through the writer.
            if (plainCopy)
                std::memcpy(out + 3 * static_cast<size_t>(x), in + 3 * static_cast<size_t>(sx), 3);
            else if (samePalette)
                setPackedIndex(out, x, depth, packedIndex(in, sx, depth));
            else
                writer.put(out, x, bitmapColourAt(source, in, sx));
        }
    }
    // The source resolution carries over to the new bitmap.
    made.setPelsPerMeter(source.xPelsPerMeter_, source.yPelsPerMeter_);
    *this = std::move(made);
    return true;
}

bool DisplayBitmap::convertDepth(int bitsPerPixel)
{
    if (!isValid())
        return false;
    if (bitsPerPixel == bitsPerPixel_)
        return true;
    const Rect whole{0, 0, width_, height_};
    // The move empties *this while copyRect reads from source. On failure the original is assigned
    // back, so the bitmap ends unchanged.
    const DisplayBitmap source = std::move(*this);
    if (copyRect(source, whole, whole, bitsPerPixel))
        return true;
    *this = source;
    return false;
}

bool DisplayBitmap::flip(bool horizontal, bool vertical)
{
    if (!isValid())
        return false;
    const size_t rowBytes = static_cast<size_t>(rowBytes_);
    // Whole padded rows are swapped through a buffer; with an odd height the middle row stays in
    // place.
    if (vertical) {
        std::vector<uint8_t> swap(rowBytes);
        for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
            std::memcpy(swap.data(), row(top), rowBytes);
            std::memcpy(row(top), row(bottom), rowBytes);
            std::memcpy(row(bottom), swap.data(), rowBytes);
        }
    }
    if (horizontal) {
        for (int y = 0; y < height_; ++y) {
            uint8_t* line = row(y);
            for (int left = 0, right = width_ - 1; left < right; ++left, --right) {
                // Packed depths are swapped index by index, so 1-bit and 4-bit pixels that share a
                // byte are handled correctly.
                if (bitsPerPixel_ == 24) {
                    std::swap_ranges(line + 3 * left, line + 3 * left + 3, line + 3 * right);
                } else {
                    const int a = packedIndex(line, left, bitsPerPixel_);
                    setPackedIndex(line, left, bitsPerPixel_, packedIndex(line, right, bitsPerPixel_));
                    setPackedIndex(line, right, bitsPerPixel_, a);
                }
            }
        }
    }
    return true;
}

bool DisplayBitmap::rotate(int angleDegrees)
{
    if (!isValid())
        return false;
    Rotation rotation;
    // When plan declines, the bitmap is untouched, and the call reports success only for multiples
    // of 360. Because % keeps the sign, -720 also passes.
    if (!rotation.plan(angleDegrees, width_, height_))
        return angleDegrees % 360 == 0;
    DisplayBitmap rotated;
    // allocate zero-fills, so pixels that no source pixel covers stay 0.
    if (!rotated.allocate(rotation.newWidth(), rotation.newHeight(), bitsPerPixel_))
        return false;
    // The depth is unchanged, so copying the palette keeps every copied index meaning the same
    // colour.
    rotated.palette_ = palette_;
    rotated.setPelsPerMeter(xPelsPerMeter_, yPelsPerMeter_);
    for (int y = 0; y < rotated.height_; ++y) {
        uint8_t* out = rotated.row(y);
        for (int x = 0; x < rotated.width_; ++x) {
            int sx = 0, sy = 0;
            if (!rotation.sourcePixel(x, y, sx, sy))
                continue;  // stays 0
            const uint8_t* in = row(sy);
            if (bitsPerPixel_ == 24)
                std::memcpy(out + 3 * static_cast<size_t>(x), in + 3 * static_cast<size_t>(sx), 3);
            else
                setPackedIndex(out, x, bitsPerPixel_, packedIndex(in, sx, bitsPerPixel_));
        }
    }
    *this = std::move(rotated);
    return true;
}

bool DisplayBitmap::blend(const DisplayBitmap& source, const Rect& rect, const DisplayBitmap* mask)
{
    if (!isValid() || !source.isValid() || bitsPerPixel_ != 24 || source.bitsPerPixel_ != 24 ||
        source.width_ != width_ || source.height_ != height_ || (mask && (!mask->isValid() || mask->bitsPerPixel_ != 24)))
        return false;
    // The rectangle is clamped to the bitmap; an inverted result makes the loops do nothing.
    const int left = std::max(rect.left, 0), top = std::max(rect.top, 0);
    const int right = std::min(rect.right, width_), bottom = std::min(rect.bottom, height_);
    for (int y = top; y < bottom; ++y) {
        uint8_t* out = row(y);
        const uint8_t* in = source.row(y);
        if (!mask) {
            if (right > left)
                std::memcpy(out + 3 * left, in + 3 * left, 3 * static_cast<size_t>(right - left));
            continue;
        }
        // The mask may be smaller than the bitmap. Rows below it and columns right of it keep this
        // bitmap's pixels.
        if (y >= mask->height_)
            continue;
        const uint8_t* weights = mask->row(y);
        const int maskRight = std::min(right, mask->width_);
        // The loop works byte by byte, so each channel is weighted by the mask's matching channel.
        // Example: m = 128, source 200, this 100 gives 127×200/255 = 99 plus 128×100/255 = 50, so
        // 149.
        for (int i = 3 * left; i < 3 * maskRight; ++i) {
            const int m = weights[i];
            out[i] = static_cast<uint8_t>((255 - m) * in[i] / 255 + m * out[i] / 255);
        }
    }
    return true;
}
