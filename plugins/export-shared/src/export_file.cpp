/*
 * Creates an export's output file exclusively after removing whatever was at the path, and removes
 * it again on destruction unless keep succeeded. All writes go through one descriptor that close,
 * releaseDescriptor or keep give up, and the destructor closes whatever is still held before
 * deciding whether to unlink.
 */
#include "export_shared/export_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace exporter {

ExportFile::ExportFile(std::string path) : path_(std::move(path))
{
    ::unlink(path_.c_str());
    // Exclusive creation: the path was just cleared, and a link planted there in between is
    // refused rather than followed.
    descriptor_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // When open fails this stays false and the destructor leaves the path alone.
    created_ = descriptor_ >= 0;
}

ExportFile::~ExportFile()
{
    close();
    if (created_ && !kept_)
        ::unlink(path_.c_str());
}

int ExportFile::releaseDescriptor()
{
    const int descriptor = descriptor_;
    // After this the destructor no longer closes the descriptor, but it still removes the file
    // unless keep succeeded.
    descriptor_ = -1;
    return descriptor;
}

bool ExportFile::writeOnce(const void* data, size_t size)
{
    if (descriptor_ < 0)
        return false;
    const ssize_t written = ::write(descriptor_, data, size);
    // A short write counts as a failure; nothing is retried.
    return written >= 0 && static_cast<size_t>(written) == size;
}

bool ExportFile::close()
{
    if (descriptor_ < 0)
        return true;
    const int result = ::close(descriptor_);
    descriptor_ = -1;
    return result == 0;
}

bool ExportFile::keep()
{
    if (!created_ || !close())
        return false;
    kept_ = true;
    struct stat status {};
    if (::stat(path_.c_str(), &status) == 0)
        ::chmod(path_.c_str(), (status.st_mode & 07777) | S_IWUSR);
    return true;
}

} // namespace exporter
