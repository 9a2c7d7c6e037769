// The TTW block: a little-endian TIFF header, IFD0 with Make and Model and a pointer to an
// Exif IFD with the exposure data.
#include "qnf_synth/qnf_writer.h"

#include <algorithm>

namespace qnfsynth {

namespace {

// TIFF field type codes as written into each entry.
enum Type : uint16_t { ascii = 2, shortType = 3, longType = 4, rational = 5, srational = 10 };

// `count` is in units of the type, such as characters including the NUL or one rational, while
// `value` holds the raw bytes.
struct Entry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    std::vector<uint8_t> value; // little-endian bytes
};

void le16(std::vector<uint8_t>& out, uint16_t v)
{
    out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)});
}

void le32(std::vector<uint8_t>& out, uint32_t v)
{
    out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}

// The NUL is counted, so a nine-character string has count 10 and is stored after the IFD.
Entry text(uint16_t tag, const std::string& s)
{
    std::vector<uint8_t> bytes(s.begin(), s.end());
    bytes.push_back(0);
    return {tag, ascii, uint32_t(bytes.size()), bytes};
}

Entry shortValue(uint16_t tag, uint16_t v)
{
    std::vector<uint8_t> bytes;
    le16(bytes, v);
    return {tag, shortType, 1, bytes};
}

Entry longValue(uint16_t tag, uint32_t v)
{
    std::vector<uint8_t> bytes;
    le32(bytes, v);
    return {tag, longType, 1, bytes};
}

// Always eight bytes, so always stored after the IFD. For srational, a negative bias is written as
// its two's-complement bits.
Entry fraction(uint16_t tag, uint16_t type, uint32_t numerator, uint32_t denominator)
{
    std::vector<uint8_t> bytes;
    le32(bytes, numerator);
    le32(bytes, denominator);
    return {tag, type, 1, bytes};
}

// Appends an IFD at the end of `out` (offsets are from the TIFF header); values longer than
// four bytes follow the IFD.
void appendIfd(std::vector<uint8_t>& out, std::vector<Entry> entries)
{
    // TIFF wants entries in ascending tag order. `entries` is a copy, so the caller's vector keeps
    // its own order.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
    const size_t start = out.size();
    // The IFD takes a 2-byte count, 12 bytes per entry and a 4-byte next pointer. For example,
    // three entries starting at 8 put the out-of-line data at 8 + 2 + 36 + 4 = 50.
    uint32_t dataOffset = uint32_t(start + 2 + 12 * entries.size() + 4);
    std::vector<uint8_t> data;
    le16(out, uint16_t(entries.size()));
    for (const Entry& e : entries) {
        le16(out, e.tag);
        le16(out, e.type);
        le32(out, e.count);
        // Values of up to four bytes sit in the value field itself, left-justified and
        // zero-padded.
        if (e.value.size() <= 4) {
            std::vector<uint8_t> inline4 = e.value;
            inline4.resize(4, 0);
            out.insert(out.end(), inline4.begin(), inline4.end());
        } else {
            le32(out, dataOffset + uint32_t(data.size()));
            data.insert(data.end(), e.value.begin(), e.value.end());
            // Padding to an even length keeps each following value on a word boundary.
            if (data.size() % 2)
                data.push_back(0);
        }
    }
    le32(out, 0); // no next IFD
    out.insert(out.end(), data.begin(), data.end());
}

// Builds into scratch so the size includes out-of-line values and their padding.
size_t ifdSize(const std::vector<Entry>& entries)
{
    std::vector<uint8_t> scratch;
    appendIfd(scratch, entries);
    return scratch.size();
}

} // namespace

std::vector<uint8_t> buildExifTiff(const ExifFacts& facts)
{
    std::vector<Entry> exif = {
        fraction(0x829A, rational, facts.exposureNumerator, facts.exposureDenominator),
        fraction(0x829D, rational, facts.fNumberTenths, 10),
        shortValue(0x8827, facts.isoSpeed),
        text(0x9003, facts.dateTimeOriginal),
        fraction(0x9204, srational, uint32_t(facts.exposureBiasThirds), 3),
        fraction(0x920A, rational, facts.focalLengthTenths, 10),
        shortValue(0x9207, facts.meteringMode),
        shortValue(0x9209, facts.flash),
    };
    std::vector<Entry> ifd0 = {text(0x010F, facts.make), text(0x0110, facts.model), longValue(0x8769, 0)};
    // The Exif IFD follows the 8-byte header and IFD0 with its data. With an 8-byte make and a
    // 10-byte model, IFD0 is 42 + 18 = 60 bytes and the offset is 68. The placeholder is already a
    // LONG, so swapping in the real offset leaves the size unchanged.
    const uint32_t exifOffset = uint32_t(8 + ifdSize(ifd0));
    // back() is the 0x8769 entry because ifd0 itself is never sorted.
    ifd0.back() = longValue(0x8769, exifOffset);

    // "II" marks little-endian, 42 is the TIFF magic, and IFD0 starts at offset 8.
    std::vector<uint8_t> tiff = {'I', 'I', 42, 0};
    le32(tiff, 8);
    appendIfd(tiff, ifd0);
    appendIfd(tiff, exif);
    return tiff;
}

} // namespace qnfsynth
