#include "develop_engine.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <thread>

namespace rawforge::detail {

namespace {

enum Site { kRedSite, kBlueSite, kGreenInRedRow, kGreenInBlueRow };
enum Colour { R, G, B };

// Colours of the 2 x 2 cell (row 0 left, right, row 1 left, right) by pattern code.
constexpr Colour kCellColours[4][4] = {
    {R, G, G, B}, {G, R, B, G}, {B, G, G, R}, {G, B, R, G}};

constexpr int kUniformRange = 240;  // horizontal and vertical uniformity
constexpr int kGradientLimit = 320;
constexpr int kDirectionDifferenceMin = 240;

Site siteOf(int pattern, int row, int col)
{
    const Colour* cell = kCellColours[pattern] + 2 * (row & 1);
    const Colour c = cell[col & 1];
    if (c == R)
        return kRedSite;
    if (c == B)
        return kBlueSite;
    return (cell[0] == R || cell[1] == R) ? kGreenInRedRow : kGreenInBlueRow;
}

bool uniform(int a, int b, int c, int d, int e, int f)
{
    const int lo = std::min(std::min(std::min(a, b), std::min(c, d)), std::min(e, f));
    const int hi = std::max(std::max(std::max(a, b), std::max(c, d)), std::max(e, f));
    return hi - lo < kUniformRange;
}

// Green at a red or blue site (r, c) of mosaic x with row stride W.
inline int interpolateGreen(const std::uint16_t* x, int W, int r, int c)
{
    const std::uint16_t* p = x + static_cast<std::ptrdiff_t>(r) * W + c;
    const int U = p[-W], D = p[W], L = p[-1], Rt = p[1];
    const int lo = std::min(std::min(U, D), std::min(L, Rt));
    const int hi = std::max(std::max(U, D), std::max(L, Rt));
    const int median = (U + D + L + Rt - lo - hi) / 2; // mean of the middle two of four
    if (std::abs(L - Rt) < kGradientLimit && std::abs(U - D) < kGradientLimit &&
        std::abs((L + Rt) - (U + D)) > kDirectionDifferenceMin) {
        const int W2 = 2 * W;
        const bool hu = uniform(p[-W2 - 1], p[-1], p[W2 - 1], p[-W2 + 1], p[1], p[W2 + 1]);
        const bool vu = uniform(p[-W - 2], p[-W], p[-W + 2], p[W - 2], p[W], p[W + 2]);
        if (hu && !vu)
            return (U + D) / 2;
        if (vu && !hu)
            return (L + Rt) / 2;
    }
    return median;
}

int clampSample(int v)
{
    return std::clamp(v, 0, kMaxSample);
}

} // namespace

void applyWhiteBalance(std::uint16_t* mosaic, int width, int rows, const CellGains& gains)
{
    for (int r = 0; r < rows; ++r) {
        std::uint16_t* row = mosaic + static_cast<std::ptrdiff_t>(r) * width;
        const int cell = 2 * (r & 1);
        const std::uint64_t num[2] = {gains.num[cell], gains.num[cell + 1]};
        const int shift[2] = {std::min<int>(gains.shift[cell], 32), std::min<int>(gains.shift[cell + 1], 32)};
        // + 0.5 before truncating, in units of 2^-shift.
        const std::uint64_t half[2] = {shift[0] > 0 ? std::uint64_t{1} << (shift[0] - 1) : 0,
                                       shift[1] > 0 ? std::uint64_t{1} << (shift[1] - 1) : 0};
        for (int c = 0; c < width; ++c) {
            const int k = c & 1;
            const std::uint64_t v = (row[c] * num[k] + half[k]) >> shift[k];
            row[c] = static_cast<std::uint16_t>(std::min<std::uint64_t>(v, kMaxSample));
        }
    }
}

void DevelopEngine::run(const std::uint16_t* mosaic, int width, int height, int pattern,
                        const ToneSettings& tone, const DevelopOutput& out)
{
    x_ = mosaic;
    W_ = width;
    w_ = width - 4;
    h_ = height - 4;
    pattern_ = pattern & 3;
    green_.resize(static_cast<std::size_t>(w_) * h_);
    delta_.assign(static_cast<std::size_t>(W_) * height, 0);
    const std::size_t padded = static_cast<std::size_t>(w_ + 4) * h_;
    luma_.resize(padded);
    chroma1_.resize(padded);
    chroma2_.resize(padded);
    scratch_.resize(static_cast<std::size_t>(workers_));
    for (RowScratch& s : scratch_)
        for (auto* v : {&s.red, &s.green, &s.blue, &s.vsum, &s.c1, &s.c2, &s.smooth, &s.detail})
            v->resize(static_cast<std::size_t>(W_));

    // Each pass reads only what the previous pass wrote, so rows split freely between workers.
    const int crop = out.crop;
    forEachRowRange(0, h_, [this](int from, int to, RowScratch&) { greenRows(from, to); });
    forEachRowRange(0, h_, [this, &tone](int from, int to, RowScratch& s) { yccRows(tone, from, to, s); });
    forEachRowRange(crop, h_ - crop, [this, &tone, &out](int from, int to, RowScratch& s) {
        filterRows(tone, out, from, to, s);
    });
}

template <typename RowsFn>
void DevelopEngine::forEachRowRange(int from, int to, RowsFn fn)
{
    const int rows = to - from;
    const int workers = std::clamp(rows / kMinRowsPerWorker, 1, workers_);
    if (workers == 1) {
        fn(from, to, scratch_[0]);
        return;
    }
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(workers - 1));
    for (int k = 1; k < workers; ++k) {
        const int a = from + rows * k / workers;
        const int b = from + rows * (k + 1) / workers;
        threads.emplace_back([&fn, a, b, k, this] { fn(a, b, scratch_[static_cast<std::size_t>(k)]); });
    }
    fn(from, from + rows / workers, scratch_[0]);
    for (std::thread& t : threads)
        t.join();
}

// Green at every output pixel, and the colour differences (zero at green sites and on the
// two-sample border). Output rows [from, to) sit on mosaic rows from + 2 ..
void DevelopEngine::greenRows(int from, int to)
{
    const int W = W_;
    const int w = w_;
    for (int r = from + 2; r < to + 2; ++r) {
        const int greenParity = siteOf(pattern_, r, 0) >= kGreenInRedRow ? 0 : 1;
        const std::uint16_t* xr = x_ + static_cast<std::ptrdiff_t>(r) * W;
        std::uint16_t* gr = green_.data() + static_cast<std::ptrdiff_t>(r - 2) * w;
        std::int16_t* dr = delta_.data() + static_cast<std::ptrdiff_t>(r) * W;
        for (int c = 2 + greenParity; c < W - 2; c += 2)
            gr[c - 2] = xr[c];
        for (int c = 3 - greenParity; c < W - 2; c += 2) {
            const int g = interpolateGreen(x_, W, r, c);
            gr[c - 2] = static_cast<std::uint16_t>(g);
            dr[c] = static_cast<std::int16_t>(xr[c] - g);
        }
    }
}

// Red and blue from the colour differences, the tone curve, and the luminance/chroma matrix.
void DevelopEngine::yccRows(const ToneSettings& tone, int from, int to, RowScratch& scratch)
{
    const int W = W_;
    const int w = w_;
    const std::uint16_t* lut = tone.lut.data();
    const std::array<std::int16_t, 9>& M = tone.matrix;
    const double sat = tone.saturation;
    const int wp = w + 4;
    std::int32_t* red = scratch.red.data();
    std::int32_t* grn = scratch.green.data();
    std::int32_t* blue = scratch.blue.data();
    for (int r = from + 2; r < to + 2; ++r) {
        const std::uint16_t* gr = green_.data() + static_cast<std::ptrdiff_t>(r - 2) * w;
        const std::int16_t* d = delta_.data() + static_cast<std::ptrdiff_t>(r) * W;

        // One colour site kind per column parity.
        for (int parity = 0; parity < 2; ++parity) {
            const Site site = siteOf(pattern_, r, parity);
            const int first = 2 + parity;
            auto fill = [&](auto rule) {
                for (int c = first; c < W - 2; c += 2) {
                    const int g = gr[c - 2];
                    int rd, bl;
                    rule(c, g, rd, bl);
                    red[c] = lut[clampSample(rd)];
                    grn[c] = lut[g];
                    blue[c] = lut[clampSample(bl)];
                }
            };
            auto diagonal = [d, W](int c) {
                return (d[c - W - 1] + d[c - W + 1] + d[c + W - 1] + d[c + W + 1]) / 4;
            };
            auto horizontal = [d](int c) { return (d[c - 1] + d[c + 1]) / 2; };
            auto vertical = [d, W](int c) { return (d[c - W] + d[c + W]) / 2; };
            switch (site) {
            case kRedSite:
                fill([&](int c, int g, int& rd, int& bl) { rd = g + d[c]; bl = g + diagonal(c); });
                break;
            case kBlueSite:
                fill([&](int c, int g, int& rd, int& bl) { bl = g + d[c]; rd = g + diagonal(c); });
                break;
            case kGreenInRedRow:
                fill([&](int c, int g, int& rd, int& bl) { rd = g + horizontal(c); bl = g + vertical(c); });
                break;
            default:
                fill([&](int c, int g, int& rd, int& bl) { rd = g + vertical(c); bl = g + horizontal(c); });
                break;
            }
        }

        // Padded rows: image column k sits at k + 2, so mosaic column c lands on c.
        const std::ptrdiff_t off = static_cast<std::ptrdiff_t>(r - 2) * wp;
        std::int32_t* __restrict yRow = luma_.data() + off;
        std::int32_t* __restrict c1Row = chroma1_.data() + off;
        std::int32_t* __restrict c2Row = chroma2_.data() + off;
        for (int c = 2; c < W - 2; ++c) {
            const int tr = red[c], tg = grn[c], tb = blue[c];
            const int sumY = tr * M[0] + tg * M[3] + tb * M[6];
            const int sumC1 = tr * M[2] + tg * M[5] + tb * M[8];
            const int sumC2 = tr * M[1] + tg * M[4] + tb * M[7];
            yRow[c] = sumY / 256;
            c1Row[c] = static_cast<std::int32_t>(static_cast<double>(sumC1) / 256.0 * sat * 0.01);
            c2Row[c] = static_cast<std::int32_t>(static_cast<double>(sumC2) / 256.0 * sat * 0.01);
        }
        // Two replicated columns at each side let the filters run without edge tests.
        for (std::int32_t* row : {yRow + 2, c1Row + 2, c2Row + 2}) { // image column 0
            row[-2] = row[-1] = row[0];
            row[w] = row[w + 1] = row[w - 1];
        }
    }
}

namespace {

// Noise coring of a sharpening detail value.
// Inside the threshold v becomes trunc(v * k) with k = 1/d (0 when d is 0); for a power-of-two
// d, k is exact and that equals the integer division.
struct Coring {
    int threshold;
    int divisor;
    double factor;
    int offset;
    int shift; // log2 of a power-of-two divisor, else -1

    explicit Coring(const ToneSettings& tone)
        : threshold(tone.coringThreshold), divisor(tone.coringDivisor),
          factor(divisor == 0 ? 0.0 : 1.0 / divisor),
          offset(static_cast<int>(threshold - threshold * factor)),
          shift(divisor > 0 && (divisor & (divisor - 1)) == 0 ? std::countr_zero(unsigned(divisor)) : -1)
    {
    }

    int operator()(int v) const
    {
        v &= ~0x000F;
        if (v > threshold)
            return v - offset;
        if (v < -threshold)
            return v + offset;
        if (divisor == 0)
            return 0;
        if (shift >= 0) // v / divisor, truncating towards zero
            return (v + ((v >> 31) & (divisor - 1))) >> shift;
        return static_cast<int>(v * factor);
    }
};

// Weighted 3 x 3 mean (1 2 1 / 2 4 2 / 1 2 1, truncating) of one row over columns [from, to).
// `vsum` is scratch for the vertical sums.
void mean3x3Row(const std::int32_t* __restrict up, const std::int32_t* __restrict mid,
                const std::int32_t* __restrict down, std::int32_t* __restrict vsum,
                std::int32_t* __restrict out, int from, int to)
{
    for (int j = from - 1; j < to + 1; ++j)
        vsum[j] = up[j] + 2 * mid[j] + down[j];
    for (int j = from; j < to; ++j)
        out[j] = (vsum[j - 1] + 2 * vsum[j] + vsum[j + 1]) / 16;
}

// The 5 x 5 high-pass kernel (weights sum to 0) divided by 1280, truncating.
void highPassRow(const std::int32_t* const* rows, std::int32_t* __restrict out, int from, int to)
{
    const std::int32_t* __restrict a = rows[0];
    const std::int32_t* __restrict b = rows[1];
    const std::int32_t* __restrict c = rows[2];
    const std::int32_t* __restrict d = rows[3];
    const std::int32_t* __restrict e = rows[4];
    for (int j = from; j < to; ++j) {
        const int ring50 = a[j - 2] + a[j + 2] + e[j - 2] + e[j + 2] + b[j - 1] + b[j + 1] +
                           d[j - 1] + d[j + 1];
        const int cross110 = a[j] + b[j] + d[j] + e[j] + c[j - 2] + c[j - 1] + c[j + 1] + c[j + 2];
        out[j] = (1280 * c[j] - 50 * ring50 - 110 * cross110) / 1280;
    }
}

std::uint8_t eightBitOf12[kMaxSample + 1];
const bool eightBitReady = [] {
    for (int v = 0; v <= kMaxSample; ++v)
        eightBitOf12[v] = to8Bit(static_cast<std::uint16_t>(v * 16));
    return true;
}();

} // namespace

// Chroma smoothing, sharpening with coring, back to RGB, 16 and 8 bits, for output rows
// [from, to) of the demosaiced image (edge rows repeated outwards).
void DevelopEngine::filterRows(const ToneSettings& tone, const DevelopOutput& out, int from, int to,
                               RowScratch& scratch)
{
    (void)eightBitReady;
    const int w = w_;
    const int h = h_;
    const int wp = w + 4;
    const int crop = out.crop;
    const int outWidth = w - 2 * crop;
    const int amount = tone.sharpenAmount;
    const Coring coring(tone);
    auto rowOf = [&](const std::vector<std::int32_t>& plane, int i) {
        return plane.data() + static_cast<std::ptrdiff_t>(std::clamp(i, 0, h - 1)) * wp + 2;
    };
    // Row scratch with the same two-column margin as the planes.
    std::int32_t* vsum = scratch.vsum.data() + 2;
    std::int32_t* c1 = scratch.c1.data() + 2;
    std::int32_t* c2 = scratch.c2.data() + 2;
    std::int32_t* smooth = scratch.smooth.data() + 2;
    std::int32_t* detail = scratch.detail.data() + 2;
    const int first = crop;
    const int last = w - crop;

    for (int i = from; i < to; ++i) {
        mean3x3Row(rowOf(chroma1_, i - 1), rowOf(chroma1_, i), rowOf(chroma1_, i + 1), vsum, c1, first, last);
        mean3x3Row(rowOf(chroma2_, i - 1), rowOf(chroma2_, i), rowOf(chroma2_, i + 1), vsum, c2, first, last);
        const std::int32_t* y[5] = {rowOf(luma_, i - 2), rowOf(luma_, i - 1), rowOf(luma_, i),
                                    rowOf(luma_, i + 1), rowOf(luma_, i + 2)};
        const std::int32_t* luma = y[2];
        if (amount != 0) {
            mean3x3Row(y[1], y[2], y[3], vsum, smooth, first, last);
            highPassRow(y, detail, first, last);
            for (int j = first; j < last; ++j)
                smooth[j] = std::clamp(smooth[j] + coring(detail[j] * amount / 64), 0, kMaxSample);
            luma = smooth;
        }
        const std::ptrdiff_t outRow = static_cast<std::ptrdiff_t>(i - crop) * outWidth;
        std::uint8_t* o8 = out.rgb8 + 3 * outRow;
        std::uint16_t* o16 = out.rgb16 ? out.rgb16 + 3 * outRow : nullptr;
        for (int j = first; j < last; ++j) {
            const double Y = luma[j];
            const double C1 = c1[j];
            const double C2 = c2[j];
            const int red = clampSample(static_cast<int>(Y + 1.402 * C1));
            const int blue = clampSample(static_cast<int>(Y + 1.7718 * C2 - 0.0012 * C1));
            const int green = clampSample(static_cast<int>(Y - 0.3441 * C2 - 0.7139 * C1));
            const std::ptrdiff_t k = 3 * (j - crop);
            o8[k] = eightBitOf12[red];
            o8[k + 1] = eightBitOf12[green];
            o8[k + 2] = eightBitOf12[blue];
            if (o16) {
                o16[k] = static_cast<std::uint16_t>(red * 16);
                o16[k + 1] = static_cast<std::uint16_t>(green * 16);
                o16[k + 2] = static_cast<std::uint16_t>(blue * 16);
            }
        }
    }
}

} // namespace rawforge::detail
