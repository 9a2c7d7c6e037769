// A deliberately plain whole-image development, written from the documented steps without
// any of the production code's shortcuts (padding, fused passes, integer white balance).
#pragma once

#include "../src/develop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace rawforge::reference {

// rgb16 holds 12-bit results times 16 and rgb8 the same results scaled to 8 bits, each width *
// height * 3 values after the crop.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> rgb16; // R, G, B per pixel
    std::vector<std::uint8_t> rgb8;
};

// Gives the colour of site (r, c) in one of four 2 x 2 layouts, indexed by 2 * (r % 2) + (c % 2);
// pattern 1 at (0, 1) gives 'R'.
inline char colourAt(int pattern, int r, int c)
{
    static const char* cells[4] = {"RGGB", "GRBG", "BGGR", "GBRG"};
    return cells[pattern][2 * (r % 2) + (c % 2)];
}

// Gain as a real number, the numerator over 2^shift: 96 with shift 6 is 1.5.
inline double cellGain(const CellGains& g, int r, int c)
{
    const int cell = 2 * (r % 2) + (c % 2);
    return g.num[cell] / std::pow(2.0, g.shift[cell]);
}

// The 2-D plane helpers repeat edge rows and columns outwards.
struct Plane {
    int w, h;
    // Signed long values, since colour differences and chroma go negative.
    std::vector<long> v;
    Plane(int w_, int h_) : w(w_), h(h_), v(static_cast<std::size_t>(w_) * h_, 0) {}
    // Unlike get(), at() does not clamp, so callers must keep indices inside the plane.
    long& at(int r, int c) { return v[static_cast<std::size_t>(r) * w + c]; }
    long get(int r, int c) const
    {
        r = std::clamp(r, 0, h - 1);
        c = std::clamp(c, 0, w - 1);
        return v[static_cast<std::size_t>(r) * w + c];
    }
};

// Develops the W x H mosaic and returns rows/columns [crop, size - crop) of the demosaiced image.
inline Image develop(std::vector<std::uint16_t> mosaic, int W, int H, int pattern,
                     const CellGains& gains, const ToneSettings& tone, int crop)
{
    Plane x(W, H);
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            // White balance in floating point, halves rounding up, clipped to 4095 before any
            // interpolation.
            const double v = std::trunc(mosaic[static_cast<std::size_t>(r) * W + c] * cellGain(gains, r, c) + 0.5);
            x.at(r, c) = static_cast<long>(std::min(4095.0, v));
        }

    // Green and colour differences on the whole mosaic; differences on the border are 0.
    Plane green(W, H), delta(W, H);
    // The loops skip a two-sample border because the directional check reads two rows and columns
    // away; green and delta stay 0 on that border.
    for (int r = 2; r < H - 2; ++r)
        for (int c = 2; c < W - 2; ++c) {
            const long n = x.at(r, c);
            if (colourAt(pattern, r, c) == 'G') {
                green.at(r, c) = n;
                continue;
            }
            const long U = x.at(r - 1, c), D = x.at(r + 1, c), L = x.at(r, c - 1), R = x.at(r, c + 1);
            long s[4] = {U, L, R, D};
            std::sort(s, s + 4);
            // The default green is the mean of the middle two of the four neighbours: 100, 200,
            // 300, 900 gives 250, so one outlier is ignored.
            long g = (s[1] + s[2]) / 2;
            // A direction is tried only when each opposite pair agrees within 320 but the
            // horizontal and vertical sums differ by more than 240. A six-sample range under 240
            // marks a direction as uniform, and only when exactly one is uniform does green follow
            // a single axis.
            if (std::labs(L - R) < 320 && std::labs(U - D) < 320 && std::labs((L + R) - (U + D)) > 240) {
                std::vector<long> h6, v6;
                for (int dr : {-2, 0, 2})
                    for (int dc : {-1, 1})
                        h6.push_back(x.at(r + dr, c + dc));
                for (int dr : {-1, 1})
                    for (int dc : {-2, 0, 2})
                        v6.push_back(x.at(r + dr, c + dc));
                const bool hu = *std::max_element(h6.begin(), h6.end()) - *std::min_element(h6.begin(), h6.end()) < 240;
                const bool vu = *std::max_element(v6.begin(), v6.end()) - *std::min_element(v6.begin(), v6.end()) < 240;
                if (hu && !vu)
                    g = (U + D) / 2;
                else if (vu && !hu)
                    g = (L + R) / 2;
            }
            green.at(r, c) = g;
            delta.at(r, c) = n - g;
        }

    // The colour planes drop the two-sample border, so plane (i, j) is mosaic (r, c) = (i + 2, j +
    // 2).
    const int w = W - 4, h = H - 4;
    Plane Y(w, h), C1(w, h), C2(w, h);
    const auto& M = tone.matrix;
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) {
            const int r = i + 2, c = j + 2;
            const long G = green.at(r, c);
            const char site = colourAt(pattern, r, c);
            // Tells whether row r holds red sites, which decides if a green site's horizontal
            // neighbours are red or blue.
            const bool redRow = colourAt(pattern, r, 0) == 'R' || colourAt(pattern, r, 1) == 'R';
            const long diag = (delta.at(r - 1, c - 1) + delta.at(r - 1, c + 1) + delta.at(r + 1, c - 1) + delta.at(r + 1, c + 1)) / 4;
            const long horiz = (delta.at(r, c - 1) + delta.at(r, c + 1)) / 2;
            const long vert = (delta.at(r - 1, c) + delta.at(r + 1, c)) / 2;
            long red, blue;
            if (site == 'R') {
                red = G + delta.at(r, c);
                blue = G + diag;
            } else if (site == 'B') {
                blue = G + delta.at(r, c);
                red = G + diag;
            } else if (redRow) {
                red = G + horiz;
                blue = G + vert;
            } else {
                red = G + vert;
                blue = G + horiz;
            }
            red = std::clamp(red, 0L, 4095L);
            blue = std::clamp(blue, 0L, 4095L);
            // The tone curve is applied to the 12-bit red, green and blue before the matrix.
            const long R = tone.lut[red], Gt = tone.lut[G], B = tone.lut[blue];
            const double sat = tone.saturation;
            // Luminance uses matrix entries 0, 3 and 6, C1 uses 2, 5 and 8, and C2 uses 1, 4 and
            // 7; chroma is also scaled by saturation as a percentage.
            Y.at(i, j) = static_cast<long>(std::trunc((R * M[0] + Gt * M[3] + B * M[6]) / 256.0));
            C1.at(i, j) = static_cast<long>(std::trunc((R * M[2] + Gt * M[5] + B * M[8]) / 256.0 * sat * 0.01));
            C2.at(i, j) = static_cast<long>(std::trunc((R * M[1] + Gt * M[4] + B * M[7]) / 256.0 * sat * 0.01));
        }

    // 3 x 3 binomial smoothing whose weights sum to 16, with edge values repeated by get().
    auto mean = [](const Plane& p, int i, int j) {
        static const int k[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
        long s = 0;
        for (int a = -1; a <= 1; ++a)
            for (int b = -1; b <= 1; ++b)
                s += k[a + 1][b + 1] * p.get(i + a, j + b);
        return s / 16;
    };
    // The weights sum to zero (840 in the middle row against -210 in each other row), so a flat
    // area yields no sharpening detail.
    static const int kSharp[5][5] = {{-50, 0, -110, 0, -50},
                                     {0, -50, -110, -50, 0},
                                     {-110, -110, 1280, -110, -110},
                                     {0, -50, -110, -50, 0},
                                     {-50, 0, -110, 0, -50}};
    // Coring multiplies detail within ±T by k and moves larger detail toward zero by T - T * k,
    // which keeps the curve continuous at ±T. A divisor of 0 makes k 0 and removes small detail
    // entirely.
    const double T = tone.coringThreshold;
    const double k = tone.coringDivisor == 0 ? 0.0 : 1.0 / tone.coringDivisor;

    Image out;
    out.width = w - 2 * crop;
    out.height = h - 2 * crop;
    for (int i = crop; i < h - crop; ++i)
        for (int j = crop; j < w - crop; ++j) {
            const long c1 = mean(C1, i, j);
            const long c2 = mean(C2, i, j);
            long y = Y.get(i, j);
            if (tone.sharpenAmount != 0) {
                const long ys = mean(Y, i, j);
                long s = 0;
                for (int a = -2; a <= 2; ++a)
                    for (int b = -2; b <= 2; ++b)
                        s += kSharp[a + 2][b + 2] * Y.get(i + a, j + b);
                long v = static_cast<long>(std::trunc(s / 10.0 / 128.0));
                v = static_cast<long>(std::trunc(static_cast<double>(v) * tone.sharpenAmount / 64.0));
                v &= ~0x000FL;
                if (v >= -T && v <= T)
                    v = static_cast<long>(std::trunc(v * k));
                else if (v > T)
                    v = v - static_cast<long>(std::trunc(T - T * k));
                else
                    v = v + static_cast<long>(std::trunc(T - T * k));
                // With sharpening on, luminance becomes the smoothed mean plus cored detail; with
                // it off, Y is used unsmoothed.
                y = std::clamp(ys + v, 0L, 4095L);
            }
            // c1 mostly drives red and c2 mostly drives blue, with both pulled out of green.
            const double rd = y + 1.402 * c1;
            const double bl = y + 1.7718 * c2 - 0.0012 * c1;
            const double gr = y - 0.3441 * c2 - 0.7139 * c1;
            for (double d : {rd, gr, bl}) {
                const long v16 = std::clamp(static_cast<long>(std::trunc(d)), 0L, 4095L) * 16;
                out.rgb16.push_back(static_cast<std::uint16_t>(v16));
                // 0.00389105 is just below 1/257, so 65520 becomes 254.
                out.rgb8.push_back(static_cast<std::uint8_t>(std::trunc(v16 * 0.00389105)));
            }
        }
    return out;
}

} // namespace rawforge::reference
