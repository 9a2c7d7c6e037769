/*
 * Fills in and adjusts a DeviceSide: white and black points with their fixed-point and 16-bit Lab
 * forms, 65536-entry tone curves from a gamma or from sampled entries, and the 3x3 matrix.
 * normaliseMatrix and invertMatrix work on matrix in doubles and then call refreshMatrix16, so
 * after either succeeds matrix16 matches matrix. Curves from trcCurve follow the side's direction:
 * gamma curves use 1/gamma and sampled curves are inverted on the output side.
 */
#include "device_side.h"

#include "cubic_spline.h"
#include "icc_status.h"

#include <cmath>

namespace tintwork {

DeviceSide freshSide(bool input)
{
    DeviceSide side;
    side.input = input;
    return side;
}

namespace {

// The Lab form is computed from the 16-bit XYZ, not from the doubles, so it carries the PCS
// encoding's rounding.
void encodeXyz(const XyzDouble& xyz, std::array<double, 3>& value, std::array<uint16_t, 3>& value16,
               std::array<uint16_t, 3>& lab16)
{
    value = {xyz.X, xyz.Y, xyz.Z};
    for (int i = 0; i < 3; ++i)
        value16[i] = VICCPcsToFixed16(value[i], VICC_PCS_XYZ);
    XYZ2Lab16(value16.data(), lab16.data());
}

} // namespace

void setWhite(DeviceSide& side, const XyzDouble& white)
{
    encodeXyz(white, side.white, side.white16, side.whiteLab16);
}

void setBlack(DeviceSide& side, const XyzDouble& black)
{
    encodeXyz(black, side.black, side.black16, side.blackLab16);
}

DeviceCurve gammaCurve(double gamma, bool input)
{
    DeviceCurve curve;
    curve.count = 1;
    curve.gamma = gamma;
    curve.table.resize(65536);
    // The input side raises to gamma and the output side to 1/gamma, so the two sides undo each
    // other.
    const double exponent = input ? gamma : 1.0 / gamma;
    for (uint32_t i = 0; i < 65536; ++i) {
        // Adding 0.5 before trunc rounds; a NaN fails both comparisons and becomes 0.
        const double v = std::trunc(std::pow(i / 65535.0, exponent) * 65535 + 0.5);
        curve.table[i] = static_cast<uint16_t>(v > 65535.0 ? 65535.0 : (v > 0 ? v : 0.0));
    }
    return curve;
}

DeviceCurve sampledCurve(const uint16_t* entries, uint32_t count, bool input, bool forwardAlways)
{
    DeviceCurve curve;
    curve.count = 0x10000;
    curve.gamma = -1.0;
    curve.table.resize(65536);
    // Only an output side without forwardAlways gets the inverted curve.
    expandCurve(entries, count, !input && !forwardAlways, curve.table.data());
    return curve;
}

DeviceCurve trcCurve(uint32_t count, const uint16_t* entries, bool input)
{
    if (count == 0)
        return gammaCurve(1.0, input);
    // A single entry is a u8Fixed8 gamma: 563 gives 563/256, about 2.2.
    if (count == 1)
        return gammaCurve(entries[0] / 256.0, input);
    return sampledCurve(entries, count, input);
}

void refreshMatrix16(DeviceSide& side)
{
    for (int i = 0; i < 9; ++i)
        side.matrix16[i] = static_cast<int32_t>(VICCDoubleToFixed32(side.matrix[i], VICC_SF32));
}

int normaliseMatrix(DeviceSide& side)
{
    for (int row = 0; row < 3; ++row) {
        double* m = &side.matrix[3 * row];
        const double sum = m[0] + m[1] + m[2];
        if (sum == 0.0)
            return kShortIo;
        // Makes the row sum equal the white component, e.g. a row summing to 2.0 with white 0.95
        // is scaled by 0.475.
        const double scale = side.white[row] / sum;
        for (int col = 0; col < 3; ++col)
            m[col] *= scale;
    }
    refreshMatrix16(side);
    return kOk;
}

int invertMatrix(DeviceSide& side)
{
    // The matrix is augmented with the identity; once the left half is reduced, the right half
    // holds the inverse.
    double a[3][6];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            a[r][c] = side.matrix[3 * r + c];
            a[r][c + 3] = (r == c) ? 1.0 : 0.0;
        }
    }
    for (int p = 0; p < 3; ++p) {
        const double pivot = a[p][p];
        // Returning here leaves matrix and matrix16 as they were.
        if (std::fabs(pivot) < 1e-6)
            return 3;
        for (int c = 0; c < 6; ++c)
            a[p][c] /= pivot;
        for (int r = 0; r < 3; ++r) {
            if (r == p)
                continue;
            const double factor = a[r][p];
            for (int c = 0; c < 6; ++c)
                a[r][c] -= factor * a[p][c];
        }
    }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            side.matrix[3 * r + c] = a[r][c + 3];
    refreshMatrix16(side);
    return kOk;
}

} // namespace tintwork
