/*
 * Holds the colour-matching state that the shared controls edit. The constructor opens it from
 * stored settings and the setters change it. enabling, okRefusalRow and settings derive control
 * states, the OK check and the values to store from it. Index 9 doubles as the profile choice, and
 * lastColourSpace_ keeps the last other index for when the profile is switched off.
 */
#include "colour_choice.h"

namespace colour {

// The result is -1 for any index outside 0..9, both negative and too large.
int OutputKindForIndex(int index)
{
    // Index 8 ("CIE RGB") converts to the sRGB kind.
    static constexpr int kKinds[kColourSpaceCount] = {24, 18, 23, 22, 20, 17, 25, 21, 24, 1};
    return (index >= 0 && index < kColourSpaceCount) ? kKinds[index] : -1;
}

ColourMatchingChoice::ColourMatchingChoice(const ColourMatchingSettings& settings)
    : matching_(settings.cm != 0), profilePath_(settings.cmProfile)
{
    // A stored index outside the list (a damaged value) shows the first entry.
    const int stored = settings.cmColorSpace < kColourSpaceCount ? static_cast<int>(settings.cmColorSpace) : 0;
    // The stored switch overrides the stored index, but a valid stored index is still remembered
    // below.
    index_ = settings.useICCProfile ? kUseProfileIndex : stored;
    // When the stored index is itself 9, lastColourSpace_ keeps 0, so switching the profile off
    // returns to the first entry.
    if (stored != kUseProfileIndex)
        lastColourSpace_ = stored;
}

void ColourMatchingChoice::setIndex(int index)
{
    if (index < 0 || index >= kColourSpaceCount)
        return;
    index_ = index;
    if (index != kUseProfileIndex)
        lastColourSpace_ = index;
}

void ColourMatchingChoice::setUseProfile(bool on)
{
    if (on)
        index_ = kUseProfileIndex;
    else if (index_ == kUseProfileIndex)
        index_ = lastColourSpace_;
}

ColourControlsEnabling ColourMatchingChoice::enabling() const
{
    ColourControlsEnabling e;
    e.colourSpace = e.colourSpaceLabel = e.useProfileSwitch = matching_;
    e.loadProfile = e.profileText = matching_ && profileSelected();
    return e;
}

int ColourMatchingChoice::okRefusalRow() const
{
    // Refusal needs all three conditions; with matching off, or a built-in space chosen, an empty
    // path passes.
    return (matching_ && profileSelected() && profilePath_.empty()) ? kProfileNotLoadedRow : 0;
}

ColourMatchingSettings ColourMatchingChoice::settings() const
{
    ColourMatchingSettings s;
    s.cm = matching_ ? 1 : 0;
    s.cmColorSpace = static_cast<uint32_t>(index_);
    s.useICCProfile = profileSelected() ? 1 : 0;
    s.cmProfile = profilePath_;
    return s;
}

} // namespace colour
