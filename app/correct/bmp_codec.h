#pragma once
#include "dib_types.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

// A bitmap as the display side keeps it: 1, 4, 8 or 24 bits per pixel, rows bottom-up
// and padded to 4 bytes, a colour table of 2^bits entries below 24 bits.
struct DecodedDib {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    std::vector<RgbQuad> colours;
    std::vector<uint8_t> bits;
};

constexpr size_t kBmpFileHeaderSize = 14;
constexpr size_t kCompactRecordSize = 24;

// Serialised forms, field by field, little-endian.
void writeDibHeader(uint8_t* out, const DibHeader& header);
std::vector<uint8_t> packDib(const DibHeader& header, std::span<const RgbQuad> colours,
                             std::span<const uint8_t> bits);
bool writeBmpFile(std::ostream& out, const DibHeader& header, std::span<const RgbQuad> colours,
                  std::span<const uint8_t> bits);

// Readers: every size, offset and count is checked against the data; a failure leaves
// a message in error (when given) and returns false.
// A packed DIB: header (12, 40 or a later size), optional masks, colour table, bits.
bool decodePackedDib(std::span<const uint8_t> data, DecodedDib& out, std::string* error);
// A whole BMP file ("BM", file header, then a packed DIB whose bits start at the offset).
bool decodeBmpFile(std::span<const uint8_t> data, DecodedDib& out, std::string* error);
// The compact non-DIB form: a 24-byte bitmap record, then height rows (top row first).
bool decodeCompactBitmap(std::span<const uint8_t> data, DecodedDib& out, std::string* error);
// Reads one bitmap from a stream in either form, consuming only its bytes.
bool readBitmapStream(std::istream& in, DecodedDib& out, std::string* error);
