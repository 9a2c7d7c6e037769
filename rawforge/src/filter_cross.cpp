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
            Acc* values = destination + radius_;
            if constexpr (sizeof(Sample) == 1) {
                for (int column = 0; column < width; ++column)
                    values[column] = static_cast<Acc>(sample[column * step]);
            } else {
                const int shift = target_.shift;
                for (int column = 0; column < width; ++column)
                    values[column] = static_cast<Acc>(sample[column * step] >> shift);
            }
            std::fill(destination, destination + radius_, destination[radius_]);
            std::fill(destination + radius_ + width, destination + paddedWidth_,
                      destination[radius_ + width - 1]);
        }
    }

    void filterRow(int row, int channel)
    {
        Sample* output = pixelRow(row) + layout_.offset[channel];
        const Acc* centre = windowRow(channel, row) + radius_;
        // The non-zero taps: the middle column of the kernel (centre included), then the
        // middle row without the centre.
        taps_.clear();
        for (int tap = -radius_; tap <= radius_; ++tap) {
            const Acc weight = weights_[radius_ + tap];
            if (weight != 0)
                taps_.push_back({windowRow(channel, row + tap) + radius_, weight});
        }
        for (int tap = -radius_; tap <= radius_; ++tap) {
            const Acc weight = weights_[radius_ + tap];
            if (tap != 0 && weight != 0)
                taps_.push_back({centre + tap, weight});
        }
        for (int first = 0; first < image_.width; first += kColumnChunk) {
            const int count = std::min(kColumnChunk, image_.width - first);
            Acc* sum = accumulator_.data();
            std::fill(sum, sum + count, Acc{0});
            size_t next = 0;
            for (; next + 4 <= taps_.size(); next += 4)
                accumulate4(sum, &taps_[next], first, count);
            for (; next < taps_.size(); ++next)
                accumulate1(sum, taps_[next], first, count);
            store(output + static_cast<ptrdiff_t>(first) * layout_.samplesPerPixel, sum, count);
        }
    }

    struct Tap {
        const Acc* source;
        Acc weight;
    };

    // Adds four weighted taps in one pass over the accumulator. Every partial sum is an exact
    // integer, so the order of the additions does not matter.
    static void accumulate4(Acc* __restrict sum, const Tap* taps, int first, int count)
    {
        const Acc* __restrict a = taps[0].source + first;
        const Acc* __restrict b = taps[1].source + first;
        const Acc* __restrict c = taps[2].source + first;
        const Acc* __restrict d = taps[3].source + first;
        const Acc wa = taps[0].weight, wb = taps[1].weight, wc = taps[2].weight, wd = taps[3].weight;
        for (int i = 0; i < count; ++i)
            sum[i] += wa * a[i] + wb * b[i] + wc * c[i] + wd * d[i];
    }

    static void accumulate1(Acc* __restrict sum, const Tap& tap, int first, int count)
    {
        const Acc* __restrict a = tap.source + first;
        const Acc wa = tap.weight;
        for (int i = 0; i < count; ++i)
            sum[i] += wa * a[i];
    }

    // Truncating division by the weight sum, then clamping to the precision's range.
    void store(Sample* output, Acc* __restrict sum, int count) const
    {
        const Acc maxValue = static_cast<Acc>(target_.maxValue);
        for (int i = 0; i < count; ++i)
            sum[i] = std::min(std::max(sum[i] / divisor_, Acc{0}), maxValue);
        const int step = layout_.samplesPerPixel;
        if constexpr (sizeof(Sample) == 1) {
            for (int i = 0; i < count; ++i)
                output[i * step] = static_cast<Sample>(sum[i]);
        } else {
            const int shift = target_.shift;
            for (int i = 0; i < count; ++i)
                output[i * step] = static_cast<Sample>(static_cast<int32_t>(sum[i]) << shift);
        }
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
    std::vector<Tap> taps_;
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
