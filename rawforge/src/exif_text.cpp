/*
 * Turns EXIF values into short display texts written into a caller buffer of at least 16 bytes. A
 * rational is divided, rounded to half steps or tenths according to its kind, and printed with one
 * decimal. That text is then either matched against a table or wrapped with a unit or sign. A
 * short is masked to 16 bits and then printed or named. Anything unrecognised writes "-----", and
 * both exports return 0 in every case, including a null buffer, which is left unwritten.
 */
#include "rawforge.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kUnknownText = "-----";
// Every write goes through snprintf with this capacity, so longer texts are cut to 15 characters
// plus the terminator.
constexpr size_t kTextCapacity = 16;

// Keys are matched as strings, so they must read exactly as "%.1f" prints the rounded value.
struct TextEntry {
    const char* key;
    const char* text;
};

// Shutter speed values (APEX, in half steps) and the exposure times shown for them.
constexpr TextEntry kShutterTable[] = {
    {"-6.0", "bulb"},  {"-5.0", "32\""},   {"-4.0", "16\""},   {"-3.0", "8\""},
    {"-2.0", "4\""},   {"-1.5", "3\""},    {"-1.0", "2\""},    {"-0.5", "1\"5"},
    {"0.0", "1\""},    {"0.5", "2/3"},     {"1.0", "1/2"},     {"1.5", "1/3"},
    {"2.0", "1/4"},    {"2.5", "1/6"},     {"3.0", "1/8"},     {"3.5", "1/10"},
    {"4.0", "1/15"},   {"4.5", "1/20"},    {"5.0", "1/30"},    {"5.5", "1/45"},
    {"6.0", "1/60"},   {"6.5", "1/90"},    {"7.0", "1/125"},   {"7.5", "1/180"},
    {"8.0", "1/250"},  {"8.5", "1/350"},   {"9.0", "1/500"},   {"9.5", "1/750"},
    {"10.0", "1/1000"}, {"10.5", "1/1500"}, {"11.0", "1/2000"},
};

// Aperture values (APEX, one decimal) and the f-numbers shown for them.
constexpr TextEntry kApertureTable[] = {
    {"1.0", "F1.4"}, {"2.0", "F2.0"}, {"3.0", "F2.8"}, {"3.2", "F3.0"},
    {"3.5", "F3.5"}, {"3.7", "F3.6"}, {"4.0", "F4.0"}, {"4.5", "F4.5"},
    {"5.0", "F5.6"}, {"5.5", "F6.7"}, {"6.0", "F8.0"}, {"6.5", "F9.5"},
    {"7.0", "F11"},  {"8.0", "F16"},  {"9.0", "F22"},  {"10.0", "F32"},
};

// Indexed by metering code; slot 0 is never read because codes outside 1..6 are rejected first.
constexpr const char* kMeteringTexts[] = {
    nullptr, "Average", "Average", "Spot", "MultiSpot", "MultiSegment", "Partial",
};

void writeText(char* text, const char* value)
{
    // Passing value as an argument keeps any percent signs in it from being read as format
    // directives.
    std::snprintf(text, kTextCapacity, "%s", value);
}

// Prefix, number and suffix, cut to the caller's buffer.
void writeComposed(char* text, const char* number, const char* prefix, const char* suffix)
{
    std::string composed = prefix;
    composed += number;
    composed += suffix;
    writeText(text, composed.c_str());
}

template <size_t N>
void writeLookedUp(char* text, const TextEntry (&table)[N], const char* key)
{
    for (const TextEntry& entry : table) {
        if (std::strcmp(entry.key, key) == 0) {
            writeText(text, entry.text);
            return;
        }
    }
    writeText(text, kUnknownText);
}

// Half-step rounding of shutter values: ties at a quarter go towards zero for positive
// values and away from zero for negative ones.
double roundToHalfStep(double v)
{
    const double whole = std::trunc(v);
    const double fraction = std::fabs(v - whole);
    double rounded;
    if (v >= 0) {
        rounded = fraction <= 0.25 ? whole : fraction <= 0.75 ? whole + 0.5 : whole + 1;
    } else {
        rounded = fraction < 0.25 ? whole : fraction < 0.75 ? whole - 0.5 : whole - 1;
    }
    return rounded + 0.0; // -0.0 would print as "-0.0", which no key matches
}

// One decimal, halves away from zero; a result of zero is never negative.
double roundToTenth(double v)
{
    // Example: 0.25 becomes 2.5 tenths, lround gives 3, and the result is 0.3.
    const long tenths = std::lround(v * 10.0);
    return static_cast<double>(tenths) / 10.0;
}

void formatOneDecimal(char* buffer, size_t size, double v)
{
    std::snprintf(buffer, size, "%.1f", v);
}

} // namespace

extern "C" {

int32_t DSCExifRationalToChar(int32_t numerator, int32_t denominator, char* text, int32_t kind)
{
    if (text == nullptr) {
        return 0;
    }
    // A zero denominator would divide by zero, so it falls back to the unknown text in the same
    // way as an unknown kind.
    if (denominator == 0 || kind < 0 || kind > 3) {
        writeText(text, kUnknownText);
        return 0;
    }
    const double v = static_cast<double>(numerator) / static_cast<double>(denominator);
    char number[64];
    switch (kind) {
    case 0:
        formatOneDecimal(number, sizeof number, roundToHalfStep(v));
        // Example: 8/1 prints "8.0", which shows as "1/250"; 12/1 has no entry and shows "-----".
        writeLookedUp(text, kShutterTable, number);
        break;
    case 1:
        formatOneDecimal(number, sizeof number, roundToTenth(v));
        // Example: 50/10 prints "5.0", which shows as "F5.6".
        writeLookedUp(text, kApertureTable, number);
        break;
    case 2:
        formatOneDecimal(number, sizeof number, roundToTenth(v));
        writeComposed(text, number, "", " mm");
        break;
    default:
        formatOneDecimal(number, sizeof number, roundToTenth(v));
        // The sign follows the unrounded value: -2/3 gives "-0.7", while 3/100 rounds to 0.0 yet
        // still gets "+", giving "+0.0".
        writeComposed(text, number, v > 0 ? "+" : "", "");
        break;
    }
    return 0;
}

int32_t DSCExifShortToChar(uint32_t value, char* text, int32_t kind)
{
    if (text == nullptr) {
        return 0;
    }
    // Only the low 16 bits count: 0x10005 is read as 5, which kind 5 shows as "MultiSegment".
    const unsigned shortValue = value & 0xFFFFu;
    switch (kind) {
    case 4:
        std::snprintf(text, kTextCapacity, "%u", shortValue);
        break;
    case 5:
        writeText(text, shortValue >= 1 && shortValue <= 6 ? kMeteringTexts[shortValue] : kUnknownText);
        break;
    case 6:
        writeText(text, shortValue == 0 ? "No" : shortValue == 1 ? "Yes" : kUnknownText);
        break;
    default:
        writeText(text, kUnknownText);
        break;
    }
    return 0;
}

} // extern "C"
