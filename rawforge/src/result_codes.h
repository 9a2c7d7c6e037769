#pragma once
#include <cstdint>

namespace rawforge {

// The system-wide result codes the library returns.
enum ResultCode : int32_t {
    kOk = 0,
    kGenericError = 1,   // also: malformed QNF file, missing temp file, unknown working folder
    kParameterError = 2, // never produced by the library
    kNoMemory = 3,
    kNotQnf = 4,
    kUnsupported = 5,
    kCannotOpen = 6,
    kCancelled = 7,
    kDiskFull = 8,
    kNoDiskSpace = 9,
};

} // namespace rawforge
