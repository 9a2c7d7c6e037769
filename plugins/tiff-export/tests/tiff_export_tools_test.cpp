// Files from TIFF.GEX as other programs read them: libtiff's tiffinfo and tiffdump, and
// exiftool (which also validates the structure).
#include "export_testing/ifd_builder.h"
#include "tiff_test_support.h"

#include <cstring>

namespace {

using export_testing::commandOutput;
using export_testing::IfdBuilder;
using tiff_test::Bitmap;

plugin::ExtraTagRecord textRecord(int32_t tag, const char* text)
{
    plugin::ExtraTagRecord record{};
    record.tag = tag;
    // The record was zero-initialised and strncpy stops one byte short of the field, so the text
    // always ends with a zero byte; longer text is cut.
    std::strncpy(record.text, text, sizeof(record.text) - 1);
    return record;
}

// A complete export as the host makes it: Exif directory, sRGB profile, make and model.
class TiffToolsTest : public testing::Test {
protected:
    // Runs the export once for the whole suite; each test then reads the same file with a
    // different tool.
    static void SetUpTestSuite()
    {
        LoadedExporter exporter("TIFF.GEX");
        const Bitmap b = Bitmap::make(11, 40, 30, 3, 8, 24);
        export_testing::ExportCall call = b.call(path());
        call.xResolution = call.yResolution = 240;
        // Exif entries: ExposureTime as the rational 1/125, ExifVersion and FlashpixVersion as 4
        // UNDEFINED (type 7) bytes, DateTimeOriginal as ASCII, and ColorSpace as one SHORT (type
        // 3) given as little-endian bytes.
        call.exif = IfdBuilder()
                        .addRational(33434, 1, 125)
                        .add(36864, 7, 4, {'0', '2', '3', '0'})
                        .addAscii(36867, "2026:12:12 09:08:07")
                        .add(40960, 7, 4, {'0', '1', '0', '0'})
                        .add(40961, 3, 1, {1, 0})
                        .build(0);
        call.iccProfile = export_testing::iccProfileFixture("sRGB.icc");
        call.extraTags = {textRecord(271, "Velmora"), textRecord(272, "Lumeta K3")};
        // Stored so that SetUp can fail every test of the suite when the shared export did not
        // succeed.
        result_ = call.run(exporter);
    }

    void SetUp() override { ASSERT_EQ(result_, 0); }

    static std::string path() { return export_testing::scratchPath("for_tools.tif"); }

    using LoadedExporter = export_testing::LoadedExporter;
    static int32_t result_;
};
// Starts non-zero so the tests fail if the shared export never ran.
int32_t TiffToolsTest::result_ = -1;

TEST_F(TiffToolsTest, TiffinfoSeesTagsExifAndProfile)
{
    SKIP_WITHOUT_TOOL("tiffinfo");
    const std::string out = commandOutput("tiffinfo " + path());
    EXPECT_NE(out.find("Image Width: 40 Image Length: 30"), std::string::npos) << out;
    EXPECT_NE(out.find("Resolution: 240, 240 pixels/inch"), std::string::npos) << out;
    EXPECT_NE(out.find("Photometric Interpretation: RGB color"), std::string::npos) << out;
    EXPECT_NE(out.find("Rows/Strip: 68"), std::string::npos) << out; // 8192 / 120
    EXPECT_NE(out.find("Make: Velmora"), std::string::npos) << out;
    // 6922 is the byte size of the sRGB profile fixture, which is embedded whole.
    EXPECT_NE(out.find("ICC Profile: <present>, 6922 bytes"), std::string::npos) << out;
    // DateTimeOriginal exists only in the Exif directory built above, so finding it shows that
    // tiffinfo followed the Exif pointer.
    EXPECT_NE(out.find("DateTimeOriginal: 2026:12:12 09:08:07"), std::string::npos) << out;
    EXPECT_EQ(out.find("Warning"), std::string::npos) << out;
    // "rror" matches both "Error" and "error".
    EXPECT_EQ(out.find("rror"), std::string::npos) << out;
}

TEST_F(TiffToolsTest, TiffdumpListsTheExifAndProfileTags)
{
    SKIP_WITHOUT_TOOL("tiffdump");
    const std::string out = commandOutput("tiffdump " + path());
    EXPECT_NE(out.find("Magic: 0x4949"), std::string::npos) << out;
    // 34665 is the tag that points to the Exif directory.
    EXPECT_NE(out.find("34665 (0x8769)"), std::string::npos) << out;
    EXPECT_NE(out.find("ICC Profile (34675) UNDEFINED (7) 6922"), std::string::npos) << out;
}

TEST_F(TiffToolsTest, ExiftoolReadsAndValidatesTheFile)
{
    SKIP_WITHOUT_TOOL("exiftool");
    // -S prints short "Tag: value" lines, which the searches below rely on.
    const std::string out = commandOutput(
        "exiftool -S -validate -warning -ExposureTime -DateTimeOriginal -ExifVersion "
        "-ProfileDescription -Make -Model -PhotometricInterpretation " + path());
    EXPECT_NE(out.find("ExposureTime: 1/125"), std::string::npos) << out;
    EXPECT_NE(out.find("DateTimeOriginal: 2026:12:12 09:08:07"), std::string::npos) << out;
    EXPECT_NE(out.find("ProfileDescription: sRGB"), std::string::npos) << out;
    EXPECT_NE(out.find("Model: Lumeta K3"), std::string::npos) << out;
    EXPECT_NE(out.find("Validate: OK"), std::string::npos) << out;
}

} // namespace
