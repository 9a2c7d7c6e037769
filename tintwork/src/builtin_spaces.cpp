/*
 * Supplies ten fixed RGB colour spaces, each a row of colorant XYZ values, a gamma and an
 * illuminant code, chosen by kind minus kFirstBuiltInKind. loadBuiltInSide copies one row into a
 * DeviceSide: a colorant matrix, a white from the illuminant, a zero black, and one tone curve
 * shared by all three channels. The matrix is normalised first, and inverted only for the output
 * side. writeBuiltInProfile passes the same row to the VICC profile model one call at a time,
 * copies the finished image into a byte vector, then resets the model.
 */
#include "builtin_spaces.h"

#include "icc_status.h"

#include <cmath>
#include <new>

namespace tintwork {

namespace {

// Each colour is the XYZ of that colorant; illuminant is a code that illuminantWhite turns into a
// white point.
struct BuiltInSpace {
    const char* name;
    XyzDouble red, green, blue;
    double gamma;
    int illuminant;
};

constexpr XyzDouble kAdobeRed{0.6097, 0.3111, 0.0195};
constexpr XyzDouble kAdobeGreen{0.2053, 0.6257, 0.0609};
constexpr XyzDouble kAdobeBlue{0.1492, 0.0632, 0.7446};

constexpr BuiltInSpace kSpaces[10] = {
    {"AdobeRGB1998 (Velmora Co.,Ltd.)", kAdobeRed, kAdobeGreen, kAdobeBlue, 2.2, 2},
    {"AppleRGB (Velmora Co.,Ltd.)", {0.4755, 0.2552, 0.0184}, {0.3397, 0.6726, 0.1133}, {0.1490, 0.0723, 0.6931}, 1.8, 2},
    {"CIERGB (Velmora Co.,Ltd.)", {0.4869, 0.1747, -0.0013}, {0.3064, 0.8248, 0.0170}, {0.1710, 0.0006, 0.8092}, 2.2, 7},
    {"ColorMatchRGB (Velmora Co.,Ltd.)", {0.5032, 0.2716, 0.0240}, {0.3213, 0.6590, 0.1089}, {0.1397, 0.0694, 0.6920},
     1.8, 1},
    {"NTSC1953 (Velmora Co.,Ltd.)", {0.6344, 0.3110, -0.0012}, {0.1852, 0.5916, 0.0556}, {0.1446, 0.0974, 0.7705}, 2.2, 9},
    {"PAL (Velmora Co.,Ltd.)", {0.4552, 0.2323, 0.0145}, {0.3676, 0.7078, 0.1049}, {0.1414, 0.0599, 0.7055}, 2.2, 2},
    {"SMPTE_C (Velmora Co.,Ltd.)", {0.4163, 0.2217, 0.0136}, {0.3932, 0.7033, 0.0913}, {0.1547, 0.0750, 0.7199}, 2.2, 2},
    {"sRGB (Velmora Co.,Ltd.)", {0.4361, 0.2225, 0.0139}, {0.3851, 0.7169, 0.0971}, {0.1431, 0.0606, 0.7141}, 2.2, 2},
    {"WideGamutRGB (Velmora Co.,Ltd.)", {0.7165, 0.2587, 0.0000}, {0.1010, 0.7247, 0.0512}, {0.1467, 0.0166, 0.7737},
     2.2, 1},
    {"SMPTE 240M (Velmora Co.,Ltd.)", kAdobeRed, kAdobeGreen, kAdobeBlue, 2.2, 2},
};

// The program's own notice, 31 characters.
constexpr char kDefaultCopyright[] = "Copyright Velmora Co.,Ltd. 2026";
static_assert(sizeof kDefaultCopyright == 32);

// Only codes 1, 7 and 9 have their own whites; every other code, 2 included, gets the default. Y
// is 1.0 in every case.
XyzDouble illuminantWhite(int code)
{
    switch (code) {
    case 1: return {0.9643, 1.0, 0.8251};
    case 7: return {1.0, 1.0, 1.0};
    case 9: return {0.9807, 1.0, 1.1818};
    default: return {0.9505, 1.0, 1.0891};
    }
}

// The sRGB tone curve: to linear on the input side, back to sRGB on the output side.
DeviceCurve srgbCurve(bool input)
{
    DeviceCurve curve;
    curve.count = 1;
    curve.gamma = 2.2;
    curve.table.resize(65536);
    for (uint32_t i = 0; i < 65536; ++i) {
        const double v = i / 65535.0;
        double mapped;
        // Below each threshold the curve is a straight line, above it a power curve; on the input
        // side i = 65535 gives v = 1, so (1.055 / 1.055)^2.4 = 1.
        if (input)
            mapped = v > 0.03928 ? std::pow((v + 0.055) / 1.055, 2.4) : v / 12.92;
        else
            mapped = v > 0.00304 ? 1.055 * std::pow(v, 1.0 / 2.4) - 0.055 : 12.92 * v;
        // Adding 0.5 and truncating rounds to nearest, and the clamp keeps each entry within
        // 0..65535.
        const double entry = std::trunc(mapped * 65535 + 0.5);
        curve.table[i] = static_cast<uint16_t>(entry > 65535.0 ? 65535.0 : (entry > 0 ? entry : 0.0));
    }
    return curve;
}

// kind must be 17..26: kind 17 picks entry 0, kind 26 picks entry 9, and nothing here checks the
// range.
const BuiltInSpace& spaceOf(int kind)
{
    return kSpaces[kind - kFirstBuiltInKind];
}

} // namespace

int loadBuiltInSide(DeviceSide& side, int kind)
{
    const BuiltInSpace& space = spaceOf(kind);
    const XyzDouble columns[3] = {space.red, space.green, space.blue};
    // Each colorant becomes one column: row 0 holds the X values, row 1 the Y values, row 2 the Z
    // values.
    for (int col = 0; col < 3; ++col) {
        side.matrix[col] = columns[col].X;
        side.matrix[3 + col] = columns[col].Y;
        side.matrix[6 + col] = columns[col].Z;
    }
    side.illuminantCode = space.illuminant;
    setWhite(side, illuminantWhite(space.illuminant));
    setBlack(side, XyzDouble{0, 0, 0});
    side.colourSpace = fourcc("RGB ");
    side.pcs = fourcc("XYZ ");
    side.lutInChannels = 3;
    side.lutOutChannels = 3;
    // A nonzero status from normalising or inverting is returned as is, leaving the curves unset.
    if (const int status = normaliseMatrix(side))
        return status;
    if (!side.input) {
        if (const int status = invertMatrix(side))
            return status;
    }
    // One curve is built and copied to green and blue.
    side.red = kind == kSrgbKind ? srgbCurve(side.input) : gammaCurve(space.gamma, side.input);
    side.green = side.red;
    side.blue = side.red;
    return kOk;
}

int writeBuiltInProfile(int kind, const ProfileDescriptor* descriptor, std::vector<uint8_t>& bytes)
{
    if (descriptor != nullptr && (descriptor->description == nullptr || descriptor->copyright == nullptr))
        return 1;
    const BuiltInSpace& space = spaceOf(kind);
    const IccHeaderTemplate header{fourcc("mntr"), fourcc("MSFT"), descriptor ? descriptor->model : 0, fourcc("RGB "),
                                   fourcc("XYZ ")};
    const uint16_t gamma = VICCDoubleToFixed16(space.gamma, VICC_SF16);
    const XyzDouble white = illuminantWhite(space.illuminant);
    int status = VICCCreate(nullptr, &header);
    // Keeps only the first failure; later calls still run, but their results are ignored.
    const auto step = [&status](int result) {
        if (status == kOk)
            status = result;
    };
    step(VICCSetCopyright(descriptor ? descriptor->copyright : kDefaultCopyright));
    step(VICCSetProfileDescription(descriptor ? descriptor->description : space.name));
    step(VICCSetRedColorant(&space.red));
    step(VICCSetGreenColorant(&space.green));
    step(VICCSetBlueColorant(&space.blue));
    step(VICCSetRedTRC(1, &gamma));
    step(VICCSetGreenTRC(1, &gamma));
    step(VICCSetBlueTRC(1, &gamma));
    step(VICCSetMediaWhitePoint(&white));
    uint32_t size = 0;
    const uint8_t* image = nullptr;
    step(VICCGetIccProfile(&size, &image));
    // The image is copied only when every step succeeded, and a failed allocation becomes
    // kAllocFailed.
    if (status == kOk) {
        try {
            bytes.assign(image, image + size);
        } catch (const std::bad_alloc&) {
            status = kAllocFailed;
        }
    }
    // Runs on every path after VICCCreate, failure included.
    VICCInit(nullptr); // forget the profile under construction without writing it anywhere
    return status;
}

} // namespace tintwork
