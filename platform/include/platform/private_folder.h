#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// "<temp>/<name>-<uid>/" (temp = $TMPDIR or /tmp), created with mode 0700 when missing.
// Empty when the folder cannot be made, or when what is there is not a folder owned by
// this user (a symbolic link is refused too, so nobody can redirect our files).
std::string privateTempFolder(const std::string& name);

// Bytes available to this user on the file system that holds `path` (statvfs:
// f_bavail * f_frsize); nothing when the query fails.
std::optional<uint64_t> freeDiskBytes(const std::string& path);

} // namespace platform
