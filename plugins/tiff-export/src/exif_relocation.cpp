/*
 * Copies an Exif block and rewrites each out-of-line value offset in its directory so that it
 * counts from the start of the file instead of the block. Relocator walks the directory at block
 * offset 0; for each entry it works out the value's byte size from its type and count. It leaves
 * values of 4 bytes or less alone, checks the rest against the block, and adds fileOffset to the
 * offset field. A maker note whose first entry is marked "QVX0" or "qvx0" is treated as a nested
 * directory: it is walked first, up to depth 4, using its block-relative offset. Any failure
 * discards the whole copy.
 */
#include "exif_relocation.h"

#include <cstring>

namespace tiff_export {

namespace {

constexpr uint16_t kMakerNoteTag = 37500;
constexpr size_t kEntrySize = 12;
// Maker notes inside maker notes: deeper nesting is taken for a loop.
constexpr int kMaxMakerNoteDepth = 4;

uint16_t read16(const uint8_t* p)
{
    // Little-endian, matching the block's "II" byte order.
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t read32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void write32(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Bytes of an entry's value, from its type and count; unknown types have none.
uint64_t valueSize(uint16_t type, uint32_t count)
{
    // Byte-size types 1, 2, 6 and 7 give count bytes; 3 and 8 give 2 each; 4 and 9 give 4; 5 and
    // 10 give 8. Doing the arithmetic in 64 bits keeps a count near 2^32 from overflowing.
    switch (type) {
    case 1: case 2: case 6: case 7: return count;
    case 3: case 8: return 2ull * count;
    case 4: case 9: return 4ull * count;
    case 5: case 10: return 8ull * count;
    default: return 0;
    }
}

class Relocator {
public:
    // `moved_` has one flag per byte of the block, but only entry + 8 positions are ever set.
    Relocator(std::vector<uint8_t>& block, uint32_t fileOffset)
        : block_(block), fileOffset_(fileOffset), moved_(block.size(), false)
    {
    }

    bool relocateDirectory(size_t start, int depth)
    {
        // Checking start > size first keeps the subtraction from underflowing.
        if (start > block_.size() || block_.size() - start < 2)
            return false;
        const size_t count = read16(&block_[start]);
        // Dividing the remaining bytes avoids multiplying count by 12; for example, 26 bytes after
        // the count hold 2 entries.
        if ((block_.size() - start - 2) / kEntrySize < count)
            return false;
        for (size_t i = 0; i < count; ++i)
            if (!relocateEntry(start + 2 + i * kEntrySize, depth))
                return false;
        return true;
    }

private:
    bool relocateEntry(size_t entry, int depth)
    {
        const uint8_t* p = &block_[entry];
        const uint16_t tag = read16(p);
        const uint64_t size = valueSize(read16(p + 2), read32(p + 4));
        // Unknown types have size 0, so their offset field is never touched.
        if (size <= 4)
            return true; // the value sits in the entry itself
        const uint32_t offset = read32(p + 8);
        // Written as size > size - offset, so a large offset plus size cannot wrap around.
        if (offset > block_.size() || size > block_.size() - offset)
            return false;
        // The nested directory is walked while the offset is still block-relative; rewriting it
        // first would point past the block.
        if (tag == kMakerNoteTag && isOwnMakerNote(offset, size)) {
            if (depth >= kMaxMakerNoteDepth || !relocateDirectory(offset, depth + 1))
                return false;
        }
        const uint64_t moved = uint64_t{offset} + fileOffset_;
        // An offset field moved twice means two directories share entries.
        if (moved > UINT32_MAX || moved_[entry + 8])
            return false;
        moved_[entry + 8] = true;
        write32(&block_[entry + 8], static_cast<uint32_t>(moved));
        return true;
    }

    // A maker note laid out as a directory whose first entry holds "QVX0" or "qvx0".
    bool isOwnMakerNote(uint32_t offset, uint64_t size) const
    {
        // 14 bytes are the 2-byte count plus one 12-byte entry; offset + 10 is that entry's 4-byte
        // value field, which lies inside the value already checked against the block.
        if (size < 14)
            return false;
        const uint8_t* value = &block_[offset + 10];
        return std::memcmp(value, "QVX0", 4) == 0 || std::memcmp(value, "qvx0", 4) == 0;
    }

    std::vector<uint8_t>& block_;
    uint32_t fileOffset_;
    std::vector<bool> moved_;
};

} // namespace

std::optional<std::vector<uint8_t>> relocateExifBlock(std::span<const uint8_t> block,
                                                      uint32_t fileOffset)
{
    // The caller's block is never changed; a failure midway discards only this copy.
    std::vector<uint8_t> relocated(block.begin(), block.end());
    Relocator relocator(relocated, fileOffset);
    if (!relocator.relocateDirectory(0, 0))
        return std::nullopt;
    return relocated;
}

} // namespace tiff_export
