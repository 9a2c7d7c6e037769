/*
 * Tests the information texts built from an ExifReader: imageInformationOf gives twelve texts in a
 * fixed order plus a capture time. Rational and short values that need wording go through an
 * ExifTextFormatter. RecordingFormatter echoes the kind and the arguments, so tests see exactly
 * what reaches the formatter, while the raw library's formatter shows the final wording. Data is
 * built with testing_tiff::Builder in both byte orders. Further tests cover genericValueText for
 * each Exif type, reading by file extension and the date parser.
 */
#include "jpeg/exif_date.h"
#include "jpeg/image_information.h"
#include "support/tiff_structure.h"
#include "support/tool_fixtures.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using testing_tiff::Builder;
using testing_tiff::Ifd;

// Records what reaches the raw library's formatters and answers with the arguments.
class RecordingFormatter : public ExifTextFormatter {
public:
    std::string rationalText(int32_t numerator, int32_t denominator, int kind) const override
    {
        // E.g. kind 3 with -1/3 gives "R3:-1/3". The signed parameters show negative and INT32_MIN
        // values unchanged.
        return "R" + std::to_string(kind) + ":" + std::to_string(numerator) + "/" + std::to_string(denominator);
    }
    std::string shortText(uint32_t value, int kind) const override
    {
        return "S" + std::to_string(kind) + ":" + std::to_string(value);
    }
};

// A little- or big-endian structure with every tag the information shows.
std::vector<uint8_t> recordingData(bool big)
{
    Builder b(big);
    Ifd first, exif;
    first.entries = {b.ascii(TagDateTime, "2026:06:14 10:42:07"), b.pointer(TagExifPointer, 1)};
    exif.entries = {
        b.rational(TagExposureTime, 1, 125),
        b.shortValue(TagExposureProgram, 2),
        b.shortValue(TagIsoSpeed, 400),
        b.ascii(TagDateTimeOriginal, "2026:06:14 10:42:07"),
        b.undefined(TagExifVersion, {'0', '2', '2', '0'}),
        b.rational(TagCompressedBitsPerPixel, 2, 1),
        b.srational(TagShutterSpeed, 7, 1),
        b.rational(TagAperture, 50, 10),
        b.srational(TagExposureBias, -1, 3),
        b.shortValue(TagMeteringMode, 5),
        b.shortValue(TagFlash, 1),
        b.rational(TagFocalLength, 78, 10),
        b.shortValue(TagColorSpace, 0xFFFF),
    };
    b.addIfd(first);
    b.addIfd(exif);
    return b.build();
}

TEST(ImageInformation, TwelveTextsInOrderWithWhatReachesTheFormatters)
{
    for (bool big : {false, true}) {
        const auto bytes = recordingData(big);
        std::istringstream in(std::string(bytes.begin(), bytes.end()));
        ExifReader reader;
        ASSERT_EQ(reader.read(in, ExifFileKind::Tiff), 0);
        const ImageInformation info = imageInformationOf(reader, RecordingFormatter());
        // Order: date with slashes, exposure time, a third text that stays empty for this data,
        // ExifVersion, and compression as 2 bits per pixel over 24 = 8.33%. Then come formatter
        // texts for shutter (kind 0), aperture (1), bias (3), metering (short kind 5), flash (6)
        // and focal length (2), and ISO as plain text.
        const std::array<std::string, 12> expected = {
            "2026/06/14 10:42:07", "1/125Sec", "", "Ver.0220", "8.33%", "R0:7/1",
            "R1:50/10", "R3:-1/3", "S5:5", "S6:1", "R2:78/10", "400",
        };
        EXPECT_EQ(info.texts, expected);
        std::tm local{};
        // tm_year counts from 1900 and tm_mon from 0. tm_isdst -1 lets mktime decide daylight
        // saving, so captureTime is expected as local time.
        local.tm_year = 126, local.tm_mon = 5, local.tm_mday = 14;
        local.tm_hour = 10, local.tm_min = 42, local.tm_sec = 7, local.tm_isdst = -1;
        EXPECT_EQ(info.captureTime, std::mktime(&local));
        EXPECT_EQ(colorSpaceText(reader), "Uncalibrated");
    }
}

TEST(ImageInformation, RawLibraryFormattersGiveTheShownTexts)
{
    const auto bytes = recordingData(false);
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    ExifReader reader;
    ASSERT_EQ(reader.read(in, ExifFileKind::Tiff), 0);
    // APEX 7 is 1/2^7 = 1/128, shown as 1/125. APEX 5.0 is 2^2.5 ≈ 5.66, shown as F5.6. -1/3
    // rounds to -0.3 and 78/10 to 7.8 mm.
    const ImageInformation info = imageInformationOf(reader, rawforgeExifTextFormatter());
    EXPECT_EQ(info.texts[InfoExposureTime], "1/125Sec");
    EXPECT_EQ(info.texts[InfoShutterSpeed], "1/125");  // APEX 7
    EXPECT_EQ(info.texts[InfoAperture], "F5.6");       // APEX 5.0
    EXPECT_EQ(info.texts[InfoExposureBias], "-0.3");
    EXPECT_EQ(info.texts[InfoMeteringMode], "MultiSegment");
    EXPECT_EQ(info.texts[InfoFlash], "Yes");
    EXPECT_EQ(info.texts[InfoFocalLength], "7.8 mm");
    EXPECT_EQ(info.texts[InfoIsoSpeed], "400");
}

TEST(ImageInformation, MissingTagsGiveEmptyTextsAndNoCaptureTime)
{
    Builder b(false);
    Ifd first;
    // ColorSpace 1 and Make feed no text; CompressedBitsPerPixel 3/0 must give an empty text, not
    // a division by zero.
    first.entries = {b.ascii(TagMake, "Velmora"), b.rational(TagCompressedBitsPerPixel, 3, 0),
                     b.shortValue(TagColorSpace, 1)};
    b.addIfd(first);
    const auto bytes = b.build();
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    ExifReader reader;
    ASSERT_EQ(reader.read(in, ExifFileKind::Tiff), 0);
    const ImageInformation info = imageInformationOf(reader, RecordingFormatter());
    for (const std::string& text : info.texts)
        EXPECT_EQ(text, "");  // a zero denominator included
    // -1 means no capture time, the same value calendarTimeOf gives for an all-zero date.
    EXPECT_EQ(info.captureTime, -1);
    EXPECT_EQ(colorSpaceText(reader), "sRGB");
}

TEST(ImageInformation, MostNegativeBiasReachesTheFormatterWithoutOverflow)
{
    Builder b(false);
    Ifd first;
    // INT32_MIN as numerator or denominator must reach the formatter unchanged; negating it in
    // int32_t would overflow.
    first.entries = {b.srational(TagExposureBias, INT32_MIN, 1), b.srational(TagShutterSpeed, 1, INT32_MIN)};
    b.addIfd(first);
    const auto bytes = b.build();
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    ExifReader reader;
    ASSERT_EQ(reader.read(in, ExifFileKind::Tiff), 0);
    const ImageInformation info = imageInformationOf(reader, RecordingFormatter());
    EXPECT_EQ(info.texts[InfoExposureBias], "R3:-2147483648/1");
    EXPECT_EQ(info.texts[InfoShutterSpeed], "R0:-1/-2147483648");
}

TEST(ImageInformation, GenericTextOfEachType)
{
    // Big-endian entries with exact bytes: 0xFF as SByte is -1, 0xFFF6 as SShort -10, 0xFFFFFF9C
    // as SLong -100. Floats print with six decimals, doubles in exponent form and undefined data
    // as a fixed label.
    Builder b(true);
    const struct {
        testing_tiff::Entry entry;
        const char* text;
    } cases[] = {
        {{1, ExifByte, 1, {200}}, "200"},
        {b.shortValue(1, 65535), "65535"},
        {b.longValue(1, 123456), "123456"},
        {{1, ExifSByte, 1, {0xFF}}, "-1"},
        {{1, ExifSShort, 1, b.u16s({0xFFF6})}, "-10"},
        {{1, ExifSLong, 1, b.u32s({0xFFFFFF9C})}, "-100"},
        {b.ascii(1, "Lumeta K3"), "Lumeta K3"},
        {b.undefined(1, {1, 2}), "未定義"},
        {{1, ExifFloat, 1, b.u32s({0x3FC00000})}, "1.500000"},
        {{1, ExifDouble, 1, b.u32s({0x40590000, 0})}, "1.000000e+02"},
        {b.rational(1, 1, 125), "1/125"},
        {b.srational(1, -1, 3), "-1/3"},
        {b.srational(1, 5, 2), "5/2"},
    };
    for (const auto& c : cases) {
        // A fresh Builder per case, so each file holds exactly one entry, as checked before
        // comparing.
        Builder one(true);
        Ifd first;
        first.entries = {c.entry};
        one.addIfd(first);
        const auto bytes = one.build();
        std::istringstream in(std::string(bytes.begin(), bytes.end()));
        ExifReader reader;
        ASSERT_EQ(reader.read(in, ExifFileKind::Tiff), 0);
        ASSERT_EQ(reader.entries().size(), 1u);
        EXPECT_EQ(genericValueText(reader.entries()[0]), c.text);
    }
}

// The file kind follows the extension: ".TIF" is read, but ".dat" is refused though its bytes are
// a valid TIFF. A missing file fails too.
TEST(ImageInformation, FromFilesByExtension)
{
    ImageInformation info;
    EXPECT_FALSE(readImageInformation("/nonexistent.jpg", info));
    const auto bytes = recordingData(false);
    const auto tif = fixtures::scratchDir() / "info.TIF";
    const auto unknown = fixtures::scratchDir() / "info.dat";
    fixtures::writeFile(tif, bytes);
    fixtures::writeFile(unknown, bytes);
    EXPECT_FALSE(readImageInformation(unknown.string(), info, RecordingFormatter()));
    ASSERT_TRUE(readImageInformation(tif.string(), info, RecordingFormatter()));
    EXPECT_EQ(info.texts[InfoExposureTime], "1/125Sec");
}

TEST(ExifDates, PartsEndAtColonsSpacesAndSlashes)
{
    const struct {
        const char* text;
        std::array<int, 6> parts;
    } cases[] = {
        {"2026:06:14 10:42:07", {2026, 6, 14, 10, 42, 7}},
        {"2026/06/14 10:42", {2026, 6, 14, 10, 42, 0}},
        {"2026:06", {2026, 6, 0, 0, 0, 0}},
        {"", {0, 0, 0, 0, 0, 0}},
        {"    :  :     :  :  ", {0, 0, 0, 0, 0, 0}},
    };
    // Fields end at ':', ' ' or '/'. Missing or blank fields read as 0, e.g. "2026:06" gives month
    // 6 and zeros after it.
    for (const auto& c : cases)
        EXPECT_EQ(parseExifDate(c.text), c.parts) << c.text;
    EXPECT_EQ(calendarTimeOf({0, 0, 0, 0, 0, 0}), -1);
    EXPECT_NE(calendarTimeOf({2026, 6, 14, 0, 0, 0}), -1);
}

} // namespace
