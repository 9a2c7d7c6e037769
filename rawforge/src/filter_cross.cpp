#include "filter_cross.h"

#include <algorithm>
#include <vector>

namespace rawforge {

namespace {

// Columns handled together, so that the accumulator stays in the first-level cache.
constexpr int kColumnChunk = 1024;

// Streams the image through a window of 2 × radius + 1 original rows per channel. Each
// window row is padded by radius columns of edge repetition on both sides. A row is written
// back only after every output row that reads it as a neighbour has its own original copy,
// so band borders never show.
//
// Acc is float for 8-bit samples (every partial sum is an integer below 2^24, so float
// arithmetic is exact) and double otherwise.
template <typename Sample, typename Acc>
class CrossFilterRun {
public:
    CrossFilterRun(const DSCImage& image, const PixelLayout& layout, const CrossKernel& kernel,
                   const CrossFilterTarget& target)
        : image_(image), layout_(layout), target_(target), radius_(kernel.radius),
          window_(2 * kernel.radius + 1), paddedWidth_(image.width + 2 * kernel.radius),
          weights_(kernel.profile.begin(), kernel.profile.end()),
          divisor_(static_cast<Acc>(kernel.divisor)),
          rows_(static_cast<size_t>(3) * window_ * paddedWidth_),
          accumulator_(static_cast<size_t>(kColumnChunk))
    {
    }

    void run()
    {
        for (int row = -radius_; row < radius_; ++row)
            loadRow(row);
        for (int bandStart = 0; bandStart < image_.height; bandStart += kFilterBandRows) {
            const int bandEnd = std::min<int>(image_.height, bandStart + kFilterBandRows);
            for (int row = bandStart; row < bandEnd; ++row) {
                loadRow(row + radius_);
                for (int channel = 0; channel < 3; ++channel) {
                    if (target_.channels[channel])
                        filterRow(row, channel);
                }
            }
        }
    }

private:
    Acc* windowRow(int channel, int row)
    {
        const int slot = ((row % window_) + window_) % window_;
        return rows_.data() + (static_cast<size_t>(channel) * window_ + slot) * paddedWidth_;
    }

    Sample* pixelRow(int row) const
    {
        return reinterpret_cast<Sample*>(rowStart(image_, row));
    }

    // Copies image row `row` (clamped to the image) into its window slot.
    void loadRow(int row)
    {
        const Sample* source = pixelRow(std::clamp<int>(row, 0, image_.height - 1));
        const int width = image_.width;
        const int step = layout_.samplesPerPixel;
        for (int channel = 0; channel < 3; ++channel) {
            if (!target_.channels[channel])
                continue;
            Acc* destination = windowRow(channel, row);
            const Sample* sample = source + layout_.offset[channel];
            for (int column = 0; column < width; ++column)
                destination[radius_ + column] = static_cast<Acc>(sample[column * step] >> target_.shift);
            std::fill(destination, destination + radius_, destination[radius_]);
            std::fill(destination + radius_ + width, destination + paddedWidth_,
                      destination[radius_ + width - 1]);
        }
    }

    void filterRow(int row, int channel)
    {
        Sample* output = pixelRow(row) + layout_.offset[channel];
        const Acc* centre = windowRow(channel, row) + radius_;
        for (int first = 0; first < image_.width; first += kColumnChunk) {
            const int count = std::min(kColumnChunk, image_.width - first);
            Acc* sum = accumulator_.data();
            std::fill(sum, sum + count, Acc{0});
            // Middle column of the kernel, centre included.
            for (int tap = -radius_; tap <= radius_; ++tap)
                accumulate(sum, windowRow(channel, row + tap) + radius_ + first, weights_[radius_ + tap], count);
            // Middle row without the centre.
            for (int tap = -radius_; tap <= radius_; ++tap) {
                if (tap != 0)
                    accumulate(sum, centre + first + tap, weights_[radius_ + tap], count);
            }
            store(output + static_cast<ptrdiff_t>(first) * layout_.samplesPerPixel, sum, count);
        }
    }

    static void accumulate(Acc* __restrict sum, const Acc* __restrict source, Acc weight, int count)
    {
        if (weight == 0)
            return;
        for (int i = 0; i < count; ++i)
            sum[i] += weight * source[i];
    }

    // Truncating division by the weight sum, then clamping to the precision's range.
    void store(Sample* output, Acc* __restrict sum, int count) const
    {
        const Acc maxValue = static_cast<Acc>(target_.maxValue);
        for (int i = 0; i < count; ++i)
            sum[i] = std::min(std::max(sum[i] / divisor_, Acc{0}), maxValue);
        const int step = layout_.samplesPerPixel;
        for (int i = 0; i < count; ++i)
            output[i * step] = static_cast<Sample>(static_cast<int32_t>(sum[i]) << target_.shift);
    }

    const DSCImage& image_;
    const PixelLayout& layout_;
    const CrossFilterTarget& target_;
    const int radius_;
    const int window_;
    const int paddedWidth_;
    const std::vector<Acc> weights_;
    const Acc divisor_;
    std::vector<Acc> rows_;
    std::vector<Acc> accumulator_;
};

} // namespace

void applyCrossFilter(const DSCImage& image, const PixelLayout& layout, const CrossKernel& kernel,
                      const CrossFilterTarget& target)
{
    if (layout.bytesPerSample == 1)
        CrossFilterRun<uint8_t, float>(image, layout, kernel, target).run();
    else
        CrossFilterRun<uint16_t, double>(image, layout, kernel, target).run();
}

} // namespace rawforge
