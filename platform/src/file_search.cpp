/*
 * Lists the files in one folder whose names match a wildcard pattern, ignoring case. findFiles
 * splits the pattern at its last '/' into folder and name pattern, and tests each directory entry
 * with matchesFilePattern. It drops folders and returns the entries in readdir order.
 */
#include "platform/file_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <memory>

namespace platform {

namespace {

char folded(char c)
{
    // The char goes through unsigned char so that bytes above 127 never reach toupper as negative
    // values.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool isFolder(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

bool matchesFilePattern(const std::string& name, const std::string& pattern)
{
    // Greedy matching with one back-track point: the last '*' seen.
    size_t n = 0, p = 0;
    size_t starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || folded(pattern[p]) == folded(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "" matches "*", while "x" against "" fails inside the
    // loop.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::vector<std::string> findFiles(const std::string& pattern)
{
    const auto slash = pattern.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : pattern.substr(0, slash + 1);
    const std::string prefix = slash == std::string::npos ? "" : folder;
    const std::string namePattern = slash == std::string::npos ? pattern : pattern.substr(slash + 1);

    std::vector<std::string> paths;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir)
        return paths;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || !matchesFilePattern(name, namePattern))
            continue;
        const std::string path = prefix + name;
        if (!isFolder(path))
            paths.push_back(path);
    }
    return paths;
}

} // namespace platform
