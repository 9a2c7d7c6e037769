/*
 * Exercises DSCColorMatchingExec and the profile export calls on fixture images. It covers
 * built-in colour-space kinds, profile files installed on the system and a profile held in memory.
 * Most tests check that a refused request leaves every pixel as it was, and that VCMInputPCS reads
 * 0 afterwards. Tests that need a system profile file skip when it cannot be opened.
 */
#include "../src/engine_codes.h"
#include "pixel_image_fixture.h"
#include "rawforge.h"
#include "tintwork.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using fixtures::PixelImage;
using fixtures::sampleIndex;

namespace {

const char* const kMonitorProfile = "/usr/share/color/icc/sRGB.icc";            // icc-profiles-free
const char* const kGreyMonitorProfile = "/usr/share/color/icc/Gray.icc";        // icc-profiles-free
const char* const kPrinterProfile = "/usr/share/color/icc/ghostscript/ps_cmyk.icc"; // libgs-common

// Built-in kinds. Kind 1 goes with a profile path or profile data in the request, as the tests
// below use it.
constexpr int32_t kSrgb = 24;
constexpr int32_t kAdobeRgb = 17;
constexpr int32_t kWideGamut = 25;

DSCCMParam builtInRequest(int32_t inputKind, int32_t outputKind)
{
    // Value-initialised, so every profile path and the profile data pointer start null.
    DSCCMParam request{};
    request.inputKind = inputKind;
    request.outputKind = outputKind;
    return request;
}

std::vector<uint8_t> readFile(const char* path)
{
    // A file that cannot be opened gives an empty vector, because the stream iterator starts at
    // its end.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A gradient over every channel, so that colour changes show.
void fillGradient(PixelImage& image)
{
    // Depth code 0 holds 8-bit samples and every other code holds 16-bit ones.
    const int32_t top = image.record.depthCode == 0 ? 255 : 65535;
    for (int row = 0; row < image.record.height; ++row)
        for (int column = 0; column < image.record.width; ++column)
            for (int channel = 0; channel < 3; ++channel) {
                // For example, row 2, column 3, channel 1 gives (74 + 33 + 80) % 256 = 187, stored
                // as 187 in 8-bit images and as 187 << 8 = 47872 in 16-bit ones.
                const int32_t value = (row * 37 + column * 11 + channel * 80) % 256;
                image.set(row, column, sampleIndex(image.record.layout, channel),
                          top == 255 ? value : value << 8);
            }
}

// GTEST_SKIP returns from the test body, so the lines after the macro run only when the file
// opens.
#define SKIP_WITHOUT(path)                                                                   \
    if (!std::ifstream(path))                                                                \
    GTEST_SKIP() << path << " is not installed"

} // namespace

TEST(ColourMatchCodes, EngineCodesFoldIntoLibraryCodes)
{
    // Pairs of engine code and expected library code. Only 2 and 3 change (to 3 and to 1); the
    // other listed codes pass through unchanged.
    const int cases[][2] = {{0, 0}, {1, 1}, {2, 3}, {3, 1}, {16, 16}, {18, 18}, {19, 19}, {20, 20}, {42, 42}};
    for (const auto& c : cases)
        EXPECT_EQ(rawforge::mapEngineCode(c[0]), c[1]) << c[0];
}

TEST(ColourMatchExec, SameSpaceOnBothSidesKeepsColoursWithinAFewUnits)
{
    PixelImage image(40, 7, 0, 1);
    fillGradient(image);
    const PixelImage original = image;
    // Same input and output space, so only rounding in the engine's round trip may move a sample,
    // by at most 3.
    ASSERT_EQ(DSCColorMatchingExec(0, &image.record, builtInRequest(kSrgb, kSrgb)), 0);
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 40; ++column)
            for (int index = 0; index < 3; ++index)
                ASSERT_NEAR(image.get(row, column, index), original.get(row, column, index), 3);
    EXPECT_EQ(VCMInputPCS(), 0u); // the engine is ended
}

TEST(ColourMatchExec, LayoutsAndDepthCodesGiveTheSameColours)
{
    // The 16-bit image carries the 8-bit values in its high bytes, so every variant sees the
    // same engine input; 8-bit results are the high bytes of the 16-bit ones.
    PixelImage reference(23, 5, 4, 0);
    fillGradient(reference);
    // The 16-bit, layout 0 reference is converted once; every variant below must reproduce its
    // samples.
    ASSERT_EQ(DSCColorMatchingExec(0, &reference.record, builtInRequest(kAdobeRgb, kWideGamut)), 0);

    struct Variant {
        int depthCode, layout;
    };
    for (const Variant variant : {Variant{0, 0}, Variant{0, 1}, Variant{0, 2}, Variant{4, 1}, Variant{1, 0},
                                  Variant{2, 1}, Variant{3, 0}}) {
        PixelImage image(23, 5, variant.depthCode, variant.layout, variant.depthCode == 0 ? 5 : 4);
        fillGradient(image);
        const std::vector<uint16_t> before = image.storage;
        ASSERT_EQ(DSCColorMatchingExec(0, &image.record, builtInRequest(kAdobeRgb, kWideGamut)), 0);
        // Proves the conversion changed something, so the equality below cannot pass on an
        // untouched image.
        EXPECT_NE(image.storage, before);
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 23; ++column)
                for (int channel = 0; channel < 3; ++channel) {
                    const int32_t expected = reference.get(row, column, channel);
                    const int32_t actual = image.get(row, column, sampleIndex(variant.layout, channel));
                    // For example, a 16-bit reference sample of 0xBB40 requires 0xBB in an 8-bit
                    // variant.
                    ASSERT_EQ(actual, variant.depthCode == 0 ? expected >> 8 : expected)
                        << "depth " << variant.depthCode << " layout " << variant.layout;
                }
        if (variant.layout == 2) { // the leading byte is no sample: it stays 0
            for (int row = 0; row < 5; ++row)
                for (int column = 0; column < 23; ++column)
                    ASSERT_EQ(image.get(row, column, 0), 0);
        }
    }
}

TEST(ColourMatchExec, InMemoryCameraProfileIsHandedToTheEngine)
{
    int32_t size = 0;
    // The size call comes first so the buffer for the data call can be sized exactly.
    ASSERT_EQ(DSCGetProfileSize(kAdobeRgb, nullptr, &size), 0);
    std::vector<uint8_t> profile(static_cast<size_t>(size));
    ASSERT_EQ(DSCGetProfileData(kAdobeRgb, nullptr, profile.data()), 0);

    PixelImage fromMemory(30, 4, 0, 0);
    fillGradient(fromMemory);
    PixelImage fromBuiltIn = fromMemory;
    // Kind 1 with profile data: the engine must take the camera profile from memory instead of a
    // file.
    DSCCMParam request = builtInRequest(1, kSrgb);
    request.profileData = profile.data();
    request.profileSize = size;
    ASSERT_EQ(DSCColorMatchingExec(0, &fromMemory.record, request), 0);
    ASSERT_EQ(DSCColorMatchingExec(0, &fromBuiltIn.record, builtInRequest(kAdobeRgb, kSrgb)), 0);
    // The profile stores its gamma in 8.8 fixed point (2.2 becomes 563/256).
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 30; ++column)
            for (int index = 0; index < 3; ++index)
                ASSERT_NEAR(fromMemory.get(row, column, index), fromBuiltIn.get(row, column, index), 2);

    // A block whose size field disagrees, or no block at all, is refused before any pixel changes.
    const std::vector<uint16_t> before = fromMemory.storage;
    // One byte less than the block's own size field.
    request.profileSize = size - 1;
    // The refusal gives 1, and storage is compared with the copy taken after the successful match.
    EXPECT_EQ(DSCColorMatchingExec(0, &fromMemory.record, request), 1);
    request.profileData = nullptr;
    EXPECT_EQ(DSCColorMatchingExec(0, &fromMemory.record, request), 1);
    EXPECT_EQ(fromMemory.storage, before);
    EXPECT_EQ(VCMInputPCS(), 0u);
}

TEST(ColourMatchExec, MonitorProfileFileAsOutput)
{
    SKIP_WITHOUT(kMonitorProfile);
    PixelImage image(16, 3, 0, 1);
    fillGradient(image);
    const PixelImage original = image;
    // Output kind 1 reads the display profile from the path; the tolerance is 4 here rather than
    // 3.
    DSCCMParam request = builtInRequest(kSrgb, 1);
    request.outputProfilePath = kMonitorProfile;
    ASSERT_EQ(DSCColorMatchingExec(0, &image.record, request), 0);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 16; ++column)
            for (int index = 0; index < 3; ++index)
                ASSERT_NEAR(image.get(row, column, index), original.get(row, column, index), 4);
}

TEST(ColourMatchExec, RefusedRequestsLeaveTheImageAndEndTheEngine)
{
    SKIP_WITHOUT(kPrinterProfile);
    SKIP_WITHOUT(kGreyMonitorProfile);
    PixelImage image(8, 3, 0, 0);
    fillGradient(image);
    const std::vector<uint16_t> before = image.storage;

    struct Case {
        int32_t inputKind, outputKind;
        const char* outputPath;
        int32_t result;
    };
    const Case cases[] = {
        {kSrgb, 1, kPrinterProfile, 21},      // not a display profile
        {kSrgb, 1, "/nonexistent/x.icc", 18}, // cannot be opened
        {kSrgb, 1, nullptr, 17},              // no profile named
        {kSrgb, 1, kGreyMonitorProfile, 20},  // a display profile without colorants
        {5, kSrgb, nullptr, 1},               // unknown kind
        {kSrgb, 2, nullptr, 1},               // measurement data cannot be an output
    };
    for (const Case& c : cases) {
        DSCCMParam request = builtInRequest(c.inputKind, c.outputKind);
        request.outputProfilePath = c.outputPath;
        // Each refusal is checked on the same image, so a partial write in any case would break
        // every later comparison.
        EXPECT_EQ(DSCColorMatchingExec(0, &image.record, request), c.result) << c.inputKind << " " << c.outputKind;
        EXPECT_EQ(image.storage, before);
        EXPECT_EQ(VCMInputPCS(), 0u);
    }
    // A four-channel input would not fit the three samples per pixel of the row buffer.
    DSCCMParam cmykInput = builtInRequest(1, kSrgb);
    cmykInput.inputProfilePath = kPrinterProfile;
    // This failure gives 16, a code different from the refusals of the output side above.
    EXPECT_EQ(DSCColorMatchingExec(0, &image.record, cmykInput), 16);
    EXPECT_EQ(image.storage, before);
    EXPECT_EQ(VCMInputPCS(), 0u);
    EXPECT_EQ(DSCColorMatchingExec(0, nullptr, builtInRequest(kSrgb, kSrgb)), 2);
    DSCImage bad = image.record;
    // Five bytes per row is well below what 8 pixels of three samples need, so the image record
    // itself is refused with 2.
    bad.rowBytes = 5;
    EXPECT_EQ(DSCColorMatchingExec(0, &bad, builtInRequest(kSrgb, kSrgb)), 2);
}

TEST(ProfileExport, BuiltInSrgbIsThe524ByteDisplayProfile)
{
    int32_t size = 0;
    ASSERT_EQ(DSCGetProfileSize(kSrgb, nullptr, &size), 0);
    ASSERT_EQ(size, 524);
    std::vector<uint8_t> profile(524);
    ASSERT_EQ(DSCGetProfileData(kSrgb, nullptr, profile.data()), 0);
    // Bytes 0 to 3 are the big-endian profile size of the ICC header, and they must equal the 524
    // bytes returned.
    EXPECT_EQ((profile[0] << 24) | (profile[1] << 16) | (profile[2] << 8) | profile[3], 524);
    EXPECT_EQ(std::string(profile.begin() + 12, profile.begin() + 24), "mntrRGB XYZ ");
    const std::string text(profile.begin(), profile.end());
    EXPECT_NE(text.find("sRGB (Velmora Co.,Ltd.)"), std::string::npos);
    EXPECT_EQ(VCMInputPCS(), 0u);
}

TEST(ProfileExport, ProfileFileComesBackAsStored)
{
    SKIP_WITHOUT(kMonitorProfile);
    const std::vector<uint8_t> stored = readFile(kMonitorProfile);
    int32_t size = 0;
    // Kind 1 with a path returns that file's bytes unchanged, so size and contents match a plain
    // read.
    ASSERT_EQ(DSCGetProfileSize(1, kMonitorProfile, &size), 0);
    ASSERT_EQ(size, static_cast<int32_t>(stored.size()));
    std::vector<uint8_t> profile(stored.size());
    ASSERT_EQ(DSCGetProfileData(1, kMonitorProfile, profile.data()), 0);
    EXPECT_EQ(profile, stored);
}

TEST(ProfileExport, FailuresAreReportedNotSizes)
{
    // Preset to 77 so the test can see that a failure writes 0 into size.
    int32_t size = 77;
    EXPECT_EQ(DSCGetProfileSize(1, "/nonexistent/x.icc", &size), 18);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(DSCGetProfileSize(3, nullptr, &size), 1);
    // A null output pointer gives 2 for both calls, before any profile is looked at.
    EXPECT_EQ(DSCGetProfileSize(kSrgb, nullptr, nullptr), 2);
    EXPECT_EQ(DSCGetProfileData(kSrgb, nullptr, nullptr), 2);
    EXPECT_EQ(VCMInputPCS(), 0u);
}
