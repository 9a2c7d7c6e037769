#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// TIFF field types.
enum ExifType : uint16_t {
    ExifByte = 1, ExifAscii = 2, ExifShort = 3, ExifLong = 4, ExifRational = 5, ExifSByte = 6,
    ExifUndefined = 7, ExifSShort = 8, ExifSLong = 9, ExifSRational = 10, ExifFloat = 11, ExifDouble = 12,
    ExifIfdOffset = 13,  // a LONG that points at an IFD, as some writers mark their pointers
};

// Kinds of directory an entry comes from.
enum ExifDirectoryKind : int {
    ExifAnyKind = 0, ExifMainChain = 1, ExifExifIfd = 2, ExifGpsIfd = 3, ExifInteropIfd = 4, ExifMakerNote = 5,
};

// (index, kind): kind 1 is the main IFD chain, index 0 its first IFD and 1 the second
// (thumbnail) IFD; the other kinds have index 0. (0, 0) names any directory in a lookup.
struct ExifDirectory {
    int index = 0;
    int kind = ExifAnyKind;

    bool operator==(const ExifDirectory&) const = default;
    bool matches(const ExifDirectory& wanted) const
    {
        return (wanted.index == 0 && wanted.kind == ExifAnyKind) || *this == wanted;
    }
};

inline constexpr ExifDirectory kAnyDirectory{0, ExifAnyKind};
inline constexpr ExifDirectory kFirstIfd{0, ExifMainChain};
inline constexpr ExifDirectory kSecondIfd{1, ExifMainChain};
inline constexpr ExifDirectory kExifIfd{0, ExifExifIfd};
inline constexpr ExifDirectory kGpsIfd{0, ExifGpsIfd};
inline constexpr ExifDirectory kInteropIfd{0, ExifInteropIfd};
inline constexpr ExifDirectory kMakerNoteIfd{0, ExifMakerNote};

// A RATIONAL or SRATIONAL element: SRATIONAL gives both parts as absolute values and the
// sign (-1 when the value is negative).
struct ExifFraction {
    uint32_t numerator = 0;
    uint32_t denominator = 0;
    int sign = 1;
};

// One directory entry with an owned copy of its value bytes as stored in the file.
struct ExifEntry {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;
    ExifDirectory directory;
    uint64_t position = 0;     // stream position of the 12-byte entry
    uint32_t offsetField = 0;  // the entry's value-or-offset field, in host order
    bool bigEndian = false;    // byte order of the value bytes
    std::vector<uint8_t> value;

    // Bytes of one element; 0 for a type outside 1..13.
    static size_t typeSize(uint16_t type);
    size_t elementCount() const;

    // Element i in host order; 0 (or an empty fraction) when out of range or of another type.
    int64_t integer(size_t i = 0) const;   // BYTE, SHORT, LONG (and IFD) and their signed forms
    double real(size_t i = 0) const;       // FLOAT, DOUBLE
    ExifFraction fraction(size_t i = 0) const;  // RATIONAL, SRATIONAL
    // ASCII value up to its first NUL.
    std::string text() const;

    // The value with every element in little-endian order.
    std::vector<uint8_t> littleEndianValue() const;
};
