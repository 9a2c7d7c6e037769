// The ten built-in RGB colour spaces (kinds 17..26) and their ICC profiles.
#pragma once

#include "device_side.h"

namespace tintwork {

constexpr int kFirstBuiltInKind = 17;
constexpr int kLastBuiltInKind = 26;
constexpr int kSrgbKind = 24;

inline bool isBuiltInKind(int kind)
{
    return kind >= kFirstBuiltInKind && kind <= kLastBuiltInKind;
}

// Fills a side from the table: matrix, white, black and curves. 3 when the output side's
// matrix cannot be inverted.
int loadBuiltInSide(DeviceSide& side, int kind);

// Builds the kind's ICC profile through the profile model into `bytes`.
int writeBuiltInProfile(int kind, const ProfileDescriptor* descriptor, std::vector<uint8_t>& bytes);

} // namespace tintwork
