/*
 * Runs developments through the public session API and compares the results with the same steps
 * called directly on the file in memory. A session is opened with the fixture's open or openSmall;
 * the tests later remove the bayer temp files that opening leaves in the work folder. A preview
 * fills a caller buffer. A full development writes 8-bit and 16-bit result files there and
 * resamples the 8-bit result into two views. Other tests cover matrix state kept between previews,
 * refused calls, progress reports, cancelling and failed result files.
 */
#include "session_fixture.h"

#include "../src/develop.h"
#include "../src/qnf_container.h"

#include <cstring>

using namespace rawtest;

namespace {

// A view whose bytes start as 0xCC, so any pixel left unwritten stands out. Its depth code starts
// at 3, and the tests check that a development sets it to 0.
struct Buffer {
    std::vector<uint8_t> pixels;
    DSCImage image{};

    Buffer(int width, int height, int layout, int padding = 0)
    {
        const int bpp = layout == 2 ? 4 : 3;
        image.width = uint16_t(width);
        image.height = uint16_t(height);
        image.layout = layout;
        image.rowBytes = uint16_t(width * bpp + padding);
        image.depthCode = 3;
        pixels.assign(size_t(image.rowBytes) * height, 0xCC);
        image.data = pixels.data();
    }
    // The same pixels and geometry in the form the direct developers take.
    rawforge::ViewTarget target() { return {pixels.data(), image.width, image.height, image.layout, image.rowBytes}; }
};

rawforge::QnfParsed parsedOf(const std::vector<uint8_t>& file)
{
    rawforge::QnfParsed parsed;
    // The expectation records a parse failure but still returns the object, so the caller's later
    // checks report it too.
    EXPECT_EQ(rawforge::parseQnf(file, parsed), 0);
    return parsed;
}

// The preview computed straight from the file in memory, without the session's temp files.
std::vector<uint8_t> directPreview(const std::vector<uint8_t>& file, DSCQNFParam settings, Buffer& view)
{
    const auto parsed = parsedOf(file);
    std::vector<uint16_t> samples(size_t(parsed.width) * parsed.height);
    EXPECT_EQ(rawforge::unpackSensorData(file, parsed, samples), 0);
    // The preview develops a quarter-size mosaic, with the mosaic info scaled down to match.
    auto quarter = rawforge::quarterMosaic(samples, parsed.width, parsed.height);
    const auto info = rawforge::quarterInfo(rawforge::mosaicInfoOf(parsed));
    // The camera tables come from the settings block stored in the file; the develop steps come
    // from the caller's DSCQNFParam.
    auto tables = rawforge::CameraTables::fromParam(reinterpret_cast<const uint8_t*>(&parsed.settings));
    const auto develop = rawforge::developSettingsOf(settings);
    const auto gains = rawforge::whiteBalanceGains(info, tables, develop.whiteBalance);
    // true selects the preview build, which for example halves the sharpen amount.
    const auto tone = rawforge::ToneSettings::build(tables, develop, info.iso, true);
    EXPECT_TRUE(rawforge::developPreview(quarter, info, gains, tone, view.target()));
    return view.pixels;
}

// The full 16-bit result computed strip by strip from the file in memory.
std::vector<uint16_t> directFull16(const std::vector<uint8_t>& file, const DSCQNFParam& settings)
{
    const auto parsed = parsedOf(file);
    std::vector<uint16_t> samples(size_t(parsed.width) * parsed.height);
    EXPECT_EQ(rawforge::unpackSensorData(file, parsed, samples), 0);
    const auto info = rawforge::mosaicInfoOf(parsed);
    auto tables = rawforge::CameraTables::fromParam(reinterpret_cast<const uint8_t*>(&parsed.settings));
    const auto develop = rawforge::developSettingsOf(settings);
    // One StripDeveloper is built once and fed the strips in order, and the 16-bit outputs are
    // appended, so the result is the whole image in row order.
    const auto plan = rawforge::planStrips(info.width, info.height);
    rawforge::StripDeveloper developer(info.width, info.pattern, rawforge::whiteBalanceGains(info, tables, develop.whiteBalance),
                                       rawforge::ToneSettings::build(tables, develop, info.iso, false));
    std::vector<uint16_t> result;
    for (int s = 0; s < plan.stripCount; ++s) {
        const int rows = plan.mosaicRowCount(s);
        std::vector<uint16_t> strip(samples.begin() + std::ptrdiff_t(plan.firstMosaicRow(s)) * info.width,
                                    samples.begin() + std::ptrdiff_t(plan.firstMosaicRow(s) + rows) * info.width);
        // Output strips are narrower than the mosaic; the 72 × 58 file in the full-development
        // test gives 64 × 50 results.
        std::vector<uint16_t> rgb16(size_t(plan.outputRowCount(s)) * plan.outputWidth() * 3);
        // develop also fills an 8-bit buffer, which is discarded here.
        std::vector<uint8_t> rgb8(rgb16.size());
        developer.develop(strip, rows, rgb16.data(), rgb8.data());
        result.insert(result.end(), rgb16.begin(), rgb16.end());
    }
    return result;
}

int32_t developFull(const DSCQNFParam& settings, Buffer& small, Buffer& large, DSCImage& full8, DSCImage& full16,
                    int cancelAt = -1)
{
    // Clears the progress log and sets the report at which to cancel, where -1 never cancels. User
    // value 41 is passed so the progress test can check that the callback gets it back.
    ProgressLog::reset(cancelAt);
    return DSCQNFImagingExec(&small.image, &large.image, &full8, &full16, settings, &ProgressLog::callback, 41);
}

} // namespace

TEST_F(SessionTest, PreviewDevelopsTheQuarterMosaicIntoTheView)
{
    auto recipe = smallRecipe(96, 64);
    recipe.patternField = 4;
    recipe.rifHead[3] = 1;
    const auto file = qnfBytes(recipe);
    DSCQNFParam settings{};
    ASSERT_EQ(open(writeScratchFile("preview.qnf", file), settings), 0);
    for (int layout : {0, 1, 2}) {
        // Three bytes of padding per row; the padding must stay 0xCC in both buffers for the
        // comparison to hold.
        Buffer view(30, 17, layout, 3);
        ASSERT_EQ(DSCQNFPreviewExec(&view.image, settings), 0) << layout;
        EXPECT_EQ(view.image.depthCode, 0);
        EXPECT_EQ(view.image.byteOrder, 0x4949);
        Buffer reference(30, 17, layout, 3);
        EXPECT_EQ(view.pixels, directPreview(file, settings, reference)) << layout;
    }
}

TEST_F(SessionTest, PreviewWithColourMatchingStartsFromNeutralSteps)
{
    const std::string path = writeScratchFile("cm.qnf", qnfBytes(smallRecipe(96, 64)));
    DSCQNFParam settings{};
    // The third argument turns colour matching on for this open.
    ASSERT_EQ(open(path, settings, 1), 0);
    settings.saturation = 2;
    settings.contrast = -2;
    Buffer matched(20, 12, 0);
    ASSERT_EQ(DSCQNFPreviewExec(&matched.image, settings), 0);
    ASSERT_EQ(open(path, settings, 0), 0);
    settings.saturation = 127;
    settings.contrast = 127;
    Buffer neutral(20, 12, 0);
    ASSERT_EQ(DSCQNFPreviewExec(&neutral.image, settings), 0);
    ASSERT_EQ(DSCColorMatchingExec(0, &neutral.image, colourRequest()), 0);
    // With colour matching on, steps 2 and -2 must give the same preview as neutral steps followed
    // by DSCColorMatchingExec, so the steps given are not applied.
    EXPECT_EQ(matched.pixels, neutral.pixels);
}

TEST_F(SessionTest, StandardMatrixStaysUntilNextInit)
{
    const std::string path = writeScratchFile("matrix.qnf", qnfBytes(smallRecipe(96, 64)));
    DSCQNFParam settings{};
    ASSERT_EQ(open(path, settings), 0);
    Buffer fresh(20, 12, 0);
    ASSERT_EQ(DSCQNFPreviewExec(&fresh.image, settings), 0);
    DSCQNFParam standard = settings;
    // A preview with contrast 127 leaves the standard matrix in the session tables.
    standard.contrast = 127;
    Buffer scratch(20, 12, 0);
    ASSERT_EQ(DSCQNFPreviewExec(&scratch.image, standard), 0);
    Buffer after(20, 12, 0);
    ASSERT_EQ(DSCQNFPreviewExec(&after.image, settings), 0);
    EXPECT_NE(after.pixels, fresh.pixels); // the camera matrix was replaced
    ASSERT_EQ(open(path, settings), 0);
    Buffer reopened(20, 12, 0);
    // Reopening rebuilds the tables, so the first preview comes back exactly.
    ASSERT_EQ(DSCQNFPreviewExec(&reopened.image, settings), 0);
    EXPECT_EQ(reopened.pixels, fresh.pixels);
}

TEST_F(SessionTest, DevelopmentsNeedASessionAndSettingsTheTablesHold)
{
    DSCQNFParam settings{};
    Buffer view(10, 10, 0), small(8, 6, 0), large(16, 12, 0);
    DSCImage full8{}, full16{};
    // Without an open session, both kinds of development return 1.
    EXPECT_EQ(DSCQNFPreviewExec(&view.image, settings), 1);
    EXPECT_EQ(developFull(settings, small, large, full8, full16), 1);

    openSmall(settings);
    // Layout 5 is not a view layout, so the preview is refused.
    Buffer broken(10, 10, 5);
    EXPECT_EQ(DSCQNFPreviewExec(&broken.image, settings), 1);
    // Each pair is a byte offset into DSCQNFParam and a signed value written there that the tables
    // cannot hold; each must be refused without writing result files.
    const std::pair<size_t, int8_t> outOfRange[] = {{1, 4}, {2, -4}, {3, 2}, {4, 5}, {5, 7}};
    for (const auto& [offset, value] : outOfRange) {
        DSCQNFParam odd = settings;
        reinterpret_cast<int8_t*>(&odd)[offset] = value;
        EXPECT_EQ(DSCQNFPreviewExec(&view.image, odd), 1) << offset;
        EXPECT_EQ(developFull(odd, small, large, full8, full16), 1) << offset;
    }
    EXPECT_EQ(countResultFiles(), 0);

    // Missing temp files: the session cannot develop.
    fs::remove(workFolder() + "sbayer_tmp.tmp");
    fs::remove(workFolder() + "fbayer_tmp.tmp");
    EXPECT_EQ(DSCQNFPreviewExec(&view.image, settings), 1);
    EXPECT_EQ(developFull(settings, small, large, full8, full16), 1);
}

TEST_F(SessionTest, FullDevelopmentLeavesTwoResultFilesAndFillsTheViews)
{
    auto recipe = smallRecipe(72, 58);
    recipe.storage = 'Y';
    recipe.patternField = 2;
    const auto file = qnfBytes(recipe);
    DSCQNFParam settings{};
    ASSERT_EQ(open(writeScratchFile("full.qnf", file), settings), 0);
    settings.sharpness = 1;
    Buffer small(16, 10, 2, 1), large(70, 55, 1, 2);
    DSCImage full8{}, full16{};
    ASSERT_EQ(developFull(settings, small, large, full8, full16), 0);

    // The result is 8 columns and 8 rows smaller than the 72 × 58 mosaic. The records describe
    // files rather than memory, hence the null data pointer.
    EXPECT_EQ(full8.width, 64);
    EXPECT_EQ(full8.height, 50);
    EXPECT_EQ(full8.depthCode, 0);
    EXPECT_EQ(full8.layout, 0);
    EXPECT_EQ(full8.rowBytes, 64 * 3);
    EXPECT_EQ(full8.data, nullptr);
    EXPECT_EQ(full16.depthCode, 4);
    EXPECT_EQ(full16.rowBytes, 64 * 6);
    EXPECT_EQ(fs::path(full8.path).parent_path().string() + "/", workFolder());

    const auto bytes16 = readFileBytes(full16.path);
    const auto bytes8 = readFileBytes(full8.path);
    ASSERT_EQ(bytes16.size(), 64u * 50 * 6);
    ASSERT_EQ(bytes8.size(), 64u * 50 * 3);
    std::vector<uint16_t> samples16(bytes16.size() / 2);
    // The 16-bit file holds host-order words, copied as is for the comparison.
    std::memcpy(samples16.data(), bytes16.data(), bytes16.size());
    EXPECT_EQ(samples16, directFull16(file, settings));
    for (size_t i = 0; i < bytes8.size(); ++i)
        ASSERT_EQ(bytes8[i], rawforge::to8Bit(samples16[i])) << i;

    for (Buffer* view : {&small, &large}) {
        // Recovers each view's padding from rowBytes minus width × bytes per pixel, e.g. 65 − 16 ×
        // 4 = 1 for the small view.
        Buffer reference(view->image.width, view->image.height, view->image.layout,
                         view->image.rowBytes - view->image.width * (view->image.layout == 2 ? 4 : 3));
        ASSERT_TRUE(rawforge::resampleInto(reference.target(), bytes8.data(), 64, 50));
        EXPECT_EQ(view->pixels, reference.pixels);
        EXPECT_EQ(view->image.depthCode, 0);
    }
}

TEST_F(SessionTest, ProgressReportsAndCancelAtEachOfThem)
{
    DSCQNFParam settings{};
    openSmall(settings, smallRecipe(40, 232)); // 224 result rows: 25 strips of 8 and one of 24
    Buffer small(8, 6, 0), large(16, 12, 0);
    DSCImage full8{}, full16{};
    ASSERT_EQ(developFull(settings, small, large, full8, full16), 0);
    const auto plan = rawforge::planStrips(40, 232);
    ASSERT_GT(plan.outputRowCount(plan.stripCount - 1), plan.rowsPerStrip); // a taller last strip
    // Reports go 0 and 3, then one per strip spread from 10 to 95, then 95, 98 and 100. With 26
    // strips, integer division puts strip 1 at 10 + 85 / 25 = 13.
    std::vector<int32_t> expected = {0, 3};
    for (int i = 0; i < plan.stripCount; ++i)
        expected.push_back(10 + 85 * i / (plan.stripCount - 1));
    expected.insert(expected.end(), {95, 98, 100});
    EXPECT_EQ(ProgressLog::positions, expected);
    EXPECT_EQ(ProgressLog::lastUser, 41);
    EXPECT_EQ(countResultFiles(), 2);
    removeResultFiles();

    const int reports = int(expected.size());
    // Cancelling at report k stops after k + 1 reports, with code 7 and no result files. Only the
    // last report leaves nothing to stop, so cancelling there returns 0 and keeps both files.
    for (int cancel = 0; cancel < reports; ++cancel) {
        const int32_t code = developFull(settings, small, large, full8, full16, cancel);
        EXPECT_EQ(code, cancel == reports - 1 ? 0 : 7) << "cancel at report " << cancel;
        EXPECT_EQ(int(ProgressLog::positions.size()), cancel == reports - 1 ? reports : cancel + 1);
        EXPECT_EQ(countResultFiles(), cancel == reports - 1 ? 2 : 0) << "cancel at report " << cancel;
        removeResultFiles();
    }
}

TEST_F(SessionTest, CancelAtFirstReportReadsNoBayerFile)
{
    DSCQNFParam settings{};
    openSmall(settings);
    for (const char* name : kBayerFiles)
        fs::remove(workFolder() + name);
    Buffer small(8, 6, 0), large(16, 12, 0);
    DSCImage full8{}, full16{};
    // The call still returns 7 with the bayer files gone, so the first report comes before either
    // file is read.
    EXPECT_EQ(developFull(settings, small, large, full8, full16, 0), 7);
    EXPECT_EQ(ProgressLog::positions, std::vector<int32_t>{0});
    EXPECT_EQ(countResultFiles(), 0);
}

TEST_F(SessionTest, ShortResultWriteDeletesTheResults)
{
    DSCQNFParam settings{};
    openSmall(settings, smallRecipe(64, 48));
    Buffer small(8, 6, 0), large(16, 12, 0);
    DSCImage full8{}, full16{};
    {
        // The 16-bit result needs 56 × 40 × 6 = 13,440 bytes, far above the 2000-byte limit, so
        // the development must return 9 and keep neither result.
        FileSizeLimit limit(2000); // the 16-bit result needs 56 × 40 × 6 bytes
        EXPECT_EQ(developFull(settings, small, large, full8, full16), 9);
    }
    EXPECT_EQ(countResultFiles(), 0);
}

TEST_F(SessionTest, ResultFileThatCannotBeCreatedGives6)
{
    DSCQNFParam settings{};
    openSmall(settings);
    // Occupy the names of the next few developments.
    Buffer small(8, 6, 0), large(16, 12, 0);
    DSCImage full8{}, full16{};
    ASSERT_EQ(developFull(settings, small, large, full8, full16), 0);
    const std::string name = fs::path(full8.path).filename().string();
    // "fulrgb8_tmp" is 11 characters; stoi reads the counter after it and stops at ".tmp".
    const int next = std::stoi(name.substr(11)) + 1;
    // A directory at the next 8-bit result name makes creating that file fail, which must return
    // 6.
    fs::create_directory(workFolder() + "fulrgb8_tmp" + std::to_string(next) + ".tmp");
    EXPECT_EQ(developFull(settings, small, large, full8, full16), 6);
    fs::remove(workFolder() + "fulrgb8_tmp" + std::to_string(next) + ".tmp");
}

namespace {

// Runs in the child of the exit test. It opens a session directly and develops twice, checking
// that both result kinds are numbered 0 and then 1. It then ends the session and removes the
// results. Exit code 0 means all checks held, 1 that one failed and 2 that the open failed.
int twoDevelopmentsNamedZeroThenOne()
{
    DSCQNFParam settings{};
    const std::string path = writeScratchFile("names.qnf", qnfBytes(smallRecipe()));
    if (DSCQNFInit(path.c_str(), &settings, DSCCMParam{}, 0) != 0)
        return 2;
    Buffer small(8, 6, 0), large(16, 12, 0);
    DSCImage first8{}, first16{}, second8{}, second16{};
    const bool ok = developFull(settings, small, large, first8, first16) == 0 &&
                    developFull(settings, small, large, second8, second16) == 0 &&
                    std::string(first8.path) == workFolder() + "fulrgb8_tmp0.tmp" &&
                    std::string(first16.path) == workFolder() + "fulrgb16_tmp0.tmp" &&
                    std::string(second8.path) == workFolder() + "fulrgb8_tmp1.tmp" &&
                    std::string(second16.path) == workFolder() + "fulrgb16_tmp1.tmp" &&
                    fs::exists(first8.path) && fs::exists(second16.path);
    DSCQNFEnd();
    removeResultFiles();
    return ok ? 0 : 1;
}

} // namespace

// The counter starts at 0 when the library is loaded, so this runs in a fresh process.
TEST(SessionResultNames, TwoDevelopmentsAreNumberedFromZero)
{
    // The threadsafe style re-runs the test binary for the child, so the child loads the library
    // afresh instead of inheriting the parent's counter.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(twoDevelopmentsNamedZeroThenOne()), ::testing::ExitedWithCode(0), "");
}
