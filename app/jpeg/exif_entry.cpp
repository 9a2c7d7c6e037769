/*
 * Decodes the value bytes of one TIFF directory entry. Element i starts at i times the type's
 * size, and unsignedAt assembles its bytes in the entry's recorded byte order. The raw number is
 * then read by type: narrowed for signed integers, bit-cast for FLOAT and DOUBLE, and split into
 * two 32-bit halves for rationals. littleEndianValue makes a copy for the writer with each unit
 * reversed in place.
 */
#include "exif_entry.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Unsigned number of `size` bytes at p in the given order.
uint64_t unsignedAt(const uint8_t* p, size_t size, bool bigEndian)
{
    // Example: bytes 12 34 with size 2 give 0x1234 when big-endian and 0x3412 when little-endian.
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i)
        value |= uint64_t{p[bigEndian ? i : size - 1 - i]} << (8 * (size - 1 - i));
    return value;
}

// Size of the units that are swapped as one (a RATIONAL is two LONGs).
size_t unitSize(uint16_t type)
{
    return (type == ExifRational || type == ExifSRational) ? 4 : ExifEntry::typeSize(type);
}

} // namespace

size_t ExifEntry::typeSize(uint16_t type)
{
    switch (type) {
    case ExifByte: case ExifAscii: case ExifSByte: case ExifUndefined: return 1;
    case ExifShort: case ExifSShort: return 2;
    case ExifLong: case ExifSLong: case ExifFloat: case ExifIfdOffset: return 4;
    case ExifRational: case ExifSRational: case ExifDouble: return 8;
    default: return 0;
    }
}

size_t ExifEntry::elementCount() const
{
    const size_t size = typeSize(type);
    // Trailing bytes that do not fill a whole element are ignored, so 5 bytes of SHORT give 2
    // elements. An unknown type gives 0 elements.
    return size ? value.size() / size : 0;
}

int64_t ExifEntry::integer(size_t i) const
{
    const size_t size = typeSize(type);
    if (i >= elementCount())
        return 0;
    const uint64_t raw = unsignedAt(value.data() + i * size, size, bigEndian);
    switch (type) {
    case ExifByte: case ExifShort: case ExifLong: case ExifIfdOffset: return static_cast<int64_t>(raw);
    // Narrowing to the signed width and then widening sign-extends, so raw 0xFF as SBYTE gives -1.
    case ExifSByte: return static_cast<int8_t>(raw);
    case ExifSShort: return static_cast<int16_t>(raw);
    case ExifSLong: return static_cast<int32_t>(raw);
    default: return 0;
    }
}

double ExifEntry::real(size_t i) const
{
    if (i >= elementCount())
        return 0.0;
    if (type == ExifFloat)
        return std::bit_cast<float>(static_cast<uint32_t>(unsignedAt(value.data() + i * 4, 4, bigEndian)));
    if (type == ExifDouble)
        return std::bit_cast<double>(unsignedAt(value.data() + i * 8, 8, bigEndian));
    return 0.0;
}

ExifFraction ExifEntry::fraction(size_t i) const
{
    if ((type != ExifRational && type != ExifSRational) || i >= elementCount())
        return {};
    // The numerator and denominator are the two 4-byte halves of the 8-byte element, each decoded
    // in the entry's byte order.
    const auto numerator = static_cast<uint32_t>(unsignedAt(value.data() + i * 8, 4, bigEndian));
    const auto denominator = static_cast<uint32_t>(unsignedAt(value.data() + i * 8 + 4, 4, bigEndian));
    if (type == ExifRational)
        return {numerator, denominator, 1};
    const auto n = static_cast<int32_t>(numerator);
    const auto d = static_cast<int32_t>(denominator);
    // Negating in unsigned arithmetic lets INT32_MIN give 2147483648 without signed overflow.
    const auto magnitude = [](int32_t v) { return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v); };
    // The sign is -1 only when exactly one part is negative and the numerator is not 0. For
    // example, -3/4 and 3/-4 both give 3/4 with sign -1, while -3/-4 gives 3/4 with sign 1.
    return {magnitude(n), magnitude(d), ((n < 0) != (d < 0)) && n != 0 ? -1 : 1};
}

std::string ExifEntry::text() const
{
    const auto end = std::find(value.begin(), value.end(), uint8_t{0});
    return std::string(value.begin(), end);
}

std::vector<uint8_t> ExifEntry::littleEndianValue() const
{
    std::vector<uint8_t> out = value;
    const size_t unit = unitSize(type);
    // Little-endian data and byte-sized types are already in the wanted order.
    if (!bigEndian || unit <= 1)
        return out;
    // Rationals are reversed as two 4-byte units, so the numerator stays first. Any tail shorter
    // than a unit is left as it is.
    for (size_t at = 0; at + unit <= out.size(); at += unit)
        std::reverse(out.begin() + static_cast<std::ptrdiff_t>(at), out.begin() + static_cast<std::ptrdiff_t>(at + unit));
    return out;
}
