// Per-pixel conversions of the engine. Integer only: u16 samples, s15Fixed16 matrices with
// 64-bit sums and 65536-entry curve tables.
#include "exact_divider.h"
#include "icc_status.h"
#include "lut_line.h"
#include "matrix_line.h"
#include "pcs_convert16.h"
#include "relative_lab.h"
#include "transform_engine.h"

#include <algorithm>

namespace tintwork {

namespace {

// Signatures compared against each side's pcs field; a side whose pcs is neither makes
// deviceToPcs, pcsToDevice, toLab and fromLab return 1.
constexpr uint32_t kXyz = fourcc("XYZ ");
constexpr uint32_t kLab = fourcc("Lab ");

// A side's three device curves and its ideal curve (if any), looked up once per line.
class SideCurves {
public:
    // Keeps raw pointers into the side's tables, so the side must outlive this object and its
    // tables must not be resized while it is in use; ideal_ stays null when the side has no ideal
    // table.
    explicit SideCurves(const DeviceSide& side)
        : device_{side.red.table.data(), side.green.table.data(), side.blue.table.data()},
          ideal_(side.ideal.hasTable() ? side.ideal.table.data() : nullptr)
    {
    }

    // Device curve, then the ideal curve inside it (input side).
    uint16_t input(int channel, uint16_t v) const
    {
        v = device_[channel][v];
        return ideal_ != nullptr ? ideal_[v] : v;
    }

    // Ideal curve, then the device curve (output side).
    uint16_t output(int channel, uint16_t v) const
    {
        // The mirror of input(): the ideal curve comes first here, so the output side undoes the
        // input side's order.
        if (ideal_ != nullptr)
            v = ideal_[v];
        return device_[channel][v];
    }

private:
    const uint16_t* device_[3];
    const uint16_t* ideal_;
};

// Applies `scale` to a pixel in XYZ terms, converting a Lab pixel there and back.
template <class Scale>
void inXyzTerms(uint32_t pcs, uint16_t* pixel, Scale scale)
{
    // A Lab pixel is turned into XYZ in a scratch array, scaled, and written back as Lab in place;
    // anything else is scaled directly as XYZ, so callers must have rejected unknown PCS values
    // already.
    if (pcs == kLab) {
        uint16_t xyz[3];
        labToXyz16(pixel, xyz);
        scale(xyz);
        xyzToLab16(xyz, pixel);
    } else {
        scale(pixel);
    }
}

// An input side's device curves, then its ideal curve when it has one, over a line.
template <bool Ideal>
void inputCurvesLine(const DeviceSide& side, const uint16_t* in, uint16_t* out, uint32_t width)
{
    const uint16_t* red = side.red.table.data();
    const uint16_t* green = side.green.table.data();
    const uint16_t* blue = side.blue.table.data();
    const uint16_t* ideal = side.ideal.table.data();
    // All three samples are read before any is written, so `in` and `out` may be the same buffer,
    // as deviceToPcs relies on when it runs the matrix over the curved line in place.
    for (uint32_t i = 0; i < width * 3; i += 3) {
        const uint16_t r = red[in[i]];
        const uint16_t g = green[in[i + 1]];
        const uint16_t b = blue[in[i + 2]];
        out[i] = Ideal ? ideal[r] : r;
        out[i + 1] = Ideal ? ideal[g] : g;
        out[i + 2] = Ideal ? ideal[b] : b;
    }
}

// Picks the template once per line, so the per-sample loop carries no test for the ideal table.
void inputCurvesLine(const DeviceSide& side, const uint16_t* in, uint16_t* out, uint32_t width)
{
    if (side.ideal.hasTable())
        inputCurvesLine<true>(side, in, out, width);
    else
        inputCurvesLine<false>(side, in, out, width);
}

bool knownPcs(uint32_t pcs)
{
    return pcs == kXyz || pcs == kLab;
}

} // namespace

int deviceToPcs(const DeviceSide& side, const uint16_t* in, uint16_t* pcs, uint32_t width)
{
    if (!knownPcs(side.pcs))
        return 1;
    // Matrix side: curves into the PCS buffer, then the matrix rewrites that buffer in place.
    if (!side.hasLut) {
        inputCurvesLine(side, in, pcs, width);
        matrixLine(side.matrix16.data(), 17, pcs, pcs, width);
        return 0;
    }
    const uint16_t* white = side.white16.data();
    // Scales each LUT output by the media white in u1Fixed15, where 32768 is 1.0, capped at
    // 0xFFFF: a value of 16384 with a white component of 31595 becomes (16384 * 31595) >> 15 =
    // 15797.
    const auto toPcs = [&side, white](uint32_t count, uint16_t* values) {
        for (uint32_t i = 0; i < count; ++i)
            inXyzTerms(side.pcs, values + 3 * i, [white](uint16_t* xyz) {
                for (int c = 0; c < 3; ++c)
                    xyz[c] = static_cast<uint16_t>(std::min<uint32_t>(0xFFFF, (uint32_t{xyz[c]} * white[c]) >> 15));
            });
    };
    // Nothing runs on the LUT's inputs here; toPcs runs on its outputs, whereas pcsToDevice fills
    // the other slot instead.
    LutLine(side).run(in, pcs, width, [](uint32_t, uint16_t*) {}, toPcs);
    return 0;
}

int pcsToDevice(const DeviceSide& side, const uint16_t* pcs, uint16_t* out, uint32_t width)
{
    if (!knownPcs(side.pcs))
        return 1;
    if (!side.hasLut) {
        const int32_t* m = side.matrix16.data();
        const SideCurves curves(side);
        for (uint32_t p = 0; p < width; ++p, pcs += 3, out += 3) {
            const int64_t xyz[3] = {pcs[0], pcs[1], pcs[2]};
            for (int row = 0; row < 3; ++row) {
                // The s15Fixed16 matrix times u16 XYZ gives a 64-bit sum; the clamp keeps it in
                // [0, 0x80000000], and ((sum >> 16) * 131070) >> 16 maps that top to 0xFFFF, for
                // example sum 0x40000000 gives 32767.
                const int64_t sum = m[3 * row] * xyz[0] + m[3 * row + 1] * xyz[1] + m[3 * row + 2] * xyz[2];
                const uint16_t linear = sum > 0x80000000LL ? 0xFFFF
                    : sum < 0                               ? 0
                                                            : static_cast<uint16_t>(((sum >> 16) * 131070) >> 16);
                out[row] = curves.output(row, linear);
            }
        }
        return 0;
    }
    // The white is used as a divisor below, and RelativeLab needs every component at least 1, so a
    // zero component fails the line.
    if (side.white16[0] == 0 || side.white16[1] == 0 || side.white16[2] == 0)
        return 1;
    if (side.pcs == kLab) {
        // The reference stays valid only until this thread asks for tables for a different white,
        // which does not happen within this call.
        const RelativeLab& relative = relativeLabFor(side.white16);
        const auto toRelative = [&relative](uint32_t count, uint16_t* values) { relative.apply(count, values); };
        LutLine(side).run(pcs, out, width, toRelative, [](uint32_t, uint16_t*) {});
        return 0;
    }
    const ExactDivider byWhite[3] = {ExactDivider(side.white16[0]), ExactDivider(side.white16[1]),
                                     ExactDivider(side.white16[2])};
    // Divides each XYZ component by the matching white component before the LUT, through
    // relativeToWhite, capping at 0xFFFF.
    const auto toRelative = [&byWhite](uint32_t count, uint16_t* xyz) {
        for (uint32_t i = 0; i < count * 3; i += 3)
            for (int c = 0; c < 3; ++c)
                xyz[i + c] = relativeToWhite(byWhite[c], xyz[i + c]);
    };
    LutLine(side).run(pcs, out, width, toRelative, [](uint32_t, uint16_t*) {});
    return 0;
}

namespace {

// Returns 1 for a PCS other than XYZ or Lab; a Lab pixel is copied unchanged.
int toLab(uint32_t pcs, const uint16_t* in, uint16_t* lab)
{
    if (pcs == kXyz)
        xyzToLab16(in, lab);
    else if (pcs == kLab)
        std::copy_n(in, 3, lab);
    else
        return 1;
    return 0;
}

int fromLab(uint32_t pcs, const uint16_t* lab, uint16_t* out)
{
    if (pcs == kXyz)
        labToXyz16(lab, out);
    else if (pcs == kLab)
        std::copy_n(lab, 3, out);
    else
        return 1;
    return 0;
}

// Products of 32-bit signed operands, wrapping as 32-bit arithmetic does.
int32_t product32(int64_t a, int64_t b)
{
    // The full 64-bit product is cut to its low 32 bits and read back as signed, so an overflowing
    // product wraps instead of growing.
    return static_cast<int32_t>(static_cast<uint32_t>(a * b));
}

// Modes 2 and 4, their first steps: to XYZ and the adaptation matrix.
void adaptToXyz(const Transform& t, const uint16_t* from, uint16_t* to, uint32_t width)
{
    const uint16_t* xyz = from;
    // A Lab line is first converted into `to`, and the matrix then reads and writes `to` in place;
    // an XYZ line goes straight from `from`.
    if (t.in.pcs == kLab) {
        for (uint32_t i = 0; i < width * 3; i += 3)
            labToXyz16(from + i, to + i);
        xyz = to;
    }
    matrixLine(t.adaptation16.data(), 16, xyz, to, width);
}

// Modes 2 and 4 over a line, stage by stage: to XYZ, the adaptation matrix, to Lab, the
// black subtracted.
void adaptLine(const Transform& t, const uint16_t* from, uint16_t* to, uint32_t width, bool subtractBlack)
{
    adaptToXyz(t, from, to, width);
    if (t.out.pcs == kLab) {
        for (uint32_t i = 0; i < width * 3; i += 3) {
            const uint16_t adapted[3] = {to[i], to[i + 1], to[i + 2]};
            xyzToLab16(adapted, to + i);
        }
    }
    // Saturating subtraction per component: a value at or below the output black becomes 0 and
    // never wraps.
    if (subtractBlack) {
        const uint16_t* black = t.out.black16.data();
        for (uint32_t i = 0; i < width * 3; i += 3)
            for (int c = 0; c < 3; ++c)
                to[i + c] = to[i + c] > black[c] ? static_cast<uint16_t>(to[i + c] - black[c]) : 0;
    }
}

int adaptPixels(const Transform& t, const uint16_t* from, uint16_t* to, uint32_t width)
{
    // An empty line succeeds before the PCS checks, so an unknown PCS goes unreported when width
    // is 0.
    if (width == 0)
        return 0;
    if (!knownPcs(t.in.pcs) || !knownPcs(t.out.pcs))
        return 1;
    adaptLine(t, from, to, width, t.setup.mode == 4);
    return 0;
}

int shiftWhitePixel(const Transform& t, const uint16_t* from, uint16_t* to)
{
    uint16_t lab[3];
    if (toLab(t.in.pcs, from, lab))
        return 1;
    // lScale is u16Fixed16, so 65536 keeps L* unchanged before lOffset is added; the sum is
    // clamped to u16.
    const int64_t lightness = clamp16(((int64_t{lab[0]} * t.lScale) >> 16) + t.lOffset);
    // The ratio of this L* to the output white's L* in 16.16: e is 65536 at the white's L*, 32768
    // at half of it, and 0 for black.
    const int64_t e = (lightness << 16) / t.out.whiteLab16[0];
    // The a* and b* shifts grow with that ratio: a pixel at half the white's L* receives half of
    // deltaA and deltaB, and black receives none.
    const uint16_t shifted[3] = {static_cast<uint16_t>(lightness), clamp16(lab[1] + (product32(e, t.deltaA) >> 16)),
                                 clamp16(lab[2] + (product32(e, t.deltaB) >> 16))};
    uint16_t lch[3];
    Lab2LCH16(shifted, lch);
    // The u16 cast makes the rotated hue wrap modulo 65536.
    lch[2] = static_cast<uint16_t>(lch[2] + t.hueRotation);
    LCH2Lab16(lch, lab);
    return fromLab(t.out.pcs, lab, to);
}

} // namespace

int modeTransform(const Transform& t, const uint16_t* from, uint16_t* to, uint32_t width)
{
    switch (t.setup.mode) {
    case 0:
        std::copy_n(from, size_t{width} * 3, to);
        return 0;
    case 1:
        // Stops at the first pixel whose PCS conversion fails, leaving the earlier pixels already
        // written.
        for (uint32_t p = 0; p < width; ++p)
            if (shiftWhitePixel(t, from + 3 * p, to + 3 * p))
                return 1;
        return 0;
    case 2:
    case 4: return adaptPixels(t, from, to, width);
    // Modes other than 0, 1, 2 and 4 are refused for the whole line.
    default: return 1;
    }
}

void combinedMatrix(const Transform& t, const uint16_t* in, uint16_t* out, uint32_t width)
{
    const int32_t* k = t.combined.data();
    const SideCurves inCurves(t.in);
    const SideCurves outCurves(t.out);
    // No PCS step here: input curves, the combined matrix, then output curves, each pixel on its
    // own.
    for (uint32_t p = 0; p < width; ++p, in += 3, out += 3) {
        const int64_t rgb[3] = {inCurves.input(0, in[0]), inCurves.input(1, in[1]), inCurves.input(2, in[2])};
        for (int row = 0; row < 3; ++row) {
            const int64_t sum = k[3 * row] * rgb[0] + k[3 * row + 1] * rgb[1] + k[3 * row + 2] * rgb[2];
            // K uses 1024 for 1.0, so sum >> 10 is back in u16 and 0x4000000 is 65536 << 10; a
            // diagonal of 1024 and a sample of 40000 give sum 40960000, which stays 40000.
            const uint16_t linear = sum >= 0x4000000 ? 0xFFFF : (sum < 0 ? 0 : static_cast<uint16_t>(sum >> 10));
            out[row] = outCurves.output(row, linear);
        }
    }
}

namespace {

// Adapted XYZ into a LUT output side with a Lab PCS through its fused entry.
class LabLutOutput {
public:
    // Holds a reference to the entry that the Transform owns through labLutEntry, so the transform
    // must outlive this object.
    explicit LabLutOutput(const Transform& t) : line_(t.out), entry_(*t.labLutEntry) {}

    void run(const uint16_t* xyz, uint16_t* out, uint32_t width) const
    {
        // The entry writes the LUT's curved inputs from adapted XYZ directly, and nothing runs on
        // the LUT's outputs.
        line_.runFromCurved(
            xyz, out, width,
            [this](uint32_t count, const uint16_t* values, uint16_t* curved) { entry_.apply(count, values, curved); },
            [](uint32_t, uint16_t*) {});
    }

private:
    LutLine line_;
    const LabLutEntry& entry_;
};

} // namespace

int throughPcs(const Transform& t, const uint16_t* in, uint16_t* out, uint32_t width)
{
    // A stretch of the line at a time, so the PCS values stay in the first-level cache.
    constexpr uint32_t kStretch = 256;
    // Two stack buffers of 256 pixels by three channels hold the stretch before and after the
    // mode.
    uint16_t pcs1[kStretch * 3];
    uint16_t pcs2[kStretch * 3];
    const size_t inChannels = t.in.lutInChannels;
    const size_t outChannels = t.out.lutOutChannels;
    if (t.labLutEntry) {
        const LabLutOutput lut(t);
        // A matrix input side with an XYZ PCS can fold its matrix and the adaptation into one
        // pass; every other input goes through deviceToPcs and adaptToXyz.
        const bool matrixIn = !t.in.hasLut && t.in.pcs == kXyz;
        for (uint32_t start = 0; start < width; start += kStretch) {
            // The last stretch may be short: a width of 600 runs 256, 256 and then 88 pixels.
            const uint32_t count = std::min(kStretch, width - start);
            if (matrixIn) { // its matrix and the adaptation in one go
                inputCurvesLine(t.in, in + start * inChannels, pcs1, count);
                matrixPairLine({t.in.matrix16.data(), 17}, {t.adaptation16.data(), 16}, pcs1, pcs2, count);
            } else {
                if (const int status = deviceToPcs(t.in, in + start * inChannels, pcs1, count))
                    return status;
                adaptToXyz(t, pcs1, pcs2, count);
            }
            lut.run(pcs2, out + start * outChannels, count);
        }
        return 0;
    }
    // The general path, stage by stage per stretch; a failing stage returns at once, with earlier
    // stretches already written to `out`.
    for (uint32_t start = 0; start < width; start += kStretch) {
        const uint32_t count = std::min(kStretch, width - start);
        if (const int status = deviceToPcs(t.in, in + start * inChannels, pcs1, count))
            return status;
        if (const int status = modeTransform(t, pcs1, pcs2, count))
            return status;
        if (const int status = pcsToDevice(t.out, pcs2, out + start * outChannels, count))
            return status;
    }
    return 0;
}

} // namespace tintwork
