/*
 * Rotates in 8.8 fixed point, where a table value of 256 means 1.0, using a 256-step sine table.
 * plan must run first: it picks the sine and cosine for the angle, finds the box around the
 * rotated corners and stores the new size and origin. sourcePoint and sourcePixel then map each
 * target pixel centre back into the source with those values.
 */
#include "rotation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

int Rotation::angleToSteps(int angleDegrees)
{
    const int reduced = ((angleDegrees % 360) + 360) % 360;
    // Truncates: 90° gives 64 steps, 359° gives 255, and 1° gives 0, which leaves sine 0 and
    // cosine 256, so the image is copied unrotated.
    return reduced * 256 / 360;
}

int Rotation::sineTable(int index)
{
    // 320 entries, that is 256 plus 64, so the cosine of every step 0 to 255, read at step + 64,
    // stays inside the table. The clamp bounds any other index.
    static const std::array<int, 320> table = [] {
        std::array<int, 320> values{};
        for (int i = 0; i < 320; ++i)
            values[i] = static_cast<int>(std::trunc(std::sin(i * 2.0 * std::numbers::pi / 256.0) * 256.0));
        return values;
    }();
    return table[static_cast<size_t>(std::clamp(index, 0, 319))];
}

bool Rotation::plan(int angleDegrees, int width, int height)
{
    if (angleDegrees % 360 == 0 || width <= 0 || height <= 0)
        return false;
    const int steps = angleToSteps(angleDegrees);
    sin_ = sineTable(steps);
    cos_ = sineTable(steps + 64);
    width_ = width;
    height_ = height;
    // Rotated corners, 8.8: x' = x cos - y sin, y' = x sin + y cos (clockwise with y down).
    const int64_t w = int64_t{width} << 8;
    const int64_t h = int64_t{height} << 8;
    const int64_t cornersX[4] = {0, w, 0, w};
    const int64_t cornersY[4] = {0, 0, h, h};
    int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
    for (int i = 0; i < 4; ++i) {
        // The product of an 8.8 coordinate and an 8.8 factor is 16.16, and the shift brings it
        // back to 8.8.
        const int64_t x = (cornersX[i] * cos_ - cornersY[i] * sin_) >> 8;
        const int64_t y = (cornersX[i] * sin_ + cornersY[i] * cos_) >> 8;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // Rounds up to whole pixels. At 90° on 100 × 50, sine is 256 and cosine is 0, the corners span
    // x from -12800 to 0 and y from 0 to 25600, so the result is 50 × 100.
    const int64_t newWidth = (maxX - minX + 255) >> 8;
    const int64_t newHeight = (maxY - minY + 255) >> 8;
    // Sizes above INT32_MAX / 64 (33,554,431) in either direction are refused.
    if (newWidth <= 0 || newHeight <= 0 || newWidth > INT32_MAX / 64 || newHeight > INT32_MAX / 64)
        return false;
    newWidth_ = static_cast<int>(newWidth);
    newHeight_ = static_cast<int>(newHeight);
    // Adding half a pixel (128) makes target pixel (x, y) map from its centre.
    originX_ = minX + 128;
    originY_ = minY + 128;
    return true;
}

void Rotation::sourcePoint(int x, int y, int64_t& sourceX, int64_t& sourceY) const
{
    // Target pixel centre in the rotated plane, rotated back: x = x' cos + y' sin,
    // y = -x' sin + y' cos.
    const int64_t rx = (int64_t{x} << 8) + originX_;
    const int64_t ry = (int64_t{y} << 8) + originY_;
    // The shift by 16 turns 16.16 into whole pixels and rounds toward negative infinity, so a
    // position of -0.5 becomes -1 and is rejected rather than taken as column 0. In the 90°
    // example, target (0,0) gives rx = -12672 and ry = 128, which maps to source (0, 49), the
    // bottom-left pixel.
    sourceX = (rx * cos_ + ry * sin_) >> 16;
    sourceY = (ry * cos_ - rx * sin_) >> 16;
}

bool Rotation::sourcePixel(int x, int y, int& sourceX, int& sourceY) const
{
    int64_t sx = 0, sy = 0;
    sourcePoint(x, y, sx, sy);
    // Bounds are checked in 64 bits before narrowing, so large out-of-range values are rejected,
    // not truncated.
    if (sx < 0 || sy < 0 || sx >= width_ || sy >= height_)
        return false;
    sourceX = static_cast<int>(sx);
    sourceY = static_cast<int>(sy);
    return true;
}
