/*
 * Splits Exif date text into six integers and turns those into a local calendar time through
 * std::mktime.
 */
#include "exif_date.h"

#include <cstdlib>
#include <string>

namespace {

bool endsNumber(char c)
{
    return c == ':' || c == ' ' || c == '/';
}

} // namespace

std::array<int, 6> parseExifDate(std::string_view text)
{
    std::array<int, 6> parts{};
    size_t at = 0;
    for (int& part : parts) {
        // One extra ':' in front of a part is dropped, so "2020::01" still gives 2020 and then 1.
        if (at < text.size() && text[at] == ':')
            ++at;
        if (at >= text.size())
            break;
        size_t end = at;
        while (end < text.size() && !endsNumber(text[end]))
            ++end;
        // A part with no digits, such as one made of blanks, gives 0 through atoi.
        part = std::atoi(std::string(text.substr(at, end - at)).c_str());
        at = end < text.size() ? end + 1 : end;
    }
    return parts;
}

std::time_t calendarTimeOf(const std::array<int, 6>& parts)
{
    if (parts[0] <= 0 || parts[1] <= 0 || parts[2] <= 0)
        return -1;
    std::tm time{};
    time.tm_year = parts[0] - 1900;
    time.tm_mon = parts[1] - 1;
    time.tm_mday = parts[2];
    time.tm_hour = parts[3];
    time.tm_min = parts[4];
    time.tm_sec = parts[5];
    // A tm_isdst of -1 lets mktime decide whether daylight saving applies on that date.
    time.tm_isdst = -1;
    return std::mktime(&time);
}
