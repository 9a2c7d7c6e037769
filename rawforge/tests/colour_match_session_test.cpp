/*
 * Checks colour matching inside a session's full development against matching applied afterwards.
 * The fixture's open takes the colour-matching flag as its third argument. developFull runs
 * DSCQNFImagingExec and reads back its 8-bit and 16-bit result files. With the flag on, the 16-bit
 * result must equal a separately matched unflagged result, except where contrast and sharpness are
 * both 127. Engine failures must come back as library codes with no result files left.
 */
#include "session_fixture.h"

#include "../src/develop.h"

#include <cstring>

using namespace rawtest;

namespace {

const char* const kPrinterProfile = "/usr/share/color/icc/ghostscript/ps_cmyk.icc"; // libgs-common

struct FullResult {
    std::vector<uint8_t> rgb8;
    std::vector<uint16_t> rgb16;
    DSCImage record16{};
};

// Reads the two result files through the paths the call wrote into the records.
FullResult developFull(const DSCQNFParam& settings)
{
    DSCImage full8{}, full16{};
    FullResult result;
    EXPECT_EQ(DSCQNFImagingExec(nullptr, nullptr, &full8, &full16, settings, nullptr, 0), 0);
    result.rgb8 = readFileBytes(full8.path);
    const std::vector<uint8_t> bytes16 = readFileBytes(full16.path);
    result.rgb16.resize(bytes16.size() / 2);
    // The file bytes are copied in native byte order; an odd trailing byte would be dropped by the
    // halving above.
    std::memcpy(result.rgb16.data(), bytes16.data(), result.rgb16.size() * 2);
    result.record16 = full16;
    return result;
}

class ColourMatchSessionTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        path_ = writeScratchFile("cm-full.qnf", qnfBytes(smallRecipe(96, 80)));
    }
    std::string path_;
};

} // namespace

TEST_F(ColourMatchSessionTest, FullDevelopmentMatchesItsSixteenBitStrips)
{
    DSCQNFParam settings{};
    ASSERT_EQ(open(path_, settings, 0), 0);
    settings.contrast = 1;
    settings.sharpness = 0;
    const DSCQNFParam chosen = settings;
    // Develops without matching, then matches the whole 16-bit result in memory with the same
    // request the session uses.
    FullResult expected = developFull(settings);
    ASSERT_FALSE(expected.rgb16.empty());
    DSCImage whole = expected.record16;
    whole.data = expected.rgb16.data();
    ASSERT_EQ(DSCColorMatchingExec(0, &whole, colourRequest()), 0);

    ASSERT_EQ(open(path_, settings, 1), 0);
    // Develops from the copy made before the second open, not from settings.
    const FullResult matched = developFull(chosen);
    EXPECT_EQ(matched.rgb16, expected.rgb16);
    // The 8-bit result is made from the matched samples.
    ASSERT_EQ(matched.rgb8.size(), expected.rgb16.size());
    // The 8-bit and 16-bit results hold the same number of samples, so each 8-bit sample lines up
    // with its 16-bit source.
    for (size_t i = 0; i < matched.rgb8.size(); ++i)
        ASSERT_EQ(matched.rgb8[i], rawforge::to8Bit(expected.rgb16[i])) << i;
}

TEST_F(ColourMatchSessionTest, StandardContrastAndSharpnessLeaveStripsUnmatched)
{
    DSCQNFParam settings{};
    ASSERT_EQ(open(path_, settings, 0), 0);
    settings.contrast = 127;
    settings.sharpness = 127;
    const DSCQNFParam chosen = settings;
    const FullResult plain = developFull(chosen);
    ASSERT_EQ(open(path_, settings, 1), 0);
    // With both at 127, turning matching on must change neither result.
    const FullResult flagged = developFull(chosen);
    EXPECT_EQ(flagged.rgb16, plain.rgb16);
    EXPECT_EQ(flagged.rgb8, plain.rgb8);
}

TEST_F(ColourMatchSessionTest, EngineFailuresComeBackMapped)
{
    DSCQNFParam settings{};
    DSCCMParam unknownKind = colourRequest();
    unknownKind.inputKind = 5;
    // Init accepts the unknown kind; the failure only appears once a development runs.
    ASSERT_EQ(DSCQNFInit(path_.c_str(), &settings, unknownKind, 1), 0);
    std::vector<uint8_t> pixels(20 * 12 * 3);
    DSCImage view{};
    view.data = pixels.data();
    view.width = 20;
    view.height = 12;
    // Twenty pixels of three bytes each.
    view.rowBytes = 60;
    EXPECT_EQ(DSCQNFPreviewExec(&view, settings), 1);
    DSCImage full8{}, full16{};
    settings.contrast = 0;
    EXPECT_EQ(DSCQNFImagingExec(nullptr, nullptr, &full8, &full16, settings, nullptr, 0), 1);
    // A failed full development leaves no result files behind.
    EXPECT_EQ(countResultFiles(), 0);

    if (!std::ifstream(kPrinterProfile))
        GTEST_SKIP() << kPrinterProfile << " is not installed";
    DSCCMParam printer = colourRequest();
    printer.outputKind = 1;
    printer.outputProfilePath = kPrinterProfile;
    ASSERT_EQ(DSCQNFInit(path_.c_str(), &settings, printer, 1), 0);
    // The engine's refusal of a printer profile as output passes through unchanged as 21.
    EXPECT_EQ(DSCQNFPreviewExec(&view, settings), 21);
}
