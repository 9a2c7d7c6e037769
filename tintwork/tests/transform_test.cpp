// The transform engine end to end: real matrix and LUT profiles, built-in spaces, states,
// status codes and the pixel arithmetic at its edges.
#include "profile_fixture.h"
#include "transform_engine.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace testing_profiles;
namespace fs = std::filesystem;

// Installed profiles used below; each test skips or passes over any that is absent.
const char kArgyllSrgb[] = "/usr/share/color/argyll/ref/sRGB.icm";
const char kArgyllAdobe[] = "/usr/share/color/argyll/ref/ClayRGB1998.icm";
const char kGhostscriptSrgb[] = "/usr/share/color/icc/ghostscript/srgb.icc";
const char kGhostscriptCmyk[] = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
const char kLabSpace[] = "/usr/share/color/icc/LCMSLABI.ICM";

#define REQUIRE_FILE(path)                                                                                             \
    if (!fs::exists(path))                                                                                             \
    GTEST_SKIP() << path << " is not installed"

// Ends the transform before the fixture's own teardown, so a failing test leaves nothing loaded
// for the next one; VCMEnd with nothing loaded still returns 0, as StatesAndPendingSides shows.
class Transform : public CurrentProfileTest {
protected:
    void TearDown() override
    {
        VCMEnd();
        CurrentProfileTest::TearDown();
    }

    // Builds a 16-bit, pre-scaled setup; width is how many pixels one VCMExec call converts, and
    // mode defaults to 2.
    static TransformSetup setup(int inKind, const char* inPath, int outKind, const char* outPath, uint32_t mode = 2,
                                uint32_t width = 1)
    {
        TransformSetup s{};
        s.inputKind = inKind;
        s.outputKind = outKind;
        s.inputPath = inPath;
        s.outputPath = outPath;
        s.mode = mode;
        s.bits = 16;
        s.preScaled = 1;
        s.width = width;
        return s;
    }

    // Runs one pixel through the current transform.
    static std::vector<uint16_t> run(std::vector<uint16_t> in)
    {
        // Allocates four slots beyond outputChannels * width; the resize drops them, so the result
        // holds exactly one row. The caller's input must hold inputChannels * width samples.
        std::vector<uint16_t> out(VCMOutputChannels() * VCMWidth() + 4, 0);
        EXPECT_EQ(VCMExec(in.data(), out.data()), 0);
        out.resize(VCMOutputChannels() * VCMWidth());
        return out;
    }
};

// Eight-bit level distance between two 16-bit values.
int levels(uint16_t a, uint16_t b)
{
    // Compares only the high bytes, so 0x8000 and 0x80FF are 0 levels apart while 0x80FF and
    // 0x8100 are 1.
    return std::abs(int(a >> 8) - int(b >> 8));
}

std::vector<std::array<uint16_t, 3>> rgbGrid()
{
    std::vector<std::array<uint16_t, 3>> grid;
    // Red takes 9 steps (0 to 65528), green 6 (0 to 65535) and blue 5 (0 to 65532), giving 270
    // pixels; only green reaches 65535.
    for (int r = 0; r < 65536; r += 8191)
        for (int g = 0; g < 65536; g += 13107)
            for (int b = 0; b < 65536; b += 16383)
                grid.push_back({uint16_t(r), uint16_t(g), uint16_t(b)});
    return grid;
}

TEST_F(Transform, MatrixProfilesToThemselvesComeBackClose)
{
    const char* const profiles[] = {kArgyllSrgb, kArgyllAdobe, "/usr/share/color/argyll/ref/Rec2020.icm",
                                    "/usr/share/color/argyll/ref/DisplayP3.icm", "/usr/share/color/argyll/ref/ProPhoto.icm",
                                    kGhostscriptSrgb, "/usr/share/color/icc/sRGB.icc",
                                    "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc"};
    const std::vector<std::array<uint16_t, 3>> grid = rgbGrid();
    int tested = 0;
    for (const char* profile : profiles) {
        if (!fs::exists(profile))
            continue;
        SCOPED_TRACE(profile);
        ++tested;
        // Kind 1 takes the profile from the path; using the same profile on both sides makes the
        // round trip an identity within rounding.
        TransformSetup s = setup(1, profile, 1, profile, 2, uint32_t(grid.size()));
        ASSERT_EQ(VCMInit(&s), 0);
        EXPECT_EQ(VCMInputPCS(), sig("XYZ "));
        std::vector<uint16_t> in;
        for (const auto& p : grid)
            in.insert(in.end(), p.begin(), p.end());
        std::vector<uint16_t> out(in.size());
        ASSERT_EQ(VCMExec(in.data(), out.data()), 0);
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_LE(levels(out[i], in[i]), 3) << i << ": " << in[i] << " -> " << out[i];
        // Ended inside the loop, because starting a second transform while one is loaded fails.
        VCMEnd();
    }
    if (tested == 0)
        GTEST_SKIP() << "no matrix profiles installed";
}

TEST_F(Transform, SrgbToABuiltInSpaceAndBack)
{
    REQUIRE_FILE(kGhostscriptSrgb);
    const std::vector<std::array<uint16_t, 3>> grid = rgbGrid();
    std::vector<uint16_t> in;
    for (const auto& p : grid)
        in.insert(in.end(), p.begin(), p.end());
    std::vector<uint16_t> middle(in.size());
    std::vector<uint16_t> back(in.size());
    // Kind 17 needs no path; the round trip goes out to it and back in a second transform.
    TransformSetup there = setup(1, kGhostscriptSrgb, 17, nullptr, 2, uint32_t(grid.size()));
    ASSERT_EQ(VCMInit(&there), 0);
    // A copy is passed so that in stays the reference, since VCMExec can rewrite its input buffer,
    // as the eight-bit test shows.
    std::vector<uint16_t> scratch = in;
    ASSERT_EQ(VCMExec(scratch.data(), middle.data()), 0);
    ASSERT_EQ(VCMEnd(), 0);
    TransformSetup home = setup(17, nullptr, 1, kGhostscriptSrgb, 2, uint32_t(grid.size()));
    ASSERT_EQ(VCMInit(&home), 0);
    ASSERT_EQ(VCMExec(middle.data(), back.data()), 0);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_LE(levels(back[i], in[i]), 4) << i;
}

TEST_F(Transform, CmykPrinterProfileAsOutputThroughItsLut)
{
    REQUIRE_FILE(kGhostscriptCmyk);
    // Three pixels (white, black, red) in, so out holds 3 * 4 = 12 CMYK samples, with pixel p's
    // channel c at 4 * p + c.
    TransformSetup s = setup(24, nullptr, 1, kGhostscriptCmyk, 2, 3);
    ASSERT_EQ(VCMInit(&s), 0);
    EXPECT_EQ(VCMOutputChannels(), 4);
    EXPECT_EQ(VCMOutputPCS(), sig("Lab "));
    const std::vector<uint16_t> out = run({0xFFFF, 0xFFFF, 0xFFFF, 0, 0, 0, 0xFFFF, 0, 0});
    ASSERT_EQ(out.size(), 12u);
    for (int c = 0; c < 4; ++c)
        EXPECT_LT(out[c], 0x1000) << "white needs no ink, channel " << c;
    EXPECT_GT(out[4 + 3], 0xA000) << "black is mostly K";
    EXPECT_GT(out[8 + 1], 0x8000) << "red needs magenta";
    EXPECT_GT(out[8 + 2], 0x8000) << "red needs yellow";
    EXPECT_LT(out[8 + 0], 0x4000) << "red needs little cyan";
}

TEST_F(Transform, CmykPrinterProfileAsInputAndBack)
{
    REQUIRE_FILE(kGhostscriptCmyk);
    // Two CMYK pixels: bare paper, then full K only.
    TransformSetup s = setup(1, kGhostscriptCmyk, 24, nullptr, 2, 2);
    ASSERT_EQ(VCMInit(&s), 0);
    EXPECT_EQ(VCMInputChannels(), 4);
    EXPECT_EQ(VCMInputPCSChannels(), 3);
    const std::vector<uint16_t> out = run({0, 0, 0, 0, 0, 0, 0, 0xFFFF});
    EXPECT_GT(out[0], 0xE000); // paper white, adapted to the sRGB white
    EXPECT_GT(out[1], 0xE000);
    EXPECT_LT(out[3], 0x4000); // black ink alone is a dark grey
    // Sized for the two pixels: 2 * 4 device samples and 2 * 3 PCS samples.
    uint16_t grid[8] = {};
    uint16_t pcs[6] = {};
    EXPECT_EQ(VCMGetInputLut(grid, pcs), 0); // the CLUT alone: white paper in Lab
    EXPECT_GT(pcs[0], 0xF000);
}

TEST_F(Transform, StatesAndPendingSides)
{
    REQUIRE_FILE(kArgyllSrgb);
    // Kind 1 without a path leaves the input side pending until a profile is set from memory.
    TransformSetup s = setup(1, nullptr, 24, nullptr);
    ASSERT_EQ(VCMInit(&s), 0);
    EXPECT_EQ(VCMInputPCS(), VCM_PCS_PENDING);
    EXPECT_EQ(VCMOutputPCS(), sig("XYZ "));
    uint16_t pixel[3] = {1, 2, 3};
    uint16_t out[3];
    // The failed run ends the transform, which is why the output PCS then reads 0.
    EXPECT_EQ(VCMExec(pixel, out), 1); // a pending side cannot run, and the transform ends
    EXPECT_EQ(VCMOutputPCS(), 0u);

    ASSERT_EQ(VCMInit(&s), 0);
    std::ifstream file(kArgyllSrgb, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A profile one byte short is rejected with 1 and ends the transform, so it must be started
    // again before the full bytes are tried.
    EXPECT_EQ(VCMSetInIccProfile(uint32_t(bytes.size() - 1), bytes.data()), 1);
    EXPECT_EQ(VCMInputPCS(), 0u);
    ASSERT_EQ(VCMInit(&s), 0);
    ASSERT_EQ(VCMSetInIccProfile(uint32_t(bytes.size()), bytes.data()), 0);
    EXPECT_EQ(VCMInputPCS(), sig("XYZ "));
    // Offset 52 of an ICC header is the device model field.
    EXPECT_EQ(VCMInputModel(), get32(bytes.data() + 52));
    EXPECT_EQ(VCMExec(pixel, out), 0);

    // A second start while one is loaded fails and ends both.
    EXPECT_EQ(VCMInit(&s), 1);
    EXPECT_EQ(VCMInputPCS(), 0u);
    EXPECT_EQ(VCMEnd(), 0);
    EXPECT_EQ(VCMEnd(), 0);
}

TEST_F(Transform, BitsOutsideOneToSixteenFail)
{
    // Both bit depths pass VCMInit; the range is enforced only when VCMExec runs.
    for (uint8_t bits : {uint8_t(0), uint8_t(17)}) {
        TransformSetup s = setup(24, nullptr, 24, nullptr);
        s.bits = bits;
        ASSERT_EQ(VCMInit(&s), 0);
        uint16_t pixel[3] = {1, 2, 3};
        uint16_t out[3];
        EXPECT_EQ(VCMExec(pixel, out), 1) << int(bits);
        EXPECT_EQ(VCMInputPCS(), 0u);
    }
}

TEST_F(Transform, EightBitSamplesAreScaledBothWays)
{
    // Mode 0, two pixels of 8-bit samples that are not pre-scaled, so the engine scales them
    // itself.
    TransformSetup s = setup(24, nullptr, 24, nullptr, 0, 2);
    s.bits = 8;
    s.preScaled = 0;
    ASSERT_EQ(VCMInit(&s), 0);
    uint16_t in[6] = {0xFF, 0xFF, 0xFF, 0x80, 0x40, 0x00};
    uint16_t out[6] = {};
    ASSERT_EQ(VCMExec(in, out), 0);
    // Input is shifted left 8 in place, so 0xFF becomes 0xFF00 and 0x80 becomes 0x8000.
    EXPECT_EQ(in[0], 0xFF00); // the caller's buffer is shifted in place
    EXPECT_EQ(in[3], 0x8000);
    for (int i = 0; i < 6; ++i)
        EXPECT_LE(out[i], 0xFF) << i;
    EXPECT_NEAR(out[0], 0xFF, 1);
    EXPECT_NEAR(out[3], 0x80, 1);
    EXPECT_NEAR(out[4], 0x40, 1);
}

TEST_F(Transform, KindsAndModesOutsideTheTable)
{
    // Output kind 2 without a path and input kind 16 are refused at VCMInit with 1.
    TransformSetup s = setup(24, nullptr, 2, nullptr);
    EXPECT_EQ(VCMInit(&s), 1);
    s = setup(16, nullptr, 24, nullptr);
    EXPECT_EQ(VCMInit(&s), 1);
    // Mode 3 passes VCMInit but fails once VCMExec runs.
    s = setup(24, nullptr, 24, nullptr, 3);
    ASSERT_EQ(VCMInit(&s), 0);
    uint16_t pixel[3] = {1, 2, 3};
    EXPECT_EQ(VCMExec(pixel, pixel), 1);
    s = setup(1, "/nonexistent/profile.icc", 24, nullptr);
    // A missing file fails at VCMInit with 18 and leaves no input PCS set.
    EXPECT_EQ(VCMInit(&s), 18);
    EXPECT_EQ(VCMInputPCS(), 0u);
}

TEST_F(Transform, IdenticalWhitesGiveIdentityAdaptation)
{
    // Modes 2 and 4 with the same built-in space on both sides: T is the identity, so the
    // general path (mode 4 with a zero black) matches the combined path.
    TransformSetup s = setup(22, nullptr, 22, nullptr, 4, 1);
    // Converting one pixel to the PCS comes before the adaptation matrix is read.
    ASSERT_EQ(VCMInit(&s), 0);
    uint16_t xyz[3] = {0x8000, 0x4000, 0x2000};
    uint16_t pcs[3] = {};
    ASSERT_EQ(VCMDevice2PCS(xyz, pcs), 0);
    const std::array<double, 9>& t = tintwork::currentTransform().adaptation;
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(t[i], i % 4 == 0 ? 1.0 : 0.0, 1e-3) << i; // A is B inverted to 3 places
    const std::vector<uint16_t> out = run({0x8000, 0x4000, 0x2000});
    // 64 of 65536 is a quarter of one eight-bit level.
    EXPECT_NEAR(out[0], 0x8000, 64);
    EXPECT_NEAR(out[1], 0x4000, 64);
    EXPECT_NEAR(out[2], 0x2000, 64);
}

TEST_F(Transform, WhiteShiftModeKeepsNeutralsNeutral)
{
    // Mode 1 with output kind 20; a full white input must stay near full on every channel.
    TransformSetup s = setup(24, nullptr, 20, nullptr, 1, 1);
    ASSERT_EQ(VCMInit(&s), 0);
    const std::vector<uint16_t> white = run({0xFFFF, 0xFFFF, 0xFFFF});
    for (uint16_t v : white)
        EXPECT_GT(v, 0xE000);
}

// A scanner profile whose A2B0 is the identity and whose white has X above 1.0.
Bytes identityLutScanner(double whiteX, double whiteY = 1.0, double whiteZ = 0.8)
{
    // Builds the profile from scratch, then adds colorants, curves, white point and an A2B0 LUT.
    const IccHeaderTemplate tmpl{sig("scnr"), sig("MSFT"), 0, sig("RGB "), sig("XYZ ")};
    EXPECT_EQ(VICCCreate(nullptr, &tmpl), 0);
    // Two-entry tables that map 0 to 0 and 1 to 0xFFFF on each channel, packed one channel after
    // another.
    uint16_t identity[6] = {0, 0xFFFF, 0, 0xFFFF, 0, 0xFFFF};
    std::vector<uint16_t> clut;
    // Corners of a 2x2x2 grid with red varying slowest, each giving back its own coordinates, so
    // interpolation is an identity.
    for (int r = 0; r < 2; ++r)
        for (int g = 0; g < 2; ++g)
            for (int b = 0; b < 2; ++b)
                clut.insert(clut.end(), {uint16_t(r * 0xFFFF), uint16_t(g * 0xFFFF), uint16_t(b * 0xFFFF)});
    const IccLut16 lut{3, 3, 2, 2, 2, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1}, identity, identity, clut.data()};
    const XyzDouble colorant{0.3, 0.3, 0.3};
    const XyzDouble white{whiteX, whiteY, whiteZ};
    // A one-entry curve is read as a u8Fixed8 gamma, so 0x0100 is a gamma of 1.0.
    const uint16_t gamma = 0x0100;
    EXPECT_EQ(VICCSetRedColorant(&colorant), 0);
    EXPECT_EQ(VICCSetGreenColorant(&colorant), 0);
    EXPECT_EQ(VICCSetBlueColorant(&colorant), 0);
    EXPECT_EQ(VICCSetRedTRC(1, &gamma), 0);
    EXPECT_EQ(VICCSetGreenTRC(1, &gamma), 0);
    EXPECT_EQ(VICCSetBlueTRC(1, &gamma), 0);
    EXPECT_EQ(VICCSetMediaWhitePoint(&white), 0);
    EXPECT_EQ(VICCSetAToB0(&lut), 0);
    uint32_t size = 0;
    const uint8_t* data = nullptr;
    EXPECT_EQ(VICCGetIccProfile(&size, &data), 0);
    // Copied before VICCEnd, so the result does not rely on the library's buffer after the profile
    // is ended.
    Bytes bytes(data, data + size);
    VICCEnd();
    return bytes;
}

TEST_F(Transform, LutSideWhiteScalingSaturatesInsteadOfWrapping)
{
    // A white X of 1.5 scales full red past 0xFFFF; the result must clamp there rather than wrap
    // to a small value.
    const Bytes scanner = identityLutScanner(1.5);
    TransformSetup s = setup(1, nullptr, 24, nullptr, 0, 1);
    ASSERT_EQ(VCMInit(&s), 0);
    ASSERT_EQ(VCMSetInIccProfile(uint32_t(scanner.size()), scanner.data()), 0);
    uint16_t in[3] = {0xFFFF, 0x8000, 0x4000};
    uint16_t pcs[3] = {};
    ASSERT_EQ(VCMDevice2PCS(in, pcs), 0);
    EXPECT_EQ(pcs[0], 0xFFFF);
    // Y is unscaled because the white's Y is 1.0, so half input stays near 0x8000.
    EXPECT_NEAR(pcs[1], 0x8000, 4); // Y of the white is 1.0
}

TEST_F(Transform, ZeroWhitePointsFailInsteadOfDividing)
{
    // An all-zero white fails with 19 when set as input, and the transform ends.
    const Bytes black = identityLutScanner(0, 0, 0);
    TransformSetup s = setup(1, nullptr, 24, nullptr, 2);
    ASSERT_EQ(VCMInit(&s), 0);
    EXPECT_EQ(VCMSetInIccProfile(uint32_t(black.size()), black.data()), 19);
    EXPECT_EQ(VCMInputPCS(), 0u);
    // As a printer's output LUT, whose white the PCS is divided by.
    Bytes printer = black;
    // Offset 12 is the device class; the tag count sits at 128, and 12-byte tag entries start at
    // 132 with the signature first.
    put32(printer, 12, sig("prtr"));
    for (uint32_t i = 0; i < get32(printer.data() + 128); ++i)
        if (get32(printer.data() + 132 + 12 * i) == sig("A2B0"))
            put32(printer, 132 + 12 * i, sig("B2A0"));
    s = setup(24, nullptr, 1, nullptr, 0);
    ASSERT_EQ(VCMInit(&s), 0);
    EXPECT_EQ(VCMSetOutIccProfile(uint32_t(printer.size()), printer.data()), 19);
}

TEST_F(Transform, ProfilesOutsideTheThreeClassesAreRejected)
{
    Bytes space = identityLutScanner(0.9642);
    // Only the device class changes, and that gives 16; changing the color space at offset 20
    // instead gives 19.
    put32(space, 12, sig("spac"));
    TransformSetup s = setup(1, nullptr, 24, nullptr);
    ASSERT_EQ(VCMInit(&s), 0);
    EXPECT_EQ(VCMSetInIccProfile(uint32_t(space.size()), space.data()), 16);
    Bytes luv = identityLutScanner(0.9642);
    put32(luv, 20, sig("HSV "));
    ASSERT_EQ(VCMInit(&s), 0);
    EXPECT_EQ(VCMSetInIccProfile(uint32_t(luv.size()), luv.data()), 19);
}

TEST_F(Transform, MonitorWithoutColorantsAndPrinterWithoutOutputLut)
{
    REQUIRE_FILE(kLabSpace);
    // This monitor-class profile has no colorant tags, so VCMInit fails with 20.
    TransformSetup s = setup(1, kLabSpace, 24, nullptr); // mntr, no rXYZ
    EXPECT_EQ(VCMInit(&s), 20);
    const Bytes scanner = identityLutScanner(0.9642);
    Bytes printer = scanner;
    put32(printer, 12, sig("prtr")); // its only LUT is A2B0
    s = setup(24, nullptr, 1, nullptr);
    ASSERT_EQ(VCMInit(&s), 0);
    // The only LUT is A2B0, so the printer cannot serve as output (20) but loads as input.
    EXPECT_EQ(VCMSetOutIccProfile(uint32_t(printer.size()), printer.data()), 20);
    s = setup(1, nullptr, 24, nullptr);
    ASSERT_EQ(VCMInit(&s), 0);
    EXPECT_EQ(VCMSetInIccProfile(uint32_t(printer.size()), printer.data()), 0);
}

TEST_F(Transform, CameraProfilesGetTheNearIdentityIdealCurve)
{
    REQUIRE_FILE(kArgyllAdobe);
    std::ifstream file(kArgyllAdobe, std::ios::binary);
    const Bytes plain((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The same profile with a `dcam` technology tag appended.
    ASSERT_EQ(VICCSetIccProfile(uint32_t(plain.size()), plain.data()), 0);
    VICCEnd();
    const IccHeaderTemplate tmpl{sig("mntr"), sig("MSFT"), 0, sig("RGB "), sig("XYZ ")};
    // Builds a gamma-1 monitor profile with a D50 white; the two profiles differ only in the
    // technology tag passed in.
    const auto build = [&](uint32_t technology) {
        VICCInit(nullptr);
        EXPECT_EQ(VICCCreate(nullptr, &tmpl), 0);
        const XyzDouble red{0.6097, 0.3111, 0.0195}, green{0.2053, 0.6257, 0.0609}, blue{0.1492, 0.0632, 0.7446};
        const XyzDouble white{0.9642, 1.0, 0.8249};
        const uint16_t gamma = 0x0100;
        VICCSetRedColorant(&red);
        VICCSetGreenColorant(&green);
        VICCSetBlueColorant(&blue);
        VICCSetRedTRC(1, &gamma);
        VICCSetGreenTRC(1, &gamma);
        VICCSetBlueTRC(1, &gamma);
        VICCSetMediaWhitePoint(&white);
        VICCSetTechnology(technology);
        uint32_t size = 0;
        const uint8_t* data = nullptr;
        EXPECT_EQ(VICCGetIccProfile(&size, &data), 0);
        Bytes bytes(data, data + size);
        VICCEnd();
        return bytes;
    };
    uint16_t y[2] = {};
    const Bytes profiles[2] = {build(sig("CRT ")), build(sig("dcam"))};
    for (int i = 0; i < 2; ++i) {
        TransformSetup s = setup(1, nullptr, 24, nullptr);
        ASSERT_EQ(VCMInit(&s), 0);
        ASSERT_EQ(VCMSetInIccProfile(uint32_t(profiles[i].size()), profiles[i].data()), 0);
        uint16_t grey[3] = {0x8000, 0x8000, 0x8000};
        uint16_t pcs[3] = {};
        ASSERT_EQ(VCMDevice2PCS(grey, pcs), 0);
        y[i] = pcs[1];
        VCMEnd();
    }
    // Entry 8 of the curve is 128 * 257 = 32896 where the plain curve gives 32768.
    EXPECT_NEAR(y[0], 0x4000, 2);
    EXPECT_NEAR(y[1], 32896 / 2, 3);
}

TEST_F(Transform, BuiltInSrgbAsAnIccProfile)
{
    // Kinds 24 to 24 with 8-bit samples and 100 pixels; only the generated output profile is
    // examined here.
    TransformSetup s = setup(24, nullptr, 24, nullptr, 2, 100);
    s.bits = 8;
    ASSERT_EQ(VCMInit(&s), 0);
    uint32_t size = 0;
    void* data = nullptr;
    ASSERT_EQ(VCMGetOutIccProfile(&size, &data, nullptr), 0);
    // 524 bytes with nine tags, in exactly the order listed below.
    ASSERT_EQ(size, 524u);
    const Bytes image(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    const char* order[9] = {"cprt", "desc", "rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC", "wtpt"};
    ASSERT_EQ(get32(image.data() + 128), 9u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(get32(image.data() + 132 + 12 * i), get32(reinterpret_cast<const uint8_t*>(order[i]))) << i;
    ASSERT_EQ(VICCSetIccProfile(size, image.data()), 0);
    const char* text = nullptr;
    ASSERT_EQ(VICCProfileDescription(&text), 0);
    EXPECT_STREQ(text, "sRGB (Velmora Co.,Ltd.)");
    ASSERT_EQ(VICCCopyright(&text), 0);
    EXPECT_EQ(std::string(text).size(), 31u);
    uint32_t count = 0;
    const uint16_t* entries = nullptr;
    ASSERT_EQ(VICCRedTRC(&count, &entries), 0);
    ASSERT_EQ(count, 1u);
    // The red curve is a single u8Fixed8 gamma: 0x0233 is 563 / 256, about 2.2.
    EXPECT_EQ(entries[0], 0x0233);
    XyzDouble white{};
    ASSERT_EQ(VICCMediaWhitePoint(&white), 0);
    EXPECT_NEAR(white.Z, 1.0891, 1e-4);
    VICCEnd();

    // A descriptor replaces the model and both texts; the input side answers too.
    const ProfileDescriptor descriptor{sig("K3  "), "Camera space", "Mine"};
    void* inData = nullptr;
    uint32_t inSize = 0;
    ASSERT_EQ(VCMGetInIccProfile(&inSize, &inData, &descriptor), 0);
    EXPECT_EQ(get32(static_cast<uint8_t*>(inData) + 52), sig("K3  "));
    EXPECT_EQ(VCMInputModel(), sig("K3  "));
    // Asking again returns the same bytes.
    void* again = nullptr;
    ASSERT_EQ(VCMGetOutIccProfile(&size, &again, nullptr), 0);
    // Asking again returns the same pointer, so the image is kept rather than rebuilt on each
    // call.
    EXPECT_EQ(again, data);
}

// Every generated built-in profile is a valid ICC profile for another tool.
TEST_F(Transform, GeneratedProfilesPassAnIccChecker)
{
    if (!fs::exists("/usr/bin/iccdump"))
        GTEST_SKIP() << "argyll's iccdump is not installed";
    const char* dir = std::getenv("TMPDIR");
    // Writes each output kind from 17 to 26 to a temporary file and has iccdump parse it
    // verbosely; a nonzero status from std::system fails that kind.
    for (int kind = 17; kind <= 26; ++kind) {
        TransformSetup s = setup(24, nullptr, kind, nullptr);
        ASSERT_EQ(VCMInit(&s), 0);
        uint32_t size = 0;
        void* data = nullptr;
        ASSERT_EQ(VCMGetOutIccProfile(&size, &data, nullptr), 0);
        // TMPDIR is used when set, otherwise /tmp.
        const std::string path = std::string(dir ? dir : "/tmp") + "/builtin" + std::to_string(kind) + ".icc";
        std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), size);
        VCMEnd();
        const std::string command = "/usr/bin/iccdump -v1 '" + path + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << kind;
        std::remove(path.c_str());
    }
}

std::string writeMeasurementFile(const std::string& name, const std::string& body)
{
    const char* dir = std::getenv("TMPDIR");
    const std::string path = std::string(dir ? dir : "/tmp") + "/" + name;
    std::ofstream(path) << body;
    return path;
}

std::string displayMeasurements(bool complete)
{
    std::string text = "BEGIN_DATA_FORMAT\nClass,Display\nInputChannels,3\nOutputChannels,3\n"
                       "Axis,R,G,B,CIE_X,CIE_Y,CIE_Z\nDimData,2\nWHITE_POINT,95.05,100,108.9\n"
                       "BLACK_POINT,0,0,0\nBEGIN_DATA\n";
    // Eight lines cover the 2x2x2 corners that DimData 2 asks for; five leave the grid short. Bits
    // of i give r, g and b.
    const int lines = complete ? 8 : 5;
    for (int i = 0; i < lines; ++i) {
        const int r = (i >> 2) & 1, g = (i >> 1) & 1, b = i & 1;
        // Corner i = 7 sums to 95.05, 100, 108.9, matching the WHITE_POINT line.
        const double x = 41.24 * r + 35.76 * g + 18.05 * b;
        const double y = 21.26 * r + 71.52 * g + 7.22 * b;
        const double z = 1.93 * r + 11.92 * g + 95.05 * b;
        text += std::to_string(i) + "," + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) + ","
            + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) + "\n";
    }
    return text;
}

TEST_F(Transform, MeasurementDataAsInput)
{
    const std::string path = writeMeasurementFile("display.txt", displayMeasurements(true));
    TransformSetup s = setup(2, path.c_str(), 24, nullptr, 2, 2);
    ASSERT_EQ(VCMInit(&s), 0);
    // Measurement input with kind 2 gives a Lab PCS and three device channels.
    EXPECT_EQ(VCMInputPCS(), sig("Lab "));
    EXPECT_EQ(VCMInputChannels(), 3);
    uint16_t in[6] = {0xFFFF, 0xFFFF, 0xFFFF, 0, 0, 0};
    uint16_t pcs[6] = {};
    ASSERT_EQ(VCMDevice2PCS(in, pcs), 0);
    EXPECT_GT(pcs[0], 0xF000); // the media white in 16-bit Lab
    EXPECT_LT(pcs[1], 0x8000); // a D65 white is bluish against the reference white
    // Index 3 is L of the black pixel, which must be near zero.
    EXPECT_LT(pcs[3], 0x100);
    const std::vector<uint16_t> out = run({0xFFFF, 0xFFFF, 0xFFFF, 0x8000, 0x8000, 0x8000});
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(out[i], 0xF000) << i; // adapted to the sRGB white
    VCMEnd();

    const std::string truncated = writeMeasurementFile("short.txt", displayMeasurements(false));
    s = setup(2, truncated.c_str(), 24, nullptr);
    // Both a short grid and a file with no keywords fail with 19, while a missing file gives 18.
    EXPECT_EQ(VCMInit(&s), 19); // the file ends before all grid points
    const std::string noKeywords = writeMeasurementFile("empty.txt", "nothing here\n");
    s = setup(2, noKeywords.c_str(), 24, nullptr);
    EXPECT_EQ(VCMInit(&s), 19);
    s = setup(2, "/nonexistent/data.txt", 24, nullptr);
    EXPECT_EQ(VCMInit(&s), 18);
    // The temporary files are deleted only after every check has run.
    for (const std::string& file : {path, truncated, noKeywords})
        std::remove(file.c_str());
}

} // namespace
