/*
 * Tests colour correction: the mean luminance of a 24-bit bitmap and applying tables built from
 * settings to display bitmaps and to image buffers of several sample types and stores. Expected
 * outputs mostly come from the same table builders and interpolateWord, then are compared sample
 * by sample. These tests therefore check which table each sample goes through, its order and edge
 * rules, not the table values themselves. Mismatched, unsupported and empty inputs must fail or
 * pass through untouched.
 */
#include "correct/correction_apply.h"
#include "correct/hsl_model.h"
#include "correct/table_rows.h"
#include "correction_test_images.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Bgr = std::array<uint8_t, 3>;

// A colour-only part (red balance) and a shared part (brightness), so colour and grey paths give
// different results.
CorrectionSettings redBalanceAndBrightness()
{
    CorrectionSettings s;
    s.balanceRed = 40;
    s.brightness = 5;
    return s;
}

TEST(MeanLuminanceTest, WeightsByStoredBytePosition)
{
    // Byte 0 (blue in storage) takes the 307 weight.
    const DisplayBitmap bitmap = makeBitmap(2, 1, [](int x, int) { return x == 0 ? Bgr{255, 0, 0} : Bgr{0, 0, 255}; });
    // 307·255 >> 10 = 76 and 113·255 >> 10 = 28, so the mean is (76 + 28) / 2 = 52.
    EXPECT_EQ(meanLuminance(bitmap), ((307 * 255 >> 10) + (113 * 255 >> 10)) / 2);
    EXPECT_EQ(meanLuminance(makeBitmap(3, 2, [](int, int) { return Bgr{200, 200, 200}; })), 200);
    DisplayBitmap grey;
    ASSERT_TRUE(grey.create(4, 4, 8, 0x808080));
    // Only 24-bit bitmaps are measured: an 8-bit grey gives 0, as does an empty bitmap.
    EXPECT_EQ(meanLuminance(grey), 0);
    EXPECT_EQ(meanLuminance(DisplayBitmap{}), 0);
}

TEST(ApplyToBitmapTest, DefaultSettingsLeaveImageUnchanged)
{
    const DisplayBitmap source = makeBitmap(5, 3, patternColour);
    // The target starts with other bytes, so a target left untouched would fail the comparison.
    DisplayBitmap target = makeBitmap(5, 3, [](int, int) { return Bgr{1, 2, 3}; });
    ASSERT_TRUE(applyToBitmap(true, source, target, 100, CorrectionSettings{}));
    EXPECT_EQ(bitmapBytes(target), bitmapBytes(source));
}

TEST(ApplyToBitmapTest, TableThenHueStepOnColourOnly)
{
    const DisplayBitmap source = makeBitmap(4, 2, patternColour);
    CorrectionSettings s = redBalanceAndBrightness();
    // Built with the same level, 90, that the apply call below uses.
    const CorrectionTable table = buildCorrectionTable(true, s, 90);
    DisplayBitmap target = source;
    ASSERT_TRUE(applyToBitmap(true, source, target, 90, s));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const Bgr in = patternColour(x, y);
            const uint8_t* out = target.row(y) + 3 * x;
            // Stored byte 0 goes through the blue table, byte 1 green and byte 2 red.
            EXPECT_EQ(out[0], table[ChannelBlue][in[0]]);
            EXPECT_EQ(out[1], table[ChannelGreen][in[1]]);
            EXPECT_EQ(out[2], table[ChannelRed][in[2]]);
        }

    s.saturation = -100;
    // Saturation −100 makes every pixel grey after the table step.
    ASSERT_TRUE(applyToBitmap(true, source, target, 90, s));
    for (int x = 0; x < 4; ++x) {
        const uint8_t* out = target.row(1) + 3 * x;
        EXPECT_TRUE(out[0] == out[1] && out[1] == out[2]) << x;
    }
    // A grey image skips the colour parts and the hue step: brightness alone.
    ASSERT_TRUE(applyToBitmap(false, source, target, 90, s));
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(target.row(0)[3 * x + 2], std::min(255, patternColour(x, 0)[2] + 5));
}

TEST(ApplyToBitmapTest, MismatchedBitmapsAreLeftAlone)
{
    const DisplayBitmap source = makeBitmap(4, 2, patternColour);
    DisplayBitmap smaller = makeBitmap(3, 2, patternColour);
    const auto before = bitmapBytes(smaller);
    // A width mismatch fails without writing the target.
    EXPECT_FALSE(applyToBitmap(true, source, smaller, 128, redBalanceAndBrightness()));
    EXPECT_EQ(bitmapBytes(smaller), before);
    DisplayBitmap indexed;
    ASSERT_TRUE(indexed.create(4, 2, 8));
    // An 8-bit target and an empty source are both refused.
    EXPECT_FALSE(applyTableToBitmap(source, indexed, CorrectionTable::identity(), false));
    EXPECT_FALSE(applyTableToBitmap(DisplayBitmap{}, indexed, CorrectionTable::identity(), false));
}

TEST(ApplyTableToBitmapTest, ClippingDisplayInvertsClippedChannels)
{
    const DisplayBitmap source = makeBitmap(2, 1, [](int x, int) { return x == 0 ? Bgr{100, 200, 250} : Bgr{10, 20, 30}; });
    const CorrectionTable bright = buildBalanceContrastTable(0, 0, 0, 0, 60, 128);
    DisplayBitmap target = source;
    ASSERT_TRUE(applyTableToBitmap(source, target, bright, true));
    // Unclipped bytes gain 60; with clipping display, 200 and 250 would pass 255 and show as 55
    // and 5, 255 minus the source byte.
    EXPECT_EQ(bitmapBytes(target), (std::vector<uint8_t>{160, 55, 5, 70, 80, 90}));
    ASSERT_TRUE(applyTableToBitmap(source, target, bright, false));
    EXPECT_EQ(bitmapBytes(target), (std::vector<uint8_t>{160, 255, 255, 70, 80, 90}));
}

struct TypeCase {
    int colorType;
    int redSample;  // sample index of red in a pixel, -1 for grey
};

class ApplyToImageTypeTest : public ::testing::TestWithParam<TypeCase> {};

// Each type takes the table through its own sample order; 16-bit samples interpolate.
TEST_P(ApplyToImageTypeTest, TableFollowsSampleOrder)
{
    // Grey types have no red sample, so every sample goes through the red table.
    const TypeCase c = GetParam();
    ImageBuffer image;
    ASSERT_TRUE(image.create(StoreKind::Heap, 3, 2, c.colorType));
    const bool words = image.bitsPerSample() == 16;
    // The largest sample is at pixel 4, sample 2: 20 + 160 + 6 = 186 for bytes and 0x1280 + 0xC404
    // + 0x1400 = 0xEA84 for words, both in range.
    const auto sampleFor = [&](int x, int y, int s) { return words ? 0x1280 + 0x3101 * (x + 2 * y) + 0x0A00 * s : 20 + 40 * (x + 2 * y) + 3 * s; };
    ASSERT_TRUE(fillBuffer(image, sampleFor));
    const CorrectionSettings s = redBalanceAndBrightness();
    const bool colour = c.redSample >= 0;
    const CorrectionTable table = buildCorrectionTable(colour, s, 128);
    // Applied in place, so the source and target are the same buffer.
    ASSERT_TRUE(applyToImage(image, image, 128, s));

    const std::vector<int> out = samplesOf(image);
    const int spp = image.samplesPerPixel();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            for (int k = 0; k < spp; ++k) {
                // Colour types route the red sample at redSample, sample 1 to green and the other
                // to blue.
                const int channel = !colour ? ChannelRed : k == c.redSample ? ChannelRed : k == 1 ? ChannelGreen : ChannelBlue;
                const int in = sampleFor(x, y, k);
                const int expected = words ? interpolateWord(table[channel], static_cast<uint16_t>(in)) : table[channel][in];
                EXPECT_EQ(out[(y * 3 + x) * spp + k], expected) << "x " << x << " y " << y << " sample " << k;
            }
}

INSTANTIATE_TEST_SUITE_P(Types, ApplyToImageTypeTest,
                         ::testing::Values(TypeCase{ColorBgr24, 2}, TypeCase{ColorRgb24, 0}, TypeCase{ColorGrey8, -1},
                                           TypeCase{ColorBgr48, 2}, TypeCase{ColorRgb48, 0}, TypeCase{ColorGrey16, -1}),
                         [](const auto& info) { return "Type" + std::to_string(info.param.colorType); });

TEST(ApplyToImageTest, WordSampleEdgeRules)
{
    ImageBuffer image;
    ASSERT_TRUE(image.create(StoreKind::Heap, 4, 1, ColorGrey16));
    const int in[4] = {0xFF80, 0xFFFF, 0x1280, 0x0000};
    ASSERT_TRUE(fillBuffer(image, [&](int x, int, int) { return in[x]; }));
    // Default settings leave 16-bit samples alone (the interpolation would cut 0xFF01..0xFFFF).
    ASSERT_TRUE(applyToImage(image, image, 128, CorrectionSettings{}));
    EXPECT_EQ(samplesOf(image), (std::vector<int>{0xFF80, 0xFFFF, 0x1280, 0x0000}));

    CorrectionSettings s;
    s.brightness = 10;
    ASSERT_TRUE(applyToImage(image, image, 128, s));
    // 0x1280 and 0x0000 each gain 0x0A00, ten steps of 256; 0xFF80 and 0xFFFF both end at 0xFF00,
    // not 0xFFFF.
    EXPECT_EQ(samplesOf(image), (std::vector<int>{0xFF00, 0xFF00, 0x1C80, 0x0A00}));
}

TEST(ApplyToImageTest, GreyAndHueStep)
{
    CorrectionSettings s;
    s.saturation = -100;
    s.balanceBlue = 70;
    // One 8-bit and one 16-bit colour type; blue balance is set, yet saturation −100 must still
    // leave the three samples equal.
    for (int type : {ColorBgr24, ColorRgb48}) {
        ImageBuffer image;
        ASSERT_TRUE(image.create(StoreKind::Heap, 3, 3, type));
        // 16-bit samples are scaled by 257, so byte v becomes the word 0xvvvv; the largest, 208,
        // stays below 256.
        ASSERT_TRUE(fillBuffer(image, [&](int x, int y, int k) { return (30 + 60 * k + 20 * x + 9 * y) * (image.bitsPerSample() == 16 ? 257 : 1); }));
        ASSERT_TRUE(applyToImage(image, image, 128, s));
        const std::vector<int> out = samplesOf(image);
        for (size_t p = 0; p < out.size(); p += 3)
            EXPECT_TRUE(out[p] == out[p + 1] && out[p + 1] == out[p + 2]) << type << " at " << p;
    }
    // Grey images keep their grey and ignore the colour parts.
    ImageBuffer grey;
    ASSERT_TRUE(grey.create(StoreKind::Heap, 3, 1, ColorGrey8));
    ASSERT_TRUE(fillBuffer(grey, [](int x, int, int) { return 50 * x; }));
    s.brightness = 3;
    ASSERT_TRUE(applyToImage(grey, grey, 128, s));
    // 0, 50, 100 gain brightness 3, and the blue balance has no effect.
    EXPECT_EQ(samplesOf(grey), (std::vector<int>{3, 53, 103}));
}

TEST(ApplyToImageTest, UncorrectedTypesPassThroughOthersFail)
{
    const CorrectionSettings s = redBalanceAndBrightness();
    // These types report success and keep every row byte, padding included.
    for (int type : {ColorInk32, ColorRgb15Alt, ColorInk24}) {
        ImageBuffer image;
        ASSERT_TRUE(image.create(StoreKind::Heap, 5, 2, type)) << type;
        for (int y = 0; y < 2; ++y)
            for (int i = 0; i < image.rowBytes(); ++i)
                image.row(y)[i] = static_cast<uint8_t>(i * 7 + y);
        const auto before = rowBytesOf(image);
        EXPECT_TRUE(applyToImage(image, image, 128, s)) << type;
        EXPECT_EQ(rowBytesOf(image), before) << type;
    }
    // Indexed and 15-bit RGB images fail, as does an empty buffer.
    for (int type : {ColorIndexed8, ColorRgb15}) {
        ImageBuffer image;
        ASSERT_TRUE(image.create(StoreKind::Heap, 5, 2, type)) << type;
        EXPECT_FALSE(applyToImage(image, image, 128, s)) << type;
    }
    ImageBuffer empty;
    EXPECT_FALSE(applyToImage(empty, empty, 128, s));
}

// The heap, the mapping and the windowed temporary file give the same pixels, in place or
// into a second buffer.
TEST(ApplyToImageTest, EveryStoreGivesTheSameResult)
{
    CorrectionSettings s = redBalanceAndBrightness();
    // Hue and contrast are set so that the hue step runs as well as the table.
    s.hue = 40;
    s.contrast = 25;
    const auto sampleFor = [](int x, int y, int k) { return (x * 13 + y * 7 + k * 50) & 0xFF; };
    std::vector<uint8_t> reference;
    for (StoreKind kind : {StoreKind::Heap, StoreKind::Mapped, StoreKind::TempFile}) {
        // Rows of 6,003 bytes, so store windows straddle 4,096-byte pages.
        ImageBuffer image, copy;
        ASSERT_TRUE(image.create(kind, 2001, 5, ColorBgr24, true));
        ASSERT_TRUE(copy.create(kind, 2001, 5, ColorBgr24, true));
        ASSERT_TRUE(fillBuffer(image, sampleFor));
        // The copy is filled from the unchanged image first, then the image is corrected in place;
        // the two must match, and every store must match the heap result.
        ASSERT_TRUE(applyToImage(image, copy, 110, s));
        ASSERT_TRUE(applyToImage(image, image, 110, s));
        const std::vector<uint8_t> result = rowBytesOf(image);
        EXPECT_EQ(rowBytesOf(copy), result);
        if (reference.empty())
            reference = result;
        EXPECT_EQ(result, reference) << static_cast<int>(kind);
    }
}

} // namespace
