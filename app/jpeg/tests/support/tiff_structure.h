/*
 * Builds TIFF byte streams in either byte order from IFDs and separate blobs, held by index.
 * Entries either carry ready value bytes or refer to another IFD or blob through Ref, and build()
 * resolves those references after a first pass has fixed every position. Each IFD is written with
 * its out-of-line values straight after it, and all blobs follow the last IFD, each padded to even
 * length. Force flags write chosen offsets or next pointers as given. jpegWithExif wraps a
 * finished stream in a bare JPEG with one APP1 segment.
 */
#pragma once
// Builds small TIFF structures byte by byte, in either byte order, for cases the real
// tools will not write: damaged offsets, loops, maker notes, uncompressed thumbnails.
#include <cstdint>
#include <string>
#include <vector>

namespace testing_tiff {

// How build() fills an entry's value field: None copies bytes; IfdOffset writes the target IFD's
// offset; IfdBlob writes that offset and sets count to the IFD's whole size; BlobOffset and
// BlobLength write the target blob's offset or byte length.
enum class Ref { None, IfdOffset, IfdBlob, BlobOffset, BlobLength };

struct Entry {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;
    std::vector<uint8_t> bytes;  // already in the builder's byte order
    Ref ref = Ref::None;
    // Index into the IFDs for IfdOffset and IfdBlob, or into the blobs for the blob kinds; build()
    // does not check it, so it must be an index returned by addIfd or addBlob.
    int target = -1;
    // When forceOffset is set, these four bytes replace the value field whatever its size, and
    // ifdSize then reserves no space for the entry's bytes.
    uint32_t forcedOffset = 0;  // used when set: the value field as given (damage)
    bool forceOffset = false;
};

struct Ifd {
    std::vector<Entry> entries;
    // -1 ends the chain with a zero offset; an earlier index makes a loop.
    int next = -1;  // index of the next IFD in the chain
    uint32_t forcedNext = 0;
    bool forceNext = false;
};

class Builder {
public:
    explicit Builder(bool bigEndian) : big_(bigEndian) {}

    std::vector<uint8_t> u16s(std::initializer_list<uint16_t> values) const
    {
        std::vector<uint8_t> out;
        for (uint16_t v : values)
            put(out, v, 2);
        return out;
    }
    std::vector<uint8_t> u32s(std::initializer_list<uint32_t> values) const
    {
        std::vector<uint8_t> out;
        for (uint32_t v : values)
            put(out, v, 4);
        return out;
    }

    // The numbers are TIFF field types: 3 SHORT, 4 LONG, 5 RATIONAL, 10 SRATIONAL, 2 ASCII, 7
    // UNDEFINED.
    Entry shortValue(uint16_t tag, uint16_t v) const { return {tag, 3, 1, u16s({v})}; }
    Entry longValue(uint16_t tag, uint32_t v) const { return {tag, 4, 1, u32s({v})}; }
    Entry rational(uint16_t tag, uint32_t n, uint32_t d) const { return {tag, 5, 1, u32s({n, d})}; }
    Entry srational(uint16_t tag, int32_t n, int32_t d) const
    {
        // Negative parts keep their two's-complement bits, so -1 is written as 0xFFFFFFFF.
        return {tag, 10, 1, u32s({static_cast<uint32_t>(n), static_cast<uint32_t>(d)})};
    }
    Entry ascii(uint16_t tag, const std::string& text) const
    {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        bytes.push_back(0);
        // The count includes the terminating zero: "ab" gives count 3.
        return {tag, 2, static_cast<uint32_t>(bytes.size()), bytes};
    }
    Entry undefined(uint16_t tag, std::vector<uint8_t> bytes) const
    {
        const auto count = static_cast<uint32_t>(bytes.size());
        return {tag, 7, count, std::move(bytes)};
    }
    Entry pointer(uint16_t tag, int ifd) const { return {tag, 4, 1, {}, Ref::IfdOffset, ifd}; }
    // Count 0 is a placeholder; build() swaps in the target IFD's size and offset, so that IFD's
    // bytes become this entry's value.
    Entry makerNote(uint16_t tag, int ifd) const { return {tag, 7, 0, {}, Ref::IfdBlob, ifd}; }
    Entry blobOffset(uint16_t tag, int blob) const { return {tag, 4, 1, {}, Ref::BlobOffset, blob}; }
    Entry blobLength(uint16_t tag, int blob) const { return {tag, 4, 1, {}, Ref::BlobLength, blob}; }

    // The returned index is what pointer, makerNote and Ifd::next refer to.
    int addIfd(Ifd ifd)
    {
        ifds_.push_back(std::move(ifd));
        return static_cast<int>(ifds_.size()) - 1;
    }
    int addBlob(std::vector<uint8_t> bytes)
    {
        blobs_.push_back(std::move(bytes));
        return static_cast<int>(blobs_.size()) - 1;
    }
    // The reference is invalidated by a later addIfd that grows the vector.
    Ifd& ifd(int index) { return ifds_[static_cast<size_t>(index)]; }

    // TIFF header, the IFDs in index order (each followed by its values), then the blobs.
    std::vector<uint8_t> build() const
    {
        std::vector<uint32_t> ifdAt, blobAt;
        // First pass: offsets of every IFD and blob, starting after the 8-byte header.
        uint32_t at = 8;
        for (const Ifd& ifd : ifds_) {
            ifdAt.push_back(at);
            at += ifdSize(ifd);
        }
        for (const auto& blob : blobs_) {
            blobAt.push_back(at);
            // Blobs take an even number of bytes: a 5-byte blob occupies 6.
            at += static_cast<uint32_t>(blob.size() + (blob.size() & 1));
        }
        std::vector<uint8_t> out = big_ ? std::vector<uint8_t>{'M', 'M'} : std::vector<uint8_t>{'I', 'I'};
        put(out, 42, 2);
        put(out, ifds_.empty() ? 0 : 8, 4);
        for (size_t i = 0; i < ifds_.size(); ++i) {
            const Ifd& ifd = ifds_[i];
            // Start of this IFD's out-of-line values: offset, 2 for the count, 12 per entry, 4 for
            // next. An IFD at 8 with two entries puts them at 38.
            uint32_t values = ifdAt[i] + 2 + 12 * static_cast<uint32_t>(ifd.entries.size()) + 4;
            std::vector<uint8_t> tail;
            put(out, ifd.entries.size(), 2);
            for (const Entry& e : ifd.entries) {
                put(out, e.tag, 2);
                put(out, e.type, 2);
                uint32_t count = e.count;
                std::vector<uint8_t> field;
                switch (e.ref) {
                case Ref::None: field = e.bytes; break;
                case Ref::IfdOffset: field = u32s({ifdAt[static_cast<size_t>(e.target)]}); break;
                case Ref::IfdBlob:
                    count = ifdSize(ifds_[static_cast<size_t>(e.target)]);
                    field = u32s({ifdAt[static_cast<size_t>(e.target)]});
                    break;
                case Ref::BlobOffset: field = u32s({blobAt[static_cast<size_t>(e.target)]}); break;
                case Ref::BlobLength:
                    field = u32s({static_cast<uint32_t>(blobs_[static_cast<size_t>(e.target)].size())});
                    break;
                }
                put(out, count, 4);
                if (e.forceOffset) {
                    put(out, e.forcedOffset, 4);
                } else if (field.size() <= 4) {
                    field.resize(4, 0);
                    out.insert(out.end(), field.begin(), field.end());
                } else {
                    // Longer values go to the tail, which is padded to even; this must match
                    // ifdSize, which counts only Ref::None entries because referencing entries
                    // always produce four bytes.
                    put(out, values + static_cast<uint32_t>(tail.size()), 4);
                    tail.insert(tail.end(), field.begin(), field.end());
                    if (tail.size() & 1)
                        tail.push_back(0);
                }
            }
            const uint32_t next = ifd.forceNext ? ifd.forcedNext
                                  : ifd.next >= 0 ? ifdAt[static_cast<size_t>(ifd.next)] : 0;
            put(out, next, 4);
            out.insert(out.end(), tail.begin(), tail.end());
        }
        for (const auto& blob : blobs_) {
            out.insert(out.end(), blob.begin(), blob.end());
            if (blob.size() & 1)
                out.push_back(0);
        }
        return out;
    }

private:
    // Writes the low size bytes of v, most significant first for big-endian, least significant
    // first otherwise.
    void put(std::vector<uint8_t>& out, uint64_t v, int size) const
    {
        for (int i = 0; i < size; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * (big_ ? size - 1 - i : i))));
    }
    static uint32_t ifdSize(const Ifd& ifd)
    {
        uint32_t size = 2 + 12 * static_cast<uint32_t>(ifd.entries.size()) + 4;
        for (const Entry& e : ifd.entries)
            if (e.ref == Ref::None && !e.forceOffset && e.bytes.size() > 4)
                size += static_cast<uint32_t>(e.bytes.size() + (e.bytes.size() & 1));
        return size;
    }

    bool big_;
    std::vector<Ifd> ifds_;
    std::vector<std::vector<uint8_t>> blobs_;
};

// The structure as a JPEG's first segment: SOI, APP1 "Exif\0\0" + tiff, then EOI.
inline std::vector<uint8_t> jpegWithExif(const std::vector<uint8_t>& tiff)
{
    std::vector<uint8_t> out = {0xFF, 0xD8, 0xFF, 0xE1};
    const size_t length = tiff.size() + 8;
    out.push_back(static_cast<uint8_t>(length >> 8));
    out.push_back(static_cast<uint8_t>(length));
    out.insert(out.end(), {'E', 'x', 'i', 'f', 0, 0});
    out.insert(out.end(), tiff.begin(), tiff.end());
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

} // namespace testing_tiff
