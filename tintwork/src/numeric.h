// Shared pieces of the numeric layer.
#pragma once

namespace tintwork {

// The conversions use this shortened pi throughout, not the full-precision one.
constexpr double kPiPrime = 3.141592;
constexpr double kTwoPiPrime = 6.283184;

// Hue angle of (a, b) in radians, in (-pi', pi'].
double hueAngle(double a, double b);

} // namespace tintwork
