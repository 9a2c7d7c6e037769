// Variants the importer does not convert, files it cannot open or read, and files whose
// sizes do not fit their data: a code from every entry point, never a crash.
#include <gtest/gtest.h>

#include <filesystem>

#include "importer_module.h"
#include "tiff_fixture.h"

namespace {

// The codes of all four entry points for one file (the data calls get a buffer for
// an 8 x 8 grey image and must refuse larger ones before writing).
std::array<int32_t, 4> allCodes(const std::string& path)
{
    const ImporterModule& m = ImporterModule::get();
    plugin::BitmapInfoHeader header{};
    plugin::RawImageInfo info{};
    std::vector<uint8_t> pixels(64); // an 8 x 8 grey image; the refused ones write nothing
    std::vector<plugin::PaletteEntry> palette(plugin::kMaxPaletteEntries);
    // The order is info, bitmap, rawInfo, rawData, matching the arrays built by all().
    return {m.info(path.c_str(), nullptr, &header),
            m.bitmap(path.c_str(), nullptr, pixels.data(), palette.data(), nullptr, 0),
            m.rawInfo(path.c_str(), nullptr, &info),
            m.rawData(path.c_str(), nullptr, pixels.data(), palette.data(), nullptr, 0)};
}

// The same code expected from all four entry points.
std::array<int32_t, 4> all(int32_t code)
{
    return {code, code, code, code};
}

TEST(ImporterRefusals, UnconvertedVariantsGiveSix)
{
    struct Case {
        const char* name;
        TiffParams params;
    };
    // Builds one variant; palette variants get 3 x 2^bps colour map entries, for example 3 << 1 =
    // 6 for 1-bit, so each such file carries the map a palette image needs.
    auto make = [](uint16_t photometric, uint16_t spp, uint16_t bps, uint16_t planar = PLANARCONFIG_CONTIG) {
        TiffParams s;
        s.photometric = photometric;
        s.samplesPerPixel = spp;
        s.bitsPerSample = bps;
        s.planar = planar;
        if (photometric == PHOTOMETRIC_PALETTE)
            s.colorMap.assign(3u << bps, 0x8000);
        return s;
    };
    TiffParams tiled = make(PHOTOMETRIC_RGB, 3, 8);
    tiled.width = 16;
    tiled.height = 16;
    // One 16 x 16 tile covers the whole image.
    tiled.tileSize = 16;
    TiffParams deflate = make(PHOTOMETRIC_MINISBLACK, 1, 8);
    deflate.compression = COMPRESSION_ADOBE_DEFLATE;
    TiffParams signedGrey = make(PHOTOMETRIC_MINISBLACK, 1, 8);
    signedGrey.sampleFormat = SAMPLEFORMAT_INT;
    // Each file is a valid TIFF that the importer does not convert: all four entry points must
    // answer 6, the information calls included.
    const Case cases[] = {
        {"separate-plane grey", make(PHOTOMETRIC_MINISBLACK, 1, 8, PLANARCONFIG_SEPARATE)},
        {"separate-plane CMYK", make(PHOTOMETRIC_SEPARATED, 4, 8, PLANARCONFIG_SEPARATE)},
        {"grey 4-bit", make(PHOTOMETRIC_MINISBLACK, 1, 4)},
        {"grey with alpha", make(PHOTOMETRIC_MINISBLACK, 2, 8)},
        {"palette 1-bit", make(PHOTOMETRIC_PALETTE, 1, 1)},
        {"palette 16-bit", make(PHOTOMETRIC_PALETTE, 1, 16)},
        {"RGB 4-bit", make(PHOTOMETRIC_RGB, 3, 4)},
        {"RGBA 64-bit", make(PHOTOMETRIC_RGB, 4, 16)},
        {"CMYK 64-bit", make(PHOTOMETRIC_SEPARATED, 4, 16)},
        {"CIE Lab", make(PHOTOMETRIC_CIELAB, 3, 8)},
        {"tiled", tiled},
        {"deflate", deflate},
        {"signed samples", signedGrey},
    };
    for (const Case& c : cases) {
        // One scratch file is reused; each case rewrites it before its codes are checked.
        const std::string path = scratchPath("refused.tif");
        ASSERT_TRUE(writeTiff(path, c.params, patternData(c.params))) << c.name;
        EXPECT_EQ(allCodes(path), all(6)) << c.name;
    }
}

TEST(ImporterRefusals, FilesThatCannotBeOpenedGiveTwo)
{
    const std::string folder = scratchPath("folder.tif");
    // A directory named like a TIFF opens but is no regular file, so it gives 2 like a missing
    // file.
    std::filesystem::create_directories(folder);
    EXPECT_EQ(allCodes(scratchPath("missing.tif")), all(2));
    EXPECT_EQ(allCodes(folder), all(2));

    const ImporterModule& m = ImporterModule::get();
    plugin::BitmapInfoHeader header{};
    // A null path gets the same cannot-open code.
    EXPECT_EQ(m.info(nullptr, nullptr, &header), 2);
}

TEST(ImporterRefusals, FilesThatAreNoTiffGiveOne)
{
    const std::string path = scratchPath("not_a.tif");
    // An empty file, a little-endian header cut off after one byte of its version, and a GIF
    // signature: none parses as TIFF, so every entry point gives 1.
    for (const std::vector<uint8_t>& bytes :
         {std::vector<uint8_t>{}, std::vector<uint8_t>{'I', 'I', 42}, std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}}) {
        writeBytes(path, bytes);
        EXPECT_EQ(allCodes(path), all(1));
    }
}

TEST(ImporterRefusals, MissingOutputRecordsGiveOne)
{
    TiffParams s;
    const std::string path = scratchPath("no_records.tif");
    ASSERT_TRUE(writeTiff(path, s, patternData(s)));
    const ImporterModule& m = ImporterModule::get();
    // A readable TIFF with null output pointers gets 1 from every call.
    EXPECT_EQ(m.info(path.c_str(), nullptr, nullptr), 1);
    EXPECT_EQ(m.rawInfo(path.c_str(), nullptr, nullptr), 1);
    EXPECT_EQ(m.bitmap(path.c_str(), nullptr, nullptr, nullptr, nullptr, 0), 1);
    EXPECT_EQ(m.rawData(path.c_str(), nullptr, nullptr, nullptr, nullptr, 0), 1);
}

TEST(ImporterRefusals, RowsThatCannotBeReadFailTheImport)
{
    // An LZW file cut short: the directory reads, the later rows do not.
    TiffParams s;
    s.width = 64;
    s.height = 64;
    s.rowsPerStrip = 8;
    s.compression = COMPRESSION_LZW;
    const std::string path = scratchPath("cut.tif");
    ASSERT_TRUE(writeTiff(path, s, patternData(s)));
    // libtiff writes the strips first and the directory last: drop bytes from the middle.
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Bytes 4 to 7 of the little-endian header hold the first directory's offset.
    const uint32_t directory = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | uint32_t(bytes[7]) << 24;
    const size_t dropFrom = directory / 2;
    // Bytes from half the directory offset up to the directory become 0xFF, leaving the header and
    // the directory intact.
    std::fill(bytes.begin() + long(dropFrom), bytes.begin() + long(directory), 0xFF);
    writeBytes(path, bytes);

    const Imported bitmap = importBitmap(path);
    // A row that fails to decode fails the whole import with 1, on the bitmap and the raw path
    // alike.
    EXPECT_EQ(bitmap.code, 1);
    const Imported raw = importRaw(path);
    EXPECT_EQ(raw.code, 1);
}

TEST(ImporterRefusals, SizesTheFileCannotHoldGiveOneBeforeAnyAllocation)
{
    // A grey 8-bit directory with the given size, compression and one strip, followed by
    // `stripBytes` bytes (the strip, when its offset is 0).
    auto grey = [](uint32_t width, uint32_t height, uint16_t compression, uint32_t stripOffset, uint32_t stripBytes) {
        // Tags 256 and 257 are width and height, 258 bits per sample, 259 compression, 262
        // photometric (1, black is zero), 273 strip offset, 277 samples per pixel, 278 rows per
        // strip and 279 strip byte count; types 3 and 4 are SHORT and LONG.
        const std::vector<RawTiffEntry> entries = {
            {256, 4, 1, width},       {257, 4, 1, height},  {258, 3, 1, 8},
            {259, 3, 1, compression}, {262, 3, 1, 1},       {273, 4, 1, stripOffset},
            {277, 3, 1, 1},           {278, 4, 1, height},  {279, 4, 1, stripBytes},
        };
        const uint32_t tail = tailOffset(entries.size());
        std::vector<RawTiffEntry> placed = entries;
        // Offset 0 places the strip right after the directory; any other offset is written as
        // given.
        if (stripOffset == 0)
            placed[5].value = tail;
        return buildTiff(placed, std::vector<uint8_t>(stripBytes, 0x80));
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::array<int32_t, 4> codes;
    };
    // The first five fail even in the information calls, for example 10000 x 10000 uncompressed
    // needs 100,000,000 bytes against 64; the last two have plausible sizes but strips that cannot
    // supply the rows, 40 bytes for an 8 x 8 image of 64, so only the data calls give 1.
    const Case cases[] = {
        {"2^31 - 1 square", grey(0x7FFFFFFF, 0x7FFFFFFF, COMPRESSION_NONE, 0, 64), all(1)},
        {"row wider than the limit", grey(0x7FFFFFFF, 1, COMPRESSION_NONE, 0, 64), all(1)},
        {"uncompressed data not in the file", grey(10000, 10000, COMPRESSION_NONE, 0, 64), all(1)},
        {"LZW beyond its best ratio", grey(20000, 20000, COMPRESSION_LZW, 0, 64), all(1)},
        {"zero width", grey(0, 8, COMPRESSION_NONE, 0, 64), all(1)},
        {"strip past the end", grey(8, 8, COMPRESSION_NONE, 0x10000, 64), {0, 1, 0, 1}},
        {"strip shorter than the rows", grey(8, 8, COMPRESSION_NONE, 0, 40), {0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        const std::string path = scratchPath("hostile.tif");
        writeBytes(path, c.bytes);
        EXPECT_EQ(allCodes(path), c.codes) << c.name;
    }
}

} // namespace

namespace {

TEST(ImporterRefusals, LibraryMessagesNeverReachTheTerminal)
{
    // An unknown tag (a warning), a cut LZW strip (errors) and a file that is no TIFF.
    TiffParams s;
    s.width = 32;
    s.height = 32;
    s.compression = COMPRESSION_LZW;
    const std::string path = scratchPath("noisy.tif");
    ASSERT_TRUE(writeTiff(path, s, patternData(s)));
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> cut(good);
    // Bytes 8 to 40, the start of the strip data that libtiff writes before the directory, become
    // 0xA5 so LZW decoding runs into errors.
    std::fill(cut.begin() + 8, cut.begin() + 40, 0xA5);
    // Tag 65000 is unknown to libtiff and draws a warning.
    const std::vector<uint8_t> unknownTag = buildTiff({{256, 4, 1, 1}, {257, 4, 1, 1}, {262, 3, 1, 1}, {273, 4, 1, 8},
                                                       {279, 4, 1, 1}, {65000, 3, 1, 7}}, {});

    testing::internal::CaptureStderr();
    // The last input is an eight-byte big-endian header with version 43 and nothing after it.
    for (const auto& bytes : {cut, unknownTag, std::vector<uint8_t>{'M', 'M', 0, 43, 0, 8, 0, 0}}) {
        writeBytes(path, bytes);
        allCodes(path);
        importBitmap(path);
    }
    // A missing file adds the open-failure path.
    allCodes(scratchPath("missing.tif"));
    // Nothing at all may have reached stderr since the capture began.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
