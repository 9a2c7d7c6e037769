// Piecewise cubic Hermite spline with three-point slopes, through samples with ascending x.
#pragma once

#include <cstdint>
#include <vector>

namespace tintwork {

class CubicSpline {
public:
    // Needs n >= 2 points; throws std::bad_alloc when the coefficients cannot be held.
    void build(const double* x, const double* y, int n);
    // The spline at t; y_0 at or below x_0, y_(n-1) from x_(n-1) on, 0 where no interval holds t.
    double evaluate(double t, const double* x, const double* y, int n) const;
    // The cubic of interval i at distance d from its start.
    double evaluateInterval(int i, double d) const
    {
        return ((c3_[i] * d + c2_[i]) * d + c1_[i]) * d + c0_[i];
    }
    int size() const { return static_cast<int>(c0_.size()); }
    void clear();

private:
    std::vector<double> c0_, c1_, c2_, c3_;
};

// Expands a sampled curve of `count` >= 1 entries to 65536 entries: forward (x = position,
// y = entry) or inverse (x = entry, y = position). At most 32 samples plus the end point
// feed the spline. Throws std::bad_alloc.
void expandCurve(const uint16_t* entries, uint32_t count, bool inverse, uint16_t* table65536);

} // namespace tintwork
