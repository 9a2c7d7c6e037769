/*
 * Owns a shared memory block backed by an unnamed in-memory file from memfd_create, so another
 * mapping of the descriptor sees the same pages. create() first releases any earlier block and
 * returns to the empty state on any failure.
 */
#include "platform/anonymous_shared_memory.h"

#include <sys/mman.h>
#include <unistd.h>

namespace platform {

AnonymousSharedMemory::~AnonymousSharedMemory()
{
    close();
}

bool AnonymousSharedMemory::create(size_t size, const char* name)
{
    close();
    if (size == 0)
        return false;
    fd_ = memfd_create(name, MFD_CLOEXEC);
    if (fd_ < 0)
        return false;
    // The new file is empty, and ftruncate gives the mapping pages to back it. Those pages read as
    // zeros.
    if (ftruncate(fd_, static_cast<off_t>(size)) != 0) {
        close();
        return false;
    }
    void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (view == MAP_FAILED) {
        close();
        return false;
    }
    data_ = static_cast<uint8_t*>(view);
    size_ = size;
    return true;
}

void AnonymousSharedMemory::close()
{
    if (data_)
        munmap(data_, size_);
    if (fd_ >= 0)
        ::close(fd_);
    data_ = nullptr;
    fd_ = -1;
    size_ = 0;
}

} // namespace platform
