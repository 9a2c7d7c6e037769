/*
 * Converts a DSCImage record to and from a fixed 284-byte little-endian form, whatever the host
 * byte order. encodeImageHeader writes four zero bytes where the pixel pointer would be, then the
 * depth code, byte order, height, width, layout, row bytes and path. decodeImageHeader skips those
 * four bytes and reads the same fields back in the same order.
 */
#include "image_header.h"

#include <cstring>

namespace rawforge {

namespace {

// Stores the least significant byte first, so a uint16_t of 0x1234 becomes the bytes 34 12.
template <typename T>
void put(uint8_t*& at, T value)
{
    for (size_t i = 0; i < sizeof(T); ++i)
        *at++ = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

template <typename T>
T take(const uint8_t*& at)
{
    uint64_t value = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        value |= uint64_t{*at++} << (8 * i);
    return static_cast<T>(value);
}

} // namespace

std::array<uint8_t, kImageHeaderBytes> encodeImageHeader(const DSCImage& image)
{
    std::array<uint8_t, kImageHeaderBytes> bytes{};
    uint8_t* at = bytes.data();
    put<uint32_t>(at, 0); // the pointer means nothing in a file
    put(at, image.depthCode);
    put(at, image.byteOrder);
    put(at, image.height);
    put(at, image.width);
    put(at, image.layout);
    put(at, image.rowBytes);
    std::memcpy(at, image.path, sizeof image.path);
    // Forces a terminator even when the record's path fills its whole array.
    at[sizeof image.path - 1] = 0;
    return bytes; // the last two bytes stay zero
}

DSCImage decodeImageHeader(std::span<const uint8_t, kImageHeaderBytes> bytes)
{
    DSCImage image{};
    const uint8_t* at = bytes.data() + 4;
    image.depthCode = take<int32_t>(at);
    image.byteOrder = take<int32_t>(at);
    image.height = take<uint16_t>(at);
    image.width = take<uint16_t>(at);
    image.layout = take<int32_t>(at);
    image.rowBytes = take<uint16_t>(at);
    std::memcpy(image.path, at, sizeof image.path);
    image.path[sizeof image.path - 1] = 0;
    return image;
}

} // namespace rawforge
