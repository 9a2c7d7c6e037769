#pragma once
// Decodes rows (of one plane) in order into a buffer of libtiff's scanline size.
#include <cstdint>
#include <vector>

#include "image_layout.h"

namespace tiff_import {

class RowReader {
public:
    // `rowBytes`: the bytes of one row the caller will use.
    RowReader(TIFF* tiff, int64_t rowBytes);

    // False when libtiff's row size does not match or memory ran out.
    bool ready() const { return ready_; }

    // The row's samples (16-bit ones in host byte order), or null when it cannot be decoded.
    const uint8_t* read(uint32_t row, uint16_t plane);

private:
    TIFF* tiff_;
    bool ready_ = false;
    std::vector<uint8_t> row_;
};

} // namespace tiff_import
