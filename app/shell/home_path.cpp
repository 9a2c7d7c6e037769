/*
 * Picks the folder for program data: the root key's "HomePath" string when it names an existing
 * directory, with '/' appended if missing, otherwise the program's own folder.
 */
#include "home_path.h"

#include "platform/program_path.h"
#include "settings.h"

#include <sys/stat.h>

namespace shell {

std::string GetHomePath()
{
    const std::string stored = ReadSettingString(0, std::string("HomePath"));
    struct stat st {};
    if (!stored.empty() && ::stat(stored.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return stored.back() == '/' ? stored : stored + '/';
    return platform::programFolder();
}

} // namespace shell
