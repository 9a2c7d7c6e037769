/*
 * Checks conversions between doubles and the library's fixed-point codes, the PCS encodings and
 * hue radians. Conversions to fixed point truncate and clamp to the code's range, NaN in UF16
 * gives 0, and an unknown code gives all ones. Conversions back read the bits as signed or
 * unsigned according to the code, and an unknown code gives −1 or −999. The PCS encodings round
 * instead of truncating.
 */
#include "tintwork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

struct ToFixed16Case {
    double value;
    uint32_t code;
    uint16_t expected;
};

TEST(FixedPoint, DoubleToFixed16TruncatesAndClamps)
{
    // Values truncate: 2.2·256 = 563.2 gives 0x0233 and 1.8·256 = 460.8 gives 0x01CC. Negatives
    // are two's complement, so −0.25·32768 = −8192 becomes 0xE000.
    const ToFixed16Case cases[] = {
        {-1.0, VICC_SF15, 0x8000},  {-1.5, VICC_SF15, 0x8000},   {0.99997, VICC_SF15, 0x7FFF},
        {0.5, VICC_SF15, 0x4000},   {-0.25, VICC_SF15, 0xE000},   {2.2, VICC_UF16, 0x0233},
        {1.8, VICC_UF16, 0x01CC},   {255.997, VICC_UF16, 0xFFFF}, {-0.1, VICC_UF16, 0},
        {2.2, VICC_SF16, 0x0233},   {-1.5, VICC_SF16, 0xFE80},    {128.0, VICC_SF16, 0x7FFF},
        {-128.5, VICC_SF16, 0x8000}, {1.0, 0x12345678, 0xFFFF},   {NAN, VICC_UF16, 0},
    };
    for (const ToFixed16Case& c : cases)
        EXPECT_EQ(VICCDoubleToFixed16(c.value, c.code), c.expected) << c.value << " code " << std::hex << c.code;
}

struct ToFixed32Case {
    double value;
    uint32_t code;
    uint32_t expected;
};

TEST(FixedPoint, DoubleToFixed32TruncatesAndClamps)
{
    // SF32 has 16 fraction bits, so 0.964188·65536 ≈ 63189.4 gives 0xF6D5; SF31 puts 0.5 at 2^30.
    const ToFixed32Case cases[] = {
        {1.0, VICC_SF32, 0x00010000u},        {-1.5, VICC_SF32, static_cast<uint32_t>(-98304)},
        {40000.0, VICC_SF32, 0x7FFFFFFFu},     {-40000.0, VICC_SF32, 0x80000000u},
        {0.964188, VICC_SF32, 0x0000F6D5u},    {0.82489, VICC_SF32, 0x0000D32Bu},
        {1.0 / 3.0, VICC_UF32, 0x00005555u},   {70000.0, VICC_UF32, 0xFFFFFFFFu},
        {-2.0, VICC_UF32, 0u},                 {0.5, VICC_SF31, 0x40000000u},
        {-1.0, VICC_SF31, 0x80000000u},        {0.99999, VICC_SF31, 0x7FFFFFFFu},
        {1.0, 0, 0xFFFFFFFFu},
    };
    for (const ToFixed32Case& c : cases)
        EXPECT_EQ(VICCDoubleToFixed32(c.value, c.code), c.expected) << c.value << " code " << std::hex << c.code;
}

TEST(FixedPoint, FixedToDoubleHonoursSignedness)
{
    EXPECT_EQ(VICCFixed16ToDouble(0x8000, VICC_SF15), -1.0);
    // The same bits 0xFF00 read as −1.0 when signed and 255.0 when unsigned, with 8 fraction bits
    // either way.
    EXPECT_EQ(VICCFixed16ToDouble(0xFF00, VICC_SF16), -1.0);
    EXPECT_EQ(VICCFixed16ToDouble(0xFF00, VICC_UF16), 255.0);
    EXPECT_EQ(VICCFixed16ToDouble(0x0100, 0), -1.0);
    EXPECT_EQ(VICCFixed32ToDouble(0xFFFE8000u, VICC_SF32), -1.5);
    EXPECT_EQ(VICCFixed32ToDouble(0xFFFE8000u, VICC_UF32), 65534.5);
    EXPECT_EQ(VICCFixed32ToDouble(0xC0000000u, VICC_SF31), -0.5);
    EXPECT_EQ(VICCFixed32ToDouble(1, 0), -1.0);
}

TEST(FixedPoint, PcsEncodingsRound)
{
    // L is scaled so that 100 is 65280, XYZ puts 1.0 at 0x8000, and the H code puts 3.141592 at
    // half of 65536.
    EXPECT_EQ(VICCPcsToFixed16(100.0, VICC_PCS_L), 65280);
    EXPECT_EQ(VICCPcsToFixed16(100.5, VICC_PCS_L), 0xFFFF);
    EXPECT_EQ(VICCPcsToFixed16(-0.1, VICC_PCS_L), 0);
    EXPECT_EQ(VICCPcsToFixed16(0.0, VICC_PCS_AB), 0x8000);
    EXPECT_EQ(VICCPcsToFixed16(-128.5, VICC_PCS_AB), 0);
    EXPECT_EQ(VICCPcsToFixed16(128.0, VICC_PCS_AB), 0xFFFF);
    EXPECT_EQ(VICCPcsToFixed16(1.0, VICC_PCS_XYZ), 0x8000);
    EXPECT_EQ(VICCPcsToFixed16(2.5, VICC_PCS_XYZ), 0xFFFF);
    EXPECT_EQ(VICCPcsToFixed16(0.5 / 32768.0, VICC_PCS_XYZ), 1); // halves round up
    EXPECT_EQ(VICCPcsToFixed16(2.2, VICC_PCS_C), 0x0233);
    EXPECT_EQ(VICCPcsToFixed16(3.141592, VICC_PCS_H), 32768);
    EXPECT_EQ(VICCPcsToFixed16(1.0, 0), 0xFFFF);

    EXPECT_DOUBLE_EQ(VICCFixed16ToPcs(65280, VICC_PCS_L), 100.0);
    EXPECT_EQ(VICCFixed16ToPcs(0x8000, VICC_PCS_AB), 0.0);
    EXPECT_EQ(VICCFixed16ToPcs(0x8000, VICC_PCS_XYZ), 1.0);
    EXPECT_EQ(VICCFixed16ToPcs(0x0233, VICC_PCS_C), 0x233 / 256.0);
    EXPECT_EQ(VICCFixed16ToPcs(1, 0), -999.0);
}

TEST(FixedPoint, RadiansWrapIntoOneTurn)
{
    EXPECT_EQ(VICCRadToFixed16(3.141592), 32768);
    // A negative angle wraps into one turn, so −pi/2 of the short pi becomes three quarters,
    // 49152, and one and a half turns land on 32768.
    EXPECT_EQ(VICCRadToFixed16(-3.141592 / 2), 49152);
    EXPECT_EQ(VICCRadToFixed16(0.0), 0);
    EXPECT_EQ(VICCRadToFixed16(3.141592 / 2), 16384);
    EXPECT_EQ(VICCRadToFixed16(6.283184 + 3.141592), 32768);
    EXPECT_EQ(VICCRadToFixed16(NAN), 0);
    // A huge angle gives 0, as NaN does.
    EXPECT_EQ(VICCRadToFixed16(1e300), 0);
    EXPECT_DOUBLE_EQ(VICCFixed16ToRad(32768), 3.141592);
    // Every 257th code survives the trip to radians and back unchanged.
    for (uint32_t v = 0; v < 65536; v += 257)
        EXPECT_EQ(VICCRadToFixed16(VICCFixed16ToRad(static_cast<uint16_t>(v))), v == 0 ? 0 : v) << v;
}

} // namespace
