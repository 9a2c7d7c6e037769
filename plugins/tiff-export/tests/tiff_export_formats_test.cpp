// Every format code the TIFF exporter writes: what lands in the file, row by row.
#include "tiff_test_support.h"

#include <algorithm>
#include <cstring>

namespace {

using export_testing::LoadedExporter;
using tiff_test::Bitmap;

// none gives the bitmap no palette; blackFirst and whiteFirst set palette entry 0 to black or
// white, which for the bilevel code is what the cases below expect to choose MINISBLACK or
// MINISWHITE.
enum class Palette { none, blackFirst, whiteFirst };
// bytes exchanges the first and third byte of each 3-byte pixel, words the first and third 16-bit
// sample of each 6-byte pixel; none leaves the row as it is.
enum class Swap { none, bytes, words };
// What TIFF.GIM gives back: the host's bytes, or R and B exchanged (it always returns
// B, G, R), or a refusal (grey of 4 bits is no variant it converts).
enum class Import { same, swapped, refused };

// One parameter row: the host's format code, channels, bits per sample and bits per pixel as
// passed to Bitmap::make, then the photometric tag the file must carry and how file rows and
// re-imported rows differ from the host's rows.
struct FormatCase {
    const char* name;
    int32_t format;
    int32_t channels;
    int32_t bits;
    int32_t bitsPerPixel;
    Palette palette;
    uint16_t photometric;
    Swap swap;
    Import import;
};

// Lets gtest name the failing case in its messages.
std::ostream& operator<<(std::ostream& out, const FormatCase& c)
{
    return out << c.name;
}

// The file row the exporter must make of a host row.
std::vector<uint8_t> expectedFileRow(const Bitmap& b, int32_t row, Swap swap, size_t fileRowBytes)
{
    // Only the first fileRowBytes bytes of the host row are compared, so any padding the host row
    // carries beyond the scanline is ignored.
    const uint8_t* source = b.imageRow(row);
    std::vector<uint8_t> out(source, source + fileRowBytes);
    // Used only when swap is not none: 3-byte pixels with 1-byte samples, or 6-byte pixels with
    // 2-byte samples. For words, pixel x swaps bytes 6x..6x+1 with 6x+4..6x+5.
    const size_t pixelBytes = swap == Swap::bytes ? 3 : 6;
    const size_t sample = pixelBytes / 3;
    if (swap != Swap::none)
        for (size_t x = 0; x < static_cast<size_t>(b.width); ++x)
            std::swap_ranges(&out[x * pixelBytes], &out[x * pixelBytes + sample], &out[x * pixelBytes + 2 * sample]);
    return out;
}

// Each instance gets exporter_ for the TIFF exporter and one FormatCase from GetParam.
class TiffFormatTest
    : public export_testing::ExporterSuite<export_testing::kTiffExporter, testing::TestWithParam<FormatCase>> {};

TEST_P(TiffFormatTest, BottomUpBitmapBecomesTopDownFileRows)
{
    const FormatCase& c = GetParam();
    // A 13 x 5 image, small enough that rows never fill whole bytes for the 1- and 4-bit codes.
    Bitmap b = Bitmap::make(c.format, 13, 5, c.channels, c.bits, c.bitsPerPixel);
    if (c.palette != Palette::none) {
        // 2^bits entries capped at 256: 2 for bilevel, 16 for 4-bit, 256 for 8-bit, the same count
        // the exporter's colour map reads.
        b.addPalette(1 << std::min(c.bits, 8));
        const uint8_t first = c.palette == Palette::whiteFirst ? 255 : 0;
        // Only entry 0 is set here; the others keep what addPalette gave them.
        b.palette[0] = {first, first, first, 0};
    }
    const std::string path = export_testing::scratchPath(std::string("format_") + c.name + ".tif");
    ASSERT_EQ(b.call(path).run(*exporter_), 0);

    tiff_test::TiffFile tiff = tiff_test::openTiff(path);
    ASSERT_TRUE(tiff);
    EXPECT_EQ(tiff_test::tagValue<uint16_t>(tiff.get(), TIFFTAG_PHOTOMETRIC), c.photometric);
    EXPECT_EQ(tiff_test::tagValue<uint16_t>(tiff.get(), TIFFTAG_SAMPLESPERPIXEL), c.channels);
    EXPECT_EQ(tiff_test::tagValue<uint16_t>(tiff.get(), TIFFTAG_BITSPERSAMPLE), c.bits);
    EXPECT_EQ(tiff_test::tagValue<uint32_t>(tiff.get(), TIFFTAG_IMAGEWIDTH), 13u);
    EXPECT_EQ(tiff_test::tagValue<uint32_t>(tiff.get(), TIFFTAG_IMAGELENGTH), 5u);
    uint16_t extraCount = 0;
    uint16_t* extraKinds = nullptr;
    TIFFGetField(tiff.get(), TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds);
    // Only RGB files declare extra samples, one per channel past three: 1 for the four-channel
    // codes 12 and 17, 0 everywhere else. extraCount stays 0 when the tag is absent.
    EXPECT_EQ(extraCount, c.photometric == PHOTOMETRIC_RGB ? c.channels - 3 : 0);
    uint16_t* red = nullptr;
    uint16_t* green = nullptr;
    uint16_t* blue = nullptr;
    // Only the palette photometric carries a colour map; a bilevel bitmap with a palette still
    // gets none.
    const bool hasMap = TIFFGetField(tiff.get(), TIFFTAG_COLORMAP, &red, &green, &blue) == 1;
    EXPECT_EQ(hasMap, c.photometric == PHOTOMETRIC_PALETTE);
    if (hasMap) {
        for (size_t i = 0; i < b.palette.size(); ++i) {
            // Each 8-bit palette byte is stored times 256, so 255 becomes 65280.
            EXPECT_EQ(red[i], b.palette[i].red * 256) << i;
            EXPECT_EQ(green[i], b.palette[i].green * 256) << i;
            EXPECT_EQ(blue[i], b.palette[i].blue * 256) << i;
        }
    }

    // File rows come in file order and are checked against image rows, so file row 0 must be the
    // image's top row.
    const auto rows = tiff_test::readScanlines(tiff.get());
    ASSERT_EQ(rows.size(), 5u);
    for (int32_t r = 0; r < 5; ++r)
        EXPECT_EQ(rows[static_cast<size_t>(r)], expectedFileRow(b, r, c.swap, rows[0].size())) << "row " << r;
    // Closes the file before the importer opens it.
    tiff.reset();

    // And back through the importer.
    const tiff_test::RawImport back = tiff_test::importRaw(path);
    // Only grey 4-bit without a palette is expected to be refused, with 6.
    if (c.import == Import::refused) {
        EXPECT_EQ(back.code, 6);
        return;
    }
    ASSERT_EQ(back.code, 0);
    ASSERT_EQ(back.info.width, 13);
    ASSERT_EQ(back.info.height, 5);
    const size_t pixelBytes = rows[0].size();
    // For the swapped cases the importer returns B, G, R, so the expected row is the host row with
    // R and B exchanged at the sample width: words for 16 bits, bytes otherwise.
    const Swap importSwap = c.import == Import::same ? Swap::none : c.bits == 16 ? Swap::words : Swap::bytes;
    for (int32_t r = 0; r < 5; ++r) {
        // Both bitmaps are bottom-up: image row r is memory row height - 1 - r in each.
        const uint8_t* imported = back.pixels.data() + (4 - r) * back.rowBytes;
        EXPECT_EQ(std::vector<uint8_t>(imported, imported + pixelBytes),
                  expectedFileRow(b, r, importSwap, pixelBytes)) << "imported row " << r;
    }
    if (c.photometric == PHOTOMETRIC_PALETTE) {
        // Compares the three colour bytes of each entry and ignores the fourth.
        for (size_t i = 0; i < b.palette.size(); ++i)
            EXPECT_EQ(std::memcmp(&back.palette[i], &b.palette[i], 3), 0) << "palette entry " << i;
    }
}

// One case per written code plus two derived from code 0; each case's name is its test name.
INSTANTIATE_TEST_SUITE_P(
    EveryWrittenCode, TiffFormatTest,
    testing::Values(
        FormatCase{"bilevel_black_first", 1, 1, 1, 1, Palette::blackFirst, PHOTOMETRIC_MINISBLACK, Swap::none, Import::same},
        FormatCase{"bilevel_white_first", 1, 1, 1, 1, Palette::whiteFirst, PHOTOMETRIC_MINISWHITE, Swap::none, Import::same},
        FormatCase{"bilevel_no_palette", 1, 1, 1, 1, Palette::none, PHOTOMETRIC_MINISBLACK, Swap::none, Import::same},
        FormatCase{"palette4", 4, 1, 4, 4, Palette::blackFirst, PHOTOMETRIC_PALETTE, Swap::none, Import::same},
        FormatCase{"grey4_without_palette", 4, 1, 4, 4, Palette::none, PHOTOMETRIC_MINISBLACK, Swap::none, Import::refused},
        FormatCase{"palette8", 8, 1, 8, 8, Palette::blackFirst, PHOTOMETRIC_PALETTE, Swap::none, Import::same},
        FormatCase{"grey8_without_palette", 8, 1, 8, 8, Palette::none, PHOTOMETRIC_MINISBLACK, Swap::none, Import::same},
        FormatCase{"grey16", 10, 1, 16, 16, Palette::none, PHOTOMETRIC_MINISBLACK, Swap::none, Import::same},
        FormatCase{"bgr24", 11, 3, 8, 24, Palette::none, PHOTOMETRIC_RGB, Swap::bytes, Import::same},
        FormatCase{"four_byte", 12, 4, 8, 32, Palette::none, PHOTOMETRIC_RGB, Swap::none, Import::same},
        FormatCase{"bgr48", 13, 3, 16, 48, Palette::none, PHOTOMETRIC_RGB, Swap::words, Import::same},
        FormatCase{"grey8", 14, 1, 8, 8, Palette::none, PHOTOMETRIC_MINISBLACK, Swap::none, Import::same},
        FormatCase{"rgb24", 16, 3, 8, 24, Palette::none, PHOTOMETRIC_RGB, Swap::none, Import::swapped},
        FormatCase{"copy32", 17, 4, 8, 32, Palette::none, PHOTOMETRIC_RGB, Swap::none, Import::same},
        FormatCase{"rgb48", 18, 3, 16, 48, Palette::none, PHOTOMETRIC_RGB, Swap::none, Import::swapped},
        // Code 0 derives the code from channels and bits: 3 x 8 bits is B, G, R.
        FormatCase{"derived_from_3x8", 0, 3, 8, 24, Palette::none, PHOTOMETRIC_RGB, Swap::bytes, Import::same},
        FormatCase{"derived_from_1x16", 0, 1, 16, 16, Palette::none, PHOTOMETRIC_MINISBLACK, Swap::none, Import::same}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// Without the fixture: loads the exporter itself and checks that a bitmap with bottomUp 0 is
// written without reversing its rows.
TEST(TiffRowOrder, TopDownBitmapKeepsItsRowOrder)
{
    LoadedExporter exporter("TIFF.GEX");
    Bitmap b = Bitmap::make(16, 4, 3, 3, 8, 24);
    export_testing::ExportCall call = b.call(export_testing::scratchPath("top_down.tif"));
    call.bottomUp = 0;
    ASSERT_EQ(call.run(exporter), 0);
    tiff_test::TiffFile tiff = tiff_test::openTiff(call.path);
    ASSERT_TRUE(tiff);
    const auto rows = tiff_test::readScanlines(tiff.get());
    for (size_t r = 0; r < rows.size(); ++r)
        EXPECT_TRUE(std::equal(rows[r].begin(), rows[r].end(), b.pixels.begin() + static_cast<long>(r) * b.rowBytes));
}

} // namespace
