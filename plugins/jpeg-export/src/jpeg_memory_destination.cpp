/*
 * A libjpeg destination whose three callbacks copy the library's 1 MiB output buffer into a
 * CompressedBlock. init_destination allocates the buffer, each full buffer is appended whole, and
 * the final partial buffer is appended when compression finishes. A 2.5 MiB stream thus arrives as
 * two full flushes and one flush of 0.5 MiB.
 */
#include "jpeg_memory_destination.h"

#include <cstdlib>
#include <cstring>

#include <jerror.h>

namespace jpeg_export {

CompressedBlock::~CompressedBlock()
{
    std::free(data_);
}

bool CompressedBlock::append(const uint8_t* bytes, size_t count)
{
    if (count == 0)
        return true;
    // The block grows by exactly `count`; when realloc fails, the old bytes stay owned and the
    // size is unchanged.
    auto* grown = static_cast<uint8_t*>(std::realloc(data_, size_ + count));
    if (grown == nullptr)
        return false;
    data_ = grown;
    std::memcpy(data_ + size_, bytes, count);
    size_ += count;
    return true;
}

namespace {

struct MemoryDestination {
    jpeg_destination_mgr library; // first, so libjpeg's pointer is also ours
    CompressedBlock* block;
    JOCTET* buffer;
};

MemoryDestination* destinationOf(j_compress_ptr compressor)
{
    return reinterpret_cast<MemoryDestination*>(compressor->dest);
}

void startBuffer(j_compress_ptr compressor)
{
    MemoryDestination* destination = destinationOf(compressor);
    // The buffer lives in the image pool, which libjpeg frees when compression finishes or the
    // compressor is destroyed.
    destination->buffer = static_cast<JOCTET*>((*compressor->mem->alloc_large)(
        reinterpret_cast<j_common_ptr>(compressor), JPOOL_IMAGE, kOutputBufferSize));
    destination->library.next_output_byte = destination->buffer;
    destination->library.free_in_buffer = kOutputBufferSize;
}

boolean flushFullBuffer(j_compress_ptr compressor)
{
    MemoryDestination* destination = destinationOf(compressor);
    if (!destination->block->append(destination->buffer, kOutputBufferSize))
        ERREXIT(compressor, JERR_OUT_OF_MEMORY);
    destination->library.next_output_byte = destination->buffer;
    destination->library.free_in_buffer = kOutputBufferSize;
    return TRUE;
}

void flushRest(j_compress_ptr compressor)
{
    MemoryDestination* destination = destinationOf(compressor);
    const size_t used = kOutputBufferSize - destination->library.free_in_buffer;
    if (!destination->block->append(destination->buffer, used))
        ERREXIT(compressor, JERR_OUT_OF_MEMORY);
}

} // namespace

void useMemoryDestination(j_compress_ptr compressor, CompressedBlock& block)
{
    // Allocated from the compressor's permanent pool: freed with the compressor.
    auto* destination = static_cast<MemoryDestination*>((*compressor->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(compressor), JPOOL_PERMANENT, sizeof(MemoryDestination)));
    destination->library.init_destination = startBuffer;
    destination->library.empty_output_buffer = flushFullBuffer;
    destination->library.term_destination = flushRest;
    // The block is held by address, so it must outlive the compressor's use of this destination.
    destination->block = &block;
    destination->buffer = nullptr;
    compressor->dest = &destination->library;
}

} // namespace jpeg_export
