/*
 * Loads and stores the preference values by walking one table that pairs each stored name with a
 * member pointer into Preferences or into its colour settings, or marks the profile string. read
 * uses a single snapshot and write a single batch, so each is one file load and at most one
 * rewrite, both in table order.
 */
#include "preferences.h"

#include "settings.h"

#include <string>

namespace shell {
namespace {

// One entry per stored value, in the order they are read and written.
struct Field {
    // The stored value name, used as written here rather than taken from the string table.
    const char* name;
    uint32_t Preferences::*dword;
    uint32_t colour::ColourMatchingSettings::*colourDword;
    bool isProfile;
};

// Each entry sets exactly one of dword and colourDword, except the profile entry, which sets
// neither and sets isProfile instead.
constexpr Field kFields[] = {
    {"AEColorPosi", &Preferences::AEColorPosi, nullptr, false},
    {"AFwhenScan", &Preferences::AFwhenScan, nullptr, false},
    {"QuitAfterScan", &Preferences::QuitAfterScan, nullptr, false},
    {"ScanMode", &Preferences::ScanMode, nullptr, false},
    {"DigitalICE", &Preferences::DigitalICE, nullptr, false},
    {"Digital ROC", &Preferences::DigitalROC, nullptr, false},
    {"Digital GEM", &Preferences::DigitalGEM, nullptr, false},
    {"MultiSample", &Preferences::MultiSample, nullptr, false},
    {"CM", nullptr, &colour::ColourMatchingSettings::cm, false},
    {"UseICCProfile", nullptr, &colour::ColourMatchingSettings::useICCProfile, false},
    {"CMColorSpace", nullptr, &colour::ColourMatchingSettings::cmColorSpace, false},
    {"CMProfile", nullptr, nullptr, true},
    {"IndexScanMethod", &Preferences::IndexScanMethod, nullptr, false},
    {"AutoRewind", &Preferences::AutoRewind, nullptr, false},
    {"MirrorVert", &Preferences::MirrorVert, nullptr, false},
    {"PreviewSize", &Preferences::PreviewSize, nullptr, false},
};

// Uses the Preferences member when the entry has one; otherwise the entry must name a colour
// member.
uint32_t& dwordOf(Preferences& p, const Field& f)
{
    return f.dword ? p.*f.dword : p.colour.*f.colourDword;
}

uint32_t dwordOf(const Preferences& p, const Field& f)
{
    return f.dword ? p.*f.dword : p.colour.*f.colourDword;
}

} // namespace

void Preferences::read()
{
    const SettingsSnapshot settings;
    for (const Field& f : kFields) {
        // A missing value or one of another type reads as 0, and a missing profile reads as an
        // empty string.
        if (f.isProfile)
            colour.cmProfile = settings.readString(kPreferenceSection, f.name);
        else
            dwordOf(*this, f) = settings.readDword(kPreferenceSection, f.name, 0);
    }
}

bool Preferences::write() const
{
    SettingsWriteBatch batch;
    for (const Field& f : kFields) {
        if (f.isProfile)
            batch.writeString(kPreferenceSection, f.name, colour.cmProfile);
        else
            batch.writeDword(kPreferenceSection, f.name, dwordOf(*this, f));
    }
    // False when the file could not be read or the save failed; in either case the stored values
    // are unchanged.
    return batch.commit();
}

Preferences& ThePreferences()
{
    static Preferences preferences;
    return preferences;
}

} // namespace shell
