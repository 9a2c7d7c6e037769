#pragma once
// Places a relocatable Exif IFD (offsets from the block's start) into a small TIFF file the
// way the TIFF exporter does: the block after the 8-byte header, every out-of-line value
// offset moved by 8, the "QVX0" maker note's own directory included.
#include <cstdint>
#include <cstring>
#include <vector>

namespace testing_tiff {

inline uint32_t le32At(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}

inline void putLe32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

inline void relocateDirectory(std::vector<uint8_t>& block, size_t start, uint32_t by)
{
    const size_t count = block[start] | block[start + 1] << 8;
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = start + 2 + 12 * i;
        const uint16_t tag = static_cast<uint16_t>(block[entry] | block[entry + 1] << 8);
        const uint16_t type = static_cast<uint16_t>(block[entry + 2] | block[entry + 3] << 8);
        static const int sizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
        const uint64_t size = uint64_t{le32At(block, entry + 4)} * (type <= 12 ? sizes[type] : 0);
        if (size <= 4)
            continue;
        const uint32_t offset = le32At(block, entry + 8);
        if (tag == 37500 && std::memcmp(&block[offset + 10], "QVX0", 4) == 0)
            relocateDirectory(block, offset, by);
        putLe32(block, entry + 8, offset + by);
    }
}

// A 2 x 1 RGB little-endian TIFF whose first IFD points at the placed Exif block.
inline std::vector<uint8_t> tiffWithExifBlock(std::vector<uint8_t> block)
{
    relocateDirectory(block, 0, 8);
    if (block.size() & 1)
        block.push_back(0);
    std::vector<uint8_t> file = {'I', 'I', 42, 0, 0, 0, 0, 0};
    file.insert(file.end(), block.begin(), block.end());
    const uint32_t pixelsAt = static_cast<uint32_t>(file.size());
    file.insert(file.end(), {255, 0, 0, 0, 0, 255});
    const uint32_t bitsAt = static_cast<uint32_t>(file.size());
    file.insert(file.end(), {8, 0, 8, 0, 8, 0});
    const uint32_t ifdAt = static_cast<uint32_t>(file.size());
    putLe32(file, 4, ifdAt);
    struct E { uint16_t tag, type; uint32_t count, value; };
    const E entries[] = {{256, 3, 1, 2}, {257, 3, 1, 1}, {258, 3, 3, bitsAt}, {259, 3, 1, 1}, {262, 3, 1, 2},
                         {273, 4, 1, pixelsAt}, {277, 3, 1, 3}, {278, 3, 1, 1}, {279, 4, 1, 6}, {34665, 4, 1, 8}};
    const auto put16 = [&](uint16_t v) { file.insert(file.end(), {uint8_t(v), uint8_t(v >> 8)}); };
    const auto put32 = [&](uint32_t v) { file.insert(file.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}); };
    put16(static_cast<uint16_t>(std::size(entries)));
    for (const E& e : entries) {
        put16(e.tag);
        put16(e.type);
        put32(e.count);
        put32(e.value);
    }
    put32(0);
    return file;
}

} // namespace testing_tiff
