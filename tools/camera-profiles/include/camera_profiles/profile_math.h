#pragma once
// Colour arithmetic of the camera profiles: curves through measured greys, 3 × 3 matrices,
// and the colorants that make the colour engine reproduce a chosen camera-to-sRGB matrix.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace cameraprofiles {

using Mat3 = std::array<std::array<double, 3>, 3>;
using Vec3 = std::array<double, 3>;

// Media white of the camera profiles: the PCS illuminant.
constexpr Vec3 kD50 = {0.9642, 1.0, 0.8249};

inline double linearFromSrgb(double v)
{
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

inline Mat3 multiply(const Mat3& a, const Mat3& b)
{
    Mat3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r[i][j] += a[i][k] * b[k][j];
    return r;
}

inline Vec3 multiply(const Mat3& a, const Vec3& v)
{
    Vec3 r{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            r[i] += a[i][k] * v[k];
    return r;
}

inline Mat3 inverse(const Mat3& m)
{
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Mat3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int a = (j + 1) % 3, b = (j + 2) % 3, c = (i + 1) % 3, d = (i + 2) % 3;
            r[i][j] = (m[a][c] * m[b][d] - m[a][d] * m[b][c]) / det;
        }
    return r;
}

// The colour engine's built-in sRGB output space: its colorants with each row scaled so that
// device white meets its D65 white.
inline Mat3 engineSrgbMatrix()
{
    Mat3 m = {{{0.4361, 0.3851, 0.1431}, {0.2225, 0.7169, 0.0606}, {0.0139, 0.0971, 0.7141}}};
    const Vec3 white = {0.9505, 1.0, 1.0891};
    for (int row = 0; row < 3; ++row) {
        const double sum = m[row][0] + m[row][1] + m[row][2];
        for (double& v : m[row])
            v *= white[size_t(row)] / sum;
    }
    return m;
}

// The engine's white-point adaptation from `from` to `to`.
inline Mat3 engineAdaptation(const Vec3& from, const Vec3& to)
{
    const Mat3 b = {{{0.243, 3.237, -0.053}, {0.757, -2.237, -0.166}, {0, 0, 1.22}}};
    const Mat3 a = {{{0.747, 1.081, 0.18}, {0.253, -0.081, 0}, {0, 0, 0.82}}};
    const Vec3 bo = multiply(b, to), bi = multiply(b, from);
    Mat3 scale{};
    for (int i = 0; i < 3; ++i)
        scale[i][i] = bo[i] / bi[i];
    return multiply(a, multiply(scale, b));
}

// Colorants (matrix columns: red, green, blue XYZ) of a D50 profile that the engine turns into
// `toLinearSrgb` on the way to its built-in sRGB space.
inline Mat3 colorantsFor(const Mat3& toLinearSrgb)
{
    const Mat3 adapt = engineAdaptation(kD50, {0.9505, 1.0, 1.0891});
    return multiply(inverse(adapt), multiply(engineSrgbMatrix(), toLinearSrgb));
}

// A device curve through (device, linear) knots, interpolated linearly (the development
// keeps raw values linear), as `entries` 16-bit samples. The first segment starts at black;
// the last one runs on to device white, capped at 1.
inline std::vector<uint16_t> curveThrough(std::vector<std::array<double, 2>> knots, int entries)
{
    std::sort(knots.begin(), knots.end());
    knots.insert(knots.begin(), {0.0, 0.0});
    std::vector<uint16_t> table(static_cast<size_t>(entries));
    for (int i = 0; i < entries; ++i) {
        const double d = double(i) / (entries - 1);
        size_t k = 1;
        while (k + 1 < knots.size() && knots[k][0] < d)
            ++k;
        const auto& p = knots[k - 1];
        const auto& q = knots[k];
        const double linear = std::clamp(p[1] + (q[1] - p[1]) * (d - p[0]) / (q[0] - p[0]), 0.0, 1.0);
        table[size_t(i)] = uint16_t(std::lround(linear * 65535));
    }
    return table;
}

// The sRGB transfer curve as `entries` 16-bit samples.
inline std::vector<uint16_t> srgbCurve(int entries)
{
    std::vector<uint16_t> table(static_cast<size_t>(entries));
    for (int i = 0; i < entries; ++i)
        table[size_t(i)] = uint16_t(std::lround(linearFromSrgb(double(i) / (entries - 1)) * 65535));
    return table;
}

} // namespace cameraprofiles
