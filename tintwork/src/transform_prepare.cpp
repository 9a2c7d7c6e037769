// Loading a transform's sides and preparing what its mode needs.
#include "builtin_spaces.h"
#include "icc_side.h"
#include "icc_status.h"
#include "measurement_data.h"
#include "numeric.h"
#include "transform_engine.h"

#include <cmath>

namespace tintwork {

namespace {

// Each side's pcs field is compared with these codes: folding into one combined matrix needs XYZ
// on both sides, and the Lab LUT entry needs Lab on the output side.
constexpr uint32_t kXyz = fourcc("XYZ ");
constexpr uint32_t kLab = fourcc("Lab ");

// White-point adaptation: B takes XYZ to the space where whites are scaled, A takes it back.
constexpr double kB[9] = {0.243, 3.237, -0.053, 0.757, -2.237, -0.166, 0, 0, 1.22};
constexpr double kA[9] = {0.747, 1.081, 0.18, 0.253, -0.081, 0, 0, 0, 0.82};

using Matrix = std::array<double, 9>;

// Row-major 3x3 product a·b, returned by value, so a product made by one call can be passed
// straight into another as an argument.
Matrix multiply(const double* a, const double* b)
{
    Matrix r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
    return r;
}

// Kind 1 is an ICC profile and reads the file only when no bytes are held yet. Kind 2 is
// measurement data and is accepted only on the input side with a path. Built-in kinds need no
// path. Any other kind returns 1.
int loadSide(DeviceSide& side, int kind, const std::string* path)
{
    if (kind == 1) {
        if (side.profileBytes.empty()) {
            if (path == nullptr)
                return kOk; // stays pending until its bytes are supplied
            if (const int status = readProfileFile(*path, side.profileBytes))
                return status;
        }
        return loadIccSide(side);
    }
    if (kind == 2)
        return side.input && path != nullptr ? loadMeasurementSide(side, *path) : 1;
    if (isBuiltInKind(kind))
        return loadBuiltInSide(side, kind);
    return 1;
}

// Both whites go through kB, each row of kB is scaled by the output-to-input ratio of that row's
// component, and kA is applied last, giving kA·diag(ratio)·kB; equal whites make every ratio 1 and
// leave plain kA·kB.
int prepareAdaptation(Transform& t)
{
    const double bOut[3] = {kB[0] * t.out.white[0] + kB[1] * t.out.white[1] + kB[2] * t.out.white[2],
                            kB[3] * t.out.white[0] + kB[4] * t.out.white[1] + kB[5] * t.out.white[2],
                            kB[6] * t.out.white[0] + kB[7] * t.out.white[1] + kB[8] * t.out.white[2]};
    const double bIn[3] = {kB[0] * t.in.white[0] + kB[1] * t.in.white[1] + kB[2] * t.in.white[2],
                           kB[3] * t.in.white[0] + kB[4] * t.in.white[1] + kB[5] * t.in.white[2],
                           kB[6] * t.in.white[0] + kB[7] * t.in.white[1] + kB[8] * t.in.white[2]};
    double scaledB[9];
    for (int row = 0; row < 3; ++row) {
        // Nothing in t has been written yet, so this failure leaves the earlier adaptation and Lab
        // entry as they were.
        if (bIn[row] == 0.0)
            return kShortIo; // a zero white point cannot be adapted from
        const double ratio = bOut[row] / bIn[row];
        for (int col = 0; col < 3; ++col)
            scaledB[3 * row + col] = ratio * kB[3 * row + col];
    }
    t.adaptation = multiply(kA, scaledB);
    // Cleared before the Lab check below so that an entry from an earlier preparation does not
    // outlive a change of mode or output side.
    t.labLutEntry.reset();
    for (int i = 0; i < 9; ++i)
        t.adaptation16[i] = static_cast<int32_t>(VICCDoubleToFixed32(t.adaptation[i], VICC_SF32));
    // Two matrix sides in XYZ fold into one matrix from device to device.
    t.useCombined = t.setup.mode == 2 && t.in.pcs == kXyz && t.out.pcs == kXyz && !t.in.hasLut && !t.out.hasLut;
    if (t.useCombined) {
        // The order is output matrix · adaptation · input matrix, so a device value meets the
        // input matrix first; the shift below keeps 10 of the 16 fraction bits, turning 1.0
        // (0x10000) into 1024.
        const Matrix k = multiply(t.out.matrix.data(), multiply(t.adaptation.data(), t.in.matrix.data()).data());
        for (int i = 0; i < 9; ++i)
            t.combined[i] = static_cast<int32_t>(VICCDoubleToFixed32(k[i], VICC_SF32)) >> 6;
    }
    if (t.setup.mode == 2 && t.out.hasLut && t.out.pcs == kLab && t.out.lut.inputChannels == 3)
    {
        const uint16_t* const curves[3] = {t.out.lutInputCurves[0].table.data(), t.out.lutInputCurves[1].table.data(),
                                           t.out.lutInputCurves[2].table.data()};
        t.labLutEntry = std::make_shared<LabLutEntry>(t.out.white16, curves);
    }
    return kOk;
}

int prepareWhiteShift(Transform& t)
{
    const std::array<uint16_t, 3>& in = t.in.whiteLab16;
    const std::array<uint16_t, 3>& out = t.out.whiteLab16;
    if (in[0] == 0 || out[0] == 0)
        return kShortIo;
    // 45875/65536 is about 0.7; the product needs more than 32 bits for distant whites.
    t.deltaA = static_cast<int32_t>(((int64_t{out[1]} - in[1]) * 45875) >> 16);
    t.deltaB = static_cast<int32_t>(((int64_t{out[2]} - in[2]) * 45875) >> 16);
    // lScale is out L over in L in 16.16: in 32640 and out 65280 give 131072. lOffset adds back
    // what truncating lScale lost, and it is never negative because in·lScale never exceeds
    // out·65536.
    t.lScale = (uint32_t{out[0]} * 65536u) / in[0];
    t.lOffset = out[0] - ((uint32_t{in[0]} * t.lScale) >> 16);
    const double h = -1.0472;
    // A reference point of chroma 50 at angle h is moved by the a/b shift, with the deltas divided
    // by 256 to turn 16-bit units into Lab units; hueRotation is h minus the hue of the moved
    // point.
    const double a = 50 * std::cos(h) + t.deltaA / 256.0;
    const double b = 50 * std::sin(h) + t.deltaB / 256.0;
    t.hueRotation = VICCPcsToFixed16(h - hueAngle(a, b), VICC_PCS_H);
    return kOk;
}

} // namespace

int prepareTransform(Transform& t)
{
    // A side with no PCS, or a measurement side used as output, fails with 1 before anything is
    // loaded.
    if (t.in.pcs == kPcsNone || t.out.pcs == kPcsNone)
        return 1;
    if (t.setup.outputKind == 2)
        return 1;
    if (t.in.pcs == kPcsPending) {
        if (const int status = loadSide(t.in, t.setup.inputKind, t.hasInputPath ? &t.inputPath : nullptr))
            return status;
    }
    if (t.out.pcs == kPcsPending) {
        if (const int status = loadSide(t.out, t.setup.outputKind, t.hasOutputPath ? &t.outputPath : nullptr))
            return status;
    }
    // While either side is still pending (profile bytes not yet supplied), the call returns kOk
    // and prepares nothing; its pcs stays pending, so the next call tries to load it again.
    if (t.in.pcs == kPcsPending || t.out.pcs == kPcsPending)
        return kOk;
    // A LUT output side divides by its white point.
    if (t.out.hasLut && (t.out.white16[0] == 0 || t.out.white16[1] == 0 || t.out.white16[2] == 0))
        return kShortIo;
    if (t.setup.mode == 2 || t.setup.mode == 4) {
        return prepareAdaptation(t);
    }
    // Mode 1 needs only the Lab white shift. Modes other than 1, 2 and 4 need no preparation.
    if (t.setup.mode == 1)
        return prepareWhiteShift(t);
    return kOk;
}

} // namespace tintwork
