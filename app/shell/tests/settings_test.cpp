/*
 * Exercises the typed settings store: strings, DWORDs and 16-byte rectangles, written into named
 * sections of one text file and read back by name or by numeric id. Each test opens a
 * ScopedSettings so the file lives in its own temporary folder. The tests pin down the file
 * format: section headers with doubled backslashes, tab-separated type, name and value lines, and
 * little-endian hex for rectangles. They also cover values of another type and damaged lines,
 * which read as defaults. Further cases check that names ignore case, that a crash before the
 * rename leaves the old file, and how the file location comes from environment variables.
 */
#include "settings.h"
#include "support/scoped_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace shell;

namespace {

// Reads the whole file in binary mode so raw bytes, including the NUL and high bytes planted
// below, come back unchanged.
std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the file with exactly the given bytes, bypassing the store so damaged content can be
// planted.
void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

TEST(Settings, ValuesKeepTheirTypes)
{
    ScopedSettings scope;
    // The string holds '=', tab, newline and backslash, which the line format must escape to
    // survive the round trip.
    ASSERT_TRUE(WriteSettingString(kSettingsSection, 5, "/home/u/Pictures/a=b\tc\nd\\e"));
    ASSERT_TRUE(WriteSettingDword(kSettingsSection, 29, 1));
    // 0xFFFFFFFF is the largest DWORD and must come back without truncation.
    ASSERT_TRUE(WriteSettingDword(kPreferenceSection, "CMColorSpace", 0xFFFFFFFFu));
    // A negative left edge checks that rectangle fields are signed.
    const SettingsRect rect{-100, 20, 700, 480};
    ASSERT_TRUE(WriteSettingRect(kSettingsSection, 6, rect));

    EXPECT_EQ(ReadSettingString(kSettingsSection, 5), "/home/u/Pictures/a=b\tc\nd\\e");
    EXPECT_EQ(ReadSettingDword(kSettingsSection, 29, 7), 1u);
    EXPECT_EQ(ReadSettingDword(kPreferenceSection, "CMColorSpace", 0), 0xFFFFFFFFu);
    SettingsRect back;
    ASSERT_TRUE(ReadSettingRect(kSettingsSection, 6, back));
    EXPECT_EQ(back, rect);
}

TEST(Settings, OtherTypesAndMissingValuesReadAsDefaults)
{
    ScopedSettings scope;
    ASSERT_TRUE(WriteSettingDword(kSettingsSection, 5, 42));         // "ScanFolder" as a DWORD
    ASSERT_TRUE(WriteSettingString(kSettingsSection, 29, "1"));      // "WindowMaximized" as text
    ASSERT_TRUE(WriteSettingString(kSettingsSection, 6, "0,0,9,9")); // "InitialFrame" as text
    ASSERT_TRUE(WriteSettingDword(kSettingsSection, 19, 3));         // "PrefDlogPos" as a DWORD

    // A value stored as a DWORD reads as the empty string, not as its number in text.
    EXPECT_EQ(ReadSettingString(kSettingsSection, 5), "");
    EXPECT_EQ(ReadSettingDword(kSettingsSection, 29, 9), 9u);
    EXPECT_EQ(ReadSettingDword(kSettingsSection, "NotThere", 5), 5u);
    EXPECT_EQ(ReadSettingString(kPreferenceSection, "CMProfile"), "");
    SettingsRect rect{1, 2, 3, 4};
    // Ids 6 and 19 hold the wrong type and 13 holds nothing; each read returns false and leaves
    // rect untouched, as the check after them shows.
    EXPECT_FALSE(ReadSettingRect(kSettingsSection, 6, rect));
    EXPECT_FALSE(ReadSettingRect(kSettingsSection, 19, rect));
    EXPECT_FALSE(ReadSettingRect(kSettingsSection, 13, rect));
    EXPECT_EQ(rect, (SettingsRect{1, 2, 3, 4}));
}

TEST(Settings, SectionsAndRootKeepTheKeyPath)
{
    ScopedSettings scope;
    ASSERT_TRUE(WriteSettingDword(kSettingsSection, "Same", 1));
    ASSERT_TRUE(WriteSettingDword(kPreferenceSection, "Same", 2));
    // Section 0 is the root key, written as a header without a trailing sub-key.
    ASSERT_TRUE(WriteSettingString(0, "HomePath", "/srv/orvane"));
    EXPECT_EQ(ReadSettingDword(kSettingsSection, "Same", 0), 1u);
    EXPECT_EQ(ReadSettingDword(kPreferenceSection, "same", 0), 2u);  // names ignore case
    EXPECT_EQ(ReadSettingString(0, "HomePath"), "/srv/orvane");

    const std::string text = fileText(scope.path());
    EXPECT_NE(text.find("[SOFTWARE\\\\VELMORA\\\\ORVANE\\\\Settings]"), std::string::npos) << text;
    EXPECT_NE(text.find("[SOFTWARE\\\\VELMORA\\\\ORVANE]"), std::string::npos) << text;
}

TEST(Settings, RectIsSixteenBytesLittleEndian)
{
    ScopedSettings scope;
    // Each field becomes eight little-endian hex digits: 1 gives 01000000, -2 gives feffffff,
    // 0x01020304 gives 04030201 and 0 gives 00000000, 32 digits in all.
    ASSERT_TRUE(WriteSettingRect(kSettingsSection, 6, SettingsRect{1, -2, 0x01020304, 0}));
    EXPECT_NE(fileText(scope.path()).find("binary\tInitialFrame\t01000000feffffff0403020100000000\n"),
              std::string::npos);

    // A binary value of another length is not a rectangle.
    std::string text = fileText(scope.path());
    // Dropping the last four hex digits leaves 28 digits, 14 bytes, which must not be read as a
    // rectangle.
    text.replace(text.find("0000\n"), 4, "");
    writeText(scope.path(), text);
    SettingsRect rect;
    EXPECT_FALSE(ReadSettingRect(kSettingsSection, 6, rect));
}

TEST(Settings, DamagedLinesReadAsAbsentAndOthersSurvive)
{
    ScopedSettings scope;
    ASSERT_TRUE(WriteSettingDword(kSettingsSection, "Keep", 5));
    std::string text = fileText(scope.path());
    // Each line is damaged in one way: non-digits, a value above 32 bits, an odd number of hex
    // digits, an unknown escape, only one tab, no tabs, an unknown type, and headers that are
    // unterminated or empty.
    text += "dword\tBadNumber\t12x\n"
            "dword\tTooBig\t4294967296\n"
            "binary\tOddHex\tabc\n"
            "string\tBadEscape\tend\\q\n"
            "string\tCut\\x4\n"
            "nonsense line\n"
            "float\tKind\t1.5\n"
            "[unterminated\n"
            "dword\tAfterBadHeader\t3\n"
            "[]\n"
            "dword\tAfterEmptyHeader\t3\n";
    // The length is given explicitly so the leading NUL byte is kept instead of ending the string.
    text += std::string("\0\xff\xfe garbage\n", 12);
    writeText(scope.path(), text);

    EXPECT_EQ(ReadSettingDword(kSettingsSection, "Keep", 0), 5u);
    // Every damaged entry, and every entry after a bad header, reads as absent from the Settings
    // section and yields the default 77.
    for (const char* name : {"BadNumber", "TooBig", "OddHex", "Kind", "AfterBadHeader", "AfterEmptyHeader"})
        EXPECT_EQ(ReadSettingDword(kSettingsSection, name, 77), 77u) << name;
    EXPECT_EQ(ReadSettingString(kSettingsSection, "BadEscape"), "");

    // Writing again keeps the good values.
    ASSERT_TRUE(WriteSettingDword(kSettingsSection, "New", 1));
    EXPECT_EQ(ReadSettingDword(kSettingsSection, "Keep", 0), 5u);
}

TEST(Settings, AnUnreadableFileIsNeverReplaced)
{
    ScopedSettings scope;
    ASSERT_TRUE(WriteSettingDword(kSettingsSection, "Keep", 5));
    // A folder where the file should be cannot be read as settings.
    const std::string path = scope.folder() + "/folder-in-the-way";
    ::mkdir(path.c_str(), 0700);
    ::setenv("ORVANE_SETTINGS", path.c_str(), 1);
    // With a directory at the settings path the write returns false instead of replacing it.
    EXPECT_FALSE(WriteSettingDword(kSettingsSection, "New", 1));
    // Reading through the directory path yields the default.
    EXPECT_EQ(ReadSettingDword(kSettingsSection, "New", 0), 0u);
}

TEST(Settings, CrashBetweenWriteAndRenameLeavesTheOldFile)
{
    ScopedSettings scope;
    ASSERT_TRUE(WriteSettingString(kSettingsSection, 5, "/old/folder"));
    const std::string before = fileText(scope.path());

    // The write runs in a forked child so the hook can end that process abruptly without ending
    // the test runner.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The hook calls _exit(3) between writing the temporary file and renaming it, which acts
        // as a crash at that moment.
        SettingsFile::SetBeforeRenameHook([] { ::_exit(3); });
        WriteSettingString(kSettingsSection, 5, "/new/folder");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 3) << "the hook must run after the temporary file is written";

    // The settings file is byte for byte as before, so the interrupted write did not touch it.
    EXPECT_EQ(fileText(scope.path()), before);
    EXPECT_EQ(ReadSettingString(kSettingsSection, 5), "/old/folder");
    // A normal write afterwards still succeeds, so anything left over from the crash does not
    // block later writes.
    ASSERT_TRUE(WriteSettingString(kSettingsSection, 5, "/new/folder"));
    EXPECT_EQ(ReadSettingString(kSettingsSection, 5), "/new/folder");
}

TEST(Settings, FileLocation)
{
    ScopedSettings scope;
    // When ORVANE_SETTINGS is set, its value is used as the path directly.
    EXPECT_EQ(SettingsFilePath(), scope.path());
    ::unsetenv("ORVANE_SETTINGS");
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = xdg ? xdg : "";
    ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
    // An absolute XDG_CONFIG_HOME gives <dir>/velmora/orvane.settings; for example /cfg gives
    // /cfg/velmora/orvane.settings.
    EXPECT_EQ(SettingsFilePath(), "/cfg/velmora/orvane.settings");
    ::setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
    // A relative XDG_CONFIG_HOME falls back to HOME/.config/velmora; the check is skipped if HOME
    // is unset.
    if (const char* home = std::getenv("HOME")) {
        EXPECT_EQ(SettingsFilePath(), std::string(home) + "/.config/velmora/orvane.settings");
    }
    // XDG_CONFIG_HOME is put back exactly, including being unset, so later tests see the same
    // environment.
    if (xdg)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}
