#pragma once
// libjpeg error handling for the exporter: a fatal library error jumps back to the
// compression routine (which turns it into a result code) instead of ending the process,
// and the library's messages never reach the terminal.
#include <csetjmp>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

namespace jpeg_export {

struct JpegErrorManager {
    jpeg_error_mgr library; // first, so libjpeg's pointer is also ours
    std::jmp_buf returnPoint;
};

// Sets up `manager` and returns the pointer to store in the compressor's `err` field.
jpeg_error_mgr* installErrorManager(JpegErrorManager& manager);

// The export result for the fatal error held by `manager`: 3 when memory ran out, else 1.
int32_t resultForFatalError(const JpegErrorManager& manager);

} // namespace jpeg_export
