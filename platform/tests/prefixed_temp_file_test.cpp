/*
 * Checks the name, folder and mode 0600 of a new file, the sizing by reserve, offset reads and
 * writes, distinct names for two files with one prefix, and removal on close.
 */
#include "platform/prefixed_temp_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

TEST(PrefixedTempFile, NamedWithThePrefixInTheTemporaryFolderAndDeletedOnClose)
{
    platform::PrefixedTempFile file;
    ASSERT_TRUE(file.create("Exp"));
    const std::filesystem::path path = file.path();
    EXPECT_EQ(path.parent_path(), std::filesystem::path(platform::PrefixedTempFile::folder()));
    EXPECT_EQ(path.filename().string().rfind("Exp", 0), 0u);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    ASSERT_TRUE(file.reserve(8192));
    EXPECT_EQ(std::filesystem::file_size(path), 8192u);
    const uint8_t data[3] = {1, 2, 3};
    ASSERT_TRUE(file.writeAt(8000, data, 3));
    uint8_t back[3] = {};
    ASSERT_TRUE(file.readAt(8000, back, 3));
    EXPECT_EQ(back[2], 3);
    // Only 2 bytes remain after offset 8190 of 8192, so pread then returns 0 and the read fails.
    EXPECT_FALSE(file.readAt(8190, back, 3));  // past the end

    platform::PrefixedTempFile second;
    ASSERT_TRUE(second.create("Exp"));
    EXPECT_NE(second.path(), file.path());

    file.close();
    EXPECT_FALSE(std::filesystem::exists(path));
}
