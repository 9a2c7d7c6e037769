/*
 * Checks how the develop stage turns a camera parameter block into tables and per-development
 * settings. Each test builds parameter bytes with the fixture helper and reads them into
 * CameraTables. It then passes the tables, together with DevelopSettings read from the same or
 * other bytes, to ToneSettings::build or whiteBalanceGains and compares the entries chosen. build
 * takes the tables by non-const reference. One test shows that the contrast step 127 leaves
 * kStandard in those tables for later builds, until fromParam makes new tables.
 */
#include "../src/develop.h"
#include "develop_fixtures.h"
#include "../src/develop_tone_curve.h"

#include <gtest/gtest.h>

namespace rawforge {
namespace {

using fixtures::paramBytes;

// The matrix a build with contrast step 127 is expected to put in place of the camera matrix; the
// values are only compared, never derived here.
constexpr std::array<std::int16_t, 9> kStandard = {76, -43, 128, 150, -85, -107, 29, 128, -21};

TEST(DevelopTables, CameraTablesTakePresetsAndBuildTheMatrixFromTheSources)
{
    // All five steps are zero here; preset index 0 is not checked below.
    const auto p = paramBytes(0, 0, 0, 0, 0);
    const CameraTables t = CameraTables::fromParam(p.data());
    // Daylight, Cloudy, Tungsten, Fluorescent.
    EXPECT_EQ(t.presetRed[1], 480);
    EXPECT_EQ(t.presetBlue[1], 420);
    EXPECT_EQ(t.presetRed[2], 520);
    EXPECT_EQ(t.presetBlue[2], 390);
    EXPECT_EQ(t.presetRed[3], 300);
    EXPECT_EQ(t.presetBlue[3], 700);
    EXPECT_EQ(t.presetRed[4], 430);
    EXPECT_EQ(t.presetBlue[4], 560);
    // Entries 3 to 5 are written as sums, so each expected value is the total of two sources, e.g.
    // 100 + 45 = 145 and -88 - 40 = -128.
    const std::array<std::int16_t, 9> expected = {80, -45, 134, 100 + 45, -88 - 40, 60 - 48, 31, 131, -22};
    EXPECT_EQ(t.matrix, expected);
}

// One row of the parameterised table: the saturation, contrast and sharpness steps, colour mode
// and preview flag, then the sharpen amount, saturation percent and tone-curve index the build
// should pick.
struct ToneCase {
    int saturation, contrast, sharpness, mode;
    bool preview;
    int amount, saturationPercent, toneIndex;
};

class ToneSettingsTable : public testing::TestWithParam<ToneCase> {};

TEST_P(ToneSettingsTable, PicksTheTableEntries)
{
    const ToneCase c = GetParam();
    // The fourth step stays 0 in every case.
    const auto p = paramBytes(c.saturation, c.contrast, c.sharpness, 0, c.mode);
    CameraTables tables = CameraTables::fromParam(p.data());
    // ISO 100 is fixed so only the steps, mode and preview flag vary between rows.
    const ToneSettings t = ToneSettings::build(tables, DevelopSettings::fromParam(p.data()), 100, c.preview);
    EXPECT_EQ(t.sharpenAmount, c.amount);
    EXPECT_EQ(t.saturation, c.saturationPercent);
    EXPECT_EQ(t.toneIndex, c.toneIndex);
    // Whatever index is chosen, the LUT has one entry per 12-bit input value, 4096 in all.
    EXPECT_EQ(t.lut.size(), 4096u);
}

// Trace of the second row: steps -3, -3, -1 in mode 0 give amount 57, 73 % and curve 1. A value of
// 127 in the saturation or sharpness step gives 100 % or amount 0. A value of 127 in contrast
// gives index 127. The preview rows show that halving truncates: 157 becomes 78 and 57 becomes 28.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToneSettingsTable,
    testing::Values(ToneCase{0, 0, 0, 0, false, 100, 100, 4},
                    ToneCase{-3, -3, -1, 0, false, 57, 73, 1},
                    ToneCase{3, 3, 1, 0, false, 143, 127, 7},
                    ToneCase{3, 3, 1, 6, false, 157, 127, 8},
                    ToneCase{-3, -3, 1, 3, false, 100, 62, 3},
                    ToneCase{0, 3, 1, 2, false, 143, 100, 9},
                    ToneCase{2, -3, 0, 1, false, 86, 117, 0},
                    ToneCase{0, 0, 1, 6, true, 78, 100, 5},   // preview halves 157
                    ToneCase{0, 0, -1, 0, true, 28, 100, 4},  // 57 / 2
                    ToneCase{127, 0, 127, 0, false, 0, 100, 4},
                    ToneCase{0, 127, 0, 0, false, 100, 100, 127}));

TEST(DevelopTables, ContrastNeutralGivesIdentityCurveAndStandardMatrixUntilTablesAreRebuilt)
{
    const auto neutral = paramBytes(0, 127, 0, 0, 0);
    const auto normal = paramBytes(0, 0, 0, 0, 0);
    CameraTables tables = CameraTables::fromParam(normal.data());
    // Saved before any build, so the last check can compare against the matrix the camera block
    // gave.
    const auto cameraMatrix = tables.matrix;

    const ToneSettings t = ToneSettings::build(tables, DevelopSettings::fromParam(neutral.data()), 100, false);
    EXPECT_EQ(t.matrix, kStandard);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(t.lut[i], i);

    // The standard matrix stays for later developments with a normal contrast step...
    const ToneSettings later = ToneSettings::build(tables, DevelopSettings::fromParam(normal.data()), 100, true);
    EXPECT_EQ(later.matrix, kStandard);
    // Index 4 is the same curve the zero-step row of the table picks, so only the matrix carries
    // over, not the curve.
    EXPECT_EQ(later.toneIndex, 4);
    // ...until the tables are built again for a new session.
    CameraTables fresh = CameraTables::fromParam(normal.data());
    EXPECT_EQ(ToneSettings::build(fresh, DevelopSettings::fromParam(normal.data()), 100, false).matrix, cameraMatrix);
}

TEST(DevelopTables, CoringFollowsIsoBandAndColourMode)
{
    struct Case { int iso, mode, threshold, divisor; };
    // The rows sit on both sides of the boundaries they probe. In mode 0, ISO 349 to 350 turns the
    // divisor from 4 to 0, and 400 to 401 raises the threshold from 179 to 268. The mode 1 rows at
    // 199 and 800 give values mode 0 does not give at nearby ISO.
    const Case cases[] = {{100, 0, 134, 4}, {199, 1, 179, 4}, {200, 0, 179, 4}, {349, 0, 179, 4},
                          {350, 0, 179, 0}, {400, 1, 179, 0}, {401, 0, 268, 0}, {800, 1, 268, 4}};
    for (const Case& c : cases) {
        const auto p = paramBytes(0, 0, 0, 0, c.mode);
        CameraTables tables = CameraTables::fromParam(p.data());
        const ToneSettings t = ToneSettings::build(tables, DevelopSettings::fromParam(p.data()), c.iso, false);
        // The ISO and mode are streamed so a failing row can be told apart in the output.
        EXPECT_EQ(t.coringThreshold, c.threshold) << "iso " << c.iso << " mode " << c.mode;
        EXPECT_EQ(t.coringDivisor, c.divisor) << "iso " << c.iso << " mode " << c.mode;
    }
}

TEST(DevelopTables, OutOfRangeModeAndStepsStayInsideTheTables)
{
    // Steps 9, -9 and 5 and mode 200 all lie outside the table ranges. The expectations show each
    // lookup landing on a real entry, not reading past a table.
    const auto p = paramBytes(9, -9, 5, 0, 200);
    CameraTables tables = CameraTables::fromParam(p.data());
    const ToneSettings t = ToneSettings::build(tables, DevelopSettings::fromParam(p.data()), 100, false);
    EXPECT_EQ(t.sharpenAmount, 157); // mode 6, step +1
    EXPECT_EQ(t.saturation, 138);
    EXPECT_EQ(t.toneIndex, 0);
}

TEST(DevelopTables, WhiteBalanceGainsPlaceRedAndBlueByPattern)
{
    const auto p = paramBytes(0, 0, 0, 0, 0);
    const CameraTables tables = CameraTables::fromParam(p.data());
    // Cells: top-left, top-right, bottom-left, bottom-right.
    const int redCell[4] = {0, 1, 3, 2};
    const int blueCell[4] = {3, 2, 0, 1};
    for (int pattern = 0; pattern < 4; ++pattern) {
        const MosaicInfo info = fixtures::mosaicInfo(16, 16, pattern);
        // Preset 0 takes the gains recorded in the mosaic info: the value as the numerator, and 6
        // plus the recorded scale as the shift.
        const CellGains recorded = whiteBalanceGains(info, tables, 0);
        for (int cell = 0; cell < 4; ++cell) {
            EXPECT_EQ(recorded.num[cell], info.wbgValue[cell]);
            EXPECT_EQ(recorded.shift[cell], 6 + info.wbgScale[cell]);
        }
        const CellGains tungsten = whiteBalanceGains(info, tables, 3);
        for (int cell = 0; cell < 4; ++cell) {
            // With shift 8, 256 is unity gain, so only the red and blue cells carry the tungsten
            // preset's 300 and 700.
            const unsigned expected = cell == redCell[pattern] ? 300u : cell == blueCell[pattern] ? 700u : 256u;
            EXPECT_EQ(tungsten.num[cell], expected) << "pattern " << pattern << " cell " << cell;
            EXPECT_EQ(tungsten.shift[cell], 8);
        }
    }
}

} // namespace
} // namespace rawforge
