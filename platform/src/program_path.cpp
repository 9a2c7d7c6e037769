/*
 * Reads the /proc/self/exe link to find the running program. programFolder() cuts that path after
 * its last '/' and returns "./" when it has none.
 */
#include "platform/program_path.h"

#include <climits>
#include <unistd.h>

namespace platform {

std::string programFilePath()
{
    char buffer[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    return std::string(buffer, static_cast<size_t>(n));
}

std::string programFolder()
{
    const std::string path = programFilePath();
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return "./";
    return path.substr(0, slash + 1);
}

} // namespace platform
