/*
 * Checks the two text formatters of the public API. DSCExifRationalToChar formats a numerator and
 * denominator as shutter (kind 0), aperture (1), focal length (2) or exposure bias (3).
 * DSCExifShortToChar formats a value as a number (kind 4) or as a name from kind 5's or kind 6's
 * table. The helpers seed a 16-byte buffer with a marker string and require a return of 0 even
 * when the text is five dashes. The case tables cover rounding edges, zero denominators, values
 * outside the tables and unknown kinds.
 */
#include "rawforge.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct RationalCase {
    int32_t numerator;
    int32_t denominator;
    int32_t kind;
    const char* text;
};

// Returns whatever the call wrote. An unwritten buffer would come back as "garbage" and fail every
// expected string.
std::string rationalText(int32_t numerator, int32_t denominator, int32_t kind)
{
    char text[16] = "garbage";
    // Result 0 is required even for inputs formatted as dashes, such as a zero denominator.
    EXPECT_EQ(DSCExifRationalToChar(numerator, denominator, text, kind), 0);
    return text;
}

std::string shortText(uint32_t value, int32_t kind)
{
    char text[16] = "garbage";
    EXPECT_EQ(DSCExifShortToChar(value, text, kind), 0);
    return text;
}

void expectRationalCases(const std::initializer_list<RationalCase>& cases)
{
    for (const RationalCase& c : cases) {
        EXPECT_EQ(rationalText(c.numerator, c.denominator, c.kind), c.text)
            << c.numerator << "/" << c.denominator << " kind " << c.kind;
    }
}

} // namespace

TEST(ExifText, ShutterRoundsToHalfStepsAndLooksUpTheTable)
{
    // After rounding to half steps, the value indexes a table that runs from -6 (bulb) to 11
    // (1/2000); anything outside it gives dashes.
    expectRationalCases({
        {93, 10, 0, "1/750"},   // 9.3 -> 9.5
        {92, 10, 0, "1/500"},   // 9.2 -> 9.0
        {25, 100, 0, "1\""},    // 0.25 -> 0.0 (quarter goes down for positive values)
        {-25, 100, 0, "1\"5"},  // -0.25 -> -0.5 (and away from zero for negative ones)
        {-24, 100, 0, "1\""},   // -0.24 -> 0.0, never "-0.0"
        {75, 100, 0, "2/3"},    // 0.75 -> 0.5
        {76, 100, 0, "1/2"},    // 0.76 -> 1.0
        {-75, 100, 0, "2\""},   // -0.75 -> -1.0
        {-6, 1, 0, "bulb"},
        {-5, 1, 0, "32\""},
        {11, 1, 0, "1/2000"},
        {12, 1, 0, "-----"},    // beyond the table
        {-7, 1, 0, "-----"},
        {7, 1, 0, "1/125"},
        {1, 0, 0, "-----"},
    });
}

TEST(ExifText, ApertureRoundsToOneDecimalAndLooksUpTheTable)
{
    // The value is rounded to tenths and must match a table entry exactly. A tenth with no entry,
    // like 3.3, gives dashes instead of the nearest f-number.
    expectRationalCases({
        {296, 100, 1, "F2.8"},  // 2.96 -> 3.0
        {33, 10, 1, "-----"},   // 3.3 is not in the table
        {32, 10, 1, "F3.0"},
        {37, 10, 1, "F3.6"},
        {1, 1, 1, "F1.4"},
        {10, 1, 1, "F32"},
        {7, 1, 1, "F11"},
        {345, 100, 1, "F3.5"},  // 3.45 -> 3.5, halves away from zero
        {1, 0, 1, "-----"},
    });
}

TEST(ExifText, FocalLengthAndExposureBias)
{
    // Focal length prints one decimal plus " mm". Exposure bias prints one decimal, with a sign
    // except when the result is zero.
    expectRationalCases({
        {63, 10, 2, "6.3 mm"},
        {2105, 100, 2, "21.1 mm"},
        {180, 1, 2, "180.0 mm"},
        {1, 0, 2, "-----"},
        {1, 100, 3, "+0.0"},    // the sign follows the unrounded value
        {7, 10, 3, "+0.7"},
        {-7, 10, 3, "-0.7"},
        {0, 1, 3, "0.0"},
        {-1, 100, 3, "0.0"},    // rounds to zero: no minus sign
        {-2, 3, 3, "-0.7"},
        {5, 3, 3, "+1.7"},
        {1, 0, 3, "-----"},
    });
}

TEST(ExifText, UnknownRationalKindGivesDashes)
{
    EXPECT_EQ(rationalText(1, 1, 4), "-----");
    EXPECT_EQ(rationalText(1, 1, -1), "-----");
}

TEST(ExifText, ExtremeValuesStayWithinTheSixteenByteBuffer)
{
    // The 32-byte buffer is prefilled with 'x', so any write past the 16 bytes the formatter may
    // use would change text[16].
    char text[32];
    std::fill(std::begin(text), std::end(text), 'x');
    // "-2147483648.0 mm" would need 17 bytes with its terminator, so the text must come out
    // shorter than 16 characters.
    DSCExifRationalToChar(INT32_MIN, 1, text, 2);
    EXPECT_EQ(text[16], 'x');
    EXPECT_LT(std::string(text).size(), 16u);
    DSCExifRationalToChar(INT32_MAX, 1, text, 3);
    // "+2147483647.0" is 13 characters and fits with its terminator.
    EXPECT_EQ(std::string(text), "+2147483647.0");
}

TEST(ExifText, ShortValues)
{
    struct Case {
        uint32_t value;
        int32_t kind;
        const char* text;
    };
    // Kind 5 names both 1 and 2 Average, and gives dashes for 0 and anything from 7 up. Kind 6
    // knows only 0 and 1. Kinds 3 and 7 are not short kinds, so they give dashes.
    const Case cases[] = {
        {100, 4, "100"},        {0x10064, 4, "100"}, // only the low 16 bits count
        {65535, 4, "65535"},    {0, 5, "-----"},     {1, 5, "Average"},
        {2, 5, "Average"},      {3, 5, "Spot"},      {4, 5, "MultiSpot"},
        {5, 5, "MultiSegment"}, {6, 5, "Partial"},   {7, 5, "-----"},
        {255, 5, "-----"},      {0x10003, 5, "Spot"}, {0, 6, "No"},
        {1, 6, "Yes"},          {2, 6, "-----"},     {0x10001, 6, "Yes"},
        {1, 3, "-----"},        {1, 7, "-----"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shortText(c.value, c.kind), c.text) << c.value << " kind " << c.kind;
    }
}
