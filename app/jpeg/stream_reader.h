#pragma once
#include <cstddef>
#include <cstdint>
#include <istream>
#include <vector>

// Reads numbers and byte runs from a seekable stream, in one byte order, refusing any read
// that would run past the end of the stream.
class StreamReader {
public:
    explicit StreamReader(std::istream& in);

    uint64_t size() const { return size_; }
    uint64_t position() const { return position_; }
    uint64_t remaining() const { return size_ - position_; }
    void setBigEndian(bool bigEndian) { bigEndian_ = bigEndian; }
    bool bigEndian() const { return bigEndian_; }

    bool seek(uint64_t position);
    bool skip(uint64_t count) { return count <= remaining() && seek(position_ + count); }
    bool read(void* out, size_t count);
    // Replaces bytes with the next count bytes; false (bytes untouched) when fewer remain.
    bool readBytes(size_t count, std::vector<uint8_t>& bytes);
    bool readU16(uint16_t& value);
    bool readU32(uint32_t& value);

private:
    std::istream& in_;
    uint64_t size_ = 0;
    uint64_t position_ = 0;
    bool bigEndian_ = true;
};
