#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The per-user file that stands in for the registry: keys (paths such as
// "SOFTWARE\VELMORA\ORVANE\Settings") holding typed values. Names of keys and values compare
// without regard to ASCII case, as registry names do; values keep their order of creation.
namespace shell {

enum class SettingType { String, Dword, Binary };

struct SettingValue {
    std::string name;
    SettingType type = SettingType::String;
    std::string text;            // String
    uint32_t dword = 0;          // Dword
    std::vector<uint8_t> bytes;  // Binary
};

struct SettingKey {
    std::string path;
    std::vector<SettingValue> values;
};

class SettingsData {
public:
    const SettingValue* find(const std::string& keyPath, const std::string& name) const;
    // Creates the key and the value when missing; an existing value keeps its place.
    void set(const std::string& keyPath, SettingValue value);

    const std::vector<SettingKey>& keys() const { return keys_; }

    // Text form, one value a line under "[key]" headers. Lines that do not parse are skipped.
    static SettingsData parse(const std::string& text);
    std::string serialise() const;

private:
    std::vector<SettingKey> keys_;
};

// The settings file's location: $ORVANE_SETTINGS when set, else
// $XDG_CONFIG_HOME/velmora/orvane.settings (default ~/.config).
std::string SettingsFilePath();

enum class LoadResult { Loaded, Missing, Failed };

class SettingsFile {
public:
    explicit SettingsFile(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    // A missing file gives empty data; a file that cannot be read gives Failed.
    LoadResult load(SettingsData& data) const;

    // Writes a temporary file beside the target, flushes it to disk and renames it over the
    // target, so a crash at any point leaves either the old or the new file whole.
    bool save(const SettingsData& data) const;

    // Runs after the temporary file is complete and before the rename (tests use it to
    // stop the process at that point).
    static void SetBeforeRenameHook(std::function<void()> hook);

private:
    std::string path_;
};

} // namespace shell
