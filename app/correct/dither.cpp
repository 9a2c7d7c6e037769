// Floyd–Steinberg reduction of display bitmaps to the 256-entry table and to 1 bit,
// in 16.16 fixed point.
#include "display_bitmap.h"

#include "bitmap_colour.h"
#include "system_palettes.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// One unit in 16.16 fixed point, and the 255.0 ceiling for a channel.
constexpr int32_t kOne = 1 << 16;
constexpr int32_t kMax = 255 * kOne;

// Error rows of (width + 2) pixels × channels; pixel x lives at x + 1.
class ErrorRows {
public:
    // A padding slot at each end lets spread write to x - 1 and x + 1 at the edges without any
    // bounds checks.
    ErrorRows(int width, int channels)
        : channels_(channels), current_((static_cast<size_t>(width) + 2) * static_cast<size_t>(channels)),
          next_(current_.size())
    {
    }

    int32_t carried(int x, int c) const { return current_[index(x, c)]; }

    // Spreads error: 7/16 right, 3/16 down-left, 5/16 down, 1/16 down-right.
    void spread(int x, int c, int32_t error)
    {
        // The four shares are truncated separately, so their sum can fall short of the full error.
        current_[index(x + 1, c)] += (error * 7) >> 4;
        next_[index(x - 1, c)] += (error * 3) >> 4;
        next_[index(x, c)] += (error * 5) >> 4;
        next_[index(x + 1, c)] += error >> 4;
    }

    // The next row becomes current, and the old current row is cleared to collect the row after
    // it.
    void advance()
    {
        current_.swap(next_);
        std::fill(next_.begin(), next_.end(), 0);
    }

private:
    size_t index(int x, int c) const { return static_cast<size_t>(x + 1) * static_cast<size_t>(channels_) + static_cast<size_t>(c); }

    int channels_;
    std::vector<int32_t> current_;
    std::vector<int32_t> next_;
};

int32_t clampFixed(int32_t value)
{
    // Clamping stops accumulated error from pushing a channel outside 0 to 255.
    return std::clamp(value, 0, kMax);
}

} // namespace

bool DisplayBitmap::reduceTo8Bits(DisplayBitmap& target) const
{
    if (!isValid())
        return false;
    DisplayBitmap made;
    if (!made.create(width_, height_, 8, 0))
        return false;
    const auto& table = systemPalette256();
    ErrorRows errors(width_, 3);
    for (int y = 0; y < height_; ++y) {
        const uint8_t* in = row(y);
        uint8_t* out = made.row(y);
        for (int x = 0; x < width_; ++x) {
            const uint32_t colour = bitmapColourAt(*this, in, x);
            const int original[3] = {colourRed(colour), colourGreen(colour), colourBlue(colour)};
            int32_t value[3];
            for (int c = 0; c < 3; ++c)
                value[c] = clampFixed(original[c] * kOne + errors.carried(x, c));
            // Only the integer part chooses the entry, but the error uses the full fixed-point
            // value, so fractions carry on to neighbouring pixels.
            const int index = systemPaletteIndex(value[0] >> 16, value[1] >> 16, value[2] >> 16);
            out[x] = static_cast<uint8_t>(index);
            const int chosen[3] = {table[index].red, table[index].green, table[index].blue};
            for (int c = 0; c < 3; ++c)
                errors.spread(x, c, value[c] - chosen[c] * kOne);
        }
        errors.advance();
    }
    made.setPelsPerMeter(xPelsPerMeter_, yPelsPerMeter_);
    // target is replaced only after the whole image has been reduced.
    target = std::move(made);
    return true;
}

bool DisplayBitmap::reduceTo1Bit(DisplayBitmap& target) const
{
    if (!isValid())
        return false;
    DisplayBitmap made;
    if (!made.create(width_, height_, 1, 0))
        return false;
    ErrorRows errors(width_, 1);
    for (int y = 0; y < height_; ++y) {
        const uint8_t* in = row(y);
        uint8_t* out = made.row(y);
        for (int x = 0; x < width_; ++x) {
            const uint32_t colour = bitmapColourAt(*this, in, x);
            const int grey = (colourRed(colour) + colourGreen(colour) + colourBlue(colour)) / 3;
            const int32_t value = clampFixed(grey * kOne + errors.carried(x, 0));
            // Example: grey 100 with no carried error gives black, and an error of 100×kOne
            // spreads to the neighbours.
            const bool white = (value >> 16) >= 128;
            setPackedIndex(out, x, 1, white ? 1 : 0);
            errors.spread(x, 0, value - (white ? kMax : 0));
        }
        errors.advance();
    }
    made.setPelsPerMeter(xPelsPerMeter_, yPelsPerMeter_);
    target = std::move(made);
    return true;
}
