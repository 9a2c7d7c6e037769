// The camera tone curves: C2 cubic splines through fixed knots, tabulated for 12-bit input.
#pragma once

#include <cstdint>
#include <vector>

namespace rawforge {

inline constexpr int kToneCurveCount = 10;
inline constexpr int kToneKnotCount = 15;
inline constexpr int kIdentityToneIndex = 127;

struct ToneCurveKnots {
    double x[kToneKnotCount];
    double y[kToneKnotCount];
};

// Knots of curve `index` (0..9), the first being (0, 0).
ToneCurveKnots toneCurveKnots(int index);

// Clamped C2 cubic spline: y = y_k + t (s_k + t (c_k + t e_k)), t = x - x_k.
class ToneSpline {
public:
    explicit ToneSpline(const ToneCurveKnots& knots);
    double operator()(double x) const;

private:
    ToneCurveKnots knots_;
    double s_[kToneKnotCount - 1];
    double c_[kToneKnotCount - 1];
    double e_[kToneKnotCount - 1];
};

// 4096-entry table of curve `index` (0..9); kIdentityToneIndex gives LUT[i] = i.
std::vector<std::uint16_t> buildToneLut(int index);

} // namespace rawforge
