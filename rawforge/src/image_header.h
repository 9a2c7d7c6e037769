#pragma once
#include "rawforge.h"

#include <array>
#include <cstdint>
#include <span>

namespace rawforge {

// The 284-byte file layout of a DSCImage (32-bit record: the pointer is 4 zero bytes).
inline constexpr size_t kImageHeaderBytes = 284;

std::array<uint8_t, kImageHeaderBytes> encodeImageHeader(const DSCImage& image);
// `data` of the result is null.
DSCImage decodeImageHeader(std::span<const uint8_t, kImageHeaderBytes> bytes);

} // namespace rawforge
