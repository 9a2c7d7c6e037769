/*
 * Tests lookups at the start, middle and end of the string table, misses inside and outside its ID
 * range, and filter conversion on well-formed and malformed rows.
 */
#include "file_filter.h"
#include "string_table.h"

#include <gtest/gtest.h>

using resources::HasString;
using resources::LoadString;
using resources::QtNameFilters;

TEST(StringTable, FindsRowsAcrossTheTable)
{
    EXPECT_EQ(LoadString(5), "ScanFolder");
    EXPECT_EQ(LoadString(10), "SOFTWARE\\VELMORA\\ORVANE");
    EXPECT_EQ(LoadString(2295), "Load all images in a folder.");
    EXPECT_EQ(LoadString(9181), "sRGB");
    EXPECT_EQ(LoadString(9190), "Use ICC profile");
    // Only the prefix is checked, so the test holds when the pattern list changes.
    EXPECT_EQ(LoadString(9197).substr(0, 15), "Supported File|");
}

TEST(StringTable, MissingRowsAreEmpty)
{
    // 4, 11 and 2141 fall between rows; 0, -1, 9999 and 100000 are outside the ID range or beyond
    // the last row.
    for (int id : {0, -1, 4, 11, 2141, 9999, 100000}) {
        EXPECT_FALSE(HasString(id)) << id;
        EXPECT_EQ(LoadString(id), "") << id;
    }
}

TEST(FileFilter, ConvertsRowsToQtFilters)
{
    struct Case {
        const char* row;
        const char* filters;
    } cases[] = {
        {"Color Management Profile (*.ICM)|*.ICM|All Files (*.*)|*.*||",
         "Color Management Profile (*.ICM *.icm);;All Files (*.*)"},
        {"JPEG|*.JPEG;*.JPG|Velmora Raw|*.QNF||", "JPEG (*.JPEG *.jpeg *.JPG *.jpg);;Velmora Raw (*.QNF *.qnf)"},
        {"Name only||", ""},
        {"A|*.a|dangling", "A (*.a)"},
        {"", ""},
    };
    // The streamed row names the failing case in the test output.
    for (const Case& c : cases)
        EXPECT_EQ(QtNameFilters(c.row), c.filters) << c.row;
}
