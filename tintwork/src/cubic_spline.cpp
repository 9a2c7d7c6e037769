/*
 * Fits one cubic per interval between sample points and uses it to turn a sampled tone curve into
 * a full 65536-entry table. build derives each point's slope from its neighbours (one-sided at the
 * ends) and stores every interval's Hermite cubic as four coefficient arrays; evaluate and
 * evaluateInterval only read those arrays, so build must run first, with the same x and y passed
 * to evaluate. expandCurve thins the samples, builds the spline over them and fills the table,
 * cutting each value to 0..65535.
 */
#include "cubic_spline.h"

#include "tintwork.h"

#include <algorithm>
#include <cmath>

namespace tintwork {

void CubicSpline::build(const double* x, const double* y, int n)
{
    const size_t count = static_cast<size_t>(n);
    c0_.assign(count, 0.0);
    c1_.assign(count, 0.0);
    c2_.assign(count, 0.0);
    c3_.assign(count, 0.0);
    std::vector<double> h(count, 0.0);
    std::vector<double> secant(count, 0.0);
    for (size_t i = 1; i < count; ++i) {
        h[i] = x[i] - x[i - 1];
        // A repeated x would divide by zero; the tiny width keeps the secant finite, and the same
        // h feeds the coefficients below.
        if (h[i] == 0.0)
            h[i] = 1e-7;
        secant[i] = (y[i] - y[i - 1]) / h[i];
    }
    std::vector<double> slope(count);
    // End slopes are one-sided differences, inner ones central differences over both neighbours,
    // e.g. x = 0,1,3 and y = 0,2,4 give 4/3 at the middle point.
    slope[0] = (y[1] - y[0]) / (x[1] - x[0]);
    slope[count - 1] = (y[count - 1] - y[count - 2]) / (x[count - 1] - x[count - 2]);
    for (size_t i = 1; i + 1 < count; ++i)
        slope[i] = (y[i + 1] - y[i - 1]) / (x[i + 1] - x[i - 1]);
    for (size_t i = 0; i + 1 < count; ++i) {
        const double s = secant[i + 1];
        const double hi = h[i + 1];
        // bend is how far the end slopes stray from the secant; with c2 = (3s - 2m0 - m1)/h and c3
        // = bend/h^2 the cubic reaches y[i+1] at d = hi with slope slope[i+1].
        const double bend = slope[i] + slope[i + 1] - 2 * s;
        c0_[i] = y[i];
        c1_[i] = slope[i];
        c2_[i] = (s - slope[i] - bend) / hi;
        c3_[i] = bend / (hi * hi);
    }
    // The last point starts no interval; c2 and c3 stay 0 there.
    c0_[count - 1] = y[count - 1];
    c1_[count - 1] = slope[count - 1];
}

double CubicSpline::evaluate(double t, const double* x, const double* y, int n) const
{
    if (n < 1 || n > size())
        return 0.0;
    // Written as a negated test so that a NaN t also returns y[0].
    if (!(t > x[0]))
        return y[0];
    if (t >= x[n - 1])
        return y[n - 1];
    // Linear search for x[i] <= t < x[i+1]; with x out of order no interval may match and 0 is
    // returned.
    for (int i = 0; i + 1 < n; ++i) {
        if (x[i] <= t && t < x[i + 1]) {
            return evaluateInterval(i, t - x[i]);
        }
    }
    return 0.0;
}

void CubicSpline::clear()
{
    c0_ = {};
    c1_ = {};
    c2_ = {};
    c3_ = {};
}

namespace {

uint16_t toEntry(double v)
{
    if (!(v > 0.0)) // also NaN
        return 0;
    // Values between 0 and 65535 truncate, so 1.9 becomes 1.
    return v >= 65535.0 ? 65535 : static_cast<uint16_t>(v);
}

} // namespace

void expandCurve(const uint16_t* entries, uint32_t count, bool inverse, uint16_t* table)
{
    // About 32 samples are kept: count = 256 gives step 8 and j = 0, 8, ..., 248.
    const uint32_t step = count >= 64 ? count >> 5 : 1;
    // Maps index 0..count-1 onto 0..65535; a single entry uses 1 to avoid a zero divisor.
    const double last = count > 1 ? count - 1 : 1;
    std::vector<double> xs;
    std::vector<double> ys;
    const auto add = [&](double x, double y) {
        // A repeated x would make the curve many-valued there.
        if (!xs.empty() && xs.back() == x)
            return;
        xs.push_back(x);
        ys.push_back(y);
    };
    for (uint32_t j = 0; j < count; j += step) {
        const double position = j / last * 65535;
        if (inverse)
            add(entries[j], position);
        else
            add(position, entries[j]);
    }
    // Thinning can stop short of the last entry (248 of 255 above), so the end point is added
    // unless the last x is already 65535.
    if (std::fabs(xs.back() - 65535.0) > 0.0001) {
        if (inverse)
            add(entries[count - 1], 65535.0);
        else
            add(65535.0, entries[count - 1]);
    }
    const int n = static_cast<int>(xs.size());
    if (n < 2) { // a constant inverse curve leaves one point
        for (uint32_t t = 0; t < 65536; ++t)
            table[t] = toEntry(ys[0]);
        return;
    }
    CubicSpline spline;
    spline.build(xs.data(), ys.data(), n);
    // An inverse of a non-monotonic table leaves x out of order, so each t is searched from
    // scratch.
    if (!std::is_sorted(xs.begin(), xs.end())) {
        for (uint32_t t = 0; t < 65536; ++t)
            table[t] = toEntry(spline.evaluate(t, xs.data(), ys.data(), n));
        return;
    }
    // Ascending points: the interval holding t only moves forward, so walk it along.
    int i = 0;
    for (uint32_t t = 0; t < 65536; ++t) {
        const double v = t;
        // Points at or outside the ends go through evaluate, which returns y[0] or y[n-1].
        if (!(v > xs[0]) || v >= xs[n - 1]) {
            table[t] = toEntry(spline.evaluate(v, xs.data(), ys.data(), n));
            continue;
        }
        while (!(xs[i] <= v && v < xs[i + 1]))
            ++i;
        table[t] = toEntry(spline.evaluateInterval(i, v - xs[i]));
    }
}

} // namespace tintwork
