/*
 * Tests privateTempFolder under a scratch temporary root. It covers creation with mode 0700 and
 * reuse, tightening of a looser mode, and refusal of a symbolic link or a plain file. It also
 * checks freeDiskBytes on an existing path and a missing one.
 */
#include "platform/private_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Points TMPDIR at a fresh folder for one test and restores it afterwards.
class PrivateFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("TMPDIR");
        // An unset TMPDIR is saved as empty. TearDown then sets it to empty, which the temporary
        // root functions treat like unset.
        saved_ = old ? old : "";
        // The process id keeps parallel test runs from sharing a root.
        root_ = fs::temp_directory_path() / ("private-folder-" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        setenv("TMPDIR", root_.c_str(), 1);
        // The expected path follows the function's rule: root, name, '-' and user id.
        expected_ = root_ / ("VelmoraDSC-" + std::to_string(getuid()));
    }
    void TearDown() override
    {
        setenv("TMPDIR", saved_.c_str(), 1);
        fs::remove_all(root_);
    }
    std::string saved_;
    fs::path root_;
    fs::path expected_;
};

} // namespace

TEST_F(PrivateFolderTest, CreatesFolderOnlyTheUserCanEnter)
{
    const std::string folder = platform::privateTempFolder("VelmoraDSC");
    EXPECT_EQ(folder, expected_.string() + "/");
    struct stat info {};
    ASSERT_EQ(lstat(expected_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(platform::privateTempFolder("VelmoraDSC"), folder); // existing folder is reused
}

TEST_F(PrivateFolderTest, TightensLooseModeOfOwnFolder)
{
    fs::create_directory(expected_);
    // chmod sets the loose mode explicitly, since the mode from create_directory depends on the
    // umask.
    chmod(expected_.c_str(), 0777);
    EXPECT_FALSE(platform::privateTempFolder("VelmoraDSC").empty());
    struct stat info {};
    ASSERT_EQ(lstat(expected_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(PrivateFolderTest, RefusesSymlinkAndPlainFile)
{
    fs::create_directory(root_ / "elsewhere");
    fs::create_directory_symlink(root_ / "elsewhere", expected_);
    // The link points at a real folder the user owns, so only lstat's refusal to follow links
    // makes this fail.
    EXPECT_EQ(platform::privateTempFolder("VelmoraDSC"), "");
    fs::remove(expected_);
    { std::FILE* f = std::fopen(expected_.c_str(), "w"); std::fclose(f); }
    EXPECT_EQ(platform::privateTempFolder("VelmoraDSC"), "");
}

TEST_F(PrivateFolderTest, FreeSpaceIsKnownForExistingFolderOnly)
{
    EXPECT_TRUE(platform::freeDiskBytes(root_.string()).has_value());
    EXPECT_FALSE(platform::freeDiskBytes((root_ / "missing").string()).has_value());
}
