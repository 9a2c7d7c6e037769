#include "camera_models.h"

namespace cameraprofiles {

namespace {

constexpr int kCurveEntries = 1024;

constexpr uint32_t fourcc(const char (&code)[5])
{
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 | uint32_t(uint8_t(code[2])) << 8 |
           uint32_t(uint8_t(code[3]));
}

// Developed raw RGB of the grey patches (16-bit result, neutral saturation and contrast) against
// their linear chart values, per channel, as camera-profiles-fit measured them.
const std::array<std::vector<std::array<double, 2>>, 3> kRawGreyKnots = {{
    {{0.82741, 0.89627}, {0.53297, 0.57758}, {0.32471, 0.35153}, {0.17920, 0.19462}, {0.08374, 0.09084}, {0.03149, 0.03434}},
    {{0.82814, 0.89627}, {0.53346, 0.57758}, {0.32471, 0.35153}, {0.17969, 0.19462}, {0.08374, 0.09084}, {0.03149, 0.03434}},
    {{0.82057, 0.89627}, {0.53346, 0.57758}, {0.32471, 0.35153}, {0.17652, 0.19462}, {0.08374, 0.09084}, {0.03149, 0.03434}},
}};

// Linearised raw RGB to linear sRGB, fitted over all patches with greys kept grey.
constexpr Mat3 kRawToLinearSrgb = {{
    {0.997751, 0.000701, 0.001548},
    {0.001820, 0.997938, 0.000242},
    {0.000805, 0.002236, 0.996959},
}};

constexpr Mat3 kIdentity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

CameraProfile rawProfile(const std::string& fileName, const std::string& camera, uint32_t model)
{
    CameraProfile profile{fileName, camera + " raw (Velmora Co.,Ltd.)", model, {}, kRawToLinearSrgb};
    for (size_t c = 0; c < 3; ++c)
        profile.curves[c] = curveThrough(kRawGreyKnots[c], kCurveEntries);
    return profile;
}

// The cameras write their JPEG files in an sRGB encoding.
CameraProfile jpegProfile(const std::string& fileName, const std::string& camera, uint32_t model)
{
    const std::vector<uint16_t> curve = srgbCurve(kCurveEntries);
    return CameraProfile{fileName, camera + " JPEG (Velmora Co.,Ltd.)", model, {curve, curve, curve}, kIdentity};
}

} // namespace

std::vector<CameraProfile> cameraProfiles()
{
    // The synthetic K2 and K3 share their sensor and development, hence their raw profiles.
    return {
        rawProfile("VLMLumK3r.icc", "Lumeta K3", fourcc("LK3R")),
        jpegProfile("VLMLumK3j.icc", "Lumeta K3", fourcc("LK3J")),
        rawProfile("VLMLumK2r.icc", "Lumeta K2", fourcc("LK2R")),
        jpegProfile("VLMLumK2j.icc", "Lumeta K2", fourcc("LK2J")),
        jpegProfile("VLMLumK1j.icc", "Lumeta K1", fourcc("LK1J")),
    };
}

} // namespace cameraprofiles
