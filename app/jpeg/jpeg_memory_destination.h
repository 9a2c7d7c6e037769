#pragma once
#include "global_block.h"
#include "jpeg_error.h"

#include <cstddef>

// Collects a compressor's output in a 1 MiB staging buffer and appends it to the block:
// a full buffer grows the block by 0x100000 bytes, the rest comes at termination. A block
// that cannot grow is the library's file-write error.
void useMemoryDestination(j_compress_ptr info, GlobalBlock& block);

// Bytes written so far through the destination installed on info.
size_t memoryDestinationWritten(j_compress_ptr info);
