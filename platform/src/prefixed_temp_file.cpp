/*
 * Manages one temporary file at a time. create() makes it with a unique name via mkostemp.
 * close(), which create() and the destructor also run, closes the descriptor and removes the file.
 * readAt and writeAt move whole buffers at fixed offsets with pread and pwrite, so the file
 * position is never used.
 */
#include "platform/prefixed_temp_file.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace platform {

std::string PrefixedTempFile::folder()
{
    const char* dir = std::getenv("TMPDIR");
    std::string folder = (dir && *dir) ? dir : "/tmp";
    // One trailing '/' is dropped so that folder() + "/" does not double it. The root "/" is kept
    // as it is.
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

PrefixedTempFile::~PrefixedTempFile()
{
    close();
}

bool PrefixedTempFile::create(const char* prefix)
{
    close();
    std::string pattern = folder() + "/" + prefix + "XXXXXX";
    // mkostemp rewrites the six X characters in place, so it needs a writable, zero-terminated
    // buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0)
        return false;
    path_ = name.data();
    return true;
}

void PrefixedTempFile::close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        unlink(path_.c_str());
    }
    fd_ = -1;
    path_.clear();
}

bool PrefixedTempFile::reserve(size_t size)
{
    if (fd_ < 0)
        return false;
    if (ftruncate(fd_, static_cast<off_t>(size)) != 0)
        return false;
    // A zero size is left to ftruncate alone, because posix_fallocate rejects a zero length.
    if (size == 0)
        return true;
    int result = posix_fallocate(fd_, 0, static_cast<off_t>(size));
    // File systems without block reservation keep the (sparse) size set above.
    return result == 0 || result == EOPNOTSUPP || result == EINVAL;
}

bool PrefixedTempFile::readAt(size_t offset, uint8_t* data, size_t length) const
{
    while (length > 0) {
        ssize_t got = pread(fd_, data, length, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        // A return of 0 means end of file or nothing written. It counts as failure so the loop
        // cannot spin forever. Only interrupted calls retry.
        if (got <= 0)
            return false;
        data += got;
        offset += static_cast<size_t>(got);
        length -= static_cast<size_t>(got);
    }
    return true;
}

bool PrefixedTempFile::writeAt(size_t offset, const uint8_t* data, size_t length)
{
    while (length > 0) {
        ssize_t put = pwrite(fd_, data, length, static_cast<off_t>(offset));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        data += put;
        offset += static_cast<size_t>(put);
        length -= static_cast<size_t>(put);
    }
    return true;
}

} // namespace platform
