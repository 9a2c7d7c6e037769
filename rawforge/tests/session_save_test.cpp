/*
 * Checks DSCQNFSaveFile, which writes the open session's source file to a destination with the
 * caller's recorded settings applied. Unchanged settings give an exact copy, and changed ones
 * alter only a few bytes. A failed save leaves the destination as it was.
 */
#include "session_fixture.h"

#include "../src/qnf_container.h"

using namespace rawtest;

TEST_F(SessionTest, UnchangedSettingsSaveAByteIdenticalCopy)
{
    DSCQNFParam settings{};
    auto recipe = smallRecipe();
    recipe.rifHead = {1, 2, uint8_t(-1), 1, 3, 2, 0x35, 0};
    const std::string source = openSmall(settings, recipe);
    const std::string copy = (scratchFolder() / "copy.qnf").string();
    // Settings exactly as init filled them reproduce the source byte for byte.
    ASSERT_EQ(DSCQNFSaveFile(copy.c_str(), &settings), 0);
    EXPECT_EQ(readFileBytes(copy), readFileBytes(source));
}

TEST_F(SessionTest, SaveOntoItsOwnSourceCarriesNewSettings)
{
    DSCQNFParam settings{};
    const std::string source = openSmall(settings);
    const auto before = readFileBytes(source);
    settings.saturation = -3;
    settings.contrast = 2;
    settings.sharpness = -1;
    settings.whiteBalance = 4;
    settings.colourMode = 6; // not a recorded setting: stays as it was
    ASSERT_EQ(DSCQNFSaveFile(source.c_str(), &settings), 0);
    const auto after = readFileBytes(source);
    ASSERT_EQ(after.size(), before.size());
    // Only the four bytes after the start of the rif content may change. Every other byte, and the
    // file size, must match.
    const size_t rif = *rawforge::findRifContent(before);
    for (size_t i = 0; i < after.size(); ++i) {
        if (i < rif + 1 || i > rif + 4) {
            ASSERT_EQ(after[i], before[i]) << i;
        }
    }

    DSCQNFParam reread{};
    ASSERT_EQ(open(source, reread), 0);
    EXPECT_EQ(reread.saturation, -3);
    EXPECT_EQ(reread.contrast, 2);
    EXPECT_EQ(reread.sharpness, -1);
    EXPECT_EQ(reread.whiteBalance, 4);
    // 0 is the value the source file held, so the unrecorded 6 was never saved.
    EXPECT_EQ(reread.colourMode, 0);
}

TEST_F(SessionTest, FullDiskWhileSavingGives8AndKeepsTheDestination)
{
    DSCQNFParam settings{};
    const std::string source = openSmall(settings);
    const auto before = readFileBytes(source);
    settings.saturation = 1;
    {
        // The 1000-byte cap makes the write fail partway. Status 8, the unchanged source and the
        // lack of any leftover ".saving" file show that the failed save neither touched the
        // destination nor left its working file behind.
        FileSizeLimit limit(1000);
        EXPECT_EQ(DSCQNFSaveFile(source.c_str(), &settings), 8);
    }
    EXPECT_EQ(readFileBytes(source), before);
    int leftovers = 0;
    for (const auto& entry : fs::directory_iterator(scratchFolder()))
        leftovers += entry.path().string().find(".saving") != std::string::npos;
    EXPECT_EQ(leftovers, 0);
}

TEST_F(SessionTest, SaveFailureCodes)
{
    DSCQNFParam settings{};
    const std::string source = openSmall(settings);
    const std::string nowhere = (scratchFolder() / "no-such-folder" / "x.qnf").string();
    // A destination inside a missing folder gives 6.
    EXPECT_EQ(DSCQNFSaveFile(nowhere.c_str(), &settings), 6);
    // Saving reads the source file again: once it is deleted, the save gives 6 and creates no
    // copy.
    fs::remove(source);
    const std::string copy = (scratchFolder() / "copy2.qnf").string();
    EXPECT_EQ(DSCQNFSaveFile(copy.c_str(), &settings), 6);
    EXPECT_FALSE(fs::exists(copy));
}
