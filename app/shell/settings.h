#pragma once
#include "settings_file.h"

#include <cstdint>
#include <string>

// Registry-style access to the settings file. Sections and most value names are string rows:
// the section row's text is joined to the root key ("SOFTWARE\VELMORA\ORVANE", row 10) with a
// backslash; section row 0 is the root key itself. A missing value, or one of another type,
// reads as the default. Every write rewrites the file atomically; no value is ever deleted.
namespace shell {

constexpr int kRootKeyRow = 10;
constexpr int kSettingsSection = 7;
constexpr int kPreferenceSection = 9;

// Left, top, right, bottom as 32-bit signed integers: 16 bytes little-endian when stored.
struct SettingsRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const SettingsRect&) const = default;
};

// Sets the root key from a string row (start-up step 2).
void SetSettingsRoot(int rootRow = kRootKeyRow);

// The key path of a section row.
std::string SettingsKeyPath(int sectionRow);

// One load of the file for several reads.
class SettingsSnapshot {
public:
    SettingsSnapshot();

    std::string readString(int sectionRow, const std::string& name) const;
    uint32_t readDword(int sectionRow, const std::string& name, uint32_t fallback) const;
    bool readRect(int sectionRow, const std::string& name, SettingsRect& rect) const;

private:
    SettingsData data_;
};

// Several writes, in order, as one rewrite of the file. Nothing is written unless the file
// could be read (a file that exists but cannot be read is never overwritten).
class SettingsWriteBatch {
public:
    SettingsWriteBatch();

    void writeString(int sectionRow, const std::string& name, const std::string& text);
    void writeDword(int sectionRow, const std::string& name, uint32_t value);
    void writeRect(int sectionRow, const std::string& name, const SettingsRect& rect);
    bool commit();

private:
    SettingsData data_;
    bool readable_ = false;
};

std::string ReadSettingString(int sectionRow, int nameRow);
std::string ReadSettingString(int sectionRow, const std::string& name);
bool WriteSettingString(int sectionRow, int nameRow, const std::string& text);
bool WriteSettingString(int sectionRow, const std::string& name, const std::string& text);

uint32_t ReadSettingDword(int sectionRow, const std::string& name, uint32_t fallback);
uint32_t ReadSettingDword(int sectionRow, int nameRow, uint32_t fallback);
bool WriteSettingDword(int sectionRow, const std::string& name, uint32_t value);
bool WriteSettingDword(int sectionRow, int nameRow, uint32_t value);

// Fails unless a binary value of exactly 16 bytes is stored.
bool ReadSettingRect(int sectionRow, int nameRow, SettingsRect& rect);
bool WriteSettingRect(int sectionRow, int nameRow, const SettingsRect& rect);

} // namespace shell
