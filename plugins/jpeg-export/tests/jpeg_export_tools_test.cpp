// Files from JPEG.GEX as other programs read them: djpeg decodes them and exiftool finds
// the host's Exif and ICC segments.
#include "export_testing/ifd_builder.h"
#include "jpeg_test_support.h"

namespace {

using export_testing::commandOutput;

// Every test in the suite reads one file, written once for the whole suite by SetUpTestSuite.
class JpegToolsTest : public testing::Test {
protected:
    // The Exif and ICC payloads have the same layout as the module test's: Exif, TIFF header and
    // IFD0, then the ICC prefix and the profile.
    static void SetUpTestSuite()
    {
        export_testing::LoadedExporter exporter("JPEG.GEX");
        const jpeg_test::Bitmap b = jpeg_test::Bitmap::smooth(40, 30, 3);
        export_testing::ExportCall call = b.call(path(), 11);
        call.exif = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0};
        const std::vector<uint8_t> ifd = export_testing::IfdBuilder()
                                             .addAscii(271, "Velmora")
                                             .addAscii(272, "Lumeta K2")
                                             .build(8);
        call.exif.insert(call.exif.end(), ifd.begin(), ifd.end());
        call.iccProfile = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, 1, 1};
        const std::vector<uint8_t> profile = export_testing::iccProfileFixture("sRGB.icc");
        call.iccProfile.insert(call.iccProfile.end(), profile.begin(), profile.end());
        call.xResolution = call.yResolution = 180;
        result_ = call.run(exporter);
    }

    // Each test starts by checking the shared export result, so a failed export fails every test
    // instead of showing up as tool errors.
    void SetUp() override { ASSERT_EQ(result_, 0); }

    static std::string path() { return export_testing::scratchPath("for_tools.jpg"); }
    static int32_t result_;
};
// -1 is not a success value, so if setup never ran, every test fails.
int32_t JpegToolsTest::result_ = -1;

TEST_F(JpegToolsTest, DjpegDecodesTheFile)
{
    SKIP_WITHOUT_TOOL("djpeg");
    // "P6\n40 30\n" is exactly the 9 bytes kept by head: a three-channel PNM of the 40 x 30
    // bitmap.
    const std::string out = commandOutput("djpeg -pnm " + path() + " | head -c 9");
    EXPECT_EQ(out, "P6\n40 30\n");
}

TEST_F(JpegToolsTest, ExiftoolFindsTheExifAndProfileSegments)
{
    SKIP_WITHOUT_TOOL("exiftool");
    const std::string out = commandOutput(
        "exiftool -S -Make -Model -ProfileDescription -ImageWidth -ImageHeight -XResolution -JFIFVersion " + path());
    // Make and Model come from the two ASCII entries of the appended IFD, and ProfileDescription
    // comes from the APP2 profile.
    EXPECT_NE(out.find("Make: Velmora"), std::string::npos) << out;
    EXPECT_NE(out.find("Model: Lumeta K2"), std::string::npos) << out;
    EXPECT_NE(out.find("ProfileDescription: sRGB"), std::string::npos) << out;
    EXPECT_NE(out.find("ImageWidth: 40"), std::string::npos) << out;
    EXPECT_EQ(out.find("JFIFVersion"), std::string::npos) << out; // no JFIF header was asked for
}

} // namespace
