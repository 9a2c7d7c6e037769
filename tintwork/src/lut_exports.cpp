// The spline and CLUT exports. The spline keeps its coefficients between calls, one at a time.
#include "clut_interpolation.h"
#include "cubic_spline.h"
#include "tintwork.h"

#include <new>

using namespace tintwork;

namespace {

// This function-local static is built on first use and shared by every VCMSpline_* call, so only
// one spline's coefficients exist at a time.
CubicSpline& sharedSpline()
{
    static CubicSpline spline;
    return spline;
}

} // namespace

extern "C" {

int VCMSpline_init(const double* x, const double* y, int n)
{
    // Returns 1 for null arrays or fewer than two points, without touching the current spline.
    if (x == nullptr || y == nullptr || n < 2)
        return 1;
    try {
        sharedSpline().build(x, y, n);
    } catch (const std::bad_alloc&) {
        sharedSpline().clear();
        VCMEnd();
        return 2;
    }
    return 0;
}

double VCMSpline(double t, const double* x, const double* y, int n)
{
    // Null arrays give 0.0, not an error code.
    if (x == nullptr || y == nullptr)
        return 0.0;
    return sharedSpline().evaluate(t, x, y, n);
}

int VCMSpline_end(void)
{
    sharedSpline().clear();
    return 0;
}

const uint16_t* VCMGetCLUTdata(const IccLut16* lut, const uint16_t* gridIndex)
{
    // Returns nullptr for null pointers or a LUT that isAddressableLut rejects.
    if (lut == nullptr || gridIndex == nullptr || !isAddressableLut(*lut))
        return nullptr;
    return clutPoint(*lut, gridIndex);
}

int VCMInterpolate(const uint16_t* in, uint16_t* out, const IccLut16* lut)
{
    // Returns 1 on the same rejections, and 0 after interpolating.
    if (in == nullptr || out == nullptr || lut == nullptr || !isAddressableLut(*lut))
        return 1;
    interpolateClut(*lut, clutCell(lut->gridPoints), in, out);
    return 0;
}

} // extern "C"
