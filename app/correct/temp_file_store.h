#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/prefixed_temp_file.h"

// Pixels in a temporary file, seen through one window buffer. A request for (offset,
// length) loads the window from offset rounded down to 4,096 bytes to offset + length
// rounded up to whole 4,096-byte pages, cut at the file size; a changed window is
// written back before another one is loaded. Closing the store deletes the file.
class TempFileStore {
public:
    static constexpr size_t kPageSize = 4096;
    static constexpr const char* kPrefix = "Raw";

    TempFileStore() = default;
    ~TempFileStore();
    TempFileStore(const TempFileStore&) = delete;
    TempFileStore& operator=(const TempFileStore&) = delete;

    // Makes a zero-filled file of size bytes; false (and no file left) when it cannot.
    bool create(size_t size);
    // Writes back a changed window, then deletes the file.
    void close();
    bool isValid() const { return file_.isOpen(); }
    size_t size() const { return size_; }
    const std::string& path() const { return file_.path(); }

    // Pointer to the bytes at offset, valid until the next access; null when the range
    // is outside the file or the file cannot be read or written. forWrite marks the
    // window changed.
    uint8_t* access(size_t offset, size_t length, bool forWrite);
    // Writes a changed window back to the file.
    bool flush();

    size_t windowOffset() const { return windowOffset_; }
    size_t windowLength() const { return windowLength_; }
    size_t bufferCapacity() const { return window_.size(); }

private:
    platform::PrefixedTempFile file_;
    size_t size_ = 0;
    std::vector<uint8_t> window_;
    size_t windowOffset_ = 0;
    size_t windowLength_ = 0;
    bool windowLoaded_ = false;
    bool windowDirty_ = false;
};
