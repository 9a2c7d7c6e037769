#include "develop_engine.h"

#include <algorithm>
#include <cstdlib>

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

template <int N>
bool uniform(const int (&v)[N])
{
    const auto [lo, hi] = std::minmax_element(v, v + N);
    return *hi - *lo < kUniformRange;
}

// Green at a red or blue site (r, c) of mosaic x with row stride W.
int interpolateGreen(const std::uint16_t* x, int W, int r, int c)
{
    const std::uint16_t* p = x + static_cast<std::ptrdiff_t>(r) * W + c;
    const int U = p[-W], D = p[W], L = p[-1], Rt = p[1];
    const int lo = std::min(std::min(U, D), std::min(L, Rt));
    const int hi = std::max(std::max(U, D), std::max(L, Rt));
    const int median = (U + D + L + Rt - lo - hi) / 2; // mean of the middle two of four
    if (std::abs(L - Rt) < kGradientLimit && std::abs(U - D) < kGradientLimit &&
        std::abs((L + Rt) - (U + D)) > kDirectionDifferenceMin) {
        const int W2 = 2 * W;
        const int h6[6] = {p[-W2 - 1], p[-1], p[W2 - 1], p[-W2 + 1], p[1], p[W2 + 1]};
        const int v6[6] = {p[-W - 2], p[-W], p[-W + 2], p[W - 2], p[W], p[W + 2]};
        const bool hu = uniform(h6);
        const bool vu = uniform(v6);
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
        const int shift[2] = {gains.shift[cell], gains.shift[cell + 1]};
        const std::uint64_t half[2] = {std::uint64_t{1} << (shift[0] - 1),
                                       std::uint64_t{1} << (shift[1] - 1)};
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
    demosaicToYcc(mosaic, width, height, pattern & 3, tone);
    filterAndConvert(tone, out);
}

void DevelopEngine::demosaicToYcc(const std::uint16_t* x, int W, int H, int pattern,
                                  const ToneSettings& tone)
{
    w_ = W - 4;
    h_ = H - 4;
    const int w = w_;
    const int h = h_;
    green_.resize(static_cast<std::size_t>(w) * h);
    delta_.assign(static_cast<std::size_t>(W) * H, 0);
    const std::size_t padded = static_cast<std::size_t>(w + 4) * h;
    luma_.resize(padded);
    chroma1_.resize(padded);
    chroma2_.resize(padded);

    // Green everywhere and the colour differences (zero at green sites and on the border).
    for (int r = 2; r < H - 2; ++r) {
        const Site even = siteOf(pattern, r, 0);
        const Site odd = siteOf(pattern, r, 1);
        const std::uint16_t* xr = x + static_cast<std::ptrdiff_t>(r) * W;
        std::uint16_t* gr = green_.data() + static_cast<std::ptrdiff_t>(r - 2) * w;
        std::int16_t* dr = delta_.data() + static_cast<std::ptrdiff_t>(r) * W;
        for (int c = 2; c < W - 2; ++c) {
            const Site s = (c & 1) ? odd : even;
            if (s == kGreenInRedRow || s == kGreenInBlueRow) {
                gr[c - 2] = xr[c];
            } else {
                const int g = interpolateGreen(x, W, r, c);
                gr[c - 2] = static_cast<std::uint16_t>(g);
                dr[c] = static_cast<std::int16_t>(xr[c] - g);
            }
        }
    }

    // Red and blue from the differences, then tone curve and the luminance/chroma matrix.
    const std::uint16_t* lut = tone.lut.data();
    const std::array<std::int16_t, 9>& M = tone.matrix;
    const double sat = tone.saturation;
    const int wp = w + 4;
    for (int r = 2; r < H - 2; ++r) {
        const Site even = siteOf(pattern, r, 0);
        const Site odd = siteOf(pattern, r, 1);
        const std::uint16_t* gr = green_.data() + static_cast<std::ptrdiff_t>(r - 2) * w;
        const std::int16_t* d = delta_.data() + static_cast<std::ptrdiff_t>(r) * W;
        // Padded rows: image column k sits at k + 2, so mosaic column c lands on c.
        const std::ptrdiff_t off = static_cast<std::ptrdiff_t>(r - 2) * wp;
        std::int32_t* yRow = luma_.data() + off;
        std::int32_t* c1Row = chroma1_.data() + off;
        std::int32_t* c2Row = chroma2_.data() + off;
        for (int c = 2; c < W - 2; ++c) {
            const int g = gr[c - 2];
            const Site s = (c & 1) ? odd : even;
            int own = 0, diagonal = 0, horizontal = 0, vertical = 0;
            if (s == kRedSite || s == kBlueSite) {
                own = d[c];
                diagonal = (d[c - W - 1] + d[c - W + 1] + d[c + W - 1] + d[c + W + 1]) / 4;
            } else {
                horizontal = (d[c - 1] + d[c + 1]) / 2;
                vertical = (d[c - W] + d[c + W]) / 2;
            }
            int red, blue;
            switch (s) {
            case kRedSite: red = g + own; blue = g + diagonal; break;
            case kBlueSite: blue = g + own; red = g + diagonal; break;
            case kGreenInRedRow: red = g + horizontal; blue = g + vertical; break;
            default: red = g + vertical; blue = g + horizontal; break;
            }
            const int tr = lut[clampSample(red)];
            const int tg = lut[g];
            const int tb = lut[clampSample(blue)];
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
struct Coring {
    int threshold;
    double factor;
    int offset;

    explicit Coring(const ToneSettings& tone)
        : threshold(tone.coringThreshold),
          factor(tone.coringDivisor == 0 ? 0.0 : 1.0 / tone.coringDivisor),
          offset(static_cast<int>(threshold - threshold * factor))
    {
    }

    int operator()(int v) const
    {
        v &= ~0x000F;
        if (v > threshold)
            return v - offset;
        if (v < -threshold)
            return v + offset;
        return static_cast<int>(v * factor);
    }
};

std::int32_t mean3x3(const std::int32_t* up, const std::int32_t* mid, const std::int32_t* down,
                     int j)
{
    const int sum = up[j - 1] + 2 * up[j] + up[j + 1] + 2 * mid[j - 1] + 4 * mid[j] +
                    2 * mid[j + 1] + down[j - 1] + 2 * down[j] + down[j + 1];
    return sum / 16;
}

// Sum of the 5 x 5 high-pass kernel (weights sum to 0).
int highPass(const std::int32_t* const* rows, int j)
{
    const std::int32_t* a = rows[0];
    const std::int32_t* b = rows[1];
    const std::int32_t* c = rows[2];
    const std::int32_t* d = rows[3];
    const std::int32_t* e = rows[4];
    const int ring50 = a[j - 2] + a[j + 2] + e[j - 2] + e[j + 2] + b[j - 1] + b[j + 1] +
                       d[j - 1] + d[j + 1];
    const int cross110 = a[j] + b[j] + d[j] + e[j] + c[j - 2] + c[j - 1] + c[j + 1] + c[j + 2];
    return 1280 * c[j] - 50 * ring50 - 110 * cross110;
}

std::uint8_t eightBitOf12[kMaxSample + 1];
const bool eightBitReady = [] {
    for (int v = 0; v <= kMaxSample; ++v)
        eightBitOf12[v] = to8Bit(static_cast<std::uint16_t>(v * 16));
    return true;
}();

} // namespace

void DevelopEngine::filterAndConvert(const ToneSettings& tone, const DevelopOutput& out)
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

    std::vector<std::int32_t> sharpened(amount != 0 ? w : 0);
    for (int i = crop; i < h - crop; ++i) {
        const std::int32_t* c1[3] = {rowOf(chroma1_, i - 1), rowOf(chroma1_, i), rowOf(chroma1_, i + 1)};
        const std::int32_t* c2[3] = {rowOf(chroma2_, i - 1), rowOf(chroma2_, i), rowOf(chroma2_, i + 1)};
        const std::int32_t* y[5] = {rowOf(luma_, i - 2), rowOf(luma_, i - 1), rowOf(luma_, i),
                                    rowOf(luma_, i + 1), rowOf(luma_, i + 2)};
        const std::int32_t* lumaRow = y[2];
        if (amount != 0) {
            for (int j = crop; j < w - crop; ++j) {
                const int smooth = mean3x3(y[1], y[2], y[3], j);
                int detail = highPass(y, j) / 1280;
                detail = detail * amount / 64;
                sharpened[j] = std::clamp(smooth + coring(detail), 0, kMaxSample);
            }
            lumaRow = sharpened.data();
        }
        const std::ptrdiff_t outRow = static_cast<std::ptrdiff_t>(i - crop) * outWidth;
        std::uint8_t* o8 = out.rgb8 + 3 * outRow;
        std::uint16_t* o16 = out.rgb16 ? out.rgb16 + 3 * outRow : nullptr;
        for (int j = crop; j < w - crop; ++j) {
            const double Y = lumaRow[j];
            const double C1 = mean3x3(c1[0], c1[1], c1[2], j);
            const double C2 = mean3x3(c2[0], c2[1], c2[2], j);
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
