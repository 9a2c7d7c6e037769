#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/anonymous_shared_memory.h"

// Pixels in a shared anonymous mapping of the whole image size, mapped at once.
class MappedStore {
public:
    MappedStore() = default;
    MappedStore(const MappedStore&) = delete;
    MappedStore& operator=(const MappedStore&) = delete;

    bool create(size_t size);
    void close();
    bool isValid() const { return memory_.isValid(); }
    size_t size() const { return memory_.size(); }
    uint8_t* data() const { return memory_.data(); }
    // The bytes at offset, or null when (offset, length) is not inside the store.
    uint8_t* access(size_t offset, size_t length) const;

private:
    platform::AnonymousSharedMemory memory_;
};
