// The Exif directory and the ICC profile embedded by the TIFF exporter.
#include "export_testing/ifd_builder.h"
#include "tiff_test_support.h"

#include <tiffio.h>

namespace {

using export_testing::IfdBuilder;
using export_testing::LoadedExporter;
using export_testing::read32le;
using tiff_test::Bitmap;

constexpr size_t kExifEntries = 4;
// Exposure time (8 bytes) and DateTimeOriginal (20 bytes) come first among the values.
constexpr uint32_t kMakerNoteAt = 2 + 12 * kExifEntries + 4 + 8 + 20;
const std::vector<uint8_t> kThumbnailBytes = {0xFF, 0xD8, 1, 2, 3, 4, 5, 6, 7, 8};

// The maker note of the host's Exif block: a directory whose offsets count from the start
// of the Exif block, like the outer one.
std::vector<uint8_t> makerNote(const char* version)
{
    return IfdBuilder()
        .add(0x0000, 7, 4, {uint8_t(version[0]), uint8_t(version[1]), uint8_t(version[2]), uint8_t(version[3])})
        .add(0x0081, 7, static_cast<uint32_t>(kThumbnailBytes.size()), kThumbnailBytes)
        .build(kMakerNoteAt);
}

std::vector<uint8_t> exifBlock(const char* makerVersion)
{
    const std::vector<uint8_t> note = makerNote(makerVersion);
    return IfdBuilder()
        .addRational(33434, 1, 250)                           // type 5, 8 bytes: moved
        .addAscii(36867, "2026:12:12 10:11:12")               // 20 bytes: moved
        .add(37396, 3, 2, {0x10, 0x00, 0x20, 0x00})           // type 3 x 2, 4 bytes: in place
        .add(37500, 7, static_cast<uint32_t>(note.size()), note)
        .build(0);
}

class TiffExifTest : public export_testing::ExporterSuite<export_testing::kTiffExporter> {
protected:
    // Exports a small image with `exif` and returns the file's bytes and the Exif offset.
    std::vector<uint8_t> exportWithExif(const std::vector<uint8_t>& exif, uint32_t& exifOffset)
    {
        const Bitmap b = Bitmap::make(16, 6, 2, 3, 8, 24);
        export_testing::ExportCall call = b.call(export_testing::scratchPath("exif.tif"));
        call.exif = exif;
        EXPECT_EQ(call.run(*exporter_), 0);
        tiff_test::TiffFile tiff = tiff_test::openTiff(call.path);
        EXPECT_TRUE(tiff);
        uint64_t offset = 0;
        EXPECT_EQ(TIFFGetField(tiff.get(), TIFFTAG_EXIFIFD, &offset), 1);
        exifOffset = static_cast<uint32_t>(offset);
        return export_testing::readFile(call.path);
    }
};

uint32_t entryValue(const std::vector<uint8_t>& file, uint32_t directory, int entry)
{
    return read32le(&file[directory + 2 + 12 * entry + 8]);
}

TEST_F(TiffExifTest, OutOfLineValuesAreMovedAndInlineValuesAreNot)
{
    const std::vector<uint8_t> block = exifBlock("QVX0");
    uint32_t at = 0;
    const std::vector<uint8_t> file = exportWithExif(block, at);
    ASSERT_GT(at, 0u);
    ASSERT_LE(at + block.size(), file.size());
    EXPECT_EQ(at % 2, 0u);

    EXPECT_EQ(entryValue(file, at, 0), entryValue(block, 0, 0) + at);
    EXPECT_EQ(entryValue(file, at, 1), entryValue(block, 0, 1) + at);
    EXPECT_EQ(entryValue(file, at, 2), entryValue(block, 0, 2)); // 4 bytes stay in the entry
    EXPECT_EQ(entryValue(file, at, 3), kMakerNoteAt + at);
    // The maker note's own directory: its version stays, its thumbnail offset moves.
    EXPECT_EQ(entryValue(file, at + kMakerNoteAt, 0), entryValue(block, kMakerNoteAt, 0));
    const uint32_t thumbnail = entryValue(file, at + kMakerNoteAt, 1);
    EXPECT_EQ(thumbnail, entryValue(block, kMakerNoteAt, 1) + at);
    ASSERT_LE(thumbnail + kThumbnailBytes.size(), file.size());
    EXPECT_TRUE(std::equal(kThumbnailBytes.begin(), kThumbnailBytes.end(), file.begin() + thumbnail));
}

TEST_F(TiffExifTest, LowerCaseMakerNoteIsMovedAndOtherMakerNotesAreNot)
{
    for (const char* version : {"qvx0", "QVX1", "ABCD"}) {
        const std::vector<uint8_t> block = exifBlock(version);
        uint32_t at = 0;
        const std::vector<uint8_t> file = exportWithExif(block, at);
        const bool own = std::string(version) == "qvx0";
        EXPECT_EQ(entryValue(file, at, 3), kMakerNoteAt + at) << version;
        EXPECT_EQ(entryValue(file, at + kMakerNoteAt, 1), entryValue(block, kMakerNoteAt, 1) + (own ? at : 0))
            << version;
    }
}

TEST_F(TiffExifTest, LibtiffReadsTheExifDirectory)
{
    uint32_t at = 0;
    exportWithExif(exifBlock("QVX0"), at);
    tiff_test::TiffFile tiff = tiff_test::openTiff(export_testing::scratchPath("exif.tif"));
    ASSERT_TRUE(tiff);
    ASSERT_EQ(TIFFReadEXIFDirectory(tiff.get(), at), 1);
    float exposure = 0; // libtiff hands this rational out as a float
    ASSERT_EQ(TIFFGetField(tiff.get(), EXIFTAG_EXPOSURETIME, &exposure), 1);
    EXPECT_FLOAT_EQ(exposure, 1.0f / 250);
    EXPECT_EQ(tiff_test::textTag(tiff.get(), EXIFTAG_DATETIMEORIGINAL), "2026:12:12 10:11:12");
}

TEST_F(TiffExifTest, MalformedBlocksAreRefusedWithoutAFile)
{
    std::vector<uint8_t> countTooLarge = exifBlock("QVX0");
    countTooLarge[0] = 200;
    std::vector<uint8_t> valueOutside = exifBlock("QVX0");
    valueOutside[2 + 8] = 0xF0; // exposure time offset far past the end
    std::vector<uint8_t> truncated = exifBlock("QVX0");
    truncated.resize(kMakerNoteAt + 20);
    // A maker note whose directory holds a maker note pointing at itself.
    const std::vector<uint8_t> loopNote = IfdBuilder()
                                              .add(0x0000, 7, 4, {'Q', 'V', 'X', '0'})
                                              .add(37500, 7, 26, std::vector<uint8_t>(26, 0))
                                              .build(0);
    std::vector<uint8_t> loop = loopNote;
    loop[2 + 12 + 8] = 0; // the inner maker note's offset: the start of the block
    for (auto* block : {&countTooLarge, &valueOutside, &truncated, &loop}) {
        const Bitmap b = Bitmap::make(16, 6, 2, 3, 8, 24);
        export_testing::ExportCall call = b.call(export_testing::scratchPath("bad_exif.tif"));
        call.exif = *block;
        EXPECT_EQ(call.run(*exporter_), 2);
        EXPECT_FALSE(export_testing::fileExists(call.path));
    }
}

TEST_F(TiffExifTest, IccProfileIsStoredAsGiven)
{
    const std::vector<uint8_t> profile = export_testing::iccProfileFixture("sRGB.icc");
    ASSERT_FALSE(profile.empty());
    const Bitmap b = Bitmap::make(11, 9, 3, 3, 8, 24);
    export_testing::ExportCall call = b.call(export_testing::scratchPath("icc.tif"));
    call.iccProfile = profile;
    call.exif = exifBlock("QVX0");
    ASSERT_EQ(call.run(*exporter_), 0);
    tiff_test::TiffFile tiff = tiff_test::openTiff(call.path);
    ASSERT_TRUE(tiff);
    uint32_t size = 0;
    const uint8_t* data = nullptr;
    ASSERT_EQ(TIFFGetField(tiff.get(), TIFFTAG_ICCPROFILE, &size, &data), 1);
    EXPECT_EQ(std::vector<uint8_t>(data, data + size), profile);
}

} // namespace
