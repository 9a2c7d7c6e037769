// Double-precision conversions between XYZ (white = 1.0), L*a*b* and LCh.
#include "numeric.h"
#include "tintwork.h"

#include <cmath>

namespace {

constexpr double kSixteenOver116 = 0.13793103448275862;
constexpr double kOneOver116 = 0.008620689655172414;
constexpr double kOneOver903_29 = 0.0011070641765103123;
constexpr double kOneOver7_787 = 0.1284191601386927;

double labF(double t)
{
    return (t > 0.008856) ? std::cbrt(t) : 7.787 * t + kSixteenOver116;
}

// Undoes labF with the split moved to the f side: f above 0.2069 is cubed, otherwise the line is
// run backwards, so f = 16/116 gives 0.
double labFInverse(double f)
{
    return (f > 0.2069) ? f * f * f : (f - kSixteenOver116) * kOneOver7_787;
}

} // namespace

extern "C" {

void XYZ2LAB(const double src[3], double dst[3])
{
    const double fx = labF(src[0]);
    const double fy = labF(src[1]);
    const double fz = labF(src[2]);
    const double y = src[1];
    // L* is taken from Y directly with the same split as labF, so Y = 1.0 gives 116 - 16 = 100 and
    // small Y gives 903.29 * Y.
    dst[0] = (y > 0.008856) ? 116.0 * std::cbrt(y) - 16.0 : 903.29 * y;
    dst[1] = 500.0 * (fx - fy);
    dst[2] = 200.0 * (fy - fz);
}

void LAB2XYZ(const double src[3], double dst[3])
{
    const double l = src[0];
    // fy is rebuilt from L* with the matching split; at or below L* = 8 it goes through the linear
    // Y and then the linear form of labF, so fy stays consistent with the dst[1] computed below.
    const double fy = (l > 8.0) ? (l + 16.0) * kOneOver116 : l * kOneOver903_29 * 7.787 + kSixteenOver116;
    const double fx = fy + src[1] * 0.002;
    const double fz = fy - src[2] * 0.005;
    const double yRoot = (l + 16.0) / 116.0;
    dst[0] = labFInverse(fx);
    dst[1] = (l > 8.0) ? yRoot * yRoot * yRoot : l * kOneOver903_29;
    dst[2] = labFInverse(fz);
}

void Lab2LCH(const double src[3], double dst[3])
{
    const double a = src[1];
    const double b = src[2];
    dst[0] = src[0];
    dst[1] = std::sqrt(a * a + b * b);
    // The hue stays in radians as hueAngle returns it, which is what LCH2Lab's cos and sin expect.
    dst[2] = tintwork::hueAngle(a, b);
}

void LCH2Lab(const double src[3], double dst[3])
{
    const double c = src[1];
    const double h = src[2];
    dst[0] = src[0];
    dst[1] = c * std::cos(h);
    dst[2] = c * std::sin(h);
}

} // extern "C"
