#pragma once
#include "result_codes.h"

#include <cstdint>

namespace rawforge {

// The output profile given for colour matching is not a display profile.
constexpr int32_t kNotDisplayProfile = 21;
// The colour engine rejected a profile (also: a profile that does not describe RGB).
constexpr int32_t kProfileError = 16;
// The named profile does not exist.
constexpr int32_t kProfileNotFound = 17;

// Folds a colour-engine status into the library's result codes: wrong state and singular
// matrices are generic errors, allocation failures memory errors, profile problems pass
// through.
inline int32_t mapEngineCode(int engineCode)
{
    switch (engineCode) {
    case 1:
    case 3:
        return kGenericError;
    case 2:
        return kNoMemory;
    default:
        return engineCode;
    }
}

} // namespace rawforge
