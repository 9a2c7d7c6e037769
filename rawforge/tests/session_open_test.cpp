/*
 * Drives the session opening path through its C entry points: DSCQNFInit reads a file, fills the
 * caller's settings and writes a full and a quarter-size mosaic plus a tilde-prefixed header file
 * for each into the work folder, and DSCQNFEnd removes them. Each failure case checks both the
 * status code and that no mosaic file is left behind, because the fixture's clean-up only ends the
 * session and clears result files. The header codec and the export guard are also tested directly,
 * without a session.
 */
#include "session_fixture.h"

#include "../src/export_guard.h"
#include "../src/image_header.h"

#include <cstring>

using namespace rawtest;

namespace {

// Decodes a header file the session wrote. The copy is capped at the fixed size, so a short or
// long file still gives a decodable array, and the size mismatch is reported by the expectation
// instead.
DSCImage headerOf(const std::string& name)
{
    const auto bytes = readFileBytes(workFolder() + name);
    EXPECT_EQ(bytes.size(), rawforge::kImageHeaderBytes);
    std::array<uint8_t, rawforge::kImageHeaderBytes> fixed{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), fixed.size()), fixed.begin());
    return rawforge::decodeImageHeader(fixed);
}

} // namespace

TEST_F(SessionTest, InitFillsSettingsAndLeavesBothMosaicsOnDisk)
{
    auto recipe = smallRecipe(64, 48);
    // The recorded settings checked below come from these header bytes, so any change in how init
    // maps them shows up in this test.
    recipe.rifHead = {7, 9, uint8_t(-9), 1, 2, 4, 0x40, 0};
    DSCQNFParam settings{};
    openSmall(settings, recipe);
    EXPECT_EQ(settings.recorded, 7);
    EXPECT_EQ(settings.saturation, 3);
    EXPECT_EQ(settings.contrast, -3);
    EXPECT_EQ(settings.whiteBalance, 2);
    EXPECT_EQ(settings.colourMode, 4);
    EXPECT_EQ(settings.matrixSource[11], recipe.matrixSource[11]);

    // Each tilde-prefixed file holds only a header, and its plain-named partner holds the raw
    // samples.
    const DSCImage full = headerOf("~fbayer_tmp.tmp");
    EXPECT_EQ(full.width, 64);
    EXPECT_EQ(full.height, 48);
    EXPECT_EQ(full.depthCode, 2);
    EXPECT_EQ(full.byteOrder, 0x4949);
    // Two bytes per sample with no padding: 64 × 48 × 2 = 6144 bytes.
    EXPECT_EQ(fs::file_size(workFolder() + "fbayer_tmp.tmp"), 64u * 48 * 2);
    const DSCImage quarter = headerOf("~sbayer_tmp.tmp");
    // The second mosaic is a quarter of each side: 64 / 4 = 16 and 48 / 4 = 12.
    EXPECT_EQ(quarter.width, 16);
    EXPECT_EQ(quarter.height, 12);
    EXPECT_EQ(fs::file_size(workFolder() + "sbayer_tmp.tmp"), 16u * 12 * 2);

    // The full mosaic on disk is the file's sensor data, host order.
    const auto onDisk = readFileBytes(workFolder() + "fbayer_tmp.tmp");
    const auto samples = sceneSamples(recipe);
    EXPECT_EQ(std::memcmp(onDisk.data(), samples.data(), onDisk.size()), 0);
}

TEST_F(SessionTest, ImageHeaderIsWrittenFieldByField)
{
    DSCImage image{};
    // The pointer is non-null, so the null seen after decoding shows that the pointer never
    // travels through the bytes.
    image.data = &image;
    image.depthCode = 4;
    image.byteOrder = 0x4949;
    image.height = 0x1234;
    image.width = 0x5678;
    image.layout = 2;
    image.rowBytes = 0x9ABC;
    std::strcpy(image.path, "/some/where");
    const auto bytes = rawforge::encodeImageHeader(image);
    // Fields are packed little-endian at fixed offsets: depth code at 4, byte order at 8, height
    // at 12, width at 14, layout at 16 and row bytes at 20, with the path starting at 22.
    const uint8_t expected[] = {0, 0, 0, 0, 4, 0, 0, 0, 0x49, 0x49, 0, 0, 0x34, 0x12, 0x78, 0x56, 2, 0, 0, 0, 0xBC, 0x9A};
    EXPECT_EQ(std::memcmp(bytes.data(), expected, sizeof expected), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[22]), "/some/where");
    EXPECT_EQ(bytes[282], 0);
    EXPECT_EQ(bytes[283], 0);
    const DSCImage back = rawforge::decodeImageHeader(bytes);
    EXPECT_EQ(back.data, nullptr);
    EXPECT_EQ(back.rowBytes, 0x9ABC);
    EXPECT_STREQ(back.path, "/some/where");
}

TEST_F(SessionTest, NotQnfGives4BeforeAnythingIsWritten)
{
    auto bytes = qnfBytes(smallRecipe());
    // Changing one signature byte makes the file unrecognised. Status 4 comes back before any temp
    // file is written, and the settings keep the value the caller set.
    bytes[2] = 'X';
    DSCQNFParam settings{};
    settings.colourMode = 5;
    EXPECT_EQ(open(writeScratchFile("plain.jpg", bytes), settings), 4);
    EXPECT_FALSE(anyBayerFile());
    EXPECT_EQ(settings.colourMode, 5);
}

TEST_F(SessionTest, FreeSpaceThreshold)
{
    const std::string path = writeScratchFile("space.qnf", qnfBytes(smallRecipe()));
    DSCQNFParam settings{};
    // The threshold is inclusive at 63,000,000 bytes. One byte less gives 9, exactly that amount
    // opens, and a query with no answer gives the general status 1.
    rawforge::setFreeSpaceQuery([](const std::string&) { return std::optional<uint64_t>(62'999'999); });
    EXPECT_EQ(open(path, settings), 9);
    EXPECT_FALSE(anyBayerFile());
    rawforge::setFreeSpaceQuery([](const std::string&) { return std::optional<uint64_t>(63'000'000); });
    EXPECT_EQ(open(path, settings), 0);
    rawforge::setFreeSpaceQuery([](const std::string&) { return std::optional<uint64_t>(); });
    EXPECT_EQ(open(path, settings), 1);
}

TEST_F(SessionTest, InitFailureCodes)
{
    auto badVersion = qnfBytes(smallRecipe());
    std::memcpy(&badVersion[16], "5190", 4);
    auto noPrd = qnfBytes(smallRecipe());
    noPrd[9] = 'Z';
    auto truncated = qnfBytes(smallRecipe());
    truncated.pop_back();
    // Each file differs from a valid one in one place, and each case pairs it with the status init
    // must return. A folder path counts as a file that cannot be opened.
    const std::pair<std::string, int32_t> cases[] = {
        {(scratchFolder() / "missing.qnf").string(), 6},
        {writeScratchFile("version.qnf", badVersion), 5},
        {writeScratchFile("noprd.qnf", noPrd), 1},
        {writeScratchFile("truncated.qnf", truncated), 1},
        {writeScratchFile("tiny.qnf", qnfBytes(smallRecipe(18, 40))), 1},
        {scratchFolder().string(), 6},
    };
    for (const auto& [path, code] : cases) {
        DSCQNFParam settings{};
        EXPECT_EQ(open(path, settings), code) << path;
        EXPECT_FALSE(anyBayerFile()) << path;
    }
    DSCQNFParam settings{};
    // A null path is treated like a file that cannot be opened.
    EXPECT_EQ(DSCQNFInit(nullptr, &settings, DSCCMParam{}, 0), 6);
}

TEST_F(SessionTest, TempFileThatCannotBeCreatedGives6)
{
    // A directory under a temp file's name makes creating that file fail. Once the directory is
    // removed, none of the four files may remain, which shows init also deleted what it had
    // already written.
    fs::create_directory(workFolder() + "sbayer_tmp.tmp");
    DSCQNFParam settings{};
    EXPECT_EQ(open(writeScratchFile("a.qnf", qnfBytes(smallRecipe())), settings), 6);
    fs::remove(workFolder() + "sbayer_tmp.tmp");
    EXPECT_FALSE(anyBayerFile());
}

TEST_F(SessionTest, ShortTempWriteGives9AndRemovesTempFiles)
{
    const std::string path = writeScratchFile("big.qnf", qnfBytes(smallRecipe(64, 48)));
    DSCQNFParam settings{};
    {
        // The brace scope restores the limit before the second open, and that open's success shows
        // the failed run left nothing behind that blocks a retry.
        FileSizeLimit limit(4000); // the full mosaic needs 6144 bytes
        EXPECT_EQ(open(path, settings), 9);
    }
    EXPECT_FALSE(anyBayerFile());
    EXPECT_EQ(open(path, settings), 0);
}

TEST_F(SessionTest, RefusedFileKeepsTheOpenSession)
{
    DSCQNFParam settings{};
    openSmall(settings);
    auto bad = qnfBytes(smallRecipe());
    // An init that is refused leaves the earlier session usable: the preview below still renders
    // from it.
    bad[0] = 1;
    DSCQNFParam other{};
    EXPECT_EQ(open(writeScratchFile("bad.qnf", bad), other), 4);
    std::vector<uint8_t> pixels(12 * 8 * 3);
    DSCImage view{};
    view.data = pixels.data();
    view.width = 12;
    view.height = 8;
    // Three bytes per pixel with no row padding: 12 × 3 = 36.
    view.rowBytes = 36;
    EXPECT_EQ(DSCQNFPreviewExec(&view, settings), 0);
}

TEST_F(SessionTest, EndRemovesTempFilesAndIsHarmlessWithoutSession)
{
    // Ending with no session open succeeds, even twice in a row.
    EXPECT_EQ(DSCQNFEnd(), 0);
    EXPECT_EQ(DSCQNFEnd(), 0);
    DSCQNFParam settings{};
    openSmall(settings);
    EXPECT_TRUE(anyBayerFile());
    { std::ofstream(workFolder() + "~dummy.tmp") << "x"; }
    EXPECT_EQ(DSCQNFEnd(), 0);
    EXPECT_FALSE(anyBayerFile());
    EXPECT_FALSE(inWorkFolder("~dummy.tmp"));
}

TEST_F(SessionTest, WorkingFolderThatIsASymlinkIsRefused)
{
    const std::string folder = workFolder();
    // workFolder ends with a separator. Dropping it names the folder itself, so the folder can be
    // moved aside and replaced by a link to it.
    const fs::path link = folder.substr(0, folder.size() - 1);
    const fs::path aside = link.string() + "-aside";
    fs::rename(link, aside);
    fs::create_directory_symlink(aside, link);
    DSCQNFParam settings{};
    const int32_t code = open(writeScratchFile("link.qnf", qnfBytes(smallRecipe())), settings);
    // The folder is put back before the check, so later tests find the real directory even if the
    // expectation fails.
    fs::remove(link);
    fs::rename(aside, link);
    EXPECT_EQ(code, 1);
}

TEST(SessionExportGuard, MemoryShortageGives3)
{
    // Out of memory maps to 3, and any other exception, even one of a non-standard type, maps to
    // 1.
    EXPECT_EQ(rawforge::guardedExport([]() -> int32_t { throw std::bad_alloc(); }), 3);
    EXPECT_EQ(rawforge::guardedExport([]() -> int32_t { throw 5; }), 1);
}
