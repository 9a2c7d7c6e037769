/*
 * Tests the integer hue/saturation/lightness model: shared lookup tables, the conversion of a
 * pixel into luminance y and chroma (u, v), degree-to-step conversion, the 8- and 16-bit pixel
 * adjustments and the hue/saturation/luminance row output. adjust8 and adjust16 run a single pixel
 * stored in RGB order, the 16-bit one as little-endian words.
 */
#include "correct/hsl_model.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace {

using Rgb = std::array<uint8_t, 3>;

Rgb adjust8(Rgb rgb, int hue, int saturation, int lightness, bool markLimit = false)
{
    Rgb out{};
    adjustHSL8(rgb.data(), out.data(), 3, 0, 1, 2, hue, saturation, lightness, markLimit);
    return out;
}

using Rgb16 = std::array<uint16_t, 3>;

Rgb16 adjust16(Rgb16 rgb, int hue, int saturation, int lightness, bool markLimit = false)
{
    uint8_t in[6], out[6];
    for (int i = 0; i < 3; ++i) {
        in[2 * i] = static_cast<uint8_t>(rgb[i]);
        in[2 * i + 1] = static_cast<uint8_t>(rgb[i] >> 8);
    }
    adjustHSL16(in, out, 6, 0, 1, 2, hue, saturation, lightness, markLimit);
    return {static_cast<uint16_t>(out[0] | out[1] << 8), static_cast<uint16_t>(out[2] | out[3] << 8),
            static_cast<uint16_t>(out[4] | out[5] << 8)};
}

const Rgb kColours[] = {{200, 40, 90}, {30, 180, 60}, {20, 70, 230}, {255, 0, 0}, {128, 128, 0}, {90, 91, 92}};

TEST(HslTablesTest, SpotValues)
{
    const HslTables& t = hslTables();
    EXPECT_EQ(&t, &hslTables());
    // Tables are indexed [u + 179][v + 227], matching the chroma extremes -179 and -227 checked
    // below; saturation is the chroma length, so (30, -40) gives 50, and hue counts 256 steps per
    // turn.
    EXPECT_EQ(t.chromaSat[100 + 179][0 + 227], 100);
    EXPECT_EQ(t.chromaHue[100 + 179][0 + 227], 63);   // a quarter turn
    EXPECT_EQ(t.chromaHue[0 + 179][-100 + 227], 127); // half a turn
    EXPECT_EQ(t.chromaHue[-1 + 179][226 + 227], 254); // just below a full turn
    EXPECT_EQ(t.chromaSat[30 + 179][-40 + 227], 50);
    EXPECT_EQ(t.hueOffsets[0][100].r, 0);
    EXPECT_EQ(t.hueOffsets[0][100].b, 100);
    EXPECT_EQ(t.hueOffsets[0][100].g, 18);
    EXPECT_EQ(t.hueOffsets[64][200].r, 199); // sin just above a quarter turn, truncated
    const Chroma8 c = chroma8(255, 0, 0);
    // Luminance uses weights 77, 151, 28 over 256: 77 * 255 >> 8 is 76.
    EXPECT_EQ(c.y, 76);
    EXPECT_EQ(c.u, 178);
    EXPECT_EQ(c.v, -77);
    EXPECT_EQ(chroma8(0, 255, 255).u, -179);
    EXPECT_EQ(chroma8(255, 255, 0).v, -227);
}

TEST(HslTablesTest, HueStepTruncatesTowardZero)
{
    // Degrees become 256ths of a turn truncated toward zero: -2 gives -512 / 360, so -1.
    EXPECT_EQ(hueStep(180), 128);
    EXPECT_EQ(hueStep(-180), -128);
    EXPECT_EQ(hueStep(1), 0);
    EXPECT_EQ(hueStep(-2), -1);
    EXPECT_EQ(hueStep(-90), -64);
}

TEST(AdjustHsl8Test, HuePlusAndMinus180Agree)
{
    for (const Rgb& c : kColours) {
        // ±180 both step a half turn (±128) and must agree.
        EXPECT_EQ(adjust8(c, 180, 0, 0), adjust8(c, -180, 0, 0));
        EXPECT_EQ(adjust8(c, 90, 0, 0), adjust8(c, -270 + 360, 0, 0));
    }
    EXPECT_NE(adjust8({200, 40, 90}, 180, 0, 0), adjust8({200, 40, 90}, 0, 0, 0));
}

TEST(AdjustHsl8Test, SaturationMinus100GivesGreyAtLuminance)
{
    for (int lightness : {0, 30, -100}) {
        for (const Rgb& c : kColours) {
            // At saturation -100 only luminance remains, each lightness step adding 2 before
            // clamping: lightness 30 adds 60.
            const int y = std::clamp(chroma8(c[0], c[1], c[2]).y + 2 * lightness, 0, 255);
            EXPECT_EQ(adjust8(c, 45, -100, lightness), (Rgb{uint8_t(y), uint8_t(y), uint8_t(y)}));
        }
    }
}

TEST(AdjustHsl8Test, ValuesBeyondTheSlidersStayDefined)
{
    for (const Rgb& c : kColours) {
        // Values past the slider ends must give the same pixels as the end values, and 1 << 30
        // must not overflow.
        EXPECT_EQ(adjust8(c, 0, -150, 0), adjust8(c, 0, -100, 0));
        EXPECT_EQ(adjust8(c, 0, 0, 5000), adjust8(c, 0, 0, 128));
        EXPECT_EQ(adjust8(c, 0, 1 << 30, -5000), adjust8(c, 0, 1000000, -1000));
    }
    EXPECT_EQ(adjust16({52000, 9000, 23000}, 0, -150, 0), adjust16({52000, 9000, 23000}, 0, -100, 0));
    EXPECT_EQ(adjust16({52000, 9000, 23000}, 1 << 30, 1 << 30, 1 << 30), adjust16({52000, 9000, 23000}, 1000000, 1000000, 128));
}

TEST(AdjustHsl8Test, GreyPixelsIgnoreHueAndSaturation)
{
    // A grey pixel has zero chroma, so hue and saturation leave it alone; lightness 100 still adds
    // 200.
    for (uint8_t v : {0, 1, 100, 254, 255})
        EXPECT_EQ(adjust8({v, v, v}, 123, 77, 0), (Rgb{v, v, v}));
    EXPECT_EQ(adjust8({30, 30, 30}, 0, 0, 100), (Rgb{230, 230, 230}));
    EXPECT_EQ(adjust8({100, 100, 100}, 0, 0, 100), (Rgb{255, 255, 255}));
}

TEST(AdjustHsl8Test, MarkLimitTurnsOversaturatedWhite)
{
    // With the mark flag a pixel whose result would clip becomes white; without it red stays at
    // 255 and green near 0.
    EXPECT_EQ(adjust8({255, 0, 0}, 0, 100, 0, true), (Rgb{255, 255, 255}));
    const Rgb clipped = adjust8({255, 0, 0}, 0, 100, 0, false);
    EXPECT_EQ(clipped[0], 255);
    EXPECT_LT(clipped[1], 10);
    // Below the limit nothing is marked.
    EXPECT_EQ(adjust8({140, 120, 120}, 0, 100, 0, true), adjust8({140, 120, 120}, 0, 100, 0, false));
}

TEST(AdjustHsl8Test, StorageOrderAndInPlace)
{
    std::vector<uint8_t> rgb = {200, 40, 90, 30, 180, 60, 9, 9, 9};
    std::vector<uint8_t> bgr = {90, 40, 200, 60, 180, 30, 9, 9, 9};
    std::vector<uint8_t> fromRgb(9), fromBgr(9);
    // The three offsets name where red, green and blue sit, so a BGR row gives the same pixels
    // mirrored.
    adjustHSL8(rgb.data(), fromRgb.data(), 9, 0, 1, 2, 60, 30, 10, false);
    adjustHSL8(bgr.data(), fromBgr.data(), 9, 2, 1, 0, 60, 30, 10, false);
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(fromRgb[3 * p + i], fromBgr[3 * p + 2 - i]);
    adjustHSL8(rgb.data(), rgb.data(), 9, 0, 1, 2, 60, 30, 10, false);
    EXPECT_EQ(rgb, fromRgb);
    // Only whole pixels of the byte count are touched.
    std::vector<uint8_t> partial = {200, 40, 90, 7, 7};
    adjustHSL8(partial.data(), partial.data(), 5, 0, 1, 2, 0, -100, 0, false);
    // Five bytes hold one whole pixel; the two bytes after it stay 7.
    EXPECT_EQ(partial[3], 7);
    EXPECT_EQ(partial[4], 7);
}

TEST(AdjustHsl16Test, HueSaturationLightnessAndMarkLimit)
{
    const Rgb16 colour = {52000, 9000, 23000};
    EXPECT_EQ(adjust16(colour, 180, 0, 0), adjust16(colour, -180, 0, 0));
    // The 16-bit luminance uses the same weights; lightness 100 adds 51200, taking 1000 to 52200.
    const uint16_t y = static_cast<uint16_t>((77 * 52000 + 151 * 9000 + 28 * 23000) >> 8);
    EXPECT_EQ(adjust16(colour, 33, -100, 0), (Rgb16{y, y, y}));
    EXPECT_EQ(adjust16({40000, 40000, 40000}, 90, 80, 0), (Rgb16{40000, 40000, 40000}));
    EXPECT_EQ(adjust16({1000, 1000, 1000}, 0, 0, 100), (Rgb16{52200, 52200, 52200}));
    EXPECT_EQ(adjust16({65535, 0, 0}, 0, 100, 0, true), (Rgb16{65535, 65535, 65535}));
    EXPECT_NE(adjust16({65535, 0, 0}, 0, 100, 0, false), (Rgb16{65535, 65535, 65535}));
}

// The 16-bit path is the same model without tables: high bytes stay close to the 8-bit
// path (whose hue steps are coarser), so a wrong sign or offset cannot hide.
TEST(AdjustHsl16Test, AgreesWithEightBitPath)
{
    for (const Rgb& c : kColours) {
        for (int hue : {0, 60, -150}) {
            const Rgb r8 = adjust8(c, hue, 40, -20);
            const Rgb16 r16 = adjust16({uint16_t(c[0] * 257), uint16_t(c[1] * 257), uint16_t(c[2] * 257)}, hue, 40, -20);
            for (int i = 0; i < 3; ++i)
                EXPECT_LE(std::abs(int(r16[i] >> 8) - int(r8[i])), 12) << int(c[0]) << "," << int(c[1]) << "," << int(c[2]) << " hue " << hue;
        }
    }
}

TEST(ToHueSatLumTest, WritesHueSaturationLuminance)
{
    const uint8_t bgr[6] = {0, 0, 255, 77, 77, 77};
    uint8_t out[6];
    // Each BGR pixel becomes hue, saturation and luminance; red has chroma (178, -77), length 193.
    toHueSatLumRow(bgr, out, 2);
    const HslTables& t = hslTables();
    EXPECT_EQ(out[0], t.chromaHue[178 + 179][-77 + 227]);
    EXPECT_EQ(out[1], 193);
    EXPECT_EQ(out[2], 76);
    // A grey of 77 has U = -1 in the integer model: a saturation of 1 at three quarters of a turn.
    EXPECT_EQ(out[3], 191);
    EXPECT_EQ(out[4], 1);
    EXPECT_EQ(out[5], 77);
}

} // namespace
