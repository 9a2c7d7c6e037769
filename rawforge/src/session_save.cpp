// DSCQNFSaveFile: a copy of the session's source file with new settings in its RIF block.
#include "export_guard.h"
#include "file_access.h"
#include "qnf_container.h"
#include "session_state.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rawforge {

namespace {

// The copy is written beside the destination and renamed over it, so a full disk never
// destroys an existing destination, which may be the source file itself.
int32_t replaceFile(const std::string& destination, std::span<const uint8_t> content)
{
    const std::string temp = destination + "." + std::to_string(getpid()) + ".saving";
    struct stat existing {};
    const mode_t mode = stat(destination.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0666;
    removeFile(temp);
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
    if (fd < 0)
        return kCannotOpen;
    if (S_ISREG(existing.st_mode))
        fchmod(fd, mode);
    close(fd);
    if (writeWholeFile(temp, content) != WriteOutcome::ok) {
        removeFile(temp);
        return kDiskFull;
    }
    if (std::rename(temp.c_str(), destination.c_str()) != 0) {
        removeFile(temp);
        return kCannotOpen;
    }
    return kOk;
}

int32_t saveSession(const char* destination, const DSCQNFParam* settings)
{
    if (!destination || !settings)
        return kGenericError;
    std::vector<uint8_t> file;
    switch (readWholeFile(sessionState().sourcePath, file)) {
    case ReadOutcome::ok: break;
    case ReadOutcome::cannotOpen: return kCannotOpen;
    case ReadOutcome::noMemory: return kNoMemory;
    }
    if (const int32_t code = writeSettingsIntoFile(file, *settings))
        return code;
    return replaceFile(destination, file);
}

} // namespace

} // namespace rawforge

extern "C" int32_t DSCQNFSaveFile(const char* destinationPath, const DSCQNFParam* settings)
{
    return rawforge::guardedExport([&] { return rawforge::saveSession(destinationPath, settings); });
}
