// The camera profiles of build/bin/profiles in use: colour-matched developments of the patch
// scene, and the profiles as other programs see them.
#include "camera_profiles/patch_measure.h"
#include "camera_profiles/profile_math.h"
#include "pixel_image_fixture.h"
#include "session_fixture.h"
#include "tintwork.h"

#include <cstdio>
#include <cstdlib>

using namespace rawtest;
using cameraprofiles::chartColours;
using cameraprofiles::developedPatches;

namespace {

const char* const kMonitorProfile = "/usr/share/color/icc/sRGB.icc"; // icc-profiles-free
const char* const kCameraProfiles[] = {"VLMLumK3r.icc", "VLMLumK3j.icc", "VLMLumK2r.icc", "VLMLumK2j.icc",
                                       "VLMLumK1j.icc"};

// Uses the ORVANE_BIN_DIR environment variable when set; otherwise it falls back to a "bin" folder
// relative to the working directory.
std::string profilePath(const char* name)
{
    const char* bin = std::getenv("ORVANE_BIN_DIR");
    return std::string(bin ? bin : "bin") + "/profiles/" + name;
}

std::string patchFile(const std::string& model)
{
    // A 600 × 400 fixture file; only the EXIF model changes between the tests that use it.
    auto recipe = smallRecipe(600, 400);
    recipe.exif.model = model;
    return writeScratchFile("patches.qnf", qnfBytes(recipe));
}

// Largest difference between the developed patches and the chart, over the colour patches and
// the greys (the first chart colour with a clipped channel excluded: patch 17, red 8).
int worstPatchError(const std::vector<cameraprofiles::Rgb>& developed)
{
    // A size mismatch is recorded but the loop still runs over what was developed.
    EXPECT_EQ(developed.size(), size_t(cameraprofiles::kPatchCount));
    int worst = 0;
    for (size_t patch = 0; patch < developed.size(); ++patch) {
        for (size_t c = 0; c < 3; ++c) {
            if (patch == 17 && c == 0)
                continue;
            // Rounded absolute difference. For example, 120.6 against 118 counts as 3.
            worst = std::max(worst, int(std::lround(std::fabs(developed[patch][c] - chartColours()[patch][c]))));
        }
    }
    return worst;
}

class CameraProfileTest : public SessionTest {};

} // namespace

TEST_F(CameraProfileTest, RawProfileDevelopsThePatchesToTheirChartColours)
{
    const std::string camera = profilePath("VLMLumK3r.icc");
    DSCCMParam request{};
    request.inputKind = 1;
    request.inputProfilePath = camera.c_str();
    request.outputKind = 24;
    // The third argument turns colour matching on, so the patches pass through the raw camera
    // profile into the sRGB kind.
    const auto matched = developedPatches(patchFile("Lumeta K3"), true, request);
    EXPECT_LE(worstPatchError(matched), 3);
    // Without matching the developed raw RGB is far from the chart.
    EXPECT_GT(worstPatchError(developedPatches(patchFile("Lumeta K3"), false, request)), 40);
}

TEST_F(CameraProfileTest, RawProfileToARealMonitorProfile)
{
    if (!std::ifstream(kMonitorProfile))
        GTEST_SKIP() << kMonitorProfile << " is not installed";
    const std::string camera = profilePath("VLMLumK2r.icc");
    DSCCMParam request{};
    request.inputKind = 1;
    request.inputProfilePath = camera.c_str();
    // Output kind 1 takes its profile from the path, here an installed sRGB display profile.
    request.outputKind = 1;
    request.outputProfilePath = kMonitorProfile;
    const auto matched = developedPatches(patchFile("Lumeta K2"), true, request);
    // A display profile of the sRGB space from another maker.
    EXPECT_LE(worstPatchError(matched), 3);
}

TEST_F(CameraProfileTest, ProfilesAreVersionTwoCameraInputProfiles)
{
    for (const char* name : kCameraProfiles) {
        const std::string path = profilePath(name);
        ASSERT_EQ(VICCInit(path.c_str()), 0) << name;
        IccHeaderInfo header{};
        uint32_t technology = 0;
        EXPECT_EQ(VICCGetHeader(&header), 0);
        EXPECT_EQ(VICCTechnology(&technology), 0);
        // Ended before the checks, so a failing expectation cannot leave the profile open for the
        // next name.
        VICCEnd();
        // The top byte of the header's version field is the major version.
        EXPECT_EQ(header.version >> 24, 2u) << name;
        EXPECT_EQ(header.deviceClass, 0x73636E72u) << name; // scnr
        EXPECT_EQ(header.colorSpace, 0x52474220u) << name;  // RGB
        EXPECT_EQ(header.pcs, 0x58595A20u) << name;         // XYZ
        EXPECT_EQ(technology, 0x6463616Du) << name;         // dcam
    }
}

TEST_F(CameraProfileTest, JpegProfilesDescribeAnSrgbEncoding)
{
    for (const char* name : {"VLMLumK3j.icc", "VLMLumK2j.icc", "VLMLumK1j.icc"}) {
        const std::string path = profilePath(name);
        // One row of 24 pixels holding the chart colours as 8-bit samples in layout 1.
        fixtures::PixelImage image(24, 1, 0, 1);
        for (int patch = 0; patch < 24; ++patch)
            for (int c = 0; c < 3; ++c)
                image.set(0, patch, fixtures::sampleIndex(1, c), chartColours()[size_t(patch)][size_t(c)]);
        const fixtures::PixelImage original = image;
        DSCCMParam request{};
        request.inputKind = 1;
        request.inputProfilePath = path.c_str();
        request.outputKind = 24;
        // A JPEG profile into the sRGB kind must leave chart colours within 3 units.
        ASSERT_EQ(DSCColorMatchingExec(0, &image.record, request), 0) << name;
        for (int patch = 0; patch < 24; ++patch)
            for (int index = 0; index < 3; ++index)
                EXPECT_NEAR(image.get(0, patch, index), original.get(0, patch, index), 3) << name << " " << patch;
    }
}

TEST(ProfileExportTools, SrgbProfileIsReadByOtherPrograms)
{
    if (std::system("exiftool -ver > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "exiftool is not installed";
    int32_t size = 0;
    ASSERT_EQ(DSCGetProfileSize(24, nullptr, &size), 0);
    ASSERT_EQ(size, 524);
    std::vector<uint8_t> profile(524);
    ASSERT_EQ(DSCGetProfileData(24, nullptr, profile.data()), 0);
    const std::string path = writeScratchFile("srgb-export.icc", profile);
    // The three -s flags make exiftool print bare values, one per line, in the order of the tags
    // asked for; the path is quoted for the shell.
    const std::string command = "exiftool -s -s -s -ProfileClass -ProfileDescription -ColorSpaceData '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    // Reads until end of output, so every printed line is collected before the pipe is closed.
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    pclose(pipe);
    EXPECT_EQ(output, "Display Device Profile\nsRGB (Velmora Co.,Ltd.)\nRGB\n");
}
