// Profiles shipped by Debian packages (icc-profiles-free, colord-data, argyll-ref,
// ghostscript). A test skips when its package is not installed.
#include "profile_fixture.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace testing_profiles;
namespace fs = std::filesystem;

// Folders are searched in this order, but the list that installedProfiles returns is sorted
// afterwards, so the order here does not decide the test order.
const char* const kProfileFolders[] = {"/usr/share/color/icc", "/usr/share/color/icc/colord",
                                       "/usr/share/color/icc/ghostscript", "/usr/share/color/argyll/ref"};
const char kGhostscriptCmyk[] = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
const char kArgyllSrgb[] = "/usr/share/color/argyll/ref/sRGB.icm";
const char kColordSrgb[] = "/usr/share/color/icc/colord/sRGB.icc";

// Gives an empty Bytes when the file cannot be opened, because the stream iterator starts at end;
// the extra parentheses keep the first argument from being parsed as a function declaration.
Bytes readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Gathers every regular file with an .icc or .icm extension from the folders above, in sorted
// order, so each run visits profiles in the same sequence.
std::vector<std::string> installedProfiles()
{
    std::vector<std::string> paths;
    for (const char* folder : kProfileFolders) {
        // The error_code overload keeps a missing folder from throwing: the iterator comes back
        // equal to end and that folder simply adds nothing.
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
            std::string ext = entry.path().extension().string();
            // Lower-casing the extension lets upper-case names such as LCMSLABI.ICM count
            // alongside lower-case ones.
            std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
            if (entry.is_regular_file() && (ext == ".icc" || ext == ".icm"))
                paths.push_back(entry.path().string());
        }
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// GTEST_SKIP returns from the test body, so nothing after the macro runs when the file is absent.
#define REQUIRE_FILE(path)                                                                                             \
    if (!fs::exists(path))                                                                                             \
    GTEST_SKIP() << path << " is not installed"

using RealProfiles = CurrentProfileTest;

// Raw words are s15Fixed16 values: the int32_t cast makes words with the top bit set negative, and
// 0x10000 becomes 1.0. Dividing by 65536 is exact in a double, so exact equality can be expected.
void expectXyz(int (*getter)(XyzDouble*), uint32_t x, uint32_t y, uint32_t z)
{
    XyzDouble xyz{};
    // ASSERT_EQ only leaves this helper, so the calling test keeps running after a getter failure.
    ASSERT_EQ(getter(&xyz), 0);
    EXPECT_EQ(xyz.X, int32_t(x) / 65536.0);
    EXPECT_EQ(xyz.Y, int32_t(y) / 65536.0);
    EXPECT_EQ(xyz.Z, int32_t(z) / 65536.0);
}

TEST_F(RealProfiles, GhostscriptCmykPrinterWithSixteenAndEightBitLuts)
{
    REQUIRE_FILE(kGhostscriptCmyk);
    ASSERT_EQ(VICCInit(kGhostscriptCmyk), 0);
    IccHeaderInfo info{};
    ASSERT_EQ(VICCGetHeader(&info), 0);
    EXPECT_EQ(info.deviceClass, sig("prtr"));
    EXPECT_EQ(info.colorSpace, sig("CMYK"));
    EXPECT_EQ(info.pcs, sig("Lab "));
    // The header's size field must agree with the byte count of the file on disk.
    EXPECT_EQ(info.size, fs::file_size(kGhostscriptCmyk));
    const char* text = nullptr;
    ASSERT_EQ(VICCProfileDescription(&text), 0);
    EXPECT_STREQ(text, "Artifex CMYK SWOP Profile");
    ASSERT_EQ(VICCCopyright(&text), 0);
    EXPECT_STREQ(text, "Copyright Artifex Software 2011");
    expectXyz(VICCMediaWhitePoint, 0xB55A, 0xBC67, 0x9230);

    // All three A-to-B getters are expected to report the same 4-in, 3-out layout with a 9-point
    // grid.
    int (*const toPcs[3])(IccLut16*) = {VICCAToB0, VICCAToB1, VICCAToB2};
    for (auto getter : toPcs) {
        IccLut16 lut{};
        ASSERT_EQ(getter(&lut), 0);
        EXPECT_EQ(lut.inputChannels, 4);
        EXPECT_EQ(lut.outputChannels, 3);
        EXPECT_EQ(lut.gridPoints, 9);
        EXPECT_EQ(lut.inputEntries, 256);
        EXPECT_EQ(lut.outputEntries, 2);
        EXPECT_EQ(lut.matrix[0], 0x10000);
        EXPECT_EQ(lut.inputTables[1], 548);
        EXPECT_EQ(lut.inputTables[3], 1498);
        // The output tables must start right after the CLUT: 9^4 grid points times 3 outputs is
        // 19683 entries.
        EXPECT_EQ(lut.clut + 9 * 9 * 9 * 9 * 3, lut.outputTables);
    }
    int (*const toDevice[3])(IccLut16*) = {VICCBToA0, VICCBToA1, VICCBToA2};
    for (auto getter : toDevice) {
        IccLut16 lut{};
        ASSERT_EQ(getter(&lut), 0);
        EXPECT_EQ(lut.inputChannels, 3);
        EXPECT_EQ(lut.outputChannels, 4);
        EXPECT_EQ(lut.gridPoints, 33);
        EXPECT_EQ(lut.inputEntries, 256);
        EXPECT_EQ(lut.outputEntries, 256);
        // Entry 3 of the first input table, widened from a byte by shifting left 8, reads 3 << 8.
        EXPECT_EQ(lut.inputTables[3], 0x0300);
        // CLUT bytes are expected widened by a plain shift, so byte 218 reads as 55808 rather than
        // 218 * 257.
        const uint16_t firstPoints[8] = {218 << 8, 203 << 8, 9 << 8, 27 << 8, 232 << 8, 205 << 8, 14 << 8, 58 << 8};
        EXPECT_EQ(std::vector<uint16_t>(lut.clut, lut.clut + 8), std::vector<uint16_t>(firstPoints, firstPoints + 8));
        // 33^3 points times 4 outputs puts the output tables 143748 entries after the CLUT start.
        EXPECT_EQ(lut.clut + 33 * 33 * 33 * 4, lut.outputTables);
    }
    IccLut16 lut{};
    // This profile is expected to answer 20 for both the gamut and the red TRC getters.
    EXPECT_EQ(VICCGamut(&lut), 20);
    uint32_t count = 0;
    const uint16_t* entries = nullptr;
    EXPECT_EQ(VICCRedTRC(&count, &entries), 20);
    EXPECT_EQ(VICCEnd(), 0);
}

TEST_F(RealProfiles, ArgyllSrgbMatrixProfile)
{
    REQUIRE_FILE(kArgyllSrgb);
    // Reads the file itself and hands the bytes to loadBytes instead of passing a path.
    const Bytes bytes = readAll(kArgyllSrgb);
    ASSERT_EQ(loadBytes(bytes), 0);
    uint32_t value = 0;
    ASSERT_EQ(VICCDeviceClass(&value), 0);
    EXPECT_EQ(value, sig("mntr"));
    ASSERT_EQ(VICCTechnology(&value), 0);
    EXPECT_EQ(value, sig("CRT "));
    expectXyz(VICCMediaWhitePoint, 0xF351, 0x10000, 0x116CC);
    expectXyz(VICCMediaBlackPoint, 0, 0, 0);
    expectXyz(VICCRedColorant, 0x6FA0, 0x38F5, 0x390);
    expectXyz(VICCGreenColorant, 0x6297, 0xB787, 0x18D9);
    expectXyz(VICCBlueColorant, 0x249F, 0xF84, 0xB6C4);
    int (*const curves[3])(uint32_t*, const uint16_t**) = {VICCRedTRC, VICCGreenTRC, VICCBlueTRC};
    for (auto getter : curves) {
        uint32_t count = 0;
        const uint16_t* entries = nullptr;
        ASSERT_EQ(getter(&count, &entries), 0);
        // Each curve has 1024 entries and ends exactly at 65535.
        ASSERT_EQ(count, 1024u);
        EXPECT_EQ(entries[1], 5);
        EXPECT_EQ(entries[1022], 65389);
        EXPECT_EQ(entries[1023], 65535);
    }
    const char* text = nullptr;
    ASSERT_EQ(VICCProfileDescription(&text), 0);
    EXPECT_STREQ(text, "sRGB IEC61966-2.1 (Equivalent to www.srgb.com 1998 HP profile)");
    uint32_t count = 0;
    const uint16_t* entries = nullptr;
    // The ideal-curve getter answers 20 for this CRT-technology profile.
    EXPECT_EQ(VICCIdealTRC(&count, &entries), 20);
}

// Version-4 profiles load; their parametric curves and multi-language texts are refused
// rather than misread.
TEST_F(RealProfiles, VersionFourProfileLoadsButRefusesParametricCurves)
{
    REQUIRE_FILE(kColordSrgb);
    ASSERT_EQ(VICCInit(kColordSrgb), 0);
    // The ICC version word holds the major version in its top byte and the minor in the next
    // nibble, so 0x04400000 is 4.4.
    EXPECT_EQ(VICCVersion(), 0x04400000u);
    expectXyz(VICCRedColorant, 0x6F94, 0x38EE, 0x390);
    expectXyz(VICCMediaWhitePoint, 0xF6D6, 0x10000, 0xD32D);
    uint32_t count = 0;
    const uint16_t* entries = nullptr;
    // The parametric red curve is refused with 16, and after that no profile remains loaded.
    EXPECT_EQ(VICCRedTRC(&count, &entries), 16);
    EXPECT_FALSE(holdsProfile());
}

// Parallel vectors: entry i of each holds the status and the text summary from getter i.
struct Answers {
    std::vector<int> statuses;
    std::vector<std::string> values;
};

// Calls every getter on a freshly loaded profile (a refused tag resets the profile, so each
// getter gets its own load) and records what each one answered.
Answers askEveryGetter(const std::function<int()>& load)
{
    // A curve is summarised as "count:first+last"; an empty curve gives "count:" with nothing
    // after the colon. The uint16_t sum is done in int, so it cannot wrap.
    const auto curve = [](int (*get)(uint32_t*, const uint16_t**)) {
        return [get](std::string& out) {
            uint32_t count = 0;
            const uint16_t* entries = nullptr;
            const int status = get(&count, &entries);
            if (status == 0)
                out = std::to_string(count) + ":" + (count ? std::to_string(entries[0] + entries[count - 1]) : "");
            return status;
        };
    };
    const auto xyz = [](int (*get)(XyzDouble*)) {
        return [get](std::string& out) {
            XyzDouble v{};
            const int status = get(&v);
            if (status == 0)
                out = std::to_string(v.X) + "," + std::to_string(v.Y) + "," + std::to_string(v.Z);
            return status;
        };
    };
    const auto text = [](int (*get)(const char**)) {
        return [get](std::string& out) {
            const char* t = nullptr;
            const int status = get(&t);
            if (status == 0)
                out = t;
            return status;
        };
    };
    // A LUT is summarised by its channel counts and grid size, its last CLUT value and its last
    // output-table entry.
    const auto lut = [](int (*get)(IccLut16*)) {
        return [get](std::string& out) {
            IccLut16 l{};
            const int status = get(&l);
            if (status == 0) {
                // gridPoints^inputChannels grid points, e.g. 9^4 = 6561; times 3 outputs gives
                // 19683, so clut[19682] is read.
                size_t points = 1;
                for (int i = 0; i < l.inputChannels; ++i)
                    points *= l.gridPoints;
                const size_t clutValues = points * l.outputChannels;
                // Output tables lie one channel after another, so the last entry is at
                // outputChannels * outputEntries - 1, e.g. 3 * 2 - 1 = 5.
                out = std::to_string(l.inputChannels) + std::to_string(l.outputChannels) + std::to_string(l.gridPoints)
                    + ":" + std::to_string(l.clut[clutValues - 1])
                    + ":" + std::to_string(l.outputTables[size_t(l.outputChannels) * l.outputEntries - 1]);
            }
            return status;
        };
    };
    const std::vector<std::function<int(std::string&)>> getters = {
        curve(VICCRedTRC), curve(VICCGreenTRC), curve(VICCBlueTRC), curve(VICCIdealTRC),
        xyz(VICCRedColorant), xyz(VICCGreenColorant), xyz(VICCBlueColorant), xyz(VICCMediaWhitePoint),
        xyz(VICCMediaBlackPoint), text(VICCCopyright), text(VICCProfileDescription),
        [](std::string& out) {
            // Unlike the helpers above, the three header lambdas record a value even on failure,
            // so a failing call still adds its zeroed value to the comparison.
            uint32_t t = 0;
            const int status = VICCTechnology(&t);
            out = std::to_string(t);
            return status;
        },
        [](std::string& out) {
            uint32_t c = 0;
            const int status = VICCDeviceClass(&c);
            out = std::to_string(c);
            return status;
        },
        [](std::string& out) {
            IccHeaderInfo info{};
            const int status = VICCGetHeader(&info);
            out = std::to_string(info.size) + "/" + std::to_string(info.version);
            return status;
        },
        lut(VICCAToB0), lut(VICCAToB1), lut(VICCAToB2), lut(VICCBToA0), lut(VICCBToA1), lut(VICCBToA2), lut(VICCGamut),
    };
    Answers answers;
    for (const auto& getter : getters) {
        // Reloads before every getter, so each answer comes from a fresh profile and never from
        // one a previous refusal reset.
        EXPECT_EQ(load(), 0);
        std::string value;
        answers.statuses.push_back(getter(value));
        answers.values.push_back(value);
    }
    return answers;
}

TEST_F(RealProfiles, EveryInstalledProfileAnswersEveryGetter)
{
    const std::vector<std::string> paths = installedProfiles();
    if (paths.empty())
        GTEST_SKIP() << "no profiles installed";
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const Bytes bytes = readAll(path);
        // Loads from the path once, just to read the version and size that the checks below use.
        ASSERT_EQ(VICCInit(path.c_str()), 0);
        const uint32_t version = VICCVersion();
        EXPECT_EQ(VICCProfileSize(), bytes.size());
        // Each getter's fresh load goes through memory, from bytes read once outside the loop.
        const Answers answers = askEveryGetter([&] { return VICCSetIccProfile(uint32_t(bytes.size()), bytes.data()); });
        for (size_t i = 0; i < answers.statuses.size(); ++i) {
            const int status = answers.statuses[i];
            // Only 0, 16 and 20 are accepted; any other status means a getter misread this
            // profile.
            EXPECT_TRUE(status == 0 || status == 16 || status == 20) << "getter " << i << ": " << status;
            // Everything a version-2 profile holds is readable.
            if (version < 0x04000000) {
                // A version word below 0x04000000 has a major version under 4.
                EXPECT_NE(status, 16) << "getter " << i;
            }
        }
        // Loading from the file gives the same answers as loading from memory.
        const Answers fromFile = askEveryGetter([&] { return VICCInit(path.c_str()); });
        // Both statuses and values must match, so a path load that differs from a memory load in
        // even one value fails the test.
        EXPECT_EQ(fromFile.statuses, answers.statuses);
        EXPECT_EQ(fromFile.values, answers.values);
    }
}

} // namespace
