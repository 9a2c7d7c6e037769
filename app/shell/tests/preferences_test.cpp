/*
 * Tests Preferences::write and read through the settings file that ScopedSettings points at. The
 * first test writes a non-default set, reads it into a fresh object and compares the two. It then
 * scans the raw file text to check that the Preference section lists its values in a fixed order,
 * as tab-separated type, name and value lines. The second test shows that a value of the wrong
 * type, or one stored under another section, reads as zero.
 */
#include "preferences.h"
#include "settings.h"
#include "support/scoped_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace shell;

TEST(Preferences, WrittenInOrderAndReadBack)
{
    ScopedSettings scope;
    Preferences written;
    written.AEColorPosi = 1;
    written.ScanMode = 2;
    written.DigitalROC = 3;
    written.colour = {1, 1, 9, "/usr/share/color/icc/x.icc"};
    written.MirrorVert = 1;
    written.PreviewSize = 640;
    ASSERT_TRUE(written.write());

    Preferences read;
    read.read();
    EXPECT_EQ(read, written);

    std::ifstream in(scope.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    const char* order[] = {"AEColorPosi", "AFwhenScan", "QuitAfterScan", "ScanMode", "DigitalICE",
                           "Digital ROC", "Digital GEM", "MultiSample", "CM", "UseICCProfile",
                           "CMColorSpace", "CMProfile", "IndexScanMethod", "AutoRewind", "MirrorVert",
                           "PreviewSize"};
    // The section header appears with each backslash doubled; the scan starts there, and each name
    // must be found after the previous one.
    size_t last = s.find("[SOFTWARE\\\\VELMORA\\\\ORVANE\\\\Preference]");
    ASSERT_NE(last, std::string::npos);
    for (const char* name : order) {
        // Surrounding tabs keep a name from matching inside a longer one, such as CM inside
        // CMProfile or CMColorSpace.
        const size_t at = s.find(std::string("\t") + name + "\t", last);
        ASSERT_NE(at, std::string::npos) << name;
        EXPECT_GT(at, last) << name;
        last = at;
    }
    EXPECT_NE(s.find("string\tCMProfile\t/usr/share/color/icc/x.icc\n"), std::string::npos);
}

TEST(Preferences, MissingOrMistypedValuesAreZero)
{
    ScopedSettings scope;
    ASSERT_TRUE(WriteSettingString(kPreferenceSection, "CM", "1"));
    ASSERT_TRUE(WriteSettingDword(kPreferenceSection, "CMProfile", 1));
    ASSERT_TRUE(WriteSettingDword(kSettingsSection, "MirrorVert", 1));  // wrong section
    Preferences p;
    // A non-zero value set before read must end up zero, so read clears fields it cannot find.
    p.MirrorVert = 5;
    p.read();
    EXPECT_EQ(p, Preferences());
}
