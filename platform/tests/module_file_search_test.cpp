/*
 * Tests the wildcard matcher against a table of names and patterns. It also checks that findFiles
 * returns only the matching plain files, in the folder's own listing order.
 */
#include "platform/file_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(FileSearch, PatternsMatchIgnoringCase)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"JPEG.GEX", "*.gex", true},   {"tiff.gim", "*.GIM", true},   {"Tiff.Gim", "*.gim", true},
        {"TIFF.GIMX", "*.gim", false}, {"a.gim.bak", "*.gim", false}, {".gim", "*.gim", true},
        {"ab.gim", "a?.gim", true},    {"a.gim", "a?.gim", false},    {"a.b.c", "*.*.*", true},
        {"abc", "a*b*c*", true},       {"acb", "a*b*d", false},       {"", "*", true},
        {"x", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::matchesFilePattern(c.name, c.pattern), c.matches) << c.name << " / " << c.pattern;
}

TEST(FileSearch, ListsMatchingFilesInDirectoryOrder)
{
    const char* tmp = std::getenv("TMPDIR");
    const fs::path folder = fs::path(tmp != nullptr ? tmp : "/tmp") / "file_search";
    fs::remove_all(folder);
    // A folder whose name matches the pattern shows that folders are left out.
    fs::create_directories(folder / "folder.gim");
    for (const char* name : {"B.GIM", "a.gim", "c.Gim", "d.gimx", "e.gim.bak", "f.gex"})
        std::ofstream(folder / name) << name;

    const auto found = platform::findFiles(folder.string() + "/*.gim");

    // The expected list comes from iterating the same folder, so the comparison does not rely on a
    // sorted order.
    std::vector<std::string> expected;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name == "B.GIM" || name == "a.gim" || name == "c.Gim")
            expected.push_back(folder.string() + "/" + name);
    }
    EXPECT_EQ(found, expected);
    // A folder that cannot be opened gives an empty list, not an error.
    EXPECT_TRUE(platform::findFiles(folder.string() + "/missing/*.gim").empty());
}
