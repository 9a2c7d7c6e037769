// TIFF.GEX as the host sees it: resources, ExportInfoProc, the three export entry points,
// refusals and failures that must leave nothing behind.
#include "tiff_test_support.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

using export_testing::LoadedExporter;
using tiff_test::Bitmap;

using TiffModuleTest = export_testing::ExporterSuite<export_testing::kTiffExporter>;

// The info resource holds two records in 80 bytes; the format name's size is its length, 4,
// without a terminator.
TEST_F(TiffModuleTest, ResourcesListTwoExtensionsAndTheFormatName)
{
    uint32_t size = 0;
    const auto* records = static_cast<const plugin::InfoRecord*>(
        exporter_->module->resource(plugin::kExportInfoType, plugin::kInfoResourceId, &size));
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(size, 80u);
    EXPECT_STREQ(records[0].extension, ".TIF");
    EXPECT_STREQ(records[1].extension, ".TIFF");
    // The module name is read with strnlen so an unterminated 32-byte field still compares.
    EXPECT_EQ(std::string(records[1].moduleName, strnlen(records[1].moduleName, 32)), "TIFF.GEX");
    const auto* name = static_cast<const char*>(
        exporter_->module->resource(plugin::kStringType, plugin::kFormatNameStringId, &size));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::string(name, size), "TIFF");
    // An exporter carries no import info resource.
    EXPECT_EQ(exporter_->module->resource(plugin::kImportInfoType, plugin::kInfoResourceId, &size), nullptr);
}

// Codes -1 to 20 cover both sides of the accepted range 1 to 18, and the map entry point must be
// absent.
TEST_F(TiffModuleTest, ExportInfoAcceptsOneToEighteen)
{
    for (int32_t code = -1; code <= 20; ++code)
        EXPECT_EQ(exporter_->info(code), code >= 1 && code <= 18 ? 1 : 0) << code;
    EXPECT_EQ(exporter_->module->symbol(plugin::kImageExportMapProcName), nullptr);
}

// Both shorter entry points, given the same pixels and code 11, must produce the rows the full
// call produced, and none of them writes an Exif directory.
TEST_F(TiffModuleTest, ShorterEntryPointsWriteTheSameBottomUpImage)
{
    const Bitmap b = Bitmap::make(11, 7, 4, 3, 8, 24);
    const export_testing::ExportCall full = b.call(export_testing::scratchPath("full.tif"));
    ASSERT_EQ(full.run(*exporter_), 0);
    const std::string exPath = export_testing::scratchPath("ex.tif");
    const std::string plainPath = export_testing::scratchPath("plain.tif");
    ASSERT_EQ(exporter_->exportEx(exPath.c_str(), 11, b.pixels.data(), 1, nullptr, 7, 4, 72, 72,
                                  b.rowBytes, 3, 8, 90, nullptr, 0), 0);
    ASSERT_EQ(exporter_->exportPlain(plainPath.c_str(), b.pixels.data(), nullptr, 7, 4, 72, 72,
                                     b.rowBytes, 3, 8, 90, nullptr, 11), 0);
    tiff_test::TiffFile expected = tiff_test::openTiff(full.path);
    const auto expectedRows = tiff_test::readScanlines(expected.get());
    for (const std::string& path : {exPath, plainPath}) {
        tiff_test::TiffFile tiff = tiff_test::openTiff(path);
        ASSERT_TRUE(tiff) << path;
        EXPECT_EQ(tiff_test::readScanlines(tiff.get()), expectedRows) << path;
        uint64_t exif = 0;
        EXPECT_EQ(TIFFGetField(tiff.get(), TIFFTAG_EXIFIFD, &exif), 0) << path;
    }
}

// ExportInfoProc claims every code from 1 to 18, yet codes without a layout still give 6 at
// export, and no file is created.
TEST_F(TiffModuleTest, CodesWithoutALayoutAreRefusedBeforeAnythingIsWritten)
{
    const Bitmap b = Bitmap::make(14, 4, 2, 1, 8, 8);
    // Clears leftovers so fileExists reflects only these calls.
    std::remove(export_testing::scratchPath("refused.tif").c_str());
    for (int32_t code : {2, 3, 5, 6, 7, 9, 15, 19}) {
        export_testing::ExportCall call = b.call(export_testing::scratchPath("refused.tif"));
        call.format = code;
        EXPECT_EQ(call.run(*exporter_), 6) << code;
        EXPECT_FALSE(export_testing::fileExists(call.path)) << code;
    }
    // Codes that have a layout but channels and bits that do not make its pixel; rowBytes 64
    // covers any of these 4-pixel rows, so the refusal must come from the sample check, giving 6
    // rather than 2.
    struct Mismatch {
        int32_t format, channels, bits;
    } mismatches[] = {
        {0, 2, 8},   // derives no code
        {12, 3, 8},  // four bytes per pixel described as three samples
        {14, 1, 16}, // 8-bit grey described as 16-bit
        {11, 1, 24}, // the right pixel size split into the wrong samples
    };
    for (const Mismatch& m : mismatches) {
        export_testing::ExportCall call = b.call(export_testing::scratchPath("refused.tif"));
        call.format = m.format;
        call.channels = m.channels;
        call.bitsPerSample = m.bits;
        call.rowBytes = 64;
        EXPECT_EQ(call.run(*exporter_), 6) << m.format << " " << m.channels << "x" << m.bits;
        EXPECT_FALSE(export_testing::fileExists(call.path));
    }
}

// Each call spoils one argument; every one must give 2 and leave no file.
TEST_F(TiffModuleTest, ArgumentsThatDescribeNoImageAreRefused)
{
    const Bitmap b = Bitmap::make(11, 6, 2, 3, 8, 24);
    const std::string path = export_testing::scratchPath("bad_arguments.tif");
    std::vector<export_testing::ExportCall> calls(5, b.call(path));
    calls[0].pixels = nullptr;
    calls[1].width = 0;
    calls[2].height = -3;
    // 6 pixels x 3 bytes need 18.
    calls[3].rowBytes = 17; // 6 B, G, R pixels need 18
    calls[4].xResolution = -1;
    for (const auto& call : calls) {
        EXPECT_EQ(call.run(*exporter_), 2);
        EXPECT_FALSE(export_testing::fileExists(path));
    }
}

// A path in a folder that does not exist cannot be created, which gives 2.
TEST_F(TiffModuleTest, FileThatCannotBeCreatedGivesTwo)
{
    const Bitmap b = Bitmap::make(11, 6, 2, 3, 8, 24);
    const export_testing::ExportCall call = b.call(export_testing::scratchPath("missing-folder/x.tif"));
    EXPECT_EQ(call.run(*exporter_), 2);
    EXPECT_FALSE(export_testing::fileExists(call.path));
}

TEST_F(TiffModuleTest, RowWriteFailureGivesFFFFAndRemovesThePartialFile)
{
    // 200 x 100 B, G, R pixels need 60000 bytes of rows, far past the 16384-byte limit, so a write
    // fails partway.
    const Bitmap b = Bitmap::make(11, 200, 100, 3, 8, 24);
    const export_testing::ExportCall call = b.call(export_testing::scratchPath("disk_full.tif"));
    int32_t result = 0;
    {
        // The limit lasts only for the run so the checks afterwards are not bound by it.
        export_testing::FileSizeLimit limit(16384);
        result = call.run(*exporter_);
    }
    EXPECT_EQ(result, 0xFFFF);
    // The partial file must be removed, not left truncated.
    EXPECT_FALSE(export_testing::fileExists(call.path));
}

// A read-only file at the path is replaced, and the new file has the owner write bit set and opens
// as a TIFF.
TEST_F(TiffModuleTest, ReadOnlyFileIsReplacedAndTheResultIsWritable)
{
    const Bitmap b = Bitmap::make(11, 6, 2, 3, 8, 24);
    const export_testing::ExportCall call = b.call(export_testing::scratchPath("replaced.tif"));
    export_testing::writeFile(call.path, std::vector<uint8_t>(5000, 1));
    ASSERT_EQ(::chmod(call.path.c_str(), 0444), 0);
    ASSERT_EQ(call.run(*exporter_), 0);
    struct stat status {};
    ASSERT_EQ(::stat(call.path.c_str(), &status), 0);
    EXPECT_NE(status.st_mode & S_IWUSR, 0u);
    EXPECT_TRUE(tiff_test::openTiff(call.path));
}

} // namespace
