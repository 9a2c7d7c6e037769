/*
 * Grows the block by zero bytes and records each growth only after the bytes were added.
 */
#include "global_block.h"

#include <new>
#include <stdexcept>

bool GlobalBlock::grow(size_t extra)
{
    try {
        // Reserving first means the push_back below cannot throw, so bytes and recorded steps stay
        // matched.
        growthSteps_.reserve(growthSteps_.size() + 1);
        bytes_.resize(bytes_.size() + extra, 0);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    growthSteps_.push_back(extra);
    return true;
}
