/*
 * Builds the camera tone curves and tabulates them for 12-bit input. toneCurveKnots assembles the
 * 15 knots of a curve from a shared input set and that curve's own outputs. ToneSpline then solves
 * once for the cubic coefficients of every segment and evaluates any input against them.
 * buildToneLut samples the spline at 0..4095, except for kIdentityToneIndex, which skips the
 * spline.
 */
#include "develop_tone_curve.h"

#include <algorithm>

namespace rawforge {

namespace {

constexpr int kInputSetCount = 7;

// Knot inputs after 0; several curves share a set.
constexpr double kInputSets[kInputSetCount][kToneKnotCount - 1] = {
    {46, 106, 223, 339, 709, 1185, 1747, 2190, 2549, 2855, 3131, 3395, 3786, 4095},
    {46, 106, 153, 339, 709, 1185, 1555, 1904, 2369, 2750, 3067, 3395, 3765, 4095},
    {46, 106, 153, 339, 709, 1079, 1555, 1904, 2369, 2750, 3067, 3395, 3765, 4095},
    {46, 106, 153, 339, 709, 1079, 1555, 1861, 2168, 2581, 3004, 3289, 3765, 4095},
    {46, 106, 153, 339, 709, 1079, 1512, 1861, 2168, 2581, 3004, 3289, 3765, 4095},
    {46, 106, 242, 424, 709, 1079, 1333, 1682, 1988, 2581, 3004, 3289, 3765, 4095},
    {46, 106, 242, 424, 709, 1058, 1322, 1618, 1988, 2581, 3004, 3289, 3765, 4095},
};
constexpr double kInputSet9[kToneKnotCount - 1] = {46,  106,  242,  355,  661,  963,  1322,
                                                   1618, 1988, 2581, 3004, 3322, 3765, 4095};
// Input set of each curve: curves 0 to 2 share set 0, curves 3 to 8 use sets 1 to 6, and -1 (curve
// 9) selects kInputSet9.
constexpr int kInputSetOf[kToneCurveCount] = {0, 0, 0, 1, 2, 3, 4, 5, 6, -1};

// One row of outputs per curve, aligned with the inputs; every row and every input set ends at
// 4095, so each curve maps 4095 to 4095.
constexpr double kOutputs[kToneCurveCount][kToneKnotCount - 1] = {
    {273, 610, 1060, 1381, 2120, 2746, 3276, 3581, 3774, 3886, 3967, 4015, 4063, 4095},
    {225, 562, 1028, 1365, 2136, 2794, 3324, 3613, 3790, 3902, 3967, 4015, 4063, 4095},
    {193, 498, 980, 1317, 2152, 2858, 3372, 3645, 3806, 3902, 3967, 4015, 4063, 4095},
    {161, 434, 658, 1285, 2168, 2923, 3292, 3533, 3742, 3870, 3950, 4015, 4063, 4095},
    {161, 385, 578, 1237, 2168, 2778, 3292, 3533, 3742, 3870, 3950, 4015, 4063, 4095},
    {161, 353, 514, 1188, 2184, 2794, 3292, 3501, 3661, 3822, 3934, 3999, 4063, 4095},
    {145, 321, 466, 1124, 2232, 2907, 3372, 3597, 3742, 3886, 3983, 4015, 4063, 4095},
    {161, 289, 707, 1349, 2280, 3019, 3324, 3581, 3742, 3918, 3999, 4015, 4063, 4095},
    {128, 257, 594, 1269, 2329, 3115, 3437, 3645, 3822, 3967, 4015, 4031, 4063, 4095},
    {112, 225, 482, 835, 2200, 3035, 3517, 3726, 3870, 3999, 4031, 4063, 4079, 4095},
};

// A zero-width segment would divide by zero.
double segmentWidth(const ToneCurveKnots& k, int i)
{
    const double h = k.x[i + 1] - k.x[i];
    // The substitute width keeps the slope finite, though very steep, so the spline solve still
    // completes.
    return h == 0.0 ? 1e-7 : h;
}

} // namespace

ToneCurveKnots toneCurveKnots(int index)
{
    // Out-of-range indices take the nearest curve: -3 gives curve 0 and 12 gives curve 9.
    index = std::clamp(index, 0, kToneCurveCount - 1);
    const double* inputs = kInputSetOf[index] < 0 ? kInputSet9 : kInputSets[kInputSetOf[index]];
    // Value-initialisation makes knot 0 the point (0, 0); the loop fills knots 1 to 14 only.
    ToneCurveKnots k{};
    for (int i = 1; i < kToneKnotCount; ++i) {
        k.x[i] = inputs[i - 1];
        k.y[i] = kOutputs[index][i - 1];
    }
    return k;
}

ToneSpline::ToneSpline(const ToneCurveKnots& knots) : knots_(knots)
{
    constexpr int n = kToneKnotCount;
    double h[n - 1];
    double slope[n - 1];
    for (int i = 0; i < n - 1; ++i) {
        h[i] = segmentWidth(knots_, i);
        slope[i] = (knots_.y[i + 1] - knots_.y[i]) / h[i];
    }
    // End slopes are those of the first and last segments; solve the tridiagonal system of the
    // clamped spline for the second derivatives m (Thomas algorithm).
    const double startSlope = slope[0];
    const double endSlope = slope[n - 2];
    double diag[n], upper[n], rhs[n];
    diag[0] = 2.0 * h[0];
    upper[0] = h[0];
    // Because the end slopes equal the end segment slopes, this and the last right-hand side are
    // both zero.
    rhs[0] = 6.0 * (slope[0] - startSlope);
    for (int i = 1; i < n - 1; ++i) {
        diag[i] = 2.0 * (h[i - 1] + h[i]);
        upper[i] = h[i];
        rhs[i] = 6.0 * (slope[i] - slope[i - 1]);
    }
    diag[n - 1] = 2.0 * h[n - 2];
    upper[n - 1] = 0.0;
    rhs[n - 1] = 6.0 * (endSlope - slope[n - 2]);
    // Forward elimination, where the sub-diagonal of row i is h[i - 1]; with positive widths each
    // diagonal exceeds the sum of its neighbours, so no pivoting is needed.
    for (int i = 1; i < n; ++i) {
        const double lower = h[i - 1];
        const double w = lower / diag[i - 1];
        diag[i] -= w * upper[i - 1];
        rhs[i] -= w * rhs[i - 1];
    }
    double m[n];
    m[n - 1] = rhs[n - 1] / diag[n - 1];
    for (int i = n - 2; i >= 0; --i)
        m[i] = (rhs[i] - upper[i] * m[i + 1]) / diag[i];

    for (int i = 0; i < n - 1; ++i) {
        // s is the first derivative at the left knot, c half the second derivative there and e a
        // sixth of the third derivative, matching the Horner form used in evaluation.
        s_[i] = slope[i] - h[i] * (2.0 * m[i] + m[i + 1]) / 6.0;
        c_[i] = m[i] / 2.0;
        e_[i] = (m[i + 1] - m[i]) / (6.0 * h[i]);
    }
}

double ToneSpline::operator()(double x) const
{
    constexpr int last = kToneKnotCount - 1;
    if (x <= knots_.x[0])
        return knots_.y[0];
    if (x >= knots_.x[last])
        return knots_.y[last];
    // The segment that starts at or below x: a knot's own input lands on its own segment.
    int k = 0;
    // Linear search capped at the last segment: for x = 46 on curve 0, k stops at 1 because x[1] =
    // 46 <= x < x[2] = 106, so t = 0 returns y[1] exactly.
    while (k + 1 < last && knots_.x[k + 1] <= x)
        ++k;
    const double t = x - knots_.x[k];
    return knots_.y[k] + t * (s_[k] + t * (c_[k] + t * e_[k]));
}

std::vector<std::uint16_t> buildToneLut(int index)
{
    std::vector<std::uint16_t> lut(4096);
    if (index == kIdentityToneIndex) {
        for (int i = 0; i < 4096; ++i)
            lut[i] = static_cast<std::uint16_t>(i);
        return lut;
    }
    const ToneSpline spline(toneCurveKnots(index));
    // The spline can overshoot between knots, so values are clamped before the conversion, which
    // truncates: 4094.9 becomes 4094.
    for (int i = 0; i < 4096; ++i)
        lut[i] = static_cast<std::uint16_t>(std::clamp(spline(i), 0.0, 4095.0));
    return lut;
}

} // namespace rawforge
