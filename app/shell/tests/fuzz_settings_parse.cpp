#include "settings_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>

// Any file content parses without a crash, and what a parse keeps survives a write and a
// second read unchanged.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string once = shell::SettingsData::parse(text).serialise();
    const std::string twice = shell::SettingsData::parse(once).serialise();
    if (once != twice)
        std::abort();
    return 0;
}
