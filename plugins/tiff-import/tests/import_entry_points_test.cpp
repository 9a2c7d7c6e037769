// The importer's resources, information records, palettes and progress reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

#include "importer_module.h"
#include "tiff_fixture.h"

namespace {

// Writes the pattern for s (varied by seed) to a scratch file and returns its path; a failed write
// is recorded as a test failure but the path is still returned.
std::string writeFixture(const std::string& name, const TiffParams& s, unsigned seed = 1)
{
    const std::string path = scratchPath(name);
    EXPECT_TRUE(writeTiff(path, s, patternData(s, seed)));
    return path;
}

TEST(ImporterResources, DeclaresTheTiffExtensionsAndName)
{
    const auto& module = *ImporterModule::get().module;
    uint32_t size = 0;
    const auto* records = static_cast<const plugin::InfoRecord*>(module.resource("IMPORTINFO", 1000, &size));
    ASSERT_NE(records, nullptr);
    // Size 80 covers the two records read below, .TIF then .TIFF.
    ASSERT_EQ(size, 80u);
    EXPECT_STREQ(records[0].extension, ".TIF");
    EXPECT_STREQ(records[1].extension, ".TIFF");
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(std::string(records[i].moduleName, 32), std::string("TIFF.GIM") + std::string(24, '\0'));
    // The module offers import only, so no EXPORTINFO resource exists.
    EXPECT_EQ(module.resource("EXPORTINFO", 1000, &size), nullptr);

    const auto* name = static_cast<const char*>(module.resource("STRING", 2000, &size));
    ASSERT_NE(name, nullptr);
    // The whole resource size must equal the text's length, so the string carries no terminator.
    EXPECT_EQ(std::string(name, size), "TIFF");
}

TEST(ImporterInfo, BitmapHeaderAndRawRecordDescribeTheImage)
{
    // Each case holds the fixture's params, the bitCount the bitmap header must report, and the
    // raw record's paletteFlag.
    struct Case {
        TiffParams params;
        uint16_t bitmapBits;
        int32_t paletteFlag;
    };
    TiffParams grey16;
    grey16.bitsPerSample = 16;
    grey16.xResolution = 72.9f; // stored as given; pixels per metre truncated
    grey16.yResolution = 300.0f;
    TiffParams rgb48 = grey16;
    rgb48.photometric = PHOTOMETRIC_RGB;
    rgb48.samplesPerPixel = 3;
    TiffParams cmyk;
    cmyk.photometric = PHOTOMETRIC_SEPARATED;
    cmyk.samplesPerPixel = 4;
    TiffParams palette4;
    palette4.photometric = PHOTOMETRIC_PALETTE;
    palette4.bitsPerSample = 4;
    palette4.colorMap.assign(48, 0);
    // Grey 16-bit becomes an 8-bit bitmap, RGB 48-bit and CMYK both become 24-bit, and a 4-bit
    // palette image stays 4-bit with paletteFlag 1.
    const Case cases[] = {{grey16, 8, 0}, {rgb48, 24, 0}, {cmyk, 24, 0}, {palette4, 4, 1}};

    const ImporterModule& m = ImporterModule::get();
    int n = 0;
    for (const Case& c : cases) {
        // Every case keeps the fixture's default size, 13 x 5.
        const std::string path = writeFixture("info" + std::to_string(n++) + ".tif", c.params);
        plugin::BitmapInfoHeader h{};
        ASSERT_EQ(m.info(path.c_str(), nullptr, &h), 0);
        EXPECT_EQ(h.size, 40u);
        EXPECT_EQ(h.width, 13);
        EXPECT_EQ(h.height, 5);
        EXPECT_EQ(h.planes, 1);
        EXPECT_EQ(h.bitCount, c.bitmapBits);
        EXPECT_EQ(h.compression, 0u);
        EXPECT_EQ(h.sizeImage, 0u);
        EXPECT_EQ(h.clrUsed, 0u);
        EXPECT_EQ(h.clrImportant, 0u);
        // Dots per inch times 39.37... inches per metre, truncated by the int32_t cast.
        EXPECT_EQ(h.xPelsPerMeter, int32_t(c.params.xResolution * 39.37007874015747));
        EXPECT_EQ(h.yPelsPerMeter, int32_t(c.params.yResolution * 39.37007874015747));

        const int32_t request[4] = {0, 0, 100, 100}; // what the host passes; not read
        plugin::RawImageInfo r{};
        ASSERT_EQ(m.rawInfo(path.c_str(), request, &r), 0);
        EXPECT_EQ(r.width, 13);
        EXPECT_EQ(r.height, 5);
        // The raw record repeats the resolutions as given, unconverted, so they compare exactly
        // with the params.
        EXPECT_EQ(r.xResolution, c.params.xResolution);
        EXPECT_EQ(r.yResolution, c.params.yResolution);
        EXPECT_EQ(r.samplesPerPixel, c.params.samplesPerPixel);
        EXPECT_EQ(r.bitsPerSample, c.params.bitsPerSample);
        EXPECT_EQ(r.paletteFlag, c.paletteFlag);
    }
    // 72.9 dpi truncates to 2870 pixels per metre.
    plugin::BitmapInfoHeader h{};
    ASSERT_EQ(m.info(scratchPath("info0.tif").c_str(), nullptr, &h), 0);
    EXPECT_EQ(h.xPelsPerMeter, 2870);
    // 300 dpi gives 11811.02, truncated to 11811.
    EXPECT_EQ(h.yPelsPerMeter, 11811);
}

TEST(ImporterPalette, GreyRampsFollowThePhotometric)
{
    struct Case {
        uint16_t photometric;
        uint16_t bits;
        size_t entries;
    };
    const Case cases[] = {{PHOTOMETRIC_MINISBLACK, 1, 2}, {PHOTOMETRIC_MINISWHITE, 1, 2},
                          {PHOTOMETRIC_MINISBLACK, 8, 256}, {PHOTOMETRIC_MINISWHITE, 8, 256},
                          {PHOTOMETRIC_MINISBLACK, 16, 256}};
    for (const Case& c : cases) {
        TiffParams s;
        s.photometric = c.photometric;
        s.bitsPerSample = c.bits;
        const std::string path = writeFixture("ramp.tif", s);
        // The bitmap and raw imports must write the same palette.
        for (const bool raw : {false, true}) {
            const Imported out = raw ? importRaw(path) : importBitmap(path);
            ASSERT_EQ(out.code, 0);
            // Entries run evenly from 0 to 255: 2 entries give step 255 (0, 255) and 256 entries
            // step 1; 16-bit grey still gets 256 entries.
            const int step = 255 / int(c.entries - 1);
            for (size_t i = 0; i < c.entries; ++i) {
                // Min-is-white inverts the ramp by XOR with 0xFF, so a 1-bit ramp becomes 255 then
                // 0.
                const auto v = uint8_t(c.photometric == PHOTOMETRIC_MINISWHITE ? (step * int(i)) ^ 0xFF : step * int(i));
                ASSERT_EQ(out.palette[i].blue, v) << i;
                ASSERT_EQ(out.palette[i].green, v) << i;
                ASSERT_EQ(out.palette[i].red, v) << i;
                ASSERT_EQ(out.palette[i].reserved, 0) << i;
            }
            // Nothing written past the palette's entries.
            for (size_t i = c.entries; i < out.palette.size(); ++i)
                ASSERT_EQ(out.palette[i].blue, 0xCD) << i;
        }
    }
}

TEST(ImporterPalette, WhiteIsZeroOneBitIsWhiteThenBlack)
{
    TiffParams s;
    s.photometric = PHOTOMETRIC_MINISWHITE;
    s.bitsPerSample = 1;
    // The fixture stores this image with CCITT Group 4 compression.
    s.compression = COMPRESSION_CCITTFAX4;
    const Imported out = importBitmap(writeFixture("white_is_zero.tif", s));
    ASSERT_EQ(out.code, 0);
    EXPECT_EQ(std::memcmp(&out.palette[0], "\xFF\xFF\xFF\x00", 4), 0);
    EXPECT_EQ(std::memcmp(&out.palette[1], "\x00\x00\x00\x00", 4), 0);
}

TEST(ImporterPalette, ColourMapGivesHighBytesInBlueGreenRedOrder)
{
    TiffParams s;
    s.photometric = PHOTOMETRIC_PALETTE;
    s.bitsPerSample = 4;
    for (uint16_t channel = 0; channel < 3; ++channel)
        for (uint16_t i = 0; i < 16; ++i)
            s.colorMap.push_back(static_cast<uint16_t>(((channel * 16 + i) << 8) | (0xFF - i)));
    const Imported out = importBitmap(writeFixture("palette4.tif", s));
    ASSERT_EQ(out.code, 0);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(out.palette[i].red, i);
        EXPECT_EQ(out.palette[i].green, 16 + i);
        EXPECT_EQ(out.palette[i].blue, 32 + i);
        EXPECT_EQ(out.palette[i].reserved, 0);
    }
    // Entry 16 lies past the sixteen entries a 4-bit map fills and must be left as it was.
    EXPECT_EQ(out.palette[16].blue, 0xCD);
}

TEST(ImporterPalette, NullPaletteIsAcceptedAndColourImagesWriteNone)
{
    const ImporterModule& m = ImporterModule::get();
    TiffParams grey;
    TiffParams rgb;
    rgb.photometric = PHOTOMETRIC_RGB;
    rgb.samplesPerPixel = 3;
    const std::string greyPath = writeFixture("null_palette.tif", grey);
    // 480 bytes; 13-pixel grey rows pad to 16 bytes, so the image needs only 80.
    std::vector<uint8_t> pixels(16 * 5 * 6);
    // A null palette and a null progress callback must both be accepted by the bitmap and the raw
    // data call.
    EXPECT_EQ(m.bitmap(greyPath.c_str(), nullptr, pixels.data(), nullptr, nullptr, 0), 0);
    EXPECT_EQ(m.rawData(greyPath.c_str(), nullptr, pixels.data(), nullptr, nullptr, 0), 0);

    const Imported out = importRaw(writeFixture("rgb_palette.tif", rgb));
    ASSERT_EQ(out.code, 0);
    // An RGB import writes no palette entry, so entry 0 still holds its fill.
    EXPECT_EQ(out.palette[0].blue, 0xCD);
}

TEST(ImporterRows, ThreePixelRowsArePaddedToTwelveBytes)
{
    TiffParams s;
    s.width = 3;
    s.height = 2;
    s.photometric = PHOTOMETRIC_RGB;
    s.samplesPerPixel = 3;
    // Two rows of three RGB pixels, 9 bytes each, stored top row first.
    const std::vector<uint8_t> data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    const std::string path = scratchPath("three_pixels.tif");
    ASSERT_TRUE(writeTiff(path, s, data));
    const Imported out = importBitmap(path);
    ASSERT_EQ(out.code, 0);
    // Rows come out bottom-up in B, G, R order: the second stored row 10..18 becomes 12 11 10 15
    // 14 13 18 17 16, then three zero bytes pad 9 to 12.
    const std::vector<uint8_t> expected = {12, 11, 10, 15, 14, 13, 18, 17, 16, 0, 0, 0,
                                           3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0};
    EXPECT_EQ(out.pixels, expected);
}

TEST(ImporterRows, SixteenBitBigEndianGreyTakesEachSamplesFirstByte)
{
    TiffParams s;
    s.width = 4;
    s.height = 1;
    s.bitsPerSample = 16;
    s.bigEndian = true;
    // Host-order values; the fixture writes them big-endian, as the file check below confirms.
    const std::vector<uint16_t> values = {0x12AB, 0xFF01, 0x00FF, 0x8000};
    std::vector<uint8_t> data(8);
    std::memcpy(data.data(), values.data(), 8);
    const std::string path = scratchPath("grey16_be.tif");
    ASSERT_TRUE(writeTiff(path, s, data));

    // The file holds the samples big-endian: 12 AB FF 01 ...
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const uint8_t stored[] = {0x12, 0xAB, 0xFF, 0x01, 0x00, 0xFF, 0x80, 0x00};
    // std::search finds the big-endian run wherever in the file the strip was placed.
    ASSERT_NE(std::search(bytes.begin(), bytes.end(), std::begin(stored), std::end(stored)), bytes.end());

    const Imported out = importBitmap(path);
    ASSERT_EQ(out.code, 0);
    // The bitmap keeps each sample's high byte: 0x12AB gives 0x12, 0xFF01 gives 0xFF, 0x00FF gives
    // 0x00, 0x8000 gives 0x80; four bytes need no padding.
    EXPECT_EQ(out.pixels, (std::vector<uint8_t>{0x12, 0xFF, 0x00, 0x80}));
}

TEST(ImporterProgress, ReportsEveryRowWithTheCallersData)
{
    // Static because the lambda has no captures: that lets it convert to the plain function
    // pointer the entry points take, and it can reach only static storage.
    static std::vector<std::array<int32_t, 3>> calls;
    const auto record = [](int32_t row, int32_t total, int32_t data) -> int32_t {
        calls.push_back({row, total, data});
        return 0;
    };
    TiffParams contiguous;
    TiffParams planes;
    planes.photometric = PHOTOMETRIC_RGB;
    planes.samplesPerPixel = 3;
    planes.planar = PLANARCONFIG_SEPARATE;
    const ImporterModule& m = ImporterModule::get();
    // 48 x 5 bytes covers 13 RGB pixels per row, padded from 39 to 40 bytes, for five rows.
    std::vector<uint8_t> pixels(48 * 5);
    for (const TiffParams& s : {contiguous, planes}) {
        const std::string path = writeFixture("progress.tif", s);
        for (const auto data : {ImageBitmapProcType(m.bitmap), ImageBitmapProcType(m.rawData)}) {
            calls.clear();
            ASSERT_EQ(data(path.c_str(), nullptr, pixels.data(), nullptr, record, 77), 0);
            // One call per image row even for separate planes, five calls rather than one per
            // plane row, each with row r, total 5 and the caller's 77 passed through unchanged.
            ASSERT_EQ(calls.size(), 5u);
            for (int32_t r = 0; r < 5; ++r)
                EXPECT_EQ(calls[size_t(r)], (std::array<int32_t, 3>{r, 5, 77}));
        }
    }
}

} // namespace
