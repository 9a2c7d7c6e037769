/*
 * Gives the local date and time from a replaceable function pointer. When none is set, it reads
 * the system clock through localtime_r.
 */
#include "local_clock.h"

#include <ctime>

namespace tintwork {

namespace {

// Null selects the system clock. setLocalTimeSource returns the old value so a caller can put it
// back.
LocalTimeSource timeSource = nullptr;

LocalDateTime systemLocalTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // A failed conversion gives a fixed stamp rather than fields left unset.
    if (localtime_r(&now, &local) == nullptr)
        return LocalDateTime{1970, 1, 1, 0, 0, 0};
    // tm_year counts from 1900 and tm_mon from 0, hence the +1900 and +1.
    return LocalDateTime{static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
                         static_cast<uint16_t>(local.tm_mday), static_cast<uint16_t>(local.tm_hour),
                         static_cast<uint16_t>(local.tm_min), static_cast<uint16_t>(local.tm_sec)};
}

} // namespace

LocalTimeSource setLocalTimeSource(LocalTimeSource source)
{
    const LocalTimeSource previous = timeSource;
    timeSource = source;
    return previous;
}

LocalDateTime currentLocalTime()
{
    return timeSource ? timeSource() : systemLocalTime();
}

} // namespace tintwork
