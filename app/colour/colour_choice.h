#pragma once
#include <cstdint>
#include <string>

// The colour-matching choice that the preferences dialog, the "Select Folder" dialog and the
// file-open panel edit with one shared set of controls.
namespace colour {

constexpr int kColourSpaceCount = 10;
constexpr int kUseProfileIndex = 9;
constexpr int kFirstColourSpaceRow = 9181;  // rows 9181..9190 name the ten entries
constexpr int kProfileNotLoadedRow = 9119;
constexpr int kProfileFilterRow = 9011;

// Control IDs of the shared controls.
enum ColourControl {
    kMatchingCheck = 2047,
    kColourSpaceCombo = 2053,
    kColourSpaceLabel = 2083,
    kUseProfileCheck = 2361,
    kLoadProfileButton = 2218,
    kProfileText = 2148,
};

// Output kind (built-in colour space, or 1 for a profile file) of a list index; -1 when the
// index is outside the list.
int OutputKindForIndex(int index);

// The four stored preferences.
struct ColourMatchingSettings {
    uint32_t cm = 0;             // "CM"
    uint32_t useICCProfile = 0;  // "UseICCProfile"
    uint32_t cmColorSpace = 0;   // "CMColorSpace"
    std::string cmProfile;       // "CMProfile"
    bool operator==(const ColourMatchingSettings&) const = default;
};

struct ColourControlsEnabling {
    bool colourSpace = false;     // 2053
    bool colourSpaceLabel = false;  // 2083
    bool useProfileSwitch = false;  // 2361
    bool loadProfile = false;     // 2218
    bool profileText = false;     // 2148
};

// The state behind the controls. The use-profile switch and list index 9 are one choice:
// ticking the switch selects index 9, choosing index 9 ticks it, and leaving it returns the
// list to the colour space chosen before.
class ColourMatchingChoice {
public:
    explicit ColourMatchingChoice(const ColourMatchingSettings& settings);

    bool matching() const { return matching_; }
    int index() const { return index_; }
    bool profileSelected() const { return index_ == kUseProfileIndex; }
    const std::string& profilePath() const { return profilePath_; }

    void setMatching(bool on) { matching_ = on; }
    void setIndex(int index);  // indexes outside the list are ignored
    void setUseProfile(bool on);
    void setProfilePath(const std::string& path) { profilePath_ = path; }

    ColourControlsEnabling enabling() const;

    // Row of the message that refuses OK (0 when OK may proceed).
    int okRefusalRow() const;

    // What OK stores.
    ColourMatchingSettings settings() const;

private:
    bool matching_ = false;
    int index_ = 0;
    int lastColourSpace_ = 0;
    std::string profilePath_;
};

} // namespace colour
