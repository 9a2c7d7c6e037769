/*
 * Checks the tone curves from knots to lookup table. For every curve index, it builds the knots, a
 * ToneSpline over them and the 4096-entry LUT. It then checks that the spline and the LUT pass
 * exactly through every knot. It also checks that the spline's end slopes equal the end chords and
 * that adjacent cubic pieces meet with equal slope and curvature. Finally, it checks that the
 * neutral index gives the identity table.
 */
#include "../src/develop_tone_curve.h"

#include <gtest/gtest.h>

namespace rawforge {
namespace {

TEST(DevelopToneCurve, EveryCurvePassesExactlyThroughItsKnots)
{
    for (int index = 0; index < kToneCurveCount; ++index) {
        const ToneCurveKnots k = toneCurveKnots(index);
        const ToneSpline spline(k);
        const auto lut = buildToneLut(index);
        ASSERT_EQ(lut.size(), 4096u);
        // The knots span the whole 12-bit range, so the LUT ends are pinned at 0 and 4095.
        EXPECT_EQ(k.x[0], 0.0);
        EXPECT_EQ(k.x[kToneKnotCount - 1], 4095.0);
        for (int i = 0; i < kToneKnotCount; ++i) {
            // Exact comparison: evaluating at a knot must give the stored y without drift. The
            // integer LUT entry at that x can only equal y if y is a whole number.
            EXPECT_EQ(spline(k.x[i]), k.y[i]) << "curve " << index << " knot " << i;
            EXPECT_EQ(lut[static_cast<int>(k.x[i])], k.y[i]) << "curve " << index << " knot " << i;
        }
        EXPECT_EQ(lut[0], 0);
        EXPECT_EQ(lut[4095], 4095);
    }
}

TEST(DevelopToneCurve, SplineIsSmoothWithTheEndSlopesOfItsEndSegments)
{
    // Forward differences with step 1e-3 approximate the derivatives closely enough for the 1e-2
    // slope tolerance.
    const double eps = 1e-3;
    for (int index = 0; index < kToneCurveCount; ++index) {
        const ToneCurveKnots k = toneCurveKnots(index);
        const ToneSpline s(k);
        const int last = kToneKnotCount - 1;
        // The expected end slopes are the chords of the first and last segments, not zero.
        const double startSlope = (k.y[1] - k.y[0]) / (k.x[1] - k.x[0]);
        const double endSlope = (k.y[last] - k.y[last - 1]) / (k.x[last] - k.x[last - 1]);
        EXPECT_NEAR((s(k.x[0] + eps) - s(k.x[0])) / eps, startSlope, 1e-2) << index;
        EXPECT_NEAR((s(k.x[last]) - s(k.x[last] - eps)) / eps, endSlope, 1e-2) << index;
        for (int i = 1; i < last; ++i) {
            const double x = k.x[i];
            const double left = (s(x) - s(x - eps)) / eps;
            const double right = (s(x + eps) - s(x)) / eps;
            // Equal one-sided slopes at an interior knot mean the pieces join without a kink.
            EXPECT_NEAR(left, right, 1e-2) << "curve " << index << " knot " << i;
            // On a cubic the central second difference is exact and the second derivative
            // linear, so each side's value at the knot extrapolates exactly.
            const double h = 0.5;
            auto d2 = [&s, h](double at) { return (s(at + h) - 2 * s(at) + s(at - h)) / (h * h); };
            // The stencil centred at x − 2h reaches only x − h, so no sample crosses the knot.
            // Because x − 2h lies midway between x − 4h and x, the linear extrapolation is 2·d2(x
            // − 2h) − d2(x − 4h).
            const double curvLeft = 2 * d2(x - 2 * h) - d2(x - 4 * h);
            const double curvRight = 2 * d2(x + 2 * h) - d2(x + 4 * h);
            EXPECT_NEAR(curvLeft, curvRight, 1e-6) << "curve " << index << " knot " << i;
        }
    }
}

TEST(DevelopToneCurve, NeutralIndexIsTheIdentity)
{
    // The neutral curve must map every input to itself, with no off-by-one at any entry.
    const auto lut = buildToneLut(kIdentityToneIndex);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(lut[i], i);
}

} // namespace
} // namespace rawforge
