/*
 * Checks that the program folder ends with '/' and begins the program path.
 */
#include "platform/program_path.h"

#include <gtest/gtest.h>

TEST(ProgramPath, FolderEndsWithSeparatorAndHoldsTheProgram)
{
    const std::string folder = platform::programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(platform::programFilePath().rfind(folder, 0), 0u);
}
