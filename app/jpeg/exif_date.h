#pragma once
#include <array>
#include <ctime>
#include <string_view>

// The six numbers of an Exif date ("YYYY:MM:DD HH:MM:SS"): each ends at the first ':',
// ' ' or '/', a ':' left over in front is dropped, and absent parts are 0.
std::array<int, 6> parseExifDate(std::string_view text);

// Local calendar time of the date's parts; -1 when they are not a date (year, month or
// day 0, as in a blank date).
std::time_t calendarTimeOf(const std::array<int, 6>& parts);
