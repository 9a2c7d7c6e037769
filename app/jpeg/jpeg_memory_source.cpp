/*
 * Implements the library's source-manager callbacks over a byte block that the caller owns and
 * that must outlive decompression. useMemorySource installs the callbacks and resets the cursor.
 * The decompressor then calls fillInputBuffer whenever its buffer is empty; each call copies the
 * next chunk of at most kReadSize bytes into the manager's own buffer and advances consumed.
 * startOfFile records whether anything has been delivered since the last init, and that decides
 * between the empty-input error and the end-of-file warning.
 */
#include "jpeg_memory_source.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kReadSize = 4096;

struct MemorySource {
    // Must stay the first member, because sourceOf casts info->src straight back to MemorySource.
    jpeg_source_mgr pub;
    const uint8_t* data;
    size_t size;
    size_t consumed;
    JOCTET buffer[kReadSize];
    bool startOfFile;
};

MemorySource* sourceOf(j_decompress_ptr info)
{
    return reinterpret_cast<MemorySource*>(info->src);
}

void initSource(j_decompress_ptr info)
{
    sourceOf(info)->startOfFile = true;
}

boolean fillInputBuffer(j_decompress_ptr info)
{
    MemorySource* source = sourceOf(info);
    // For a 10,000-byte block the calls deliver 4,096, then 4,096, then 1,808 bytes, and after
    // that count is 0.
    size_t count = std::min(kReadSize, source->size - source->consumed);
    if (count == 0) {
        if (source->startOfFile)
            ERREXIT(info, JERR_INPUT_EMPTY);
        WARNMS(info, JWRN_JPEG_EOF);
        // These two bytes form an EOI marker, so a truncated stream ends cleanly; every later call
        // supplies them again.
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        count = 2;
    } else {
        std::memcpy(source->buffer, source->data + source->consumed, count);
        source->consumed += count;
    }
    source->pub.next_input_byte = source->buffer;
    source->pub.bytes_in_buffer = count;
    source->startOfFile = false;
    return TRUE;
}

void skipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* pub = info->src;
    auto remaining = static_cast<size_t>(count);
    // A skip longer than the buffered bytes discards them and refills. Past the end each refill
    // gives the two-byte EOI, so remaining still shrinks and the loop ends.
    while (remaining > pub->bytes_in_buffer) {
        remaining -= pub->bytes_in_buffer;
        fillInputBuffer(info);
    }
    pub->next_input_byte += remaining;
    pub->bytes_in_buffer -= remaining;
}

void termSource(j_decompress_ptr) {}

} // namespace

void useMemorySource(j_decompress_ptr info, const uint8_t* data, size_t size)
{
    // The manager is allocated once in the permanent pool and reused when the same decompressor is
    // given another block.
    if (info->src == nullptr) {
        info->src = static_cast<jpeg_source_mgr*>((*info->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(MemorySource)));
    }
    MemorySource* source = sourceOf(info);
    source->pub.init_source = initSource;
    source->pub.fill_input_buffer = fillInputBuffer;
    source->pub.skip_input_data = skipInputData;
    source->pub.resync_to_restart = jpeg_resync_to_restart;
    source->pub.term_source = termSource;
    // An empty buffer makes the library call fillInputBuffer before its first read.
    source->pub.bytes_in_buffer = 0;
    source->pub.next_input_byte = nullptr;
    source->data = data;
    // A null block counts as empty, which the first fill reports as the empty-input error.
    source->size = data ? size : 0;
    source->consumed = 0;
    source->startOfFile = true;
}
