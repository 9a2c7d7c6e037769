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

class DevelopEngine::Band {
public:
    // Develops output rows [from, to) of the demosaiced image.
    void develop(const std::uint16_t* mosaic, int W, int H, int pattern, const ToneSettings& tone,
                 const DevelopOutput& out, int from, int to);

private:
    static constexpr int kGreenSlots = 4; // mosaic rows r - 1 .. r + 1 plus the one being made
    static constexpr int kYccSlots = 8;   // rows i - 2 .. i + 2 of the filters plus look-ahead

    const std::int16_t* deltaRow(int m) const;
    void makeGreenRow(int m);
    void makeYccRow(int k);
    void ensureYccRows(int upTo);
    std::int32_t* yccRow(std::vector<std::int32_t>& plane, int k);
    void filterRow(int i);

    const std::uint16_t* x_ = nullptr;
    int W_ = 0, H_ = 0, w_ = 0, h_ = 0, pattern_ = 0;
    const ToneSettings* tone_ = nullptr;
    const DevelopOutput* out_ = nullptr;
    int nextGreen_ = 0; // next mosaic row whose green and differences to make
    int nextYcc_ = 0;   // next demosaiced row to make

    std::vector<std::uint16_t> green_; // kGreenSlots rows of w, by mosaic row
    std::vector<std::int16_t> delta_;  // kGreenSlots rows of W, by mosaic row
    std::vector<std::int16_t> zeroDelta_;
    std::vector<std::int32_t> luma_, chroma1_, chroma2_; // kYccSlots rows of w + 4
    std::vector<std::int32_t> red_, greenTone_, blue_;  // one row each
    std::vector<std::int32_t> vsum_, c1_, c2_, smooth_, detail_;
};

void DevelopEngine::Band::develop(const std::uint16_t* mosaic, int W, int H, int pattern,
                                  const ToneSettings& tone, const DevelopOutput& out, int from, int to)
{
    x_ = mosaic;
    W_ = W;
    H_ = H;
    w_ = W - 4;
    h_ = H - 4;
    pattern_ = pattern;
    tone_ = &tone;
    out_ = &out;
    const auto rows = [](int count, int length) { return static_cast<std::size_t>(count) * length; };
    green_.resize(rows(kGreenSlots, w_));
    delta_.resize(rows(kGreenSlots, W_));
    zeroDelta_.assign(static_cast<std::size_t>(W_), 0);
    for (auto* plane : {&luma_, &chroma1_, &chroma2_})
        plane->resize(rows(kYccSlots, w_ + 4));
    for (auto* row : {&red_, &greenTone_, &blue_, &vsum_, &c1_, &c2_, &smooth_, &detail_})
        row->resize(static_cast<std::size_t>(W_));

    // The filters of row `from` reach two rows up; those rows' red and blue one more.
    nextYcc_ = std::max(from - 2, 0);
    nextGreen_ = std::max(nextYcc_ + 1, 2);
    for (int i = from; i < to; ++i) {
        ensureYccRows(std::min(i + 2, h_ - 1));
        filterRow(i);
    }
}

// Colour differences of mosaic row m; the two-sample border counts as 0.
const std::int16_t* DevelopEngine::Band::deltaRow(int m) const
{
    if (m < 2 || m > H_ - 3)
        return zeroDelta_.data();
    return delta_.data() + static_cast<std::ptrdiff_t>(m % kGreenSlots) * W_;
}

// Green at every pixel of mosaic row m (2 <= m <= H - 3) and the colour differences.
void DevelopEngine::Band::makeGreenRow(int m)
{
    const int W = W_;
    const int greenParity = siteOf(pattern_, m, 0) >= kGreenInRedRow ? 0 : 1;
    const std::uint16_t* xr = x_ + static_cast<std::ptrdiff_t>(m) * W;
    std::uint16_t* gr = green_.data() + static_cast<std::ptrdiff_t>(m % kGreenSlots) * w_;
    std::int16_t* dr = delta_.data() + static_cast<std::ptrdiff_t>(m % kGreenSlots) * W;
    dr[0] = dr[1] = dr[W - 2] = dr[W - 1] = 0;
    for (int c = 2 + greenParity; c < W - 2; c += 2) {
        gr[c - 2] = xr[c];
        dr[c] = 0;
    }
    for (int c = 3 - greenParity; c < W - 2; c += 2) {
        const int g = interpolateGreen(x_, W, m, c);
        gr[c - 2] = static_cast<std::uint16_t>(g);
        dr[c] = static_cast<std::int16_t>(xr[c] - g);
    }
}

std::int32_t* DevelopEngine::Band::yccRow(std::vector<std::int32_t>& plane, int k)
{
    // Image column j sits at j + 2 of a slot: two replicated columns on each side.
    return plane.data() + static_cast<std::ptrdiff_t>(k % kYccSlots) * (w_ + 4) + 2;
}

void DevelopEngine::Band::ensureYccRows(int upTo)
{
    while (nextYcc_ <= upTo) {
        // Red and blue of mosaic row m read the differences of rows m - 1 .. m + 1.
        const int m = nextYcc_ + 2;
        while (nextGreen_ <= std::min(m + 1, H_ - 3))
            makeGreenRow(nextGreen_++);
        makeYccRow(nextYcc_++);
    }
}

// Red and blue from the colour differences, the tone curve, and the luminance/chroma matrix,
// for demosaiced row k (mosaic row k + 2).
void DevelopEngine::Band::makeYccRow(int k)
{
    const int W = W_;
    const int m = k + 2;
    const std::uint16_t* lut = tone_->lut.data();
    const std::array<std::int16_t, 9>& M = tone_->matrix;
    const double sat = tone_->saturation;
    std::int32_t* red = red_.data();
    std::int32_t* grn = greenTone_.data();
    std::int32_t* blue = blue_.data();
    // Image column c - 2 for mosaic column c (2 .. W - 3).
    const std::uint16_t* gr = green_.data() + static_cast<std::ptrdiff_t>(m % kGreenSlots) * w_;
    const std::int16_t* d = deltaRow(m);
    const std::int16_t* up = deltaRow(m - 1);
    const std::int16_t* down = deltaRow(m + 1);

    // One colour site kind per column parity.
    for (int parity = 0; parity < 2; ++parity) {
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
        auto diagonal = [up, down](int c) { return (up[c - 1] + up[c + 1] + down[c - 1] + down[c + 1]) / 4; };
        auto horizontal = [d](int c) { return (d[c - 1] + d[c + 1]) / 2; };
        auto vertical = [up, down](int c) { return (up[c] + down[c]) / 2; };
        switch (siteOf(pattern_, m, parity)) {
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

    // Mosaic column c is image column c - 2.
    std::int32_t* __restrict yRow = yccRow(luma_, k) - 2;
    std::int32_t* __restrict c1Row = yccRow(chroma1_, k) - 2;
    std::int32_t* __restrict c2Row = yccRow(chroma2_, k) - 2;
    for (int c = 2; c < W - 2; ++c) {
        const int tr = red[c], tg = grn[c], tb = blue[c];
        const int sumY = tr * M[0] + tg * M[3] + tb * M[6];
        const int sumC1 = tr * M[2] + tg * M[5] + tb * M[8];
        const int sumC2 = tr * M[1] + tg * M[4] + tb * M[7];
        yRow[c] = sumY / 256;
        c1Row[c] = static_cast<std::int32_t>(static_cast<double>(sumC1) / 256.0 * sat * 0.01);
        c2Row[c] = static_cast<std::int32_t>(static_cast<double>(sumC2) / 256.0 * sat * 0.01);
    }
    const int w = w_;
    for (std::int32_t* row : {yRow + 2, c1Row + 2, c2Row + 2}) {
        row[-2] = row[-1] = row[0];
        row[w] = row[w + 1] = row[w - 1];
    }
}

// Chroma smoothing, sharpening with coring, back to RGB, 16 and 8 bits, for output row i
// (edge rows repeated outwards).
void DevelopEngine::Band::filterRow(int i)
{
    const ToneSettings& tone = *tone_;
    const DevelopOutput& out = *out_;
    const int h = h_;
    const int crop = out.crop;
    const int outWidth = w_ - 2 * crop;
    const int amount = tone.sharpenAmount;
    const Coring coring(tone);
    auto row = [&](std::vector<std::int32_t>& plane, int k) { return yccRow(plane, std::clamp(k, 0, h - 1)); };
    std::int32_t* vsum = vsum_.data() + 2;
    std::int32_t* c1 = c1_.data() + 2;
    std::int32_t* c2 = c2_.data() + 2;
    std::int32_t* smooth = smooth_.data() + 2;
    std::int32_t* detail = detail_.data() + 2;
    const int first = crop;
    const int last = w_ - crop;

    mean3x3Row(row(chroma1_, i - 1), row(chroma1_, i), row(chroma1_, i + 1), vsum, c1, first, last);
    mean3x3Row(row(chroma2_, i - 1), row(chroma2_, i), row(chroma2_, i + 1), vsum, c2, first, last);
    const std::int32_t* y[5] = {row(luma_, i - 2), row(luma_, i - 1), row(luma_, i), row(luma_, i + 1),
                                row(luma_, i + 2)};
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

DevelopEngine::DevelopEngine(int workers)
{
    bands_.resize(static_cast<std::size_t>(std::max(workers, 1)));
    for (auto& band : bands_)
        band = std::make_unique<Band>();
}

DevelopEngine::~DevelopEngine() = default;

void DevelopEngine::run(const std::uint16_t* mosaic, int width, int height, int pattern,
                        const ToneSettings& tone, const DevelopOutput& out)
{
    (void)eightBitReady;
    const int from = out.crop;
    const int rows = height - 4 - 2 * out.crop;
    const int workers = std::clamp(rows / kMinRowsPerWorker, 1, static_cast<int>(bands_.size()));
    auto bandStart = [&](int k) { return from + rows * k / workers; };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(workers - 1));
    for (int k = 1; k < workers; ++k)
        threads.emplace_back([&, k] {
            bands_[static_cast<std::size_t>(k)]->develop(mosaic, width, height, pattern & 3, tone, out,
                                                         bandStart(k), bandStart(k + 1));
        });
    bands_[0]->develop(mosaic, width, height, pattern & 3, tone, out, bandStart(0), bandStart(1));
    for (std::thread& t : threads)
        t.join();
}

} // namespace rawforge::detail
