/*
 * Checks GetHomePath against stored "HomePath" values. An existing folder, with or without a
 * trailing slash, comes back ending in '/'; a missing path, a file, an empty string or a dword
 * falls back to the program folder.
 */
#include "home_path.h"
#include "platform/program_path.h"
#include "settings.h"
#include "support/scoped_settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace shell;

TEST(HomePath, StoredFolderOrProgramFolder)
{
    ScopedSettings scope;
    const std::string programFolder = platform::programFolder();
    // Expected values are compared as exact strings, so the fallback must itself end in '/'.
    ASSERT_EQ(programFolder.back(), '/');
    EXPECT_EQ(GetHomePath(), programFolder);  // nothing stored

    const std::string existing = scope.folder() + "/home";
    ASSERT_EQ(::mkdir(existing.c_str(), 0700), 0);
    struct Case {
        std::string stored;
        std::string home;
    } cases[] = {
        {existing, existing + "/"},
        {existing + "/", existing + "/"},
        {scope.folder() + "/missing", programFolder},
        {scope.path(), programFolder},  // a file, not a folder
        {"", programFolder},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteSettingString(0, "HomePath", c.stored));
        EXPECT_EQ(GetHomePath(), c.home) << c.stored;
    }

    // A value of another type does not count.
    ASSERT_TRUE(WriteSettingDword(0, "HomePath", 1));
    EXPECT_EQ(GetHomePath(), programFolder);
}
