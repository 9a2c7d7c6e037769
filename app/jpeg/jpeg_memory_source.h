#pragma once
#include "jpeg_error.h"

#include <cstddef>
#include <cstdint>

// Feeds a decompressor from a block in memory, 4,096 bytes at a time. An empty block is
// the library's empty-input error; running out later supplies an EOI marker after the
// library's premature-end warning, so a stream cut short still decodes.
void useMemorySource(j_decompress_ptr info, const uint8_t* data, size_t size);
