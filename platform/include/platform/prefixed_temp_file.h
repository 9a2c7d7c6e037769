#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// A temporary file made with mkstemp in folder() under a name that starts with a prefix
// ("Raw", "Exp"). The file is deleted when the object is closed or destroyed.
class PrefixedTempFile {
public:
    // Where the files go: $TMPDIR when set and not empty, otherwise /tmp.
    static std::string folder();

    PrefixedTempFile() = default;
    ~PrefixedTempFile();
    PrefixedTempFile(const PrefixedTempFile&) = delete;
    PrefixedTempFile& operator=(const PrefixedTempFile&) = delete;

    bool create(const char* prefix);
    // Closes and deletes the file.
    void close();
    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    int fileDescriptor() const { return fd_; }

    // Sets the size with blocks reserved on disk, so a full disk is found now.
    bool reserve(size_t size);
    // Whole transfers at an offset; false on any short read or write.
    bool readAt(size_t offset, uint8_t* data, size_t length) const;
    bool writeAt(size_t offset, const uint8_t* data, size_t length);

private:
    int fd_ = -1;
    std::string path_;
};

} // namespace platform
