#pragma once
#include <string>

namespace shell {

// The folder that holds the program's data folders, always ending in '/': the root key's
// "HomePath" value when it names an existing folder, otherwise the program file's folder.
std::string GetHomePath();

} // namespace shell
