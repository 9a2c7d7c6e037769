// JPEG.GEX's formats and rows: files decoded with libjpeg give back the host's pixels.
#include "jpeg_test_support.h"

#include <cstdlib>

namespace {

using export_testing::LoadedExporter;
using jpeg_test::Bitmap;

using JpegExportTest = export_testing::ExporterSuite<export_testing::kJpegExporter>;

struct FormatCase {
    const char* name;
    int32_t format;
    int32_t components;
    bool hostIsBgr;
};

class JpegFormatTest : public JpegExportTest, public testing::WithParamInterface<FormatCase> {};

TEST_P(JpegFormatTest, DecodedPixelsMatchTheBitmap)
{
    const FormatCase& c = GetParam();
    const Bitmap b = Bitmap::smooth(48, 32, c.components);
    export_testing::ExportCall call = b.call(export_testing::scratchPath(std::string(c.name) + ".jpg"), c.format);
    call.quality = 100;
    ASSERT_EQ(call.run(*exporter_), 0);

    const jpeg_test::Decoded d = jpeg_test::decodeFile(call.path);
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.width, 48);
    ASSERT_EQ(d.height, 32);
    ASSERT_EQ(d.components, c.components);
    EXPECT_EQ(d.colorSpace, c.components == 1 ? JCS_GRAYSCALE : JCS_YCbCr);
    EXPECT_FALSE(d.progressive);
    EXPECT_EQ(d.warnings, 0);
    int worst = 0;
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 48; ++x)
            for (int32_t k = 0; k < c.components; ++k) {
                // Decoded pixels are R, G, B; a B, G, R host pixel has red in its third byte.
                const int32_t hostSample = c.hostIsBgr ? c.components - 1 - k : k;
                const int decoded = d.pixels[static_cast<size_t>((y * 48 + x) * c.components + k)];
                worst = std::max(worst, std::abs(decoded - b.sample(x, y, hostSample)));
            }
    EXPECT_LE(worst, 4);
}

INSTANTIATE_TEST_SUITE_P(Formats, JpegFormatTest,
                         testing::Values(FormatCase{"bgr24", 11, 3, true},
                                         FormatCase{"grey8", 14, 1, false},
                                         FormatCase{"rgb24", 16, 3, false},
                                         // Code 0 with 3 x 8 bits is B, G, R like 11.
                                         FormatCase{"derived_from_3x8", 0, 3, true}),
                         [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// The plug-in computes its own row length: 3 B, G, R pixels take 12 bytes per row, whatever
// the row length argument says.
TEST_F(JpegExportTest, ThreePixelRowsAreTwelveBytesApart)
{
    const int32_t height = 16;
    std::vector<uint8_t> pixels(12 * height, 0xEE); // padding bytes that must not be read as pixels
    for (int32_t y = 0; y < height; ++y)
        std::fill_n(pixels.begin() + (height - 1 - y) * 12, 9, static_cast<uint8_t>(y * 15));
    for (int32_t rowBytes : {9, 12, 100}) {
        export_testing::ExportCall call;
        call.path = export_testing::scratchPath("narrow.jpg");
        call.format = 11;
        call.pixels = pixels.data();
        call.width = 3;
        call.height = height;
        call.rowBytes = rowBytes;
        call.channels = 3;
        call.bitsPerSample = 8;
        call.quality = 100;
        ASSERT_EQ(call.run(*exporter_), 0) << rowBytes;
        const jpeg_test::Decoded d = jpeg_test::decodeFile(call.path);
        ASSERT_TRUE(d.ok);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t i = 0; i < 9; ++i)
                EXPECT_NEAR(d.pixels[static_cast<size_t>(y * 9 + i)], y * 15, 6) << "row " << y << ", row bytes " << rowBytes;
    }
}

TEST_F(JpegExportTest, TopDownBitmapKeepsItsRowOrder)
{
    const Bitmap b = Bitmap::smooth(16, 16, 1);
    export_testing::ExportCall call = b.call(export_testing::scratchPath("top_down.jpg"), 14);
    call.bottomUp = 0;
    call.quality = 100;
    ASSERT_EQ(call.run(*exporter_), 0);
    const jpeg_test::Decoded d = jpeg_test::decodeFile(call.path);
    ASSERT_TRUE(d.ok);
    // Memory row 0 is now the top row: its values are the smallest of the gradient's rows.
    EXPECT_NEAR(d.pixels[0], b.pixels[0], 3);
    EXPECT_NEAR(d.pixels[15 * 16], b.pixels[static_cast<size_t>(15 * b.rowBytes)], 3);
}

// Noise at quality 100 compresses to several times the 1 MiB output buffer: every refill
// must land in the file, in order.
TEST_F(JpegExportTest, StreamLongerThanTheOutputBufferIsWrittenWhole)
{
    const int32_t width = 1536;
    const int32_t height = 1536;
    std::vector<uint8_t> noise(static_cast<size_t>(width) * height);
    uint32_t state = 99;
    for (uint8_t& v : noise) {
        state = state * 1664525u + 1013904223u;
        v = static_cast<uint8_t>(state >> 24);
    }
    export_testing::ExportCall call;
    call.path = export_testing::scratchPath("large.jpg");
    call.format = 14;
    call.pixels = noise.data();
    call.width = width;
    call.height = height;
    call.channels = 1;
    call.bitsPerSample = 8;
    call.quality = 100;
    ASSERT_EQ(call.run(*exporter_), 0);
    const std::vector<uint8_t> bytes = export_testing::readFile(call.path);
    ASSERT_GT(bytes.size(), 2u * 1048576u);
    EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
    EXPECT_EQ(bytes[bytes.size() - 1], 0xD9);
    const jpeg_test::Decoded d = jpeg_test::decodeFile(call.path);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.warnings, 0);
    // Grey at quality 100 stays within a few levels of the source (rows bottom-up).
    int worst = 0;
    for (int32_t y = 0; y < height; y += 97)
        for (int32_t x = 0; x < width; ++x)
            worst = std::max(worst, std::abs(d.pixels[static_cast<size_t>(y * width + x)] -
                                             noise[static_cast<size_t>((height - 1 - y) * width + x)]));
    EXPECT_LE(worst, 4);
}

TEST_F(JpegExportTest, QualityUsesBaselineTables)
{
    const Bitmap b = Bitmap::smooth(16, 16, 3);
    struct Case {
        int32_t quality;
        int largest;
    } cases[] = {{1, 255}, {50, 121}, {100, 1}};
    for (const Case& c : cases) {
        export_testing::ExportCall call = b.call(export_testing::scratchPath("quality.jpg"), 16);
        call.quality = c.quality;
        ASSERT_EQ(call.run(*exporter_), 0);
        const std::vector<uint8_t> bytes = export_testing::readFile(call.path);
        const jpeg_test::Decoded d = jpeg_test::decodeFile(call.path);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.largestQuantValue, c.largest) << c.quality;
        // Baseline: a SOF0 frame and 8-bit table entries only.
        const std::vector<uint8_t> sof0 = {0xFF, 0xC0};
        EXPECT_NE(std::search(bytes.begin(), bytes.end(), sof0.begin(), sof0.end()), bytes.end());
    }
}

} // namespace
