// The directory the TIFF exporter writes: fixed tags, strips, date, resolution, text tags.
#include "tiff_test_support.h"

#include "export_testing/ifd_builder.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

using export_testing::LoadedExporter;
using tiff_test::Bitmap;

using TiffTagsTest = export_testing::ExporterSuite<export_testing::kTiffExporter>;

// "YYYY:MM:DD hh:mm:ss"
bool looksLikeDateTime(const std::string& text)
{
    // Each 'd' in the shape stands for one ASCII digit and every other character must match
    // exactly, so only a string of exactly 19 characters with digits and separators in those
    // places passes.
    const std::string shape = "dddd:dd:dd dd:dd:dd";
    if (text.size() != shape.size())
        return false;
    for (size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i])
            return false;
    return true;
}

plugin::ExtraTagRecord textRecord(int32_t tag, const std::string& text)
{
    plugin::ExtraTagRecord record{};
    record.tag = tag;
    // Copies at most the size of the text field. The record was zero-initialised, so shorter text
    // stays terminated, while text that fills the field exactly is left without a terminator.
    std::memcpy(record.text, text.data(), std::min(text.size(), sizeof(record.text)));
    return record;
}

TEST_F(TiffTagsTest, FixedTagsResolutionAndDate)
{
    // A 20 x 4 image with three 8-bit channels at 24 bits per pixel, so each padded row holds 60
    // bytes.
    const Bitmap b = Bitmap::make(11, 20, 4, 3, 8, 24);
    export_testing::ExportCall call = b.call(export_testing::scratchPath("tags.tif"));
    call.xResolution = 300;
    // A fractional Y value shows that the resolution is stored with its fraction and kept apart
    // from X.
    call.yResolution = 150.5f;
    ASSERT_EQ(call.run(*exporter_), 0);

    const std::vector<uint8_t> bytes = export_testing::readFile(call.path);
    ASSERT_GE(bytes.size(), 8u);
    // The first four bytes are the little-endian TIFF header: the byte-order mark followed by the
    // version number 42.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), std::string("II*\0", 4));

    tiff_test::TiffFile tiff = tiff_test::openTiff(call.path);
    ASSERT_TRUE(tiff);
    EXPECT_EQ(tiff_test::tagValue<uint16_t>(tiff.get(), TIFFTAG_COMPRESSION), COMPRESSION_NONE);
    EXPECT_EQ(tiff_test::tagValue<uint16_t>(tiff.get(), TIFFTAG_ORIENTATION), ORIENTATION_TOPLEFT);
    EXPECT_EQ(tiff_test::tagValue<uint16_t>(tiff.get(), TIFFTAG_PLANARCONFIG), PLANARCONFIG_CONTIG);
    EXPECT_EQ(tiff_test::tagValue<uint16_t>(tiff.get(), TIFFTAG_RESOLUTIONUNIT), RESUNIT_INCH);
    EXPECT_FLOAT_EQ(tiff_test::tagValue<float>(tiff.get(), TIFFTAG_XRESOLUTION), 300.0f);
    EXPECT_FLOAT_EQ(tiff_test::tagValue<float>(tiff.get(), TIFFTAG_YRESOLUTION), 150.5f);
    // The exporter writes the date itself, so only its form is checked.
    const std::string date = tiff_test::textTag(tiff.get(), TIFFTAG_DATETIME);
    EXPECT_TRUE(looksLikeDateTime(date)) << date;
    // A single image must produce a single directory.
    EXPECT_EQ(TIFFNumberOfDirectories(tiff.get()), 1);
}

TEST_F(TiffTagsTest, RowsPerStripComesFromTheRowLength)
{
    // Each case gives an explicit row length and the rows per strip expected for it. The numbers
    // fit 8192 divided by the row length, rounded down and never below 1: 8192 / 3000 gives 2,
    // 8192 / 10000 would give 0 and becomes 1, and 8192 / 100 gives 81.
    struct Case {
        int32_t width, rowBytes, rowsPerStrip;
    } cases[] = {{1000, 3000, 2}, {3333, 10000, 1}, {2730, 8192, 1}, {32, 100, 81}};
    for (const Case& c : cases) {
        Bitmap b = Bitmap::make(11, c.width, 3, 3, 8, 24);
        // Overriding rowBytes after make tests the row length the host passes rather than one
        // derived from the width: 32 pixels take 96 bytes, but the row is declared as 100.
        b.rowBytes = c.rowBytes;
        // The buffer is rebuilt to match the new row length for the 3 rows.
        b.pixels.assign(static_cast<size_t>(c.rowBytes) * 3, 7);
        const export_testing::ExportCall call = b.call(export_testing::scratchPath("strips.tif"));
        ASSERT_EQ(call.run(*exporter_), 0) << c.rowBytes;
        tiff_test::TiffFile tiff = tiff_test::openTiff(call.path);
        ASSERT_TRUE(tiff);
        EXPECT_EQ(tiff_test::tagValue<uint32_t>(tiff.get(), TIFFTAG_ROWSPERSTRIP),
                  static_cast<uint32_t>(c.rowsPerStrip)) << c.rowBytes;
        // The strip count is the three rows divided by rows per strip, rounded up: 2 rows per
        // strip give 2 strips, and 81 give 1.
        EXPECT_EQ(TIFFNumberOfStrips(tiff.get()), (3u + c.rowsPerStrip - 1) / c.rowsPerStrip);
    }
}

TEST_F(TiffTagsTest, OnlyTheFourTextTagsAreTakenFromTheRecords)
{
    const Bitmap b = Bitmap::make(14, 8, 2, 1, 8, 8);
    export_testing::ExportCall call = b.call(export_testing::scratchPath("text.tif"));
    const std::string full64(64, 'x'); // no terminating zero inside the record
    call.extraTags = {textRecord(270, "A description"), textRecord(271, "Velmora"),
                      textRecord(272, "Lumeta K2"), textRecord(305, full64),
                      textRecord(33432, "not copied"), textRecord(306, "1999:01:01 00:00:00")};
    ASSERT_EQ(call.run(*exporter_), 0);

    tiff_test::TiffFile tiff = tiff_test::openTiff(call.path);
    ASSERT_TRUE(tiff);
    EXPECT_EQ(tiff_test::textTag(tiff.get(), TIFFTAG_IMAGEDESCRIPTION), "A description");
    EXPECT_EQ(tiff_test::textTag(tiff.get(), TIFFTAG_MAKE), "Velmora");
    EXPECT_EQ(tiff_test::textTag(tiff.get(), TIFFTAG_MODEL), "Lumeta K2");
    // The 64-character value comes back whole, so the exporter bounds its read by the record's
    // field rather than by a terminator.
    EXPECT_EQ(tiff_test::textTag(tiff.get(), TIFFTAG_SOFTWARE), full64);
    // textTag returns an empty string when the tag is absent.
    EXPECT_EQ(tiff_test::textTag(tiff.get(), TIFFTAG_COPYRIGHT), "");
    // The exporter's own date wins over a DateTime record.
    EXPECT_NE(tiff_test::textTag(tiff.get(), TIFFTAG_DATETIME), "1999:01:01 00:00:00");
}

// The tags must stand in ascending order in the directory itself.
TEST_F(TiffTagsTest, DirectoryEntriesAscend)
{
    Bitmap b = Bitmap::make(8, 8, 2, 1, 8, 8);
    b.addPalette(256);
    export_testing::ExportCall call = b.call(export_testing::scratchPath("order.tif"));
    // The text records are given in descending order (305 before 270), so the exporter must sort
    // them.
    call.extraTags = {textRecord(305, "orvane"), textRecord(270, "first")};
    call.iccProfile = export_testing::iccProfileFixture("Gray.icc");
    ASSERT_EQ(call.run(*exporter_), 0);

    const std::vector<uint8_t> bytes = export_testing::readFile(call.path);
    // Bytes 4 to 7 of the header hold the offset of the first directory. The directory starts with
    // a 2-byte entry count followed by 12-byte entries whose first two bytes are the tag.
    const uint32_t directory = export_testing::read32le(&bytes[4]);
    ASSERT_LT(directory + 2u, bytes.size());
    const uint16_t count = export_testing::read16le(&bytes[directory]);
    ASSERT_LE(directory + 2u + 12u * count, bytes.size());
    std::vector<uint16_t> tags;
    for (uint16_t i = 0; i < count; ++i)
        tags.push_back(export_testing::read16le(&bytes[directory + 2 + 12 * i]));
    EXPECT_TRUE(std::is_sorted(tags.begin(), tags.end()));
    // The full tag set for this export: the palette adds ColorMap (320) and the profile adds
    // 34675. 259, 274, 282, 283, 284, 296 and 306 are the fixed tags and the date checked in the
    // first test.
    const std::vector<uint16_t> expected = {256, 257, 258, 259, 262, 270, 273, 274, 277, 278,
                                            279, 282, 283, 284, 296, 305, 306, 320, 34675};
    EXPECT_EQ(tags, expected);
}

} // namespace
