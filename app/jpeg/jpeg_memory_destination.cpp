/*
 * Gives libjpeg a destination that collects output in a 1 MiB staging buffer and appends it to a
 * GlobalBlock. useMemoryDestination installs the callbacks. libjpeg then calls initDestination at
 * the start, emptyOutputBuffer each time staging fills, and termDestination at the finish. Each
 * flush grows the block, copies the staged bytes in and adds them to this stream's count.
 */
#include "jpeg_memory_destination.h"

#include <cstring>

namespace {

constexpr size_t kStagingSize = 0x100000;

struct MemoryDestination {
    jpeg_destination_mgr pub;
    GlobalBlock* block;
    JOCTET* staging;
    size_t written;
};

MemoryDestination* destinationOf(j_compress_ptr info)
{
    return reinterpret_cast<MemoryDestination*>(info->dest);
}

void appendToBlock(j_compress_ptr info, size_t count)
{
    MemoryDestination* destination = destinationOf(info);
    const size_t oldEnd = destination->block->size();
    // A failed grow leaves the block unchanged and raises a libjpeg write error, which jumps back
    // through the error manager.
    if (!destination->block->grow(count))
        ERREXIT(info, JERR_FILE_WRITE);
    std::memcpy(destination->block->data() + oldEnd, destination->staging, count);
    // Counts only this stream's bytes; the block may already hold earlier data.
    destination->written += count;
}

void initDestination(j_compress_ptr info)
{
    MemoryDestination* destination = destinationOf(info);
    // Image-pool memory, which libjpeg releases itself when compression ends or is aborted.
    destination->staging = static_cast<JOCTET*>((*info->mem->alloc_large)(
        reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE, kStagingSize));
    destination->pub.next_output_byte = destination->staging;
    destination->pub.free_in_buffer = kStagingSize;
}

boolean emptyOutputBuffer(j_compress_ptr info)
{
    // libjpeg calls this only when staging is full, so the whole buffer is flushed.
    appendToBlock(info, kStagingSize);
    MemoryDestination* destination = destinationOf(info);
    destination->pub.next_output_byte = destination->staging;
    destination->pub.free_in_buffer = kStagingSize;
    return TRUE;
}

void termDestination(j_compress_ptr info)
{
    // Flushes the partly filled rest: a 2,621,440-byte stream gives two full 1,048,576-byte
    // flushes, then 524,288 bytes here.
    const size_t used = kStagingSize - destinationOf(info)->pub.free_in_buffer;
    if (used != 0)
        appendToBlock(info, used);
}

} // namespace

void useMemoryDestination(j_compress_ptr info, GlobalBlock& block)
{
    // Allocated once in the permanent pool and reused on later calls; the fields below are reset
    // for the new block.
    if (info->dest == nullptr) {
        info->dest = static_cast<jpeg_destination_mgr*>((*info->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(MemoryDestination)));
    }
    MemoryDestination* destination = destinationOf(info);
    destination->pub.init_destination = initDestination;
    destination->pub.empty_output_buffer = emptyOutputBuffer;
    destination->pub.term_destination = termDestination;
    destination->block = &block;
    destination->staging = nullptr;
    destination->written = 0;
}

size_t memoryDestinationWritten(j_compress_ptr info)
{
    return info->dest ? destinationOf(info)->written : 0;
}
