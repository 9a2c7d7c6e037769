// Reduction, flips and rotation of the working image.
#include "image_buffer.h"

#include "pixel_bits.h"
#include "rotation.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

// Creates target with this buffer's store kind, row order, resolution, quality and row packing, so
// only size and colour type differ. The palette is passed only when it is non-empty and its entry
// count equals the size the new colour type needs; otherwise nullptr goes in its place.
bool ImageBuffer::createSibling(ImageBuffer& target, int width, int height, int colorType) const
{
    const bool samePalette = paletteSizeForType(colorType) == static_cast<int>(palette_.size());
    return target.create(storeKind_, width, height, colorType, bottomUp_, nullptr,
                         samePalette && !palette_.empty() ? palette_.data() : nullptr, resolutionX_,
                         resolutionY_, quality_, packedRows_);
}

// Only a target of 8 is accepted. An image already at 8 bits per sample succeeds unchanged, and
// only the three 16-bit types are reduced. The reduced copy replaces this image only after every
// row is filled, so a failure on any row leaves the original as it was.
bool ImageBuffer::reduceTo8Bits(int targetBits)
{
    if (targetBits != 8 || !isValid())
        return false;
    if (bitsPerSample_ == 8)
        return true;
    int reducedType = 0;
    switch (colorType_) {
    case ColorGrey16: reducedType = ColorGrey8; break;
    case ColorBgr48: reducedType = ColorBgr24; break;
    case ColorRgb48: reducedType = ColorRgb24; break;
    default: return false;
    }
    ImageBuffer reduced;
    if (!createSibling(reduced, width_, height_, reducedType))
        return false;
    // Counts 16-bit samples per row: an Rgb48 row 10 pixels wide has 30 samples, read from 60
    // source bytes.
    const size_t samples = static_cast<size_t>(width_) * static_cast<size_t>(samplesPerPixel_);
    for (int y = 0; y < height_; ++y) {
        // std::as_const selects the const overload of row for the source, which is only read.
        const uint8_t* source = std::as_const(*this).row(y);
        uint8_t* target = reduced.row(y);
        if (!source || !target)
            return false;
        // Keeps the high byte (2i + 1) of each little-endian sample and drops the low one, so
        // 0x12AB becomes 0x12.
        for (size_t i = 0; i < samples; ++i)
            target[i] = source[2 * i + 1];
    }
    *this = std::move(reduced);
    return true;
}

// A vertical flip does no pixel work and only toggles the bottom-up flag. A horizontal flip swaps
// pixels pairwise from both ends of every row.
bool ImageBuffer::flip(bool horizontal, bool vertical)
{
    if (!isValid())
        return false;
    if (vertical)
        bottomUp_ = !bottomUp_;
    if (!horizontal)
        return true;
    const int bits = bitsPerPixel();
    const size_t bytes = static_cast<size_t>(bytesPerPixel_);
    // Holds one pixel while two are swapped, for example the 6 bytes of a 48-bit pixel.
    uint8_t swap[8];
    for (int y = 0; y < height_; ++y) {
        uint8_t* line = row(y);
        if (!line)
            return false;
        // Stops at the middle, so an odd width leaves the centre pixel in place: width 5 swaps
        // (0,4) and (1,3).
        for (int left = 0, right = width_ - 1; left < right; ++left, --right) {
            if (bits < 8) {
                const int a = packedIndex(line, left, bits);
                setPackedIndex(line, left, bits, packedIndex(line, right, bits));
                setPackedIndex(line, right, bits, a);
            } else {
                uint8_t* a = line + static_cast<size_t>(left) * bytes;
                uint8_t* b = line + static_cast<size_t>(right) * bytes;
                std::memcpy(swap, a, bytes);
                std::memcpy(a, b, bytes);
                std::memcpy(b, swap, bytes);
            }
        }
    }
    return true;
}

namespace {

// Target tiles, so that a window-backed store is read and written in short pieces and
// memory-backed rows are read with good locality. A multiple of 8 pixels keeps sub-byte
// tiles on byte boundaries.
constexpr int kTile = 128;

} // namespace

// When plan fails, a multiple of 360 counts as done and anything else as failure. The result is
// built in 128 × 128 target tiles. Each tile maps its corners back to find the source rectangle it
// needs, copies that rectangle into region, then fills each target pixel from region. This image
// is replaced only after all tiles are done.
bool ImageBuffer::rotate(int angleDegrees)
{
    if (!isValid())
        return false;
    Rotation rotation;
    if (!rotation.plan(angleDegrees, width_, height_))
        return angleDegrees % 360 == 0;
    ImageBuffer rotated;
    if (!createSibling(rotated, rotation.newWidth(), rotation.newHeight(), colorType_))
        return false;
    const int bits = bitsPerPixel();
    // Byte offset of pixel x, truncated: pixel 5 is at byte 2 for 4 bits and at byte 15 for 24
    // bits.
    auto byteOf = [bits](int64_t x) { return static_cast<size_t>(x * bits / 8); };
    std::vector<uint8_t> region;
    for (int tileY = 0; tileY < rotated.height_; tileY += kTile) {
        const int tileBottom = std::min(tileY + kTile, rotated.height_);
        for (int tileX = 0; tileX < rotated.width_; tileX += kTile) {
            const int tileRight = std::min(tileX + kTile, rotated.width_);
            // The source pixels of an affine map of a rectangle lie within its corners' box.
            int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
            // The four corner pixels of the tile, using its last column and row inclusively.
            for (const auto& [x, y] : {std::pair{tileX, tileY}, std::pair{tileRight - 1, tileY},
                                       std::pair{tileX, tileBottom - 1}, std::pair{tileRight - 1, tileBottom - 1}}) {
                int64_t sx = 0, sy = 0;
                rotation.sourcePoint(x, y, sx, sy);
                left = std::min(left, sx);
                right = std::max(right, sx);
                top = std::min(top, sy);
                bottom = std::max(bottom, sy);
            }
            // Widening by one pixel on each side absorbs rounding between the corner positions and
            // the per-pixel mapping. left is also rounded down to a multiple of 8 so that region
            // starts on a byte for sub-byte pixels (13 becomes 12, then 8). All four edges are
            // then clamped to the source.
            left = std::max<int64_t>(left - 1, 0) / 8 * 8;
            top = std::max<int64_t>(top - 1, 0);
            right = std::min<int64_t>(right + 1, width_ - 1);
            bottom = std::min<int64_t>(bottom + 1, height_ - 1);
            // For example, when every corner maps left of column -1, right stays negative while
            // left clamps to 0.
            if (left > right || top > bottom)
                continue;  // the tile shows nothing of the source and stays zero
            // Copy the source rectangle, rows of regionBytes from pixel `left` on.
            const size_t regionStart = byteOf(left);
            // For sub-byte pixels, one extra byte covers a last byte that is only partly used. At
            // 1 bit with left 8 and right 20: byteOf(21) = 2, plus 1, minus 1 gives 2 bytes, which
            // hold pixels 8 to 23.
            const size_t regionBytes = byteOf(right + 1) + (bits < 8 ? 1 : 0) - regionStart;
            // Limits each copy to the end of the source row, so the extra byte never reads past
            // rowBytes_.
            const size_t available = static_cast<size_t>(rowBytes_) - regionStart;
            const size_t copyBytes = std::min(regionBytes, available);
            // Zero-filled, so any bytes of a region row beyond copyBytes read as 0.
            region.assign(regionBytes * static_cast<size_t>(bottom - top + 1), 0);
            for (int64_t sy = top; sy <= bottom; ++sy) {
                const uint8_t* source = rowPart(static_cast<int>(sy), regionStart, copyBytes, false);
                if (!source)
                    return false;
                std::memcpy(region.data() + static_cast<size_t>(sy - top) * regionBytes, source, copyBytes);
            }
            // tileX is a multiple of 128 and therefore starts on a byte at every depth, so x -
            // tileX indexes target directly.
            const size_t targetStart = byteOf(tileX);
            // The extra byte for sub-byte pixels is cut at the end of the rotated row.
            const size_t targetBytes = std::min(byteOf(tileRight) + (bits < 8 ? 1 : 0), static_cast<size_t>(rotated.rowBytes_)) - targetStart;
            for (int y = tileY; y < tileBottom; ++y) {
                uint8_t* target = rotated.rowPart(y, targetStart, targetBytes, true);
                if (!target)
                    return false;
                for (int x = tileX; x < tileRight; ++x) {
                    int sourceX = 0, sourceY = 0;
                    if (!rotation.sourcePixel(x, y, sourceX, sourceY))
                        continue;  // the new buffer starts zeroed
                    const uint8_t* source = region.data() + static_cast<size_t>(sourceY - top) * regionBytes;
                    // The offset of the source pixel inside region, which starts at pixel left and
                    // row top.
                    const int localX = static_cast<int>(sourceX - left);
                    if (bits < 8) {
                        setPackedIndex(target, x - tileX, bits, packedIndex(source, localX, bits));
                    } else {
                        const size_t bytes = static_cast<size_t>(bytesPerPixel_);
                        std::memcpy(target + static_cast<size_t>(x - tileX) * bytes, source + static_cast<size_t>(localX) * bytes, bytes);
                    }
                }
            }
        }
    }
    *this = std::move(rotated);
    return true;
}
