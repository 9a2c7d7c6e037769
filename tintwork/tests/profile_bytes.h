// Builds profile images byte by byte, so tests can hand the model data its own setters
// would never produce (other tag types, broken counts and offsets).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace testing_profiles {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t sig(const char (&code)[5])
{
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16)
        | (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

inline void put16(Bytes& b, size_t at, uint16_t v)
{
    b.at(at) = uint8_t(v >> 8);
    b.at(at + 1) = uint8_t(v);
}

inline void put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.at(at + i) = uint8_t(v >> (24 - 8 * i));
}

inline uint32_t get32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// A tag of `size` zero bytes that starts with its type signature.
inline Bytes tagOfType(uint32_t type, size_t size)
{
    Bytes tag(size, 0);
    put32(tag, 0, type);
    return tag;
}

inline Bytes curveTag(std::initializer_list<uint16_t> entries)
{
    Bytes tag = tagOfType(sig("curv"), 12 + 2 * entries.size());
    put32(tag, 8, uint32_t(entries.size()));
    size_t at = 12;
    for (uint16_t e : entries) {
        put16(tag, at, e);
        at += 2;
    }
    return tag;
}

inline Bytes xyzTag(uint32_t x, uint32_t y, uint32_t z)
{
    Bytes tag = tagOfType(sig("XYZ "), 20);
    put32(tag, 8, x);
    put32(tag, 12, y);
    put32(tag, 16, z);
    return tag;
}

// An 8-bit LUT with every table and CLUT byte set by `value(index)` in file order.
template <class Value>
Bytes lut8Tag(uint8_t inputs, uint8_t outputs, uint8_t grid, Value value)
{
    size_t points = 1;
    for (int i = 0; i < inputs; ++i)
        points *= grid;
    const size_t count = inputs * 256 + points * outputs + outputs * 256;
    Bytes tag = tagOfType(sig("mft1"), 48 + count);
    tag[8] = inputs;
    tag[9] = outputs;
    tag[10] = grid;
    put32(tag, 12, 0x10000);
    put32(tag, 28, 0x10000);
    put32(tag, 44, 0x10000);
    for (size_t i = 0; i < count; ++i)
        tag[48 + i] = value(i);
    return tag;
}

struct RawTag {
    uint32_t signature;
    Bytes bytes;
};

// A version-2 style image: header, directory, then each tag at a 4-aligned offset.
inline Bytes profileImage(uint32_t version, uint32_t deviceClass, const std::vector<RawTag>& tags)
{
    size_t position = 132 + 12 * tags.size();
    Bytes image(position, 0);
    put32(image, 8, version);
    put32(image, 12, deviceClass);
    put32(image, 16, sig("RGB "));
    put32(image, 20, sig("XYZ "));
    put32(image, 36, sig("acsp"));
    put32(image, 128, uint32_t(tags.size()));
    for (size_t i = 0; i < tags.size(); ++i) {
        put32(image, 132 + 12 * i, tags[i].signature);
        put32(image, 136 + 12 * i, uint32_t(position));
        put32(image, 140 + 12 * i, uint32_t(tags[i].bytes.size()));
        image.insert(image.end(), tags[i].bytes.begin(), tags[i].bytes.end());
        position += tags[i].bytes.size();
        while (position % 4) {
            image.push_back(0);
            ++position;
        }
    }
    put32(image, 0, uint32_t(image.size()));
    return image;
}

} // namespace testing_profiles
