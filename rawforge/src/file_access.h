#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace rawforge {

// A file opened for writing or reading; closed when it goes out of scope.
class FileHandle {
public:
    FileHandle() = default;
    FileHandle(const std::string& path, const char* mode) : file_(std::fopen(path.c_str(), mode)) {}
    ~FileHandle() { close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    bool write(const void* data, size_t size);
    bool read(void* data, size_t size);
    bool seek(uint64_t offset);
    // Closes the file; false when buffered data could not be written.
    bool close();

private:
    std::FILE* file_ = nullptr;
};

enum class ReadOutcome { ok, cannotOpen, noMemory };
enum class WriteOutcome { ok, cannotCreate, shortWrite };

ReadOutcome readWholeFile(const std::string& path, std::vector<uint8_t>& out);
// Writes `data` as the whole file; a short write leaves the partial file for the caller.
WriteOutcome writeWholeFile(const std::string& path, std::span<const uint8_t> data);
// Size of a regular file; -1 when it cannot be examined.
int64_t fileSize(const std::string& path);
void removeFile(const std::string& path);

} // namespace rawforge
