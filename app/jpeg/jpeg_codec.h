#pragma once
#include "correct/dib_types.h"
#include "correct/display_bitmap.h"
#include "global_block.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Resolution given to every decoded bitmap: 5668 pixels per metre (144 dpi).
inline constexpr int32_t kDecodedPelsPerMeter = 5668;

// The bitmap header of a JPEG stream: width, height, 8 bits for greyscale or 24 for
// three-component colour. False for any other stream or when the header cannot be read.
bool readJpegHeader(std::span<const uint8_t> stream, DibHeader& header);

// Decodes a JPEG stream into an 8-bit grey (grey-ramp palette) or 24-bit B, G, R bitmap.
// False, leaving target unchanged, on any error or another colour space.
bool decodeJpegToBitmap(std::span<const uint8_t> stream, DisplayBitmap& target);

struct JpegEncodeRequest {
    const uint8_t* pixels = nullptr;
    int bufferType = 0;     // 11 (B, G, R), 16 (R, G, B) or 14 (grey), 8 bits a sample
    bool bottomUp = true;   // the first encoded row is the buffer's last
    int width = 0;
    int height = 0;
    int quality = 90;
    int xDensity = 72;      // dots per inch
    int yDensity = 72;
    std::span<const uint8_t> app1;  // written as an APP1 segment when not empty
    std::span<const uint8_t> app2;  // written as APP2; a long ICC profile goes in chunks
};

// Appends the encoded stream to block and returns its byte count; 0 on failure (another
// buffer type, a bad size, a segment too long, or a libjpeg error).
size_t encodeToJpeg(const JpegEncodeRequest& request, GlobalBlock& block);

// Bytes of one row of the encoder's input: components × width × 8 bits padded to 4 bytes.
size_t encoderRowBytes(int width, int components);
