#pragma once
#include "exif_entry.h"

#include <cstdint>
#include <span>
#include <vector>

enum class ExifDestination {
    // The APP1 payload: "Exif", two zero bytes, a little-endian TIFF header, the IFDs and
    // the thumbnail, offsets counted from the TIFF header.
    Jpeg,
    // The Exif IFD alone, little-endian, offsets counted from the block's first byte, so
    // the TIFF exporter can place it anywhere and move its offsets.
    Tiff,
};

struct ExifWriteRequest {
    ExifDestination destination = ExifDestination::Jpeg;
    int width = 0;   // of the saved image
    int height = 0;
    std::span<const uint8_t> thumbnail;  // a JPEG stream for the second IFD (JPEG destination)
};

// Edits a copy of a reader's entries for the destination and writes them. The block's size
// is the byte count; empty when there is nothing to write (a TIFF destination without Exif
// entries) or the APP1 payload would exceed one segment even without its thumbnail.
std::vector<uint8_t> writeExifBlock(const std::vector<ExifEntry>& entries, const ExifWriteRequest& request);
