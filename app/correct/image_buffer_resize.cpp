// Bilinear resize of the working image with integer weights and one division, so that a
// flat area stays exactly flat.
#include "image_buffer.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// num / den truncated, for non-negative num < 2^48 and den > 0. Below 2^32 the double
// quotient is exact enough that truncating it never crosses an integer.
inline int64_t divideTruncated(int64_t num, int64_t den, bool viaDouble)
{
    if (viaDouble)
        return static_cast<int64_t>(static_cast<double>(num) / static_cast<double>(den));
    return num / den;
}

template <typename Sample>
Sample loadSample(const uint8_t* line, size_t index)
{
    Sample value;
    std::memcpy(&value, line + index * sizeof(Sample), sizeof(Sample));
    return value;
}

template <typename Sample>
void storeSample(uint8_t* line, size_t index, int64_t value)
{
    const Sample sample = static_cast<Sample>(value);
    std::memcpy(line + index * sizeof(Sample), &sample, sizeof(Sample));
}

struct Tap {
    size_t first;   // sample index of the left neighbour's first sample
    size_t second;  // of the right neighbour, clamped at the last column
    int64_t weight; // remainder: the right neighbour's share out of the output size
};

template <typename Sample>
bool resizeSamples(const ImageBuffer& source, ImageBuffer& target, bool nearest)
{
    const int64_t sourceWidth = source.width(), sourceHeight = source.height();
    const int64_t outWidth = target.width(), outHeight = target.height();
    const size_t units = static_cast<size_t>(source.bytesPerPixel()) / sizeof(Sample);
    std::vector<Tap> taps(static_cast<size_t>(outWidth));
    for (int64_t x = 0; x < outWidth; ++x) {
        const int64_t position = x * sourceWidth;
        const int64_t left = position / outWidth;
        taps[static_cast<size_t>(x)] = {static_cast<size_t>(left) * units,
                                        static_cast<size_t>(std::min(left + 1, sourceWidth - 1)) * units,
                                        position % outWidth};
    }
    const int64_t denominator = outWidth * outHeight;
    const bool viaDouble = denominator < (int64_t{1} << 32);
    const size_t rowBytes = static_cast<size_t>(source.rowBytes());
    // Copies of the two source rows: a temporary-file store serves one row at a time.
    std::vector<uint8_t> upper(rowBytes), lower(rowBytes);
    int64_t upperIndex = -1, lowerIndex = -1;
    auto load = [&](std::vector<uint8_t>& copy, int64_t& loaded, int64_t y) {
        if (loaded == y)
            return true;
        const uint8_t* line = source.row(static_cast<int>(y));
        if (!line)
            return false;
        std::memcpy(copy.data(), line, rowBytes);
        loaded = y;
        return true;
    };
    for (int64_t y = 0; y < outHeight; ++y) {
        const int64_t position = y * sourceHeight;
        const int64_t top = position / outHeight;
        const int64_t weightY = position % outHeight;
        if (upperIndex != top && lowerIndex == top) {
            std::swap(upper, lower);
            std::swap(upperIndex, lowerIndex);
        }
        if (!load(upper, upperIndex, top) || !load(lower, lowerIndex, std::min(top + 1, sourceHeight - 1)))
            return false;
        uint8_t* out = target.row(static_cast<int>(y));
        if (!out)
            return false;
        const uint8_t* a = upper.data();
        const uint8_t* b = lower.data();
        for (int64_t x = 0; x < outWidth; ++x) {
            const Tap& tap = taps[static_cast<size_t>(x)];
            const size_t outIndex = static_cast<size_t>(x) * units;
            for (size_t c = 0; c < units; ++c) {
                if (nearest) {
                    storeSample<Sample>(out, outIndex + c, loadSample<Sample>(a, tap.first + c));
                    continue;
                }
                const int64_t upperValue = loadSample<Sample>(a, tap.first + c) * (outWidth - tap.weight) +
                                           loadSample<Sample>(a, tap.second + c) * tap.weight;
                const int64_t lowerValue = loadSample<Sample>(b, tap.first + c) * (outWidth - tap.weight) +
                                           loadSample<Sample>(b, tap.second + c) * tap.weight;
                const int64_t sum = upperValue * (outHeight - weightY) + lowerValue * weightY;
                storeSample<Sample>(out, outIndex + c, divideTruncated(sum, denominator, viaDouble));
            }
        }
    }
    return true;
}

} // namespace

bool ImageBuffer::resize(ImageBuffer& target) const
{
    if (!isValid() || !target.isValid() || target.colorType_ != colorType_ || &target == this)
        return false;
    // Palette indices do not blend: an indexed image takes the nearest pixel.
    const bool nearest = colorType_ == ColorIndexed8;
    if (bitsPerSample_ == 8)
        return resizeSamples<uint8_t>(*this, target, nearest);
    if (bitsPerSample_ == 16)
        return resizeSamples<uint16_t>(*this, target, nearest);
    return false;
}
