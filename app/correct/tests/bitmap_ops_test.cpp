/*
 * Tests the display-bitmap layer: the fixed system colour tables, creating and reading bitmaps of
 * 1, 4, 8 and 24 bits, reducing 24-bit images to 8 or 1 bit, cubic resampling, rotation and flips,
 * rectangle copies, masked blending and the view arithmetic that picks a visible source rectangle.
 * Helpers in the anonymous namespace build 24-bit bitmaps, solid or patterned, and flatten any
 * bitmap into a vector read back through pixel(). Tests can then compare whole images as integer
 * vectors of 0xRRGGBB values, where -1 marks a position pixel() will not read.
 */
#include "correct/cubic_resampler.h"
#include "correct/display_bitmap.h"
#include "correct/system_palettes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Field order in RgbQuad is blue, green, red, then a fourth byte kept at zero, so table entries
// with a non-zero fourth byte would not compare equal.
RgbQuad rgb(int r, int g, int b)
{
    return RgbQuad{static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r), 0};
}

// Writes a 0xRRGGBB colour straight into the row bytes in stored order blue, green, red; there is
// no bounds check, so the bitmap must be 24-bit and x, y in range.
void setColour(DisplayBitmap& bitmap, int x, int y, uint32_t colour)
{
    uint8_t* p = bitmap.row(y) + 3 * x;
    p[0] = static_cast<uint8_t>(colour);
    p[1] = static_cast<uint8_t>(colour >> 8);
    p[2] = static_cast<uint8_t>(colour >> 16);
}

// EXPECT rather than ASSERT because gtest's ASSERT macros only work in void functions; a failed
// create is recorded and the bitmap is still returned.
DisplayBitmap filled(int width, int height, uint32_t colour)
{
    DisplayBitmap bitmap;
    EXPECT_TRUE(bitmap.create(width, height, 24, colour));
    return bitmap;
}

// A 24-bit bitmap whose pixel (x, y) is 0x0000 + 16·y + x in blue and x in red.
DisplayBitmap numbered(int width, int height)
{
    // Example: pixel (2, 1) becomes 0x020012. Values stay distinct while width and height are at
    // most 16.
    DisplayBitmap bitmap = filled(width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            setColour(bitmap, x, y, static_cast<uint32_t>(x << 16 | (16 * y + x)));
    return bitmap;
}

// Row-major order, so (x, y) lands at index y·width + x.
std::vector<int32_t> allPixels(const DisplayBitmap& bitmap)
{
    std::vector<int32_t> pixels;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            pixels.push_back(bitmap.pixel(x, y));
    return pixels;
}

} // namespace

// Cube entries start at 10 and sit at 10 + 36·r + 6·g + b with a level step of 51, so levels 2, 3,
// 4 give 102, 153, 204 and entry 225 is the last cube entry, white. A grey run follows from 226.
TEST(SystemColourTables, LayoutOfTheFixedTables)
{
    const auto table = systemColourTable(8);
    ASSERT_EQ(table.size(), 256u);
    EXPECT_EQ(table[0], rgb(0, 0, 0));
    EXPECT_EQ(table[7], rgb(128, 128, 128));
    EXPECT_EQ(table[9], rgb(166, 202, 240));
    EXPECT_EQ(table[10], rgb(0, 0, 0));
    EXPECT_EQ(table[10 + 36 * 2 + 6 * 3 + 4], rgb(102, 153, 204));
    EXPECT_EQ(table[225], rgb(255, 255, 255));
    EXPECT_EQ(table[226], rgb(0, 0, 0));
    EXPECT_EQ(table[233], rgb(224, 224, 224));
    EXPECT_EQ(table[234], rgb(255, 255, 255));
    // Entries 235 to 245 must be all zero, fourth byte included.
    for (int i = 235; i < 246; ++i)
        EXPECT_EQ(table[static_cast<size_t>(i)], RgbQuad{}) << i;
    EXPECT_EQ(table[246], rgb(255, 251, 240));
    EXPECT_EQ(table[255], rgb(255, 255, 255));
    const auto sixteen = systemColourTable(4);
    ASSERT_EQ(sixteen.size(), 16u);
    EXPECT_EQ(sixteen[3], rgb(128, 128, 0));
    EXPECT_EQ(sixteen[8], rgb(192, 220, 192));
    const auto two = systemColourTable(1);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1], rgb(255, 255, 255));
    // A depth with no palette gives an empty table.
    EXPECT_TRUE(systemColourTable(24).empty());
}

TEST(DisplayBitmapBasics, CreateFillsAndPixelsReadThroughThePalette)
{
    DisplayBitmap bitmap;
    // 16 bits and a zero width are both refused.
    EXPECT_FALSE(bitmap.create(3, 3, 16));
    EXPECT_FALSE(bitmap.create(0, 3, 24));
    ASSERT_TRUE(bitmap.create(3, 2, 24));
    // Three 3-byte pixels take 9 bytes, yet the row is 12: rows carry padding past the pixel data.
    EXPECT_EQ(bitmap.rowBytes(), 12);
    // With no fill colour given, create fills white; reads outside the bitmap give -1.
    EXPECT_EQ(bitmap.pixel(2, 1), 0xFFFFFF);
    EXPECT_EQ(bitmap.pixel(3, 0), -1);
    EXPECT_EQ(bitmap.pixel(0, -1), -1);
    EXPECT_FALSE(bitmap.setPixel(0, 0, 1));  // 24 bits: no setPixel

    // An 8-bit bitmap reads back through its palette, so the fill colour returns unchanged.
    ASSERT_TRUE(bitmap.create(3, 2, 8, 0x008000));
    EXPECT_EQ(bitmap.pixel(0, 0), 0x008000);
    ASSERT_TRUE(bitmap.setPixel(1, 1, 249));
    EXPECT_EQ(bitmap.pixel(1, 1), 0xFF0000);
    // 256 is past the last index of a 256-entry palette.
    EXPECT_FALSE(bitmap.setPixel(1, 1, 256));

    // Nine pixels at 1 bit span two bytes, so pixel 8 is alone in the second byte; setting it must
    // leave pixel 7 in the first byte white.
    ASSERT_TRUE(bitmap.create(9, 1, 1));
    EXPECT_EQ(bitmap.pixel(8, 0), 0xFFFFFF);
    ASSERT_TRUE(bitmap.setPixel(8, 0, 0));
    EXPECT_EQ(bitmap.pixel(8, 0), 0);
    EXPECT_EQ(bitmap.pixel(7, 0), 0xFFFFFF);
    // A two-entry palette accepts only indices 0 and 1.
    EXPECT_FALSE(bitmap.setPixel(0, 0, 2));

    ASSERT_TRUE(bitmap.create(2, 2, 4));
    EXPECT_EQ(bitmap.pixel(0, 0), -1);  // 4 bits are not read pixel by pixel
}

TEST(DisplayBitmapReduce, GreysAndTheCube)
{
    // Single pixels carry no error from neighbours.
    const struct {
        uint32_t colour;
        int index;
    } cases[] = {
        {0x7F7F7F, 96},  // 127 is neither 128 nor a multiple of 32: cube 10 + 72 + 12 + 2
        {0x808080, 7},
        {0x404040, 228},
        {0x000000, 226},
        {0xE0E0E0, 233},
        {0xFFFFFF, 225},
        {0xFF0000, 10 + 36 * 5},
        {0x1A3366, 10 + 36 * 1 + 6 * 1 + 2},  // (26+25)/51 = 1, (51+25)/51 = 1, (102+25)/51 = 2
    };
    // Both paths must agree: the direct lookup and a 1×1 reduction, whose raw index byte is read
    // from row(0).
    for (const auto& c : cases) {
        EXPECT_EQ(systemPaletteIndex(static_cast<int>(c.colour >> 16), static_cast<int>(c.colour >> 8 & 0xFF),
                                     static_cast<int>(c.colour & 0xFF)),
                  c.index);
        DisplayBitmap reduced;
        ASSERT_TRUE(filled(1, 1, c.colour).reduceTo8Bits(reduced));
        EXPECT_EQ(reduced.bitsPerPixel(), 8);
        EXPECT_EQ(reduced.row(0)[0], c.index) << std::hex << c.colour;
    }
}

TEST(DisplayBitmapReduce, ErrorDiffusionKeepsTheAverage)
{
    // The divisor 4096 below is 64 × 64 pixels; the reduced mean per channel must stay within 2 of
    // the source.
    const DisplayBitmap source = filled(64, 64, 0x6E2A90);
    DisplayBitmap reduced;
    ASSERT_TRUE(source.reduceTo8Bits(reduced));
    double sums[3] = {0, 0, 0};
    for (int32_t pixel : allPixels(reduced)) {
        sums[0] += pixel >> 16;
        sums[1] += pixel >> 8 & 0xFF;
        sums[2] += pixel & 0xFF;
    }
    EXPECT_NEAR(sums[0] / 4096, 0x6E, 2.0);
    EXPECT_NEAR(sums[1] / 4096, 0x2A, 2.0);
    EXPECT_NEAR(sums[2] / 4096, 0x90, 2.0);
    // The first pixel has no carried error; the second carries 7/16 of it.
    EXPECT_EQ(reduced.row(0)[0], systemPaletteIndex(0x6E, 0x2A, 0x90));

    DisplayBitmap mono;
    // Grey 0x60 = 96 over 1024 pixels should give about 1024·96/255 = 385 white pixels, allowed 12
    // either way.
    ASSERT_TRUE(filled(32, 32, 0x606060).reduceTo1Bit(mono));
    ASSERT_EQ(mono.bitsPerPixel(), 1);
    int white = 0;
    for (int32_t pixel : allPixels(mono))
        white += pixel == 0xFFFFFF;
    EXPECT_NEAR(white, 1024 * 0x60 / 255, 12);
    // Only pixel (0, 0) is read because no error is carried into it, so it shows the bare
    // threshold.
    ASSERT_TRUE(filled(3, 1, 0x7F8080).reduceTo1Bit(mono));  // grey 127 is below the threshold
    EXPECT_EQ(mono.pixel(0, 0), 0);
    ASSERT_TRUE(filled(3, 1, 0x808080).reduceTo1Bit(mono));
    EXPECT_EQ(mono.pixel(0, 0), 0xFFFFFF);
}

// Phases are in 64ths of a pixel, so 32 is t = 0.5 and 96 is t = 1.5. 0.5875 × 200 = 117.5 becomes
// 117, and −0.0875 × 200 = −17.5 becomes −17, not −18: truncation toward zero.
TEST(CubicResample, KernelTableTruncatesTowardZero)
{
    EXPECT_EQ(CubicLineScaler::kernelTable(0, 200), 200);
    EXPECT_EQ(CubicLineScaler::kernelTable(64, 200), 0);
    // At phase 128, t = 2, the kernel gives zero whatever the value.
    EXPECT_EQ(CubicLineScaler::kernelTable(128, 255), 0);
    EXPECT_EQ(CubicLineScaler::kernelTable(32, 200), 117);  // k(0.5) = 0.5875
    EXPECT_EQ(CubicLineScaler::kernelTable(96, 200), -17);  // k(1.5) = -0.0875
}

TEST(CubicResample, OneByOneToThreeByThreeCopiesThePixel)
{
    DisplayBitmap scaled;
    // One source pixel has no neighbour to interpolate with, so all nine outputs equal it; the
    // result is 24-bit.
    ASSERT_TRUE(scaled.resampleFrom(filled(1, 1, 0x123456), 3, 3));
    EXPECT_EQ(scaled.bitsPerPixel(), 24);
    EXPECT_EQ(allPixels(scaled), std::vector<int32_t>(9, 0x123456));
}

TEST(CubicResample, CopyZonesAndInterpolatedOutputs)
{
    // 3 → 7 in one direction: r = 2, outputs 0..2 copy pixel 0, 4..6 copy pixel 2; output 3
    // has P = 3·3·64/7 = 82, index 1, phase 18, taps 0, 1, 2 and 2 (clamped).
    DisplayBitmap line = filled(3, 1, 0);
    setColour(line, 0, 0, 0x000000);
    setColour(line, 1, 0, 0x646464);
    setColour(line, 2, 0, 0xC8C8C8);
    DisplayBitmap scaled;
    ASSERT_TRUE(scaled.resampleFrom(line, 7, 1));
    // Each tap is truncated on its own before summing, then clamped. Phases 82 = 64 + 18, 46 = 64
    // − 18 and 110 = 128 − 18 are the distances from output 3 to taps 0, 2 and the clamped repeat
    // of 2.
    const int middle = std::clamp(CubicLineScaler::kernelTable(82, 0) + CubicLineScaler::kernelTable(18, 100) +
                                      CubicLineScaler::kernelTable(46, 200) + CubicLineScaler::kernelTable(110, 200),
                                  0, 255);
    // A floating-point kernel with the same coefficients; the 3 allowed below covers truncating
    // four separate terms.
    auto k = [](double t) {
        t = std::fabs(t);
        return t < 1 ? 1.3 * t * t * t - 2.3 * t * t + 1 : -0.7 * t * t * t + 3.5 * t * t - 5.6 * t + 2.8;
    };
    EXPECT_NEAR(middle, k(1 + 18 / 64.0) * 0 + k(18 / 64.0) * 100 + k(46 / 64.0) * 200 + k(110 / 64.0) * 200, 3);
    const uint32_t m = static_cast<uint32_t>(middle);
    EXPECT_EQ(allPixels(scaled), (std::vector<int32_t>{0, 0, 0, static_cast<int32_t>(m << 16 | m << 8 | m),
                                                       0xC8C8C8, 0xC8C8C8, 0xC8C8C8}));
    // 2 → 4: the end zone (outputs 1..3) is written after the start zone (0..2).
    DisplayBitmap pair = filled(1, 2, 0);
    setColour(pair, 0, 1, 0x0A0B0C);
    ASSERT_TRUE(scaled.resampleFrom(pair, 1, 4));
    // Output 1 lies in both copy zones and ends up with pixel 1's colour, which shows the order.
    EXPECT_EQ(allPixels(scaled), (std::vector<int32_t>{0, 0x0A0B0C, 0x0A0B0C, 0x0A0B0C}));
}

TEST(CubicResample, ShrinksFlatAreasAndTakesSourceRectsOfAnyDepth)
{
    DisplayBitmap scaled;
    // A flat 37×23 shrunk to 11×7 must stay within 3 per channel.
    ASSERT_TRUE(scaled.resampleFrom(filled(37, 23, 0x64C832), 11, 7));
    for (int32_t pixel : allPixels(scaled)) {
        EXPECT_NEAR(pixel >> 16, 0x64, 3);
        EXPECT_NEAR(pixel >> 8 & 0xFF, 0xC8, 3);
        EXPECT_NEAR(pixel & 0xFF, 0x32, 3);
    }
    // Every size pair of short lines, which the sanitizer build checks for stray reads.
    for (int n = 1; n <= 5; ++n)
        for (int m = 1; m <= 9; ++m)
            ASSERT_TRUE(scaled.resampleFrom(numbered(n, n), m, m)) << n << "→" << m;

    DisplayBitmap indexed;
    ASSERT_TRUE(indexed.create(8, 8, 8, 0x0000FF));
    // Rect is left, top, right, bottom, so this is the 4×4 middle of the source; the 8-bit source
    // scales into a 24-bit result that still reads blue.
    const Rect part{2, 2, 6, 6};
    ASSERT_TRUE(scaled.resampleFrom(indexed, 12, 12, &part));
    EXPECT_EQ(scaled.pixel(5, 5), 0x0000FF);
    const Rect outside{20, 20, 30, 30};
    // A source rectangle wholly outside the source makes the resample fail.
    EXPECT_FALSE(scaled.resampleFrom(indexed, 12, 12, &outside));
}

TEST(DisplayBitmapGeometry, RotateAndFlip)
{
    for (int angle : {0, 360, -360}) {
        DisplayBitmap bitmap = numbered(3, 2);
        const auto before = allPixels(bitmap);
        ASSERT_TRUE(bitmap.rotate(angle));
        EXPECT_EQ(allPixels(bitmap), before);
    }
    DisplayBitmap bitmap = numbered(3, 2);
    const auto source = allPixels(bitmap);  // (x, y) at index 3y + x
    // Width and height swap, and new (x, y) takes old (y, height − 1 − x): new (0, 2) reads old
    // (2, 1), index 5.
    ASSERT_TRUE(bitmap.rotate(90));
    ASSERT_EQ(bitmap.width(), 2);
    ASSERT_EQ(bitmap.height(), 3);
    // Clockwise: the left column, read bottom to top, becomes the top row.
    EXPECT_EQ(bitmap.pixel(0, 0), source[3]);
    EXPECT_EQ(bitmap.pixel(1, 0), source[0]);
    EXPECT_EQ(bitmap.pixel(0, 2), source[5]);

    bitmap = numbered(3, 2);
    // Flipping both ways moves (0, 0) to (2, 1) and the reverse.
    ASSERT_TRUE(bitmap.flip(true, true));
    EXPECT_EQ(bitmap.pixel(0, 0), source[5]);
    EXPECT_EQ(bitmap.pixel(2, 1), source[0]);

    DisplayBitmap mono;
    // Ten pixels at 1 bit leave a part-filled second byte, and the flip must carry pixel 0 into it
    // at position 9.
    ASSERT_TRUE(mono.create(10, 1, 1));
    mono.setPixel(0, 0, 0);
    ASSERT_TRUE(mono.flip(true, false));
    EXPECT_EQ(mono.pixel(9, 0), 0);
    EXPECT_EQ(mono.pixel(0, 0), 0xFFFFFF);
}

TEST(DisplayBitmapCopies, CropStretchDepthAndClip)
{
    const DisplayBitmap source = numbered(4, 4);
    DisplayBitmap crop;
    // The first rectangle is the destination and the second the source, so the 2×2 crop starts at
    // source (1, 2).
    ASSERT_TRUE(crop.copyRect(source, Rect{0, 0, 2, 2}, Rect{1, 2, 3, 4}));
    EXPECT_EQ(crop.width(), 2);
    EXPECT_EQ(crop.pixel(0, 0), source.pixel(1, 2));
    EXPECT_EQ(crop.pixel(1, 1), source.pixel(2, 3));

    DisplayBitmap stretched;
    // Nearest-pixel stretch picks source x = destination x × 4 / 8, so destination 7 reads source
    // 3.
    ASSERT_TRUE(stretched.copyRect(source, Rect{0, 0, 8, 4}, Rect{0, 0, 4, 4}));
    EXPECT_EQ(stretched.pixel(6, 1), source.pixel(3, 1));  // nearest: 6 × 4 / 8 = 3
    EXPECT_EQ(stretched.pixel(7, 3), source.pixel(3, 3));

    const Rect clip{1, 1, 2, 2};
    // Only destination (1, 1) lies in the clip; the rest of the rebuilt bitmap stays white.
    ASSERT_TRUE(stretched.copyRect(source, Rect{0, 0, 4, 4}, Rect{0, 0, 4, 4}, 0, &clip));
    EXPECT_EQ(stretched.pixel(1, 1), source.pixel(1, 1));
    EXPECT_EQ(stretched.pixel(0, 0), 0xFFFFFF);  // outside the clip: untouched white

    DisplayBitmap indexed;
    // Asking for depth 8 maps 0xFE0101 to the nearest table colour.
    ASSERT_TRUE(indexed.copyRect(filled(2, 2, 0xFE0101), Rect{0, 0, 2, 2}, Rect{0, 0, 2, 2}, 8));
    EXPECT_EQ(indexed.pixel(1, 1), 0xFF0000);  // the nearest table colour
    DisplayBitmap copy;
    ASSERT_TRUE(copy.copyFrom(indexed));
    // The copy is separate: converting it to 24 bits leaves the original at 8.
    ASSERT_TRUE(copy.convertDepth(24));
    EXPECT_EQ(copy.pixel(0, 0), 0xFF0000);
    EXPECT_EQ(indexed.bitsPerPixel(), 8);
    // An unsupported depth fails and leaves the depth as it was; copying an empty bitmap fails.
    EXPECT_FALSE(copy.convertDepth(16));
    EXPECT_EQ(copy.bitsPerPixel(), 24);
    EXPECT_FALSE(copy.copyFrom(DisplayBitmap{}));
}

TEST(DisplayBitmapBlend, MaskWeightsPerChannelAndOutsideTheMask)
{
    DisplayBitmap target = filled(3, 1, 0xC8C8C8);
    const DisplayBitmap source = filled(3, 1, 0x646464);
    DisplayBitmap mask = filled(2, 1, 0);
    setColour(mask, 0, 0, 0x00FF80);  // red takes the source, green keeps this, blue mixes
    // The mask covers only the first two pixels; a mask value m gives (255 − m)·source/255 +
    // m·target/255 per channel.
    ASSERT_TRUE(target.blend(source, Rect{0, 0, 3, 1}, &mask));
    // (255 − 128)·100/255 + 128·200/255 = 49 + 100 = 149
    EXPECT_EQ(target.pixel(0, 0), 0x64C895);
    EXPECT_EQ(target.pixel(1, 0), 0x646464);  // mask 0: the source
    EXPECT_EQ(target.pixel(2, 0), 0xC8C8C8);  // outside the mask: kept

    // With no mask the source replaces the target, and the rectangle past the right edge is cut to
    // the bitmap.
    ASSERT_TRUE(target.blend(source, Rect{2, 0, 9, 1}, nullptr));
    EXPECT_EQ(target.pixel(2, 0), 0x646464);
    // A source of a different size from the target is refused, even for a rectangle inside both.
    EXPECT_FALSE(target.blend(filled(2, 1, 0), Rect{0, 0, 1, 1}, nullptr));
}

TEST(ViewArithmetic, VisiblePartAndWhenToResample)
{
    // 100 source pixels across 200 destination pixels; only destination 50..150 shows.
    EXPECT_EQ(visibleSourceRect(Rect{0, 0, 100, 100}, Rect{0, 0, 200, 200}, Rect{50, 0, 150, 300}),
              (Rect{25, 0, 75, 100}));
    // Scale 3 maps destination 1..2 to source 1/3..2/3, which widens outward to whole pixels 0..1.
    EXPECT_EQ(visibleSourceRect(Rect{0, 0, 10, 10}, Rect{0, 0, 30, 30}, Rect{1, 1, 2, 2}), (Rect{0, 0, 1, 1}));
    // No overlap with the visible area gives an empty rectangle.
    EXPECT_TRUE(visibleSourceRect(Rect{0, 0, 10, 10}, Rect{0, 0, 10, 10}, Rect{20, 20, 30, 30}).isEmpty());
    const DisplayBitmap colour = filled(10, 10, 0);
    DisplayBitmap indexed;
    ASSERT_TRUE(indexed.create(10, 10, 8));
    EXPECT_FALSE(needsCubicResample(colour, Rect{0, 0, 10, 10}, Rect{5, 5, 15, 15}));  // plain copy
    EXPECT_TRUE(needsCubicResample(colour, Rect{0, 0, 10, 10}, Rect{0, 0, 20, 20}));
    // An 8-bit bitmap is never resampled with the cubic filter, even when enlarged.
    EXPECT_FALSE(needsCubicResample(indexed, Rect{0, 0, 10, 10}, Rect{0, 0, 20, 20}));
    // In these cases the result is 0 or the first argument, and true in the third argument turns a
    // reduction into 0.
    EXPECT_EQ(reductionForDisplay(32, 24, false), 0);
    EXPECT_EQ(reductionForDisplay(8, 24, false), 8);
    EXPECT_EQ(reductionForDisplay(8, 24, true), 0);
    EXPECT_EQ(reductionForDisplay(8, 8, false), 0);
    EXPECT_EQ(reductionForDisplay(1, 8, false), 1);
}
