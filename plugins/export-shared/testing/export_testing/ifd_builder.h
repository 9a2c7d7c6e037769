/*
 * Assembles test directories in the byte layout described below and reads little-endian integers
 * back out of them. Entries are kept in call order and laid out only by build, which decides for
 * each value whether it fits inside its entry.
 */
#pragma once
// Builds little-endian TIFF directories as the host's Exif writer hands them over: the
// entry count, 12-byte entries, a zero next-directory offset, then the values that do not
// fit in an entry, each at an even position, with offsets counted from `base`.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace export_testing {

class IfdBuilder {
public:
    IfdBuilder& add(uint16_t tag, uint16_t type, uint32_t count, std::vector<uint8_t> value)
    {
        entries_.push_back({tag, type, count, std::move(value)});
        return *this;
    }

    IfdBuilder& addAscii(uint16_t tag, const std::string& text)
    {
        std::vector<uint8_t> value(text.begin(), text.end());
        value.push_back(0);
        const auto count = static_cast<uint32_t>(value.size());
        // The count includes the terminating zero: "Cam" gives count 4 and fits inline, while
        // "Camera" gives 7 and goes out of line.
        return add(tag, 2, count, std::move(value));
    }

    IfdBuilder& addRational(uint16_t tag, uint32_t numerator, uint32_t denominator)
    {
        std::vector<uint8_t> value;
        put32(value, numerator);
        put32(value, denominator);
        // A rational's 8 bytes never fit inline.
        return add(tag, 5, 1, std::move(value));
    }

    // Where the first out-of-line value lands, relative to the directory's start.
    size_t valuesStart() const { return 2 + 12 * entries_.size() + 4; }

    // Worked layout for two entries, an ASCII "Camera" then a rational, with base 8: values start
    // at 2 + 24 + 4 = 30, the string's offset is 38 and it is padded to 8 bytes, the rational's
    // offset is 8 + 30 + 8 = 46, and the result is 46 bytes long.
    std::vector<uint8_t> build(uint32_t base) const
    {
        std::vector<uint8_t> out;
        put16(out, static_cast<uint16_t>(entries_.size()));
        std::vector<uint8_t> values;
        const size_t valuesAt = valuesStart();
        for (const Entry& e : entries_) {
            put16(out, e.tag);
            put16(out, e.type);
            put32(out, e.count);
            // A value of four bytes or fewer is stored left-aligned in the offset field and
            // zero-filled. The count is written as given and never checked against the value's
            // length.
            if (e.value.size() <= 4) {
                std::vector<uint8_t> inline4 = e.value;
                inline4.resize(4, 0);
                out.insert(out.end(), inline4.begin(), inline4.end());
            } else {
                put32(out, static_cast<uint32_t>(base + valuesAt + values.size()));
                values.insert(values.end(), e.value.begin(), e.value.end());
                if (values.size() % 2 != 0)
                    values.push_back(0);
            }
        }
        put32(out, 0);
        out.insert(out.end(), values.begin(), values.end());
        return out;
    }

    static void put16(std::vector<uint8_t>& out, uint16_t v)
    {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }
    static void put32(std::vector<uint8_t>& out, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }

private:
    struct Entry {
        uint16_t tag;
        uint16_t type;
        uint32_t count;
        std::vector<uint8_t> value;
    };
    std::vector<Entry> entries_;
};

inline uint16_t read16le(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

inline uint32_t read32le(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

} // namespace export_testing
