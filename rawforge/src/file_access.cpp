/*
 * Wraps a stdio file in FileHandle, whose operations each report false when no file is open, and
 * builds whole-file read and write helpers on it.
 */
#include "file_access.h"

#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace rawforge {

bool FileHandle::write(const void* data, size_t size)
{
    return file_ && (size == 0 || std::fwrite(data, 1, size, file_) == size);
}

bool FileHandle::read(void* data, size_t size)
{
    return file_ && (size == 0 || std::fread(data, 1, size, file_) == size);
}

bool FileHandle::seek(uint64_t offset)
{
    return file_ && fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0;
}

bool FileHandle::close()
{
    if (!file_)
        return true;
    const bool ok = std::fclose(file_) == 0;
    // Clearing the pointer makes the destructor's later close do nothing.
    file_ = nullptr;
    return ok;
}

int64_t fileSize(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return info.st_size;
}

ReadOutcome readWholeFile(const std::string& path, std::vector<uint8_t>& out)
{
    FileHandle file(path, "rb");
    const int64_t size = fileSize(path);
    if (!file.isOpen() || size < 0)
        return ReadOutcome::cannotOpen;
    try {
        // Only bad_alloc is mapped to noMemory; the buffer is zero-filled before reading.
        out.assign(static_cast<size_t>(size), 0);
    } catch (const std::bad_alloc&) {
        return ReadOutcome::noMemory;
    }
    // A short read, such as from a file that shrank after stat, also reports cannotOpen.
    return file.read(out.data(), out.size()) ? ReadOutcome::ok : ReadOutcome::cannotOpen;
}

WriteOutcome writeWholeFile(const std::string& path, std::span<const uint8_t> data)
{
    FileHandle file(path, "wb");
    if (!file.isOpen())
        return WriteOutcome::cannotCreate;
    const bool written = file.write(data.data(), data.size());
    // close is evaluated first and flushes buffered data, so a failing flush also reports
    // shortWrite.
    return file.close() && written ? WriteOutcome::ok : WriteOutcome::shortWrite;
}

void removeFile(const std::string& path)
{
    // The unlink result is ignored, so a missing file is not an error.
    unlink(path.c_str());
}

} // namespace rawforge
