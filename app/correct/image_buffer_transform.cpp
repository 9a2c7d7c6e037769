// Reduction, flips and rotation of the working image.
#include "image_buffer.h"

#include "pixel_bits.h"
#include "rotation.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

bool ImageBuffer::createSibling(ImageBuffer& target, int width, int height, int colorType) const
{
    const bool samePalette = paletteSizeForType(colorType) == static_cast<int>(palette_.size());
    return target.create(storeKind_, width, height, colorType, bottomUp_, nullptr,
                         samePalette && !palette_.empty() ? palette_.data() : nullptr, resolutionX_,
                         resolutionY_, quality_, packedRows_);
}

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
    const size_t samples = static_cast<size_t>(width_) * static_cast<size_t>(samplesPerPixel_);
    for (int y = 0; y < height_; ++y) {
        const uint8_t* source = std::as_const(*this).row(y);
        uint8_t* target = reduced.row(y);
        if (!source || !target)
            return false;
        for (size_t i = 0; i < samples; ++i)
            target[i] = source[2 * i + 1];
    }
    *this = std::move(reduced);
    return true;
}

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
    uint8_t swap[8];
    for (int y = 0; y < height_; ++y) {
        uint8_t* line = row(y);
        if (!line)
            return false;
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
    const size_t bytes = static_cast<size_t>(bytesPerPixel_);
    // Memory-backed rows stay put, so their addresses are taken once; a temporary-file
    // store serves one row at a time.
    std::vector<const uint8_t*> sourceRows;
    if (storeKind_ != StoreKind::TempFile) {
        sourceRows.resize(static_cast<size_t>(height_));
        for (int y = 0; y < height_; ++y)
            sourceRows[static_cast<size_t>(y)] = std::as_const(*this).row(y);
    }
    for (int y = 0; y < rotated.height_; ++y) {
        uint8_t* target = rotated.row(y);
        if (!target)
            return false;
        for (int x = 0; x < rotated.width_; ++x) {
            int sourceX = 0, sourceY = 0;
            if (!rotation.sourcePixel(x, y, sourceX, sourceY))
                continue;  // the new buffer starts zeroed
            const uint8_t* source = sourceRows.empty() ? std::as_const(*this).row(sourceY)
                                                       : sourceRows[static_cast<size_t>(sourceY)];
            if (!source)
                return false;
            if (bits < 8)
                setPackedIndex(target, x, bits, packedIndex(source, sourceX, bits));
            else
                std::memcpy(target + static_cast<size_t>(x) * bytes, source + static_cast<size_t>(sourceX) * bytes, bytes);
        }
    }
    *this = std::move(rotated);
    return true;
}
