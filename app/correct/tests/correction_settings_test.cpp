/*
 * Checks the correction record's defaults, copy, reset and clamping, then its byte form: where
 * each field is stored, the total size, round trips, streams cut short and the repairs made on
 * reading. unusualSettings builds one valid record whose stored fields all differ from the
 * defaults, and most tests serialize, copy or reset it. fieldAt looks up a stored 4-byte value by
 * byte offset, and readBack reads a stream into a default record.
 */
#include "correct/correction_settings.h"
#include "correct/correction_settings_io.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

namespace {

// memcpy reads the field whatever its alignment; the value comes out in host byte order, so the
// expected numbers assume the stream holds host-order 32-bit integers.
int32_t fieldAt(const CorrectionSettingsBytes& bytes, size_t offset)
{
    int32_t v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

// Starts from a default-constructed record, so any field the stream does not reach keeps its
// default; the reader's own result is not checked, and tests judge only the fields.
CorrectionSettings readBack(const uint8_t* data, size_t size)
{
    CorrectionSettings s;
    readCorrectionSettings(data, size, s);
    return s;
}

// A record far from the defaults in every stored field, and valid.
CorrectionSettings unusualSettings()
{
    CorrectionSettings s;
    s.balanceRed = 11, s.balanceGreen = -12, s.balanceBlue = 13, s.contrast = -14, s.brightness = 15;
    for (int c = 0; c < 4; ++c) {
        // Five levels values per channel, the last being gamma (91 for green is checked at its
        // stored offset below), each shifted by the channel index so no two channels match.
        s.levels[c] = {c, 200 + c, 3 + c, 250 - c, 90 + c};
        for (int x = 0; x < 256; ++x) {
            // The final curve is reversed and the shape curve shifted by the channel, so every
            // entry differs from the identity default.
            s.finalCurve[c][x] = 255 - x;
            s.shapeCurve[c][x] = (x + c) & 0xFF;
        }
        s.curvePoints[c].pointCount = 3;
        s.curvePoints[c].points[0] = CurvePoints::pack(0, 10);
        s.curvePoints[c].points[1] = CurvePoints::pack(100 + c, 90);
        s.curvePoints[c].points[2] = CurvePoints::pack(255, 240);
        s.curvePoints[c].points[77] = 0x12345678; // beyond pointCount: carried as is
    }
    s.hue = -170, s.saturation = 42, s.lightness = -43;
    s.reserved0 = 0x7EADBEEF;
    s.sharpnessLevel = 3, s.sharpnessParam = 7, s.sharpnessMode = 2, s.sharpnessFlags = 0;
    // Entry [g][i] is -1000g - i: [1][1] is -1001 and [5][3], the last stored value, is -5003.
    for (int g = 0; g < 6; ++g)
        for (int i = 0; i < 4; ++i)
            s.reservedBlock[g][i] = -1000 * g - i;
    return s;
}

// By default every channel's levels span 0..255 with gamma 100, both curves are the identity and
// two curve points sit at (0, 0) and (255, 255).
TEST(CorrectionSettingsTest, DefaultsAndReset)
{
    CorrectionSettings s;
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(s.levels[c], (LevelsRange{0, 255, 0, 255, 100}));
        for (int x = 0; x < 256; ++x) {
            ASSERT_EQ(s.finalCurve[c][x], x);
            ASSERT_EQ(s.shapeCurve[c][x], x);
        }
        EXPECT_EQ(s.curvePoints[c].pointCount, 2);
        EXPECT_EQ(s.curvePoints[c].points[0], 0);
        EXPECT_EQ(s.curvePoints[c].points[1], 255 | 255 << 16);
    }
    EXPECT_EQ(s.sharpnessParam, 10);
    EXPECT_EQ(s.sharpnessFlags, 16);
    EXPECT_FALSE(s.hasHueSatLum());

    // copy() must give an equal record, and resetting the source afterwards must leave the copy
    // unchanged.
    CorrectionSettings changed = unusualSettings();
    CorrectionSettings copy;
    copy.copy(changed);
    EXPECT_EQ(copy, changed);
    changed.reset();
    EXPECT_EQ(changed, CorrectionSettings{});
    EXPECT_NE(copy, changed);
}

// Red, green and blue parts return to the defaults and balance and hue/saturation/lightness become
// zero, while the master channel, contrast, brightness and reserved values stay.
TEST(CorrectionSettingsTest, ResetColourPartsKeepsMasterAndTone)
{
    CorrectionSettings s = unusualSettings();
    s.resetColourParts();
    const CorrectionSettings original = unusualSettings();
    const CorrectionSettings defaults;
    for (int c : {ChannelRed, ChannelGreen, ChannelBlue}) {
        EXPECT_EQ(s.levels[c], defaults.levels[c]);
        EXPECT_EQ(s.finalCurve[c], defaults.finalCurve[c]);
        EXPECT_EQ(s.shapeCurve[c], defaults.shapeCurve[c]);
        EXPECT_EQ(s.curvePoints[c], defaults.curvePoints[c]);
    }
    EXPECT_EQ(s.levels[ChannelMaster], original.levels[ChannelMaster]);
    EXPECT_EQ(s.finalCurve[ChannelMaster], original.finalCurve[ChannelMaster]);
    EXPECT_EQ(s.curvePoints[ChannelMaster], original.curvePoints[ChannelMaster]);
    EXPECT_EQ(s.balanceRed | s.balanceGreen | s.balanceBlue | s.hue | s.saturation | s.lightness, 0);
    EXPECT_EQ(s.contrast, original.contrast);
    EXPECT_EQ(s.brightness, original.brightness);
    EXPECT_EQ(s.reserved0, original.reserved0);
    EXPECT_EQ(s.reservedBlock, original.reservedBlock);
}

// clampAll caps a point count at 127 but raises a negative one only to 0, not the minimum of 2
// that reading enforces; the sliders go to -100..100 and hue to -180..180.
TEST(CorrectionSettingsTest, ClampAllLimits)
{
    CorrectionSettings s;
    s.curvePoints[0].pointCount = 300;
    s.curvePoints[1].pointCount = -4;
    s.balanceRed = 101, s.balanceGreen = -101, s.balanceBlue = 5000;
    s.contrast = -300, s.brightness = 100, s.saturation = 1 << 30, s.lightness = -100;
    s.hue = -181;
    s.clampAll();
    EXPECT_EQ(s.curvePoints[0].pointCount, 127);
    EXPECT_EQ(s.curvePoints[1].pointCount, 0);
    EXPECT_EQ(s.balanceRed, 100);
    EXPECT_EQ(s.balanceGreen, -100);
    EXPECT_EQ(s.balanceBlue, 100);
    EXPECT_EQ(s.contrast, -100);
    EXPECT_EQ(s.brightness, 100);
    EXPECT_EQ(s.saturation, 100);
    EXPECT_EQ(s.lightness, -100);
    EXPECT_EQ(s.hue, -180);
}

// Layout: five ints from 0, levels at 20 (4 channels x 5 ints), final curves at 100 and shape
// curves at 4196 (1024 bytes per channel), curve points at 8292 (516 bytes per channel: a count
// and 128 slots), then hue, saturation, lightness, reserved0, the four sharpness values and the
// 24-int reserved block from 10388, ending at 10484.
TEST(CorrectionSettingsIoTest, StoredOrderAndSize)
{
    const CorrectionSettings s = unusualSettings();
    const CorrectionSettingsBytes bytes = serializeCorrectionSettings(s);
    ASSERT_EQ(bytes.size(), 10484u);
    EXPECT_EQ(fieldAt(bytes, 0), 11);
    EXPECT_EQ(fieldAt(bytes, 16), 15);                      // brightness
    EXPECT_EQ(fieldAt(bytes, 20), 0);                       // levels R inLow
    EXPECT_EQ(fieldAt(bytes, 20 + 5 * 4 + 16), 91);         // levels G gamma
    EXPECT_EQ(fieldAt(bytes, 100 + 4), 254);                // finalCurve R[1]
    // Index 3 is the master channel: 100 + 3 * 1024 + 40 gives entry 10, whose value is 255 - 10.
    EXPECT_EQ(fieldAt(bytes, 100 + 3 * 1024 + 4 * 10), 245); // finalCurve master[10]
    EXPECT_EQ(fieldAt(bytes, 4196 + 1024 + 4), 2);          // shapeCurve G[1]
    EXPECT_EQ(fieldAt(bytes, 8292), 3);                     // curvePoints R count
    // Green's block starts at 8292 + 516; past its count and points[0] lies points[1], packed from
    // (100 + 1, 90).
    EXPECT_EQ(fieldAt(bytes, 8292 + 516 + 4 + 4), CurvePoints::pack(101, 90));
    EXPECT_EQ(fieldAt(bytes, 10356), -170);                 // hue
    EXPECT_EQ(fieldAt(bytes, 10368), 0x7EADBEEF);           // reserved0
    EXPECT_EQ(fieldAt(bytes, 10372), 3);                    // sharpnessLevel
    EXPECT_EQ(fieldAt(bytes, 10384), 0);                    // sharpnessFlags
    EXPECT_EQ(fieldAt(bytes, 10388 + 4 * 5), -1001);        // reservedBlock[1][1]
    EXPECT_EQ(fieldAt(bytes, 10480), -5003);
}

// Both the unusual record and the defaults must come back field for field.
TEST(CorrectionSettingsIoTest, RoundTripKeepsEveryField)
{
    const CorrectionSettings s = unusualSettings();
    const CorrectionSettingsBytes bytes = serializeCorrectionSettings(s);
    EXPECT_EQ(readBack(bytes.data(), bytes.size()), s);
    const CorrectionSettingsBytes defaults = serializeCorrectionSettings(CorrectionSettings{});
    EXPECT_EQ(readBack(defaults.data(), defaults.size()), CorrectionSettings{});
}

TEST(CorrectionSettingsIoTest, ShortStreamKeepsDefaults)
{
    const CorrectionSettingsBytes bytes = serializeCorrectionSettings(unusualSettings());
    // 20 bytes: the five balance, contrast and brightness values; 22: half a field more.
    for (size_t size : {size_t{20}, size_t{22}}) {
        // A cut stream keeps only the whole fields before the cut, so 22 bytes reads like 20 and
        // levels stay at their defaults.
        CorrectionSettings expected;
        expected.balanceRed = 11, expected.balanceGreen = -12, expected.balanceBlue = 13;
        expected.contrast = -14, expected.brightness = 15;
        EXPECT_EQ(readBack(bytes.data(), size), expected) << size;
    }
    EXPECT_EQ(readBack(nullptr, 0), CorrectionSettings{});
    // Cut inside the reserved block: everything before the cut is read.
    CorrectionSettings cut = readBack(bytes.data(), 10388 + 8);
    EXPECT_EQ(cut.reservedBlock[0][1], -1);
    EXPECT_EQ(cut.reservedBlock[0][2], 0);
    EXPECT_EQ(cut.sharpnessMode, 2);
}

TEST(CorrectionSettingsIoTest, PointCount300ReadsAs127)
{
    // Serializing stores the count of 300 unchanged; slots hold (2i, i), so x rises strictly and
    // stays within 255 up to slot 126.
    CorrectionSettings s;
    for (int i = 0; i < CurvePoints::kSlots; ++i)
        s.curvePoints[ChannelGreen].points[i] = CurvePoints::pack(2 * i, i);
    s.curvePoints[ChannelGreen].pointCount = 300;
    const CorrectionSettingsBytes bytes = serializeCorrectionSettings(s);
    const CorrectionSettings read = readBack(bytes.data(), bytes.size());
    EXPECT_EQ(read.curvePoints[ChannelGreen].pointCount, 127);
    // Slot 126 is the last point inside the capped count and keeps its value.
    EXPECT_EQ(read.curvePoints[ChannelGreen].points[126], CurvePoints::pack(252, 126));
}

// Values a file can hold but no palette makes are made safe on reading.
TEST(CorrectionSettingsIoTest, ReadingValidatesFileValues)
{
    CorrectionSettings s;
    // Levels are repaired as (inLow, inHigh, outLow, outHigh, gamma): clamped into 0..255 with
    // gamma into 0..400, inHigh kept at least 2 above inLow and outHigh above outLow, so {255,
    // 255, 10, 10, 1000} becomes {253, 255, 10, 11, 400}.
    s.levels[0] = {-5, 1, 300, 20, -1};
    s.levels[1] = {255, 255, 10, 10, 1000};
    s.finalCurve[2][0] = -7;
    s.finalCurve[2][1] = 9999;
    s.shapeCurve[3][5] = 256;
    s.curvePoints[0].pointCount = 1;                                   // too few
    // Green's points read back as (0, 0) then (200, 50): x = 300 is dropped, the rest sorted by x,
    // and of the two points at x = 200 the one stored first stays.
    s.curvePoints[1].pointCount = 4;                                   // unordered, one off the scale
    s.curvePoints[1].points[0] = CurvePoints::pack(200, 50);
    s.curvePoints[1].points[1] = CurvePoints::pack(300, 60);
    s.curvePoints[1].points[2] = CurvePoints::pack(0, 0);
    s.curvePoints[1].points[3] = CurvePoints::pack(200, 70);
    s.curvePoints[2].pointCount = 3;                                   // only one valid point
    // The y of 900 and the all-ones slot are off the scale, leaving one valid point, too few, so
    // the channel's points revert to the defaults.
    s.curvePoints[2].points[0] = CurvePoints::pack(10, 900);
    s.curvePoints[2].points[1] = CurvePoints::pack(20, 20);
    s.curvePoints[2].points[2] = static_cast<int32_t>(0xFFFFFFFFu);

    const CorrectionSettingsBytes bytes = serializeCorrectionSettings(s);
    const CorrectionSettings r = readBack(bytes.data(), bytes.size());
    EXPECT_EQ(r.levels[0], (LevelsRange{0, 2, 254, 255, 0}));
    EXPECT_EQ(r.levels[1], (LevelsRange{253, 255, 10, 11, 400}));
    EXPECT_EQ(r.finalCurve[2][0], 0);
    EXPECT_EQ(r.finalCurve[2][1], 255);
    EXPECT_EQ(r.shapeCurve[3][5], 255);
    const CurvePoints defaults;
    EXPECT_EQ(r.curvePoints[0].pointCount, 2);
    EXPECT_EQ(r.curvePoints[0].points[1], CurvePoints::pack(255, 255));
    EXPECT_EQ(r.curvePoints[1].pointCount, 2);
    EXPECT_EQ(r.curvePoints[1].points[0], CurvePoints::pack(0, 0));
    EXPECT_EQ(r.curvePoints[1].points[1], CurvePoints::pack(200, 50));
    EXPECT_EQ(r.curvePoints[1].points[2], 0);
    EXPECT_EQ(r.curvePoints[2], defaults);
}

} // namespace
