#pragma once
#include "result_codes.h"

#include <new>

namespace rawforge {

// Runs the body of an export: nothing may escape across the C boundary.
template <typename Body>
int32_t guardedExport(Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    } catch (...) {
        return kGenericError;
    }
}

} // namespace rawforge
