/*
 * Makes a per-user folder under the temporary root and checks it before use, and reports free disk
 * space. An existing path is accepted, and then lstat, which does not follow links, must show a
 * folder owned by the caller. Any group or other permission bits are then removed.
 */
#include "platform/private_folder.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

namespace {

std::string tempRoot()
{
    const char* env = std::getenv("TMPDIR");
    std::string root = (env && *env) ? env : "/tmp";
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root;
}

bool isOwnPrivateFolder(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return false;
    if ((info.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0)
        return false;
    return true;
}

} // namespace

std::string privateTempFolder(const std::string& name)
{
    const std::string folder = tempRoot() + "/" + name + "-" + std::to_string(getuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    if (!isOwnPrivateFolder(folder))
        return {};
    return folder + "/";
}

std::optional<uint64_t> freeDiskBytes(const std::string& path)
{
    struct statvfs info {};
    if (statvfs(path.c_str(), &info) != 0)
        return std::nullopt;
    // Both fields widen to 64 bits before multiplying, so the product cannot overflow on a large
    // file system.
    return static_cast<uint64_t>(info.f_bavail) * static_cast<uint64_t>(info.f_frsize);
}

} // namespace platform
