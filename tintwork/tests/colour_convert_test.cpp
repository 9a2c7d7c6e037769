/*
 * Checks the colour conversions between XYZ, Lab and LCh in both the 16-bit encoded form and the
 * double form. A table of chosen inputs pins exact 16-bit results, and the extreme cases check
 * that out-of-range values clamp instead of wrapping. A coarse grid bounds how far each 16-bit
 * conversion strays from its double counterpart once encoded. The double tests cover white and
 * black, an XYZ to Lab to XYZ round trip, and an LCh hue that must be built on kPiPrime.
 */
#include "tintwork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Expected hues are built from this value, so they match only if Lab2LCH and LCH2Lab use the same
// seven-digit pi; EXPECT_DOUBLE_EQ leaves no room for its gap to the true pi.
constexpr double kPiPrime = 3.141592;

struct Convert16Case {
    const char* name;
    int (*convert)(const uint16_t*, uint16_t*);
    uint16_t in[3];
    uint16_t out[3];
};

TEST(Convert16, DesignedValues)
{
    // In these encodings XYZ 1.0 is 0x8000, L 100 is 65280 and a or b of 0 is 0x8000, so white
    // comes out one unit below 65280. Chroma 12800 is 50, and hues 0x4000 and 0x8000 are a quarter
    // and a half turn, which moves the chroma onto +b and then onto −a (32768 − 12800 = 19968).
    const Convert16Case cases[] = {
        {"XYZ2Lab16 white", XYZ2Lab16, {0x8000, 0x8000, 0x8000}, {65279, 32768, 32768}},
        {"XYZ2Lab16 black", XYZ2Lab16, {0, 0, 0}, {0, 32768, 32768}},
        {"Lab2XYZ16 white", Lab2XYZ16, {0xFF00, 0x8000, 0x8000}, {0x7FFE, 0x7FFE, 0x7FFE}},
        {"Lab2XYZ16 zero", Lab2XYZ16, {0, 0, 0}, {0, 0, 15424}},
        {"LCH2Lab16 hue 0", LCH2Lab16, {100, 12800, 0}, {100, 45567, 32768}},
        {"LCH2Lab16 hue quarter", LCH2Lab16, {100, 12800, 0x4000}, {100, 32768, 45567}},
        {"LCH2Lab16 hue half", LCH2Lab16, {100, 12800, 0x8000}, {100, 19968, 32768}},
        {"Lab2LCH16 neutral", Lab2LCH16, {500, 0x8000, 0x8000}, {500, 0, 0}},
        {"Lab2LCH16 b only", Lab2LCH16, {500, 0x8000, 0x8000 + 50 * 256}, {500, 50 * 256, 16384}},
        {"Lab2LCH16 negative a", Lab2LCH16, {500, 0x8000 - 256, 0x8000}, {500, 256, 32768}},
    };
    for (const Convert16Case& c : cases) {
        // Prefilled so that any channel the conversion leaves unwritten fails the comparison.
        uint16_t out[3] = {1, 2, 3};
        const int last = c.convert(c.in, out);
        EXPECT_EQ(out[0], c.out[0]) << c.name;
        EXPECT_EQ(out[1], c.out[1]) << c.name;
        EXPECT_EQ(out[2], c.out[2]) << c.name;
        // Each 16-bit conversion must also return its third output channel.
        EXPECT_EQ(last, out[2]) << c.name;
    }
}

TEST(Convert16, ExtremesClampWithoutWrapping)
{
    uint16_t lab[3];
    const uint16_t brightest[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    XYZ2Lab16(brightest, lab);
    EXPECT_EQ(lab[0], 0xFFFF);
    const uint16_t redOnly[3] = {0xFFFF, 0, 0};
    XYZ2Lab16(redOnly, lab);
    EXPECT_EQ(lab[1], 0xFFFF);
    EXPECT_EQ(lab[2], 32768);
    uint16_t xyz[3];
    const uint16_t extremeLab[3] = {0xFFFF, 0xFFFF, 0};
    Lab2XYZ16(extremeLab, xyz);
    EXPECT_GT(xyz[0], 0xF000);
    EXPECT_GT(xyz[2], 0xF000);
    const uint16_t darkYellow[3] = {0, 0x8000, 0xFFFF};
    Lab2XYZ16(darkYellow, xyz);
    EXPECT_EQ(xyz[2], 0); // a negative f clamps to 0 rather than wrapping
}

// The integer variants follow the double formulas to within a few units across the gamut.
TEST(Convert16, AgreesWithDoublePrecision)
{
    int worstLab = 0;
    int worstXyz = 0;
    // 4369 × 15 = 65535, so each axis takes 16 values including both ends: 4096 points in all.
    for (int x = 0; x <= 0xFFFF; x += 4369) {
        for (int y = 0; y <= 0xFFFF; y += 4369) {
            for (int z = 0; z <= 0xFFFF; z += 4369) {
                const uint16_t xyz16[3] = {uint16_t(x), uint16_t(y), uint16_t(z)};
                uint16_t lab16[3];
                XYZ2Lab16(xyz16, lab16);
                const double xyz[3] = {x / 32768.0, y / 32768.0, z / 32768.0};
                double lab[3];
                XYZ2LAB(xyz, lab);
                const uint16_t expected[3] = {VICCPcsToFixed16(lab[0], VICC_PCS_L), VICCPcsToFixed16(lab[1], VICC_PCS_AB),
                                              VICCPcsToFixed16(lab[2], VICC_PCS_AB)};
                for (int i = 0; i < 3; ++i)
                    worstLab = std::max(worstLab, std::abs(int(lab16[i]) - int(expected[i])));

                // Back again from a Lab grid point.
                const uint16_t labIn[3] = {uint16_t(std::min(x, 0xFF00)), uint16_t(y), uint16_t(z)};
                uint16_t back16[3];
                Lab2XYZ16(labIn, back16);
                const double labD[3] = {VICCFixed16ToPcs(labIn[0], VICC_PCS_L), VICCFixed16ToPcs(labIn[1], VICC_PCS_AB),
                                        VICCFixed16ToPcs(labIn[2], VICC_PCS_AB)};
                double back[3];
                LAB2XYZ(labD, back);
                for (int i = 0; i < 3; ++i)
                    worstXyz = std::max(worstXyz, std::abs(int(back16[i]) - int(VICCPcsToFixed16(back[i], VICC_PCS_XYZ))));
            }
        }
    }
    EXPECT_LE(worstLab, 64);
    EXPECT_LE(worstXyz, 64);
}

TEST(ConvertDouble, LabOfWhiteAndBlack)
{
    const double white[3] = {1.0, 1.0, 1.0};
    double lab[3];
    XYZ2LAB(white, lab);
    EXPECT_DOUBLE_EQ(lab[0], 100.0);
    EXPECT_DOUBLE_EQ(lab[1], 0.0);
    EXPECT_DOUBLE_EQ(lab[2], 0.0);
    // Y = 0.002 lies on the linear branch, where L is 903.29·Y; the 16/116 offsets cancel in a,
    // which leaves 500·7.787·(X − Y).
    const double dark[3] = {0.001, 0.002, 0.004};
    XYZ2LAB(dark, lab);
    EXPECT_DOUBLE_EQ(lab[0], 903.29 * 0.002);
    EXPECT_NEAR(lab[1], 500.0 * 7.787 * (0.001 - 0.002), 1e-12);
}

TEST(ConvertDouble, LabRoundTripsThroughXyz)
{
    const double samples[][3] = {{0.9642, 1.0, 0.8249}, {0.2, 0.3, 0.1}, {0.05, 0.04, 0.3}, {0.004, 0.005, 0.006}};
    for (const auto& xyz : samples) {
        double lab[3];
        double back[3];
        XYZ2LAB(xyz, lab);
        LAB2XYZ(lab, back);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(back[i], xyz[i], 2e-4) << i;
    }
}

TEST(ConvertDouble, HueUsesTheShortPi)
{
    struct Case {
        double a, b, hue;
    };
    // The negative a axis gives −kPiPrime, not +kPiPrime. A chroma of about 1.4e-8 is given hue 0
    // instead of a quarter pi.
    const Case cases[] = {
        {0.0, 0.0, 0.0},          {-1.0, 0.0, -kPiPrime},    {0.0, 5.0, kPiPrime / 2},
        {0.0, -5.0, -kPiPrime / 2}, {-1.0, 1.0, kPiPrime - std::atan(1.0)}, {1e-8, 1e-8, 0.0},
    };
    for (const Case& c : cases) {
        const double lab[3] = {50.0, c.a, c.b};
        double lch[3];
        Lab2LCH(lab, lch);
        EXPECT_EQ(lch[0], 50.0);
        EXPECT_DOUBLE_EQ(lch[1], std::sqrt(c.a * c.a + c.b * c.b));
        EXPECT_DOUBLE_EQ(lch[2], c.hue) << c.a << "," << c.b;
    }
    const double lch[3] = {40.0, 10.0, kPiPrime / 2};
    double lab[3];
    LCH2Lab(lch, lab);
    EXPECT_EQ(lab[0], 40.0);
    // kPiPrime/2 falls about 3.3e-7 short of a right angle, so a comes out near 10 × 3.3e-7 and
    // not exactly 0.
    EXPECT_NEAR(lab[1], 0.0, 1e-5);
    EXPECT_NEAR(lab[2], 10.0, 1e-9);
}

} // namespace
