// Status codes of the profile model and the numbers behind four-character codes.
#pragma once

#include <cstdint>

namespace tintwork {

enum Status : int {
    kOk = 0,
    kAllocFailed = 2,
    kBadProfile = 16, // no profile, not writable, bad version, malformed or unreadable data
    kCannotOpen = 18,
    kShortIo = 19,
    kTagMissing = 20,
};

constexpr uint32_t fourcc(const char (&code)[5])
{
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16)
        | (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

} // namespace tintwork
