#include "row_reader.h"

#include <new>

namespace tiff_import {

RowReader::RowReader(TIFF* tiff, int64_t rowBytes) : tiff_(tiff)
{
    const int64_t scanline = static_cast<int64_t>(TIFFScanlineSize64(tiff));
    // A scanline shorter than the pixels would be read past its end; a much longer one
    // means libtiff sees another layout than the one converted.
    if (scanline < rowBytes || scanline > 2 * rowBytes + 16)
        return;
    try {
        row_.resize(static_cast<size_t>(scanline));
    } catch (const std::bad_alloc&) {
        return;
    }
    ready_ = true;
}

const uint8_t* RowReader::read(uint32_t row, uint16_t plane)
{
    if (!ready_ || TIFFReadScanline(tiff_, row_.data(), row, plane) != 1)
        return nullptr;
    return row_.data();
}

} // namespace tiff_import
