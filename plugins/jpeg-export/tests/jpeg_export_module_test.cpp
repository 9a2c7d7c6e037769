// JPEG.GEX as the host sees it: resources, ExportInfoProc, the three entry points, the
// header and marker segments, and failures that leave nothing behind.
#include "export_testing/ifd_builder.h"
#include "jpeg_test_support.h"

#include <cstring>
#include <sys/stat.h>

namespace {

using export_testing::IfdBuilder;
using export_testing::LoadedExporter;
using jpeg_test::Bitmap;

using JpegModuleTest = export_testing::ExporterSuite<export_testing::kJpegExporter>;

// The host's APP1 payload: "Exif", two zeros, a little-endian TIFF header and IFD0.
std::vector<uint8_t> exifPayload()
{
    // The last four bytes, 8, 0, 0, 0, point IFD0 at offset 8 counted from the "II", which is
    // index 6. Since 6 + 8 = 14 is this vector's size, IFD0 must be the builder's bytes appended
    // right here.
    std::vector<uint8_t> out = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0};
    const std::vector<uint8_t> ifd = IfdBuilder().addAscii(271, "Velmora").addAscii(272, "Lumeta K1").build(8);
    out.insert(out.end(), ifd.begin(), ifd.end());
    return out;
}

// The host's APP2 payload: "ICC_PROFILE", zero, sequence 1 of 1, then the profile.
std::vector<uint8_t> iccPayload(const std::vector<uint8_t>& profile)
{
    // The profile is appended unchanged, so a test can compare the written APP2 segment byte for
    // byte with this payload.
    std::vector<uint8_t> out = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, 1, 1};
    out.insert(out.end(), profile.begin(), profile.end());
    return out;
}

// Builds a marker segment: 0xFF, the marker, then a big-endian length that counts its own two
// bytes and the payload but not the marker. For example, a 14-byte payload gives a length of 16,
// stored as 0x00 0x10.
std::vector<uint8_t> segment(uint8_t marker, const std::vector<uint8_t>& payload)
{
    const size_t length = payload.size() + 2;
    std::vector<uint8_t> out = {0xFF, marker, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Checks for SOI (FF D8) followed immediately by APP0 (FF E0), whose payload after the two length
// bytes at 4 and 5 starts with "JFIF" and its zero byte, since memcmp compares 5 bytes. Requiring
// size > 10 makes sure bytes 6 to 10 exist.
bool startsWithJfif(const std::vector<uint8_t>& bytes)
{
    return bytes.size() > 10 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF &&
           bytes[3] == 0xE0 && std::memcmp(&bytes[6], "JFIF", 5) == 0;
}

// The module name is measured with strnlen capped at 32, so a name that fills the whole field with
// no terminator still compares. The format name string is compared using the returned size, so
// that resource must be exactly the 4 bytes "JPEG".
TEST_F(JpegModuleTest, ResourceOf120BytesListsThreeExtensions)
{
    uint32_t size = 0;
    const auto* records = static_cast<const plugin::InfoRecord*>(
        exporter_->module->resource(plugin::kExportInfoType, plugin::kInfoResourceId, &size));
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(size, 120u);
    EXPECT_STREQ(records[0].extension, ".JPG");
    EXPECT_STREQ(records[1].extension, ".JPE");
    EXPECT_STREQ(records[2].extension, ".JPEG");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::string(records[i].moduleName, strnlen(records[i].moduleName, 32)), "JPEG.GEX");
    const auto* name = static_cast<const char*>(
        exporter_->module->resource(plugin::kStringType, plugin::kFormatNameStringId, &size));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::string(name, size), "JPEG");
}

TEST_F(JpegModuleTest, ExportInfoAcceptsElevenFourteenAndSixteen)
{
    // Sweeps from -1 to 20 so that negative codes and the neighbours of each accepted code are
    // also checked to return 0.
    for (int32_t code = -1; code <= 20; ++code)
        EXPECT_EQ(exporter_->info(code), code == 11 || code == 14 || code == 16 ? 1 : 0) << code;
    // The module must not export the map entry point at all.
    EXPECT_EQ(exporter_->module->symbol(plugin::kImageExportMapProcName), nullptr);
}

// Densities are truncated, not rounded: 72.9 is written as 72 and 300.2 as 300, with unit 1. When
// no Exif or ICC data is passed, neither APP1 nor APP2 may appear.
TEST_F(JpegModuleTest, ShorterEntryPointsWriteAJfifHeaderWithTheDensity)
{
    const Bitmap b = Bitmap::smooth(8, 8, 3);
    const std::string exPath = export_testing::scratchPath("ex.jpg");
    const std::string plainPath = export_testing::scratchPath("plain.jpg");
    ASSERT_EQ(exporter_->exportEx(exPath.c_str(), 11, b.pixels.data(), 1, nullptr, 8, 8, 72.9f, 300.2f,
                                  b.rowBytes, 3, 8, 90, nullptr, 0), 0);
    ASSERT_EQ(exporter_->exportPlain(plainPath.c_str(), b.pixels.data(), nullptr, 8, 8, 72.9f, 300.2f,
                                     b.rowBytes, 3, 8, 90, nullptr, 11), 0);
    for (const std::string& path : {exPath, plainPath}) {
        EXPECT_TRUE(startsWithJfif(export_testing::readFile(path))) << path;
        const jpeg_test::Decoded d = jpeg_test::decodeFile(path);
        ASSERT_TRUE(d.ok) << path;
        EXPECT_TRUE(d.jfif);
        EXPECT_EQ(d.densityUnit, 1);
        EXPECT_EQ(d.xDensity, 72);
        EXPECT_EQ(d.yDensity, 300);
        EXPECT_TRUE(d.app1.empty());
        EXPECT_TRUE(d.app2.empty());
    }
}

// With jfif 0, the file must be SOI, then APP1, then APP2 exactly as segment() builds them, with
// nothing in between.
TEST_F(JpegModuleTest, WithoutJfifTheFileStartsWithTheHostsSegmentsExactly)
{
    const Bitmap b = Bitmap::smooth(8, 8, 3);
    export_testing::ExportCall call = b.call(export_testing::scratchPath("segments.jpg"), 11);
    call.exif = exifPayload();
    call.iccProfile = iccPayload(export_testing::iccProfileFixture("sRGB.icc"));
    call.jfif = 0;
    ASSERT_EQ(call.run(*exporter_), 0);

    std::vector<uint8_t> expected = {0xFF, 0xD8};
    for (const auto& s : {segment(0xE1, call.exif), segment(0xE2, call.iccProfile)})
        expected.insert(expected.end(), s.begin(), s.end());
    const std::vector<uint8_t> bytes = export_testing::readFile(call.path);
    ASSERT_GT(bytes.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin()));
    const jpeg_test::Decoded d = jpeg_test::decodeFile(call.path);
    ASSERT_TRUE(d.ok);
    EXPECT_FALSE(d.jfif);
}

TEST_F(JpegModuleTest, WithJfifTheHostsSegmentsFollowTheHeader)
{
    const Bitmap b = Bitmap::smooth(8, 8, 1);
    export_testing::ExportCall call = b.call(export_testing::scratchPath("jfif_segments.jpg"), 14);
    call.exif = exifPayload();
    call.jfif = 1;
    ASSERT_EQ(call.run(*exporter_), 0);
    const std::vector<uint8_t> bytes = export_testing::readFile(call.path);
    EXPECT_TRUE(startsWithJfif(bytes));
    // The APP0 segment spans its 2 marker bytes plus the length stored at bytes 4 and 5; for
    // example, a length of 16 puts the next marker at 4 + 16 = 20.
    const size_t afterJfif = 4 + (bytes[4] << 8 | bytes[5]);
    const std::vector<uint8_t> app1 = segment(0xE1, call.exif);
    ASSERT_GT(bytes.size(), afterJfif + app1.size());
    // The host's APP1 must start right where the JFIF segment ends.
    EXPECT_TRUE(std::equal(app1.begin(), app1.end(), bytes.begin() + static_cast<long>(afterJfif)));
}

TEST_F(JpegModuleTest, UnsupportedFormatsGiveSevenAndCreateNothing)
{
    const Bitmap b = Bitmap::smooth(8, 8, 3);
    const std::string path = export_testing::scratchPath("unsupported.jpg");
    // Writing a file first proves that a refused format leaves an existing file untouched, not
    // only that it creates nothing.
    export_testing::writeFile(path, std::vector<uint8_t>{1, 2, 3});
    for (int32_t code : {1, 4, 8, 9, 10, 12, 13, 15, 17, 18, 19}) {
        EXPECT_EQ(b.call(path, code).run(*exporter_), 7) << code;
        EXPECT_EQ(export_testing::readFile(path), (std::vector<uint8_t>{1, 2, 3})) << code;
    }
    export_testing::ExportCall call = b.call(path, 0);
    call.bitsPerSample = 16; // derives 18
    EXPECT_EQ(call.run(*exporter_), 7);
}

TEST_F(JpegModuleTest, FailuresLeaveNoFile)
{
    const Bitmap b = Bitmap::smooth(48, 32, 3);
    const std::string path = export_testing::scratchPath("failed.jpg");

    // Segments longer than a marker can hold: a fatal library error, turned into a code.
    export_testing::ExportCall tooLong = b.call(path, 11);
    // 70000 bytes cannot fit, because a segment's 16-bit length also counts its own two bytes,
    // which limits the payload to 65533.
    tooLong.exif.assign(70000, 'x');
    EXPECT_EQ(tooLong.run(*exporter_), 1);
    EXPECT_FALSE(export_testing::fileExists(path));

    // Wider than libjpeg allows: refused by the library before any row is read.
    export_testing::ExportCall tooWide = b.call(path, 14);
    tooWide.width = 70000;
    EXPECT_EQ(tooWide.run(*exporter_), 1);
    EXPECT_FALSE(export_testing::fileExists(path));

    // The file cannot be created.
    EXPECT_EQ(b.call(export_testing::scratchPath("missing-folder/x.jpg"), 11).run(*exporter_), 6);

    // Nothing to compress.
    export_testing::ExportCall noPixels = b.call(path, 11);
    noPixels.pixels = nullptr;
    EXPECT_EQ(noPixels.run(*exporter_), 2);
    EXPECT_FALSE(export_testing::fileExists(path));

    // The one write of the compressed data falls short.
    export_testing::ExportCall big = b.call(path, 16);
    // Quality 100 pushes the compressed size well past the 512-byte cap, so the single write is
    // cut short.
    big.quality = 100;
    int32_t result = 0;
    {
        // The inner block ends `limit` before the checks that follow.
        export_testing::FileSizeLimit limit(512);
        result = big.run(*exporter_);
    }
    EXPECT_EQ(result, 4);
    EXPECT_FALSE(export_testing::fileExists(path));
}

TEST_F(JpegModuleTest, ReadOnlyFileIsReplacedAndTheResultIsWritable)
{
    const Bitmap b = Bitmap::smooth(8, 8, 3);
    const export_testing::ExportCall call = b.call(export_testing::scratchPath("replaced.jpg"), 16);
    // A 5000-byte read-only file is larger than the new 8 x 8 JPEG, so a leftover tail or a failed
    // open would show up in the decode or the result code.
    export_testing::writeFile(call.path, std::vector<uint8_t>(5000, 1));
    ASSERT_EQ(::chmod(call.path.c_str(), 0444), 0);
    ASSERT_EQ(call.run(*exporter_), 0);
    struct stat status {};
    ASSERT_EQ(::stat(call.path.c_str(), &status), 0);
    // The replacement must not inherit the old file's 0444 mode: the owner must be able to write
    // to it.
    EXPECT_NE(status.st_mode & S_IWUSR, 0u);
    EXPECT_TRUE(jpeg_test::decodeFile(call.path).ok);
}

} // namespace
