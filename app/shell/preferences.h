#pragma once
#include "colour_choice.h"

#include <cstdint>

namespace shell {

// The "Preference" values (process-wide, one instance). Read once when the main window
// starts and written once, in the same order, when it is destroyed.
struct Preferences {
    uint32_t AEColorPosi = 0;
    uint32_t AFwhenScan = 0;
    uint32_t QuitAfterScan = 0;
    uint32_t ScanMode = 0;
    uint32_t DigitalICE = 0;
    uint32_t DigitalROC = 0;
    uint32_t DigitalGEM = 0;
    uint32_t MultiSample = 0;
    colour::ColourMatchingSettings colour;  // "CM", "UseICCProfile", "CMColorSpace", "CMProfile"
    uint32_t IndexScanMethod = 0;
    uint32_t AutoRewind = 0;
    uint32_t MirrorVert = 0;
    uint32_t PreviewSize = 0;

    void read();
    bool write() const;

    bool operator==(const Preferences&) const = default;
};

Preferences& ThePreferences();

} // namespace shell
