// Cubic resampling of display bitmaps: two passes of the line scaler, the first storing
// its result transposed so that the second also walks rows.
#include "cubic_resampler.h"

#include "display_bitmap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <new>

namespace {

using KernelTable = std::array<std::array<int, 256>, 129>;

// Cubic convolution kernel with a = -0.7; weights are negative for 1 < t < 2 and zero from t = 2
// on.
double cubicKernel(double t)
{
    constexpr double a = -0.7;
    t = std::fabs(t);
    if (t < 1.0)
        return (a + 2.0) * t * t * t - (a + 3.0) * t * t + 1.0;
    if (t < 2.0)
        return a * t * t * t - 5.0 * a * t * t + 8.0 * a * t - 4.0 * a;
    return 0.0;
}

const KernelTable& table()
{
    // Row p holds the kernel at distance p / 64 times each byte value 0..255, truncated, so one
    // lookup yields a weighted sample; rows span distances 0 to 2.
    static const KernelTable built = [] {
        KernelTable values{};
        for (int p = 0; p <= 128; ++p) {
            const double k = cubicKernel(p / 64.0);
            for (int v = 0; v < 256; ++v)
                values[static_cast<size_t>(p)][static_cast<size_t>(v)] = static_cast<int>(std::trunc(k * v));
        }
        return values;
    }();
    return built;
}

} // namespace

int CubicLineScaler::kernelTable(int phase, int value)
{
    // Phase is clamped to 0..128 and value reduced to its low byte, so any argument stays inside
    // the table.
    return table()[static_cast<size_t>(std::clamp(phase, 0, 128))][static_cast<size_t>(value & 0xFF)];
}

CubicLineScaler::CubicLineScaler(int sourceLength, int outputLength)
{
    const int64_t n = sourceLength, m = outputLength;
    // outputs_ has outputLength entries (none if negative); with a nonpositive length they are
    // left as constructed.
    outputs_.resize(static_cast<size_t>(std::max(outputLength, 0)));
    if (n <= 0 || m <= 0)
        return;
    const KernelTable& k = table();
    const int64_t ratio = m / n;
    auto clampTap = [n](int64_t i) { return static_cast<int>(std::clamp<int64_t>(i, 0, n - 1)); };
    for (int64_t j = 0; j < m; ++j) {
        // Source position in 64ths of a pixel: i is the pixel at or before it and f the fraction.
        // Example: n = 100, m = 300 and j = 4 give position 85, so i = 1 and f = 21.
        const int64_t position = j * n * 64 / m;
        const int64_t i = position / 64;
        const int f = static_cast<int>(position % 64);
        Output& out = outputs_[static_cast<size_t>(j)];
        out.taps[0] = clampTap(i - 1);
        out.taps[1] = clampTap(i);
        out.taps[2] = clampTap(i + 1);
        out.taps[3] = clampTap(i + 2);
        // Each row is the kernel at that tap's distance from the position. For f = 21 these are
        // rows 85, 21, 43 and 107, that is 1 + 21/64, 21/64, 43/64 and 1 + 43/64 pixels.
        out.rows[0] = k[static_cast<size_t>(64 + f)].data();
        out.rows[1] = k[static_cast<size_t>(f)].data();
        out.rows[2] = k[static_cast<size_t>(64 - f)].data();
        out.rows[3] = k[static_cast<size_t>(128 - f)].data();
    }
    // Copy zones, clipped to the line; the end zone last.
    for (int64_t j = 0; j <= std::min(ratio, m - 1); ++j)
        outputs_[static_cast<size_t>(j)] = Output{{0, 0, 0, 0}, {nullptr, nullptr, nullptr, nullptr}};
    // The first ratio + 1 outputs copy source pixel 0 and the last ratio + 1 copy pixel n - 1; for
    // n = 100 and m = 300 that means outputs 0..3 and 296..299. When shrinking, ratio is 0, so
    // only the first and last outputs copy.
    for (int64_t j = std::max<int64_t>(m - ratio - 1, 0); j < m; ++j)
        outputs_[static_cast<size_t>(j)] = Output{{static_cast<int>(n - 1), 0, 0, 0}, {nullptr, nullptr, nullptr, nullptr}};
}

void CubicLineScaler::scale(const uint8_t* source, int sourceStride, uint8_t* output, int outputStride) const
{
    // sourceStride and outputStride are byte steps between successive pixels; outputStride may be
    // negative.
    const size_t in = static_cast<size_t>(sourceStride);
    for (size_t j = 0; j < outputs_.size(); ++j) {
        const Output& out = outputs_[j];
        uint8_t* target = output + static_cast<std::ptrdiff_t>(j) * outputStride;
        // A null first weight row marks a copy-zone output, which takes the pixel at tap 0
        // unchanged.
        if (!out.rows[0]) {
            const uint8_t* p = source + static_cast<size_t>(out.taps[0]) * in;
            target[0] = p[0];
            target[1] = p[1];
            target[2] = p[2];
        } else {
            const uint8_t* p0 = source + static_cast<size_t>(out.taps[0]) * in;
            const uint8_t* p1 = source + static_cast<size_t>(out.taps[1]) * in;
            const uint8_t* p2 = source + static_cast<size_t>(out.taps[2]) * in;
            const uint8_t* p3 = source + static_cast<size_t>(out.taps[3]) * in;
            for (int c = 0; c < 3; ++c) {
                // The negative lobes can push the sum below 0 or above 255, hence the clamp.
                const int sum = out.rows[0][p0[c]] + out.rows[1][p1[c]] + out.rows[2][p2[c]] + out.rows[3][p3[c]];
                target[c] = static_cast<uint8_t>(std::clamp(sum, 0, 255));
            }
        }
    }
}

bool DisplayBitmap::resampleFrom(const DisplayBitmap& source, int destWidth, int destHeight, const Rect* sourceRect)
{
    if (!source.isValid() || destWidth <= 0 || destHeight <= 0)
        return false;
    Rect area{0, 0, source.width(), source.height()};
    if (sourceRect)
        area = Rect{std::max(sourceRect->left, 0), std::max(sourceRect->top, 0),
                    std::min(sourceRect->right, source.width()), std::min(sourceRect->bottom, source.height())};
    if (area.isEmpty())
        return false;
    // Other depths are first copied into a 24-bit bitmap of the source rectangle.
    DisplayBitmap converted;
    const DisplayBitmap* pixels = &source;
    if (source.bitsPerPixel() != 24) {
        if (!converted.copyRect(source, Rect{0, 0, area.width(), area.height()}, area, 24))
            return false;
        pixels = &converted;
        // The converted copy holds just the rectangle, so from here on it is addressed from 0, 0.
        area = Rect{0, 0, area.width(), area.height()};
    }
    const int sourceWidth = area.width(), sourceHeight = area.height();
    DisplayBitmap made;
    if (!made.allocate(destWidth, destHeight, 24))
        return false;
    // Pass 1 result, transposed: one row of sourceHeight pixels per output column.
    std::vector<uint8_t> columns;
    // The intermediate holds destWidth × sourceHeight pixels, so an allocation failure returns
    // false instead of propagating.
    try {
        columns.resize(static_cast<size_t>(destWidth) * static_cast<size_t>(sourceHeight) * 3);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const int columnStride = sourceHeight * 3;
    const CubicLineScaler across(sourceWidth, destWidth);
    // Output x of source row y lands at byte 3 * y of column x, which transposes the result.
    for (int y = 0; y < sourceHeight; ++y)
        across.scale(pixels->row(area.top + y) + 3 * static_cast<size_t>(area.left), 3, columns.data() + 3 * static_cast<size_t>(y), columnStride);
    // Pass 2 walks the columns top row first; output rows are bottom-up in memory.
    const CubicLineScaler down(sourceHeight, destHeight);
    const int rowStride = made.rowBytes();
    // Stepping by -rowStride from row(0) places output j of column x on row j.
    for (int x = 0; x < destWidth; ++x)
        down.scale(columns.data() + static_cast<size_t>(x) * static_cast<size_t>(columnStride), 3,
                   made.row(0) + 3 * static_cast<size_t>(x), -rowStride);
    *this = std::move(made);
    return true;
}
