/*
 * Checks the image-level hue/saturation/lightness steps against the row functions they are built
 * on, and the automatic saturation estimate. applyHSL must match adjustHSL8 row by row on bitmaps
 * and work in place on colour buffers of 8 and 16 bits; toHueSatLum must match toHueSatLumRow;
 * autoSaturation must set saturation from a corrected image and leave settings alone when it
 * fails.
 */
#include "correct/hsl_apply.h"
#include "correct/hsl_auto.h"
#include "correct/hsl_model.h"
#include "correction_test_images.h"

#include <gtest/gtest.h>

namespace {

using Bgr = std::array<uint8_t, 3>;

TEST(ApplyHslBitmapTest, MatchesRowStepAndCopiesOnZero)
{
    const DisplayBitmap source = makeBitmap(6, 3, patternColour);
    DisplayBitmap target = makeBitmap(6, 3, [](int, int) { return Bgr{0, 0, 0}; });
    // All-zero adjustments copy the source into the target unchanged.
    ASSERT_TRUE(applyHSL(source, target, 0, 0, 0, false));
    EXPECT_EQ(bitmapBytes(target), bitmapBytes(source));

    ASSERT_TRUE(applyHSL(source, target, -120, 30, 15, true));
    for (int y = 0; y < 3; ++y) {
        uint8_t expected[18];
        // Bitmap rows are BGR, so red sits at byte offset 2.
        adjustHSL8(source.row(y), expected, 18, 2, 1, 0, -120, 30, 15, true);
        EXPECT_EQ(std::vector<uint8_t>(target.row(y), target.row(y) + 18), std::vector<uint8_t>(expected, expected + 18));
    }
    DisplayBitmap other = makeBitmap(5, 3, patternColour);
    // A target of another width is refused.
    EXPECT_FALSE(applyHSL(source, other, 10, 0, 0, false));
}

TEST(ApplyHslBufferTest, ColourTypesOnly)
{
    for (int type : {ColorBgr24, ColorRgb24, ColorBgr48, ColorRgb48}) {
        ImageBuffer image;
        ASSERT_TRUE(image.create(StoreKind::Heap, 3, 2, type));
        // 16-bit samples are scaled by 257 so both depths span the same range; saturation -100
        // must leave each pixel with three equal samples.
        const int scale = image.bitsPerSample() == 16 ? 257 : 1;
        ASSERT_TRUE(fillBuffer(image, [&](int x, int y, int k) { return (40 + 70 * k + 30 * x + 10 * y) * scale; }));
        const std::vector<int> before = samplesOf(image);
        ASSERT_TRUE(applyHSL(image, image, 0, 0, 0, false));
        EXPECT_EQ(samplesOf(image), before);
        ASSERT_TRUE(applyHSL(image, image, 50, -100, 0, false));
        const std::vector<int> out = samplesOf(image);
        for (size_t p = 0; p < out.size(); p += 3)
            EXPECT_TRUE(out[p] == out[p + 1] && out[p + 1] == out[p + 2]) << type << " at " << p;
    }
    ImageBuffer grey;
    ASSERT_TRUE(grey.create(StoreKind::Heap, 3, 2, ColorGrey8));
    ASSERT_TRUE(fillBuffer(grey, [](int x, int, int) { return 10 * x; }));
    // A grey buffer is refused and its samples stay as filled.
    EXPECT_FALSE(applyHSL(grey, grey, 0, 0, 50, false));
    EXPECT_EQ(samplesOf(grey), (std::vector<int>{0, 10, 20, 0, 10, 20}));
}

TEST(ToHueSatLumTest, FillsBitmapFromRows)
{
    const DisplayBitmap source = makeBitmap(4, 2, patternColour);
    DisplayBitmap target = makeBitmap(4, 2, [](int, int) { return Bgr{}; });
    ASSERT_TRUE(toHueSatLum(source, target));
    uint8_t expected[12];
    toHueSatLumRow(source.row(1), expected, 4);
    EXPECT_EQ(std::vector<uint8_t>(target.row(1), target.row(1) + 12), std::vector<uint8_t>(expected, expected + 12));
}

// Nonzero hue, lightness and saturation, so a test can see which ones autoSaturation overwrites.
CorrectionSettings withHueAndLightness()
{
    CorrectionSettings s;
    s.hue = 30;
    s.lightness = 10;
    s.saturation = -7;
    return s;
}

// A pure red pixel has saturation 193 in the model.
TEST(AutoSaturationTest, FromPeakOverBlurredPeak)
{
    struct Case {
        int width, height;
        int expected;
    } cases[] = {
        {1, 1, 100},  // 193 * 100 / (193 / 9) - 100, capped
        {3, 2, 50},   // six of nine neighbours: 19300 / 128 - 100
        {3, 3, 0},    // the centre sees the whole image
    };
    for (const Case& c : cases) {
        const DisplayBitmap red = makeBitmap(c.width, c.height, [](int, int) { return Bgr{0, 0, 255}; });
        CorrectionSettings s = withHueAndLightness();
        ASSERT_TRUE(autoSaturation(red, 128, s));
        EXPECT_EQ(s.saturation, c.expected) << c.width << "x" << c.height;
        // A successful estimate also sets hue and lightness to 0.
        EXPECT_EQ(s.hue, 0);
        EXPECT_EQ(s.lightness, 0);
    }
}

TEST(AutoSaturationTest, UsesTheCorrectedImage)
{
    // One red pixel in grey: alone it gives the cap; with contrast -100 the table makes
    // the whole image grey.
    const DisplayBitmap image = makeBitmap(5, 5, [](int x, int y) { return x == 2 && y == 2 ? Bgr{0, 0, 255} : Bgr{90, 90, 90}; });
    CorrectionSettings s = withHueAndLightness();
    ASSERT_TRUE(autoSaturation(image, 128, s));
    EXPECT_EQ(s.saturation, 100);
    s = withHueAndLightness();
    s.contrast = -100;
    // When the estimate fails every setting is left as it was, saturation included.
    EXPECT_FALSE(autoSaturation(image, 128, s));
    EXPECT_EQ(s.saturation, -7);
}

TEST(AutoSaturationTest, GreyImageLeavesSettingsUnchanged)
{
    for (uint8_t v : {0, 77, 255}) {
        const DisplayBitmap grey = makeBitmap(4, 4, [v](int, int) { return Bgr{v, v, v}; });
        CorrectionSettings s = withHueAndLightness();
        EXPECT_FALSE(autoSaturation(grey, 128, s));
        EXPECT_EQ(s, withHueAndLightness());
    }
    // An 8-bit bitmap has no colour channels to measure and is refused.
    DisplayBitmap indexed;
    ASSERT_TRUE(indexed.create(4, 4, 8));
    CorrectionSettings s = withHueAndLightness();
    EXPECT_FALSE(autoSaturation(indexed, 128, s));
}

} // namespace
