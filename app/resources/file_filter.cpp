/*
 * Converts "Name|patterns|Name|patterns||" rows into Qt's ";;"-joined filter text. split breaks
 * the row into fields, displayName drops an old "(...)" group from a name, and patternList turns
 * ';'-separated patterns into a space-separated list with lower-case copies added.
 */
#include "file_filter.h"

#include <cctype>
#include <vector>

namespace resources {
namespace {

// Empty parts are kept: "a||" gives "a", "", "".
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string current;
    for (char c : text) {
        if (c == separator) {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    return parts;
}

std::string lowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string patternList(const std::string& patterns)
{
    std::string list;
    for (const std::string& pattern : split(patterns, ';')) {
        if (pattern.empty())
            continue;
        if (!list.empty())
            list += ' ';
        list += pattern;
        const std::string lower = lowerCase(pattern);
        // A copy is added only when it differs: "*.ICM" becomes "*.ICM *.icm", while "*.*" appears
        // once.
        if (lower != pattern)
            list += ' ' + lower;
    }
    return list;
}

// A name that already shows its patterns ("All Files (*.*)") loses that part: Qt reads the
// patterns from the last parenthesised group, which is written afresh.
std::string displayName(const std::string& name)
{
    const auto open = name.rfind('(');
    if (name.empty() || name.back() != ')' || open == std::string::npos)
        return name;
    auto end = open;
    // Trims spaces before the group: "All Files (*.*)" becomes "All Files"; a name that starts
    // with "(" is kept whole.
    while (end > 0 && name[end - 1] == ' ')
        --end;
    return end > 0 ? name.substr(0, end) : name;
}

} // namespace

std::string QtNameFilters(const std::string& filterRow)
{
    const std::vector<std::string> fields = split(filterRow, '|');
    std::string filters;
    // Fields are taken in pairs, so an odd trailing field is dropped: "A|*.a|dangling" keeps only
    // A.
    for (size_t i = 0; i + 1 < fields.size(); i += 2) {
        const std::string name = displayName(fields[i]);
        const std::string patterns = patternList(fields[i + 1]);
        // Skips pairs such as the empty fields left by a trailing "||".
        if (name.empty() || patterns.empty())
            continue;
        if (!filters.empty())
            filters += ";;";
        filters += name + " (" + patterns + ")";
    }
    return filters;
}

} // namespace resources
