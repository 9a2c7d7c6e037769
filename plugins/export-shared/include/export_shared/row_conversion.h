#pragma once
// Pixel order changes between the host's rows and the files' rows.
#include <cstddef>
#include <cstdint>

namespace exporter {

// Swaps the first and third byte of each 3-byte pixel (B, G, R <-> R, G, B).
void swapRedBlue8(const uint8_t* source, uint8_t* target, size_t pixels);

// Swaps the first and third 16-bit sample of each 6-byte pixel.
void swapRedBlue16(const uint8_t* source, uint8_t* target, size_t pixels);

} // namespace exporter
