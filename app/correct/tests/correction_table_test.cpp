/*
 * Tests the lookup tables that turn settings into per-channel output values, indexed
 * [channel][input], and the row helpers that apply them to 8- and 16-bit samples.
 * buildCorrectionTable gives clamped tables for colour or grey images; buildBalanceContrastTable
 * gives the unclamped palette table; makeByteTables, applyTablesToRow8, interpolateWord and
 * makeWordTable carry those tables onto pixel rows.
 */
#include "correct/correction_table.h"
#include "correct/table_rows.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Entries are slopes in 256ths: 256 at index 200 leaves a value unchanged, 0 at index 0 flattens
// it and 618 at index 300 is the factor the balance and contrast tests below use.
TEST(SlopeTableTest, KeyEntries)
{
    const auto& t = slopeTable();
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[100], 106);
    EXPECT_EQ(t[200], 256);
    EXPECT_EQ(t[300], 618);
    EXPECT_EQ(t[399], 65189);
    EXPECT_EQ(t[400], 65536);
    EXPECT_TRUE(std::is_sorted(t.begin(), t.end()));
}

// With default settings the pivot has no effect and the result must be the identity for colour and
// grey images.
TEST(CorrectionTableTest, DefaultSettingsGiveIdentity)
{
    for (bool colour : {true, false})
        for (int pivot : {0, 128, 255})
            EXPECT_EQ(buildCorrectionTable(colour, CorrectionSettings{}, pivot).entries, CorrectionTable::identity().entries);
}

// At contrast -100 every input maps to the pivot; at +100 inputs below 97 go to 0, inputs above to
// 255 and 97 stays put.
TEST(CorrectionTableTest, ContrastExtremes)
{
    CorrectionSettings s;
    s.contrast = -100;
    const CorrectionTable flat = buildCorrectionTable(true, s, 97);
    for (int c = 0; c < 3; ++c)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(flat[c][x], 97);

    s.contrast = 100;
    const CorrectionTable steep = buildCorrectionTable(true, s, 97);
    for (int x = 0; x < 256; ++x)
        ASSERT_EQ(steep[ChannelGreen][x], x < 97 ? 0 : x == 97 ? 97 : 255) << x;
}

TEST(CorrectionTableTest, BalanceRedScalesRedOnly)
{
    CorrectionSettings s;
    s.balanceRed = 100;
    const CorrectionTable t = buildCorrectionTable(true, s, 128);
    // Balance 100 multiplies red by 618/256 and clamps: 100 gives 61800 / 256 = 241, and 106 gives
    // 65508 / 256 = 255, the first input to reach the top.
    EXPECT_EQ(t[ChannelRed][50], 50 * 618 / 256);
    EXPECT_EQ(t[ChannelRed][100], 241);
    EXPECT_EQ(t[ChannelRed][106], 255);
    EXPECT_EQ(t[ChannelRed][255], 255);
    EXPECT_EQ(t[ChannelGreen], CorrectionTable::identity()[ChannelGreen]);
    EXPECT_EQ(t[ChannelBlue], CorrectionTable::identity()[ChannelBlue]);
}

// Master curve first, then brightness/contrast/balance, then the channel's own curve.
TEST(CorrectionTableTest, StagesRunInOrder)
{
    // Master halves, brightness adds 20, then red's own curve inverts: input 255 becomes 127, then
    // 147, then 108 for red, while green's identity curve keeps 147.
    CorrectionSettings s;
    s.brightness = 20;
    for (int x = 0; x < 256; ++x) {
        s.finalCurve[ChannelMaster][x] = x / 2;
        s.finalCurve[ChannelRed][x] = 255 - x;
    }
    const CorrectionTable t = buildCorrectionTable(true, s, 128);
    for (int x = 0; x < 256; ++x) {
        ASSERT_EQ(t[ChannelRed][x], 255 - (20 + x / 2)) << x;
        ASSERT_EQ(t[ChannelGreen][x], 20 + x / 2) << x;
        // The master row of the result stays the identity, since the master curve is already
        // folded into each colour channel.
        ASSERT_EQ(t[ChannelMaster][x], x);
    }
}

TEST(CorrectionTableTest, GreyImageIgnoresColourParts)
{
    CorrectionSettings s;
    s.balanceRed = 80, s.balanceBlue = -50, s.hue = 90;
    s.brightness = 10;
    for (int x = 0; x < 256; ++x) {
        s.finalCurve[ChannelMaster][x] = 255 - x;
        s.finalCurve[ChannelGreen][x] = 0;
    }
    s.levels[ChannelRed].inLow = 40;
    // For a grey image balance, hue, red levels and green's own curve are ignored; all three
    // channels take the master curve plus brightness, clamped, so inputs below 10 give 255.
    const CorrectionTable t = buildCorrectionTable(false, s, 128);
    for (int x = 0; x < 256; ++x) {
        ASSERT_EQ(t[ChannelRed][x], std::min(255, 10 + 255 - x)) << x;
        ASSERT_EQ(t[ChannelGreen][x], t[ChannelRed][x]);
        ASSERT_EQ(t[ChannelBlue][x], t[ChannelRed][x]);
    }
    s.contrast = -100;
    const CorrectionTable flat = buildCorrectionTable(false, s, 60);
    // Flat contrast puts everything at the pivot 60 and brightness is added after it, giving 70.
    EXPECT_EQ(flat[ChannelBlue][0], 70);
}

// The palettes' table is unclamped, and contrast divisions truncate toward zero.
TEST(CorrectionTableTest, BalanceContrastTableIsUnclamped)
{
    // Brightness 100 lifts input 255 to 355 with no clamp.
    const CorrectionTable bright = buildBalanceContrastTable(0, 0, 0, 0, 100, 128);
    EXPECT_EQ(bright[ChannelRed][255], 355);
    // Arguments run balance red, green, blue, contrast, brightness, pivot; contrast 50 scales the
    // distance from the pivot by 618/256: 1 - 128 = -127 becomes -306 (truncated), plus 128 is
    // -178.
    const CorrectionTable t = buildBalanceContrastTable(0, 100, 0, 50, -10, 128);
    EXPECT_EQ(t[ChannelRed][1], -10 + (128 - 127 * 618 / 256));
    EXPECT_EQ(t[ChannelRed][1], -188);
    // Green's balance 100 then scales -178 to -429, truncated toward zero, before brightness -10.
    EXPECT_EQ(t[ChannelGreen][1], -10 + (-178 * 618 / 256));
    EXPECT_EQ(t[ChannelMaster][1], 1);
}

// The first pixel's blue entry is -3, green 44 and red 300, while the second pixel stays on
// identity entries.
TEST(TableRowsTest, ByteTablesClampOrMarkClipping)
{
    CorrectionTable table = CorrectionTable::identity();
    table[ChannelRed][10] = 300;
    table[ChannelBlue][10] = -3;
    table[ChannelGreen][10] = 44;
    const uint8_t bgr[6] = {10, 10, 10, 20, 20, 20};
    uint8_t out[6];

    // The number passed is the byte offset of red in each pixel: with 2 red's table goes to the
    // third byte, with 0 to the first. With false out-of-range entries clamp to 0 or 255; with
    // true both become 245.
    applyTablesToRow8(bgr, out, 6, makeByteTables(table, 2, false));
    EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{0, 44, 255, 20, 20, 20}));
    applyTablesToRow8(bgr, out, 6, makeByteTables(table, 2, true));
    EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{245, 44, 245, 20, 20, 20}));
    applyTablesToRow8(bgr, out, 6, makeByteTables(table, 0, false));
    EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{255, 44, 0, 20, 20, 20}));
}

// The high byte picks a table entry and the low byte moves toward the next entry, all in 256ths:
// doubled 0x1280 gives 36 * 256 + 0x80 * (38 - 36) = 0x2500, while input from 0xFF00 up holds
// entry 255 with nothing above it.
TEST(TableRowsTest, WordInterpolation)
{
    std::array<int32_t, 256> identity{};
    std::array<int32_t, 256> doubled{};
    for (int x = 0; x < 256; ++x) {
        identity[x] = x;
        doubled[x] = std::min(255, 2 * x);
    }
    struct Case {
        const std::array<int32_t, 256>* table;
        uint16_t in, out;
    } cases[] = {
        {&identity, 0xFF80, 0xFF00}, {&identity, 0xFFFF, 0xFF00}, {&identity, 0x1280, 0x1280},
        {&identity, 0x0000, 0x0000}, {&doubled, 0x1200, 0x2400},  {&doubled, 0x1280, 0x2500},
        {&doubled, 0x7F80, 0xFE80},  {&doubled, 0x9000, 0xFF00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(interpolateWord(*c.table, c.in), c.out) << std::hex << c.in;
    // The word table holds the interpolated value for every 16-bit input, so it must match
    // interpolateWord on the doubled cases.
    const std::vector<uint16_t> words = makeWordTable(doubled);
    for (const Case& c : cases) {
        if (c.table == &doubled) {
            EXPECT_EQ(words[c.in], c.out);
        }
    }
}

} // namespace
