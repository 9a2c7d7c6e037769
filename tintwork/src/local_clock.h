// The local date and time stamped into new profiles. Tests replace the source so their
// results do not depend on the machine's clock or time zone.
#pragma once

#include <cstdint>

namespace tintwork {

struct LocalDateTime {
    uint16_t year;
    uint16_t month; // 1..12
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
};

using LocalTimeSource = LocalDateTime (*)();

// Null restores the system clock. Returns the previous source (null for the system clock).
LocalTimeSource setLocalTimeSource(LocalTimeSource source);
LocalDateTime currentLocalTime();

} // namespace tintwork
