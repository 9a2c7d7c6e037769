#pragma once
// A libjpeg destination that collects the compressed stream in one growable memory block,
// so the file is written with a single write at the end.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

namespace jpeg_export {

// The compressed stream; owns its bytes.
class CompressedBlock {
public:
    CompressedBlock() = default;
    ~CompressedBlock();
    CompressedBlock(const CompressedBlock&) = delete;
    CompressedBlock& operator=(const CompressedBlock&) = delete;

    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

    // Grows the block by `count` bytes and copies them in; false when memory ran out.
    bool append(const uint8_t* bytes, size_t count);

private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

// The compressor's output buffer size, also the step by which the block grows.
inline constexpr size_t kOutputBufferSize = 1048576;

// Sets the compressor's destination to append to `block`. A failed growth is reported to
// libjpeg as running out of memory.
void useMemoryDestination(j_compress_ptr compressor, CompressedBlock& block);

} // namespace jpeg_export
