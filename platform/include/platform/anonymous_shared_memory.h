#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

// A read/write shared anonymous mapping (memfd_create + mmap), the stand-in for a
// page-file-backed mapping. The memory starts zeroed and is unmapped on destruction.
class AnonymousSharedMemory {
public:
    AnonymousSharedMemory() = default;
    ~AnonymousSharedMemory();
    AnonymousSharedMemory(const AnonymousSharedMemory&) = delete;
    AnonymousSharedMemory& operator=(const AnonymousSharedMemory&) = delete;

    // Maps size bytes (size > 0) under a name shown in /proc; false when it cannot.
    bool create(size_t size, const char* name);
    void close();
    bool isValid() const { return data_ != nullptr; }
    uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    int fileDescriptor() const { return fd_; }

private:
    int fd_ = -1;
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

} // namespace platform
