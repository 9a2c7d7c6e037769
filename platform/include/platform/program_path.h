#pragma once
#include <string>

namespace platform {

// Full path of the running program file ("/proc/self/exe" resolved); empty when unknown.
std::string programFilePath();

// Folder of the running program file, with a trailing '/'.
std::string programFolder();

} // namespace platform
