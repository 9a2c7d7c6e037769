// Writes the camera profiles into the given folder through the colour library's own profile
// builder: version-2 input profiles (class scnr, RGB to XYZ, technology dcam).
#include "camera_models.h"

#include "tintwork.h"

#include <cstdio>
#include <string>

using namespace cameraprofiles;

namespace {

// Packs four characters with the first in the high byte, so "scnr" puts 's' in bits 24 to 31.
constexpr uint32_t fourcc(const char (&code)[5])
{
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 | uint32_t(uint8_t(code[2])) << 8 |
           uint32_t(uint8_t(code[3]));
}

// Colorants are the matrix columns, in the order red, green, blue.
XyzDouble column(const Mat3& m, int c)
{
    return {m[0][size_t(c)], m[1][size_t(c)], m[2][size_t(c)]};
}

// `step` keeps the first nonzero status. Later setters still run after a failure, but their
// results are ignored, so 0 is returned only if every call succeeded.
int buildProfile(const CameraProfile& profile)
{
    const IccHeaderTemplate header{fourcc("scnr"), 0, profile.model, fourcc("RGB "), fourcc("XYZ ")};
    // These colorants are chosen so that the engine's D50-to-D65 adaptation followed by its sRGB
    // matrix reproduces profile.toLinearSrgb.
    const Mat3 colorants = colorantsFor(profile.toLinearSrgb);
    const XyzDouble white{kD50[0], kD50[1], kD50[2]};
    const XyzDouble red = column(colorants, 0), green = column(colorants, 1), blue = column(colorants, 2);
    int status = VICCCreate(nullptr, &header);
    const auto step = [&status](int result) {
        if (status == 0)
            status = result;
    };
    step(VICCSetCopyright("Copyright Velmora Co.,Ltd. 2026"));
    step(VICCSetProfileDescription(profile.description.c_str()));
    step(VICCSetRedColorant(&red));
    step(VICCSetGreenColorant(&green));
    step(VICCSetBlueColorant(&blue));
    // Each curve's entry count goes with its samples; the camera models use 1024 entries.
    step(VICCSetRedTRC(uint32_t(profile.curves[0].size()), profile.curves[0].data()));
    step(VICCSetGreenTRC(uint32_t(profile.curves[1].size()), profile.curves[1].data()));
    step(VICCSetBlueTRC(uint32_t(profile.curves[2].size()), profile.curves[2].data()));
    step(VICCSetMediaWhitePoint(&white));
    step(VICCSetTechnology(fourcc("dcam")));
    return status;
}

// Builds the profile, fetches its bytes and writes them to folder/fileName. The write fails on a
// failed fopen, a short fwrite or a failed fclose. VICCEnd runs on every path once building has
// begun, and the bytes are written before it is called.
bool writeProfile(const CameraProfile& profile, const std::string& folder)
{
    uint32_t size = 0;
    const uint8_t* bytes = nullptr;
    int status = buildProfile(profile);
    if (status == 0)
        status = VICCGetIccProfile(&size, &bytes);
    bool written = false;
    if (status == 0) {
        const std::string path = folder + "/" + profile.fileName;
        if (FILE* file = std::fopen(path.c_str(), "wb")) {
            written = std::fwrite(bytes, 1, size, file) == size;
            // fclose runs even after a short write, so the file is always closed.
            written = std::fclose(file) == 0 && written;
        }
        if (!written)
            std::fprintf(stderr, "camera-profiles: cannot write %s\n", path.c_str());
    } else {
        std::fprintf(stderr, "camera-profiles: building %s failed with %d\n", profile.fileName.c_str(), status);
    }
    VICCEnd();
    return written;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: camera-profiles <output folder>\n");
        return 2;
    }
    // Stops at the first failed profile; files already written stay in the folder.
    for (const CameraProfile& profile : cameraProfiles()) {
        if (!writeProfile(profile, argv[1]))
            return 1;
    }
    return 0;
}
