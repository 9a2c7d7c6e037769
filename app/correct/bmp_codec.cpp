/*
 * Reads BMP files, packed DIBs and a compact device-bitmap record into a DecodedDib with bottom-up
 * rows at 1, 4, 8 or 24 bits, and writes BMP files. readBitmapStream reads only as many bytes as
 * the headers call for and then hands them to decodeBmpFile or decodeCompactBitmap. parseLayout
 * checks the information header into a DibLayout. convertBits then copies the colour table and the
 * rows, expanding run-length data and turning 16- and 32-bit mask-packed pixels into 24-bit
 * blue-green-red. Every failure returns false with a message.
 */
#include "bmp_codec.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <limits>
#include <new>
#include <ostream>

namespace {

// These are the information header's compression codes: uncompressed, 8-bit run-length, 4-bit
// run-length and bit-field masks.
constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;
// Decoded images above this many bytes are refused rather than allocated.
constexpr uint64_t kMaxImageBytes = uint64_t{1} << 31;
// The run-length cap is 64 MiB of decoded rows, far below the 2 GiB general cap.
constexpr uint64_t kMaxRunLengthImageBytes = uint64_t{1} << 26;

// All header fields are little-endian.
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) { return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24); }
int32_t i32(const uint8_t* p) { return static_cast<int32_t>(u32(p)); }

void put16(uint8_t* p, uint32_t v) { p[0] = static_cast<uint8_t>(v); p[1] = static_cast<uint8_t>(v >> 8); }
void put32(uint8_t* p, uint32_t v) { put16(p, v); put16(p + 2, v >> 16); }

// Always returns false, so callers can write return fail(...); the message is dropped when error
// is null.
bool fail(std::string* error, const char* message)
{
    if (error)
        *error = message;
    return false;
}

// What the information header says about the layout of the data after it.
struct DibLayout {
    uint32_t headerSize = 0;
    int width = 0;
    int height = 0;  // absolute value
    bool topDown = false;
    int bitCount = 0;
    uint32_t compression = 0;
    uint32_t sizeImage = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    size_t maskBytes = 0;     // bit-field masks stored after a 40-byte header
    size_t entrySize = 4;     // colour-table entry: 3 bytes after a 12-byte header
    size_t tableEntries = 0;  // entries stored
    // The masks are in red, green, blue order.
    uint32_t masks[3] = {0, 0, 0};
    // The stored row length, including padding, as given by dibRowBytes.
    size_t sourceRowBytes = 0;
    size_t imageBytes = 0;  // stored bytes; for run-length data the header's size (0: unknown)

    bool runLength() const { return compression == kRle8 || compression == kRle4; }

    // This is the offset from the header's start to just past the colour table; for a 40-byte
    // 8-bit header with 256 entries it is 40 + 0 + 1024 = 1064.
    size_t tableEnd() const { return headerSize + maskBytes + tableEntries * entrySize; }
};

bool knownHeaderSize(uint32_t size)
{
    // These are the sizes of the known header versions; 12 is the older core header with 16-bit
    // sizes.
    return size == 12 || size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

void setDefaultMasks(DibLayout& layout)
{
    // 16-bit pixels default to 5 bits per channel and 32-bit pixels to 8 bits per channel.
    if (layout.bitCount == 16) {
        layout.masks[0] = 0x7C00; layout.masks[1] = 0x03E0; layout.masks[2] = 0x001F;
    } else {
        layout.masks[0] = 0xFF0000; layout.masks[1] = 0xFF00; layout.masks[2] = 0xFF;
    }
}

// Parses the information header at the start of data (its masks and table may follow).
// Some writers mark a 40-byte header as having bit fields yet store no masks (their bits
// start right after the header): masksStored false reads such data with the usual masks.
bool parseLayout(std::span<const uint8_t> data, DibLayout& layout, std::string* error, bool masksStored = true)
{
    if (data.size() < 4)
        return fail(error, "The bitmap header is truncated.");
    layout.headerSize = u32(data.data());
    if (!knownHeaderSize(layout.headerSize))
        return fail(error, "The bitmap header has an unknown size.");
    if (data.size() < layout.headerSize)
        return fail(error, "The bitmap header is truncated.");
    const uint8_t* h = data.data();
    int64_t height = 0;
    uint32_t colorsUsed = 0;
    // The core header's sizes are unsigned 16-bit values, so such an image is never top-down; it
    // has no compression or colour count and uses 3-byte table entries.
    if (layout.headerSize == 12) {
        layout.width = u16(h + 4);
        height = u16(h + 6);
        layout.bitCount = u16(h + 10);
        layout.entrySize = 3;
    } else {
        layout.width = i32(h + 4);
        height = i32(h + 8);
        layout.bitCount = u16(h + 14);
        layout.compression = u32(h + 16);
        layout.sizeImage = u32(h + 20);
        layout.xPelsPerMeter = i32(h + 24);
        layout.yPelsPerMeter = i32(h + 28);
        colorsUsed = u32(h + 32);
    }
    layout.topDown = height < 0;
    height = height < 0 ? -height : height;
    // Height is held in 64 bits so that negating the smallest int32 cannot overflow; its absolute
    // value, 2147483648, is refused here.
    if (layout.width <= 0 || height <= 0 || height > std::numeric_limits<int32_t>::max())
        return fail(error, "The bitmap has no pixels or a bad size.");
    layout.height = static_cast<int>(height);
    switch (layout.bitCount) {
    case 4: case 8:
        // Each palette depth allows only its own run-length code: 8-bit takes only RLE8 and 4-bit
        // takes only RLE4.
        if (layout.compression != kRgb && layout.compression != (layout.bitCount == 8 ? kRle8 : kRle4))
            return fail(error, "The bitmap's compression is not supported.");
        if (layout.runLength() && layout.topDown)
            return fail(error, "Run-length bitmaps cannot be stored top-down.");
        break;
    case 1: case 24:
        if (layout.compression != kRgb)
            return fail(error, "The bitmap's compression is not supported.");
        break;
    case 16: case 32:
        if (layout.compression != kRgb && layout.compression != kBitFields)
            return fail(error, "The bitmap's compression is not supported.");
        break;
    default:
        return fail(error, "The bitmap has an unsupported number of bits per pixel.");
    }
    if (layout.compression == kBitFields && layout.headerSize == 40 && !masksStored) {
        setDefaultMasks(layout);
    } else if (layout.compression == kBitFields) {
        // After a 40-byte header the masks follow it and count toward tableEnd; in larger headers
        // they lie inside the header at the same offset, so maskBytes stays 0.
        const uint8_t* masks = h + 40;
        if (layout.headerSize == 40) {
            layout.maskBytes = 12;
            if (data.size() < 52)
                return fail(error, "The bitmap's colour masks are truncated.");
        }
        for (int i = 0; i < 3; ++i)
            layout.masks[i] = u32(masks + 4 * i);
    } else if (layout.bitCount > 8) {
        setDefaultMasks(layout);
    }
    if (colorsUsed > 65536)
        return fail(error, "The bitmap's colour table is too large.");
    // A zero count means a full table, for example 16 entries at 4 bits; above 8 bits any stored
    // entries are only skipped over.
    if (layout.bitCount <= 8)
        layout.tableEntries = colorsUsed ? colorsUsed : (size_t{1} << layout.bitCount);
    else
        layout.tableEntries = colorsUsed;
    const int64_t rowBytes = dibRowBytes(layout.width, layout.bitCount);
    // The 2 GiB cap on stored bytes also bounds the 24-bit output, which is never larger than a
    // 32-bit source.
    if (rowBytes <= 0 || static_cast<uint64_t>(rowBytes) * static_cast<uint64_t>(layout.height) > kMaxImageBytes)
        return fail(error, "The bitmap is too large.");
    layout.sourceRowBytes = static_cast<size_t>(rowBytes);
    layout.imageBytes = layout.sourceRowBytes * static_cast<size_t>(layout.height);
    if (layout.runLength()) {
        // A few bytes of runs can describe a large image: cap what such data may ask for.
        if (layout.imageBytes > kMaxRunLengthImageBytes)
            return fail(error, "The bitmap is too large.");
        // From here imageBytes for run-length data is the header's own size, possibly 0, and no
        // longer the expanded size checked above.
        layout.imageBytes = layout.sizeImage;
    }
    return true;
}

int channelFromMask(uint32_t value, uint32_t mask)
{
    // A zero mask leaves that channel at 0.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0)
        ++shift;
    const uint64_t field = mask >> shift;  // contiguous or not, its largest value
    const uint64_t part = (value & mask) >> shift;
    // This scales the field to 0..255; with the mask 0x7C00 the shift is 10 and the field is 31,
    // so a part of 16 gives 16 * 255 / 31 = 131.
    return static_cast<int>(part * 255 / field);
}

// Expands 8- or 4-bit run-length data into bottom-up rows of rowBytes. Runs that go past
// the right edge are cut there; the end-of-bitmap code or the end of the data stops it.
void expandRunLength(std::span<const uint8_t> runs, const DibLayout& layout, size_t rowBytes, uint8_t* out)
{
    const bool nibbles = layout.compression == kRle4;
    int x = 0, y = 0;
    // Pixels outside the image are dropped, but x still advances, so a run that starts past the
    // edge writes nothing.
    auto put = [&](int index) {
        if (x < layout.width && y < layout.height) {
            uint8_t* row = out + static_cast<size_t>(y) * rowBytes;
            if (nibbles)
                row[x / 2] = static_cast<uint8_t>(x % 2 ? (row[x / 2] & 0xF0) | (index & 0x0F) : (row[x / 2] & 0x0F) | (index << 4));
            else
                row[x] = static_cast<uint8_t>(index);
        }
        ++x;
    };
    size_t at = 0;
    // Every code is two bytes, so a lone trailing byte is ignored; stepping past the last row also
    // stops.
    while (at + 1 < runs.size() && y < layout.height) {
        const int count = runs[at], value = runs[at + 1];
        at += 2;
        if (count > 0) {
            for (int i = 0; i < count && x < layout.width; ++i)
                put(nibbles ? (i % 2 ? value & 0x0F : value >> 4) : value);
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            break;
        } else if (value == 2) {  // move right and up
            if (at + 1 >= runs.size())
                break;
            x += runs[at];
            y += runs[at + 1];
            at += 2;
        } else {  // a literal run of value pixels, padded to a whole word
            // A literal of 5 pixels at 4 bits needs 3 bytes, and it is padded to 4 below.
            const size_t bytes = nibbles ? (static_cast<size_t>(value) + 1) / 2 : static_cast<size_t>(value);
            if (at + bytes > runs.size())
                break;
            for (int i = 0; i < value; ++i)
                put(nibbles ? (i % 2 ? runs[at + static_cast<size_t>(i / 2)] & 0x0F : runs[at + static_cast<size_t>(i / 2)] >> 4)
                            : runs[at + static_cast<size_t>(i)]);
            at += (bytes + 1) & ~size_t{1};
        }
    }
}

// Converts the stored bits (starting at bitsAt in data) into the display layout.
bool convertBits(std::span<const uint8_t> data, size_t bitsAt, const DibLayout& layout, DecodedDib& out,
                 std::string* error)
{
    // The size is compared without adding to bitsAt, so a huge offset cannot wrap around.
    if (bitsAt > data.size() || data.size() - bitsAt < layout.imageBytes)
        return fail(error, "The bitmap's pixel data is truncated.");
    // Run-length data of unknown size runs to the end of what there is.
    const size_t runBytes = layout.imageBytes ? layout.imageBytes : data.size() - bitsAt;
    // Palette depths are kept; 16- and 32-bit pixels become 24-bit.
    const int outBits = layout.bitCount <= 8 ? layout.bitCount : 24;
    const size_t outRowBytes = static_cast<size_t>(dibRowBytes(layout.width, outBits));
    DecodedDib decoded;
    try {
        // The rows start zeroed, so pixels that run-length data skips are palette index 0.
        decoded.bits.assign(outRowBytes * static_cast<size_t>(layout.height), 0);
        // The palette always has 2^bits entries; those the file does not store stay zero.
        if (outBits <= 8)
            decoded.colours.assign(size_t{1} << outBits, RgbQuad{});
    } catch (const std::bad_alloc&) {
        return fail(error, "Not enough memory for the bitmap.");
    }
    decoded.width = layout.width;
    decoded.height = layout.height;
    decoded.bitsPerPixel = outBits;
    decoded.xPelsPerMeter = layout.xPelsPerMeter;
    decoded.yPelsPerMeter = layout.yPelsPerMeter;
    // Table entries past 2^bits are ignored, and above 8 bits colours is empty, so nothing is
    // copied.
    const size_t stored = std::min(layout.tableEntries, decoded.colours.size());
    for (size_t i = 0; i < stored; ++i) {
        const uint8_t* entry = data.data() + layout.headerSize + layout.maskBytes + i * layout.entrySize;
        // Entries are blue, green, red; the fourth byte of 4-byte entries is not read.
        decoded.colours[i] = RgbQuad{entry[0], entry[1], entry[2], 0};
    }
    if (layout.runLength()) {
        expandRunLength(data.subspan(bitsAt, runBytes), layout, outRowBytes, decoded.bits.data());
        out = std::move(decoded);
        return true;
    }
    for (int r = 0; r < layout.height; ++r) {
        // Output rows are bottom-up: stored row r is the bottom row unless top-down.
        const int outRow = layout.topDown ? layout.height - 1 - r : r;
        const uint8_t* source = data.data() + bitsAt + static_cast<size_t>(r) * layout.sourceRowBytes;
        uint8_t* target = decoded.bits.data() + static_cast<size_t>(outRow) * outRowBytes;
        if (outBits == layout.bitCount) {
            std::memcpy(target, source, std::min(outRowBytes, layout.sourceRowBytes));
            continue;
        }
        // Only 16- and 32-bit sources reach here, as 2 or 4 bytes per pixel.
        const size_t bytes = static_cast<size_t>(layout.bitCount / 8);
        for (int x = 0; x < layout.width; ++x) {
            const uint8_t* p = source + static_cast<size_t>(x) * bytes;
            const uint32_t value = bytes == 2 ? u16(p) : u32(p);
            // The output is blue, green, red, so the blue mask (masks[2]) fills byte 0.
            target[3 * x + 0] = static_cast<uint8_t>(channelFromMask(value, layout.masks[2]));
            target[3 * x + 1] = static_cast<uint8_t>(channelFromMask(value, layout.masks[1]));
            target[3 * x + 2] = static_cast<uint8_t>(channelFromMask(value, layout.masks[0]));
        }
    }
    out = std::move(decoded);
    return true;
}

// Parsed from the compact record: a zero type word, then width, height and row stride as int32 at
// offsets 4, 8 and 12, then planes and bits per pixel as uint16 at 16 and 18.
struct CompactRecord {
    int width = 0;
    int height = 0;
    size_t rowBytes = 0;
    int bitsPerPixel = 0;
};

bool parseCompactRecord(std::span<const uint8_t> data, CompactRecord& record, std::string* error)
{
    if (data.size() < kCompactRecordSize)
        return fail(error, "The bitmap record is truncated.");
    const uint8_t* p = data.data();
    const int32_t width = i32(p + 4), height = i32(p + 8), rowBytes = i32(p + 12);
    const int planes = u16(p + 16), bits = u16(p + 18);
    if (u32(p) != 0 || planes != 1 || width <= 0 || height <= 0)
        return fail(error, "The stream holds no bitmap.");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return fail(error, "The bitmap has an unsupported number of bits per pixel.");
    // This is the least a row can hold; 10 pixels at 4 bits need (40 + 7) / 8 = 5 bytes.
    const int64_t needed = (int64_t{width} * bits + 7) / 8;
    // Both the source rows and the display rows they become (24-bit for 32-bit input) must fit the
    // 2 GiB cap.
    if (rowBytes < needed || static_cast<uint64_t>(rowBytes) * static_cast<uint64_t>(height) > kMaxImageBytes ||
        static_cast<uint64_t>(dibRowBytes(width, bits == 32 ? 24 : bits)) * static_cast<uint64_t>(height) > kMaxImageBytes)
        return fail(error, "The bitmap record has a bad row size.");
    record = {width, height, static_cast<size_t>(rowBytes), bits};
    return true;
}

// Reads exactly count more bytes onto data, in bounded steps so that a size read from a
// damaged header allocates no more than the stream really holds.
bool readMore(std::istream& in, std::vector<uint8_t>& data, uint64_t count)
{
    // The step is 1 MiB: each step allocates only after the previous one was filled, so a false
    // size fails at the stream's end, not at allocation.
    constexpr uint64_t kStep = uint64_t{1} << 20;
    while (count > 0) {
        const size_t step = static_cast<size_t>(std::min(count, kStep));
        const size_t at = data.size();
        try {
            data.resize(at + step);
        } catch (const std::bad_alloc&) {
            return false;
        }
        in.read(reinterpret_cast<char*>(data.data() + at), static_cast<std::streamsize>(step));
        // A short read fails, and the bytes added for this step are left in data.
        if (static_cast<size_t>(in.gcount()) != step)
            return false;
        count -= step;
    }
    return true;
}

} // namespace

// Writes the 40-byte information header in little-endian order, so out needs room for 40 bytes.
void writeDibHeader(uint8_t* out, const DibHeader& header)
{
    put32(out, header.size);
    put32(out + 4, static_cast<uint32_t>(header.width));
    put32(out + 8, static_cast<uint32_t>(header.height));
    put16(out + 12, header.planes);
    put16(out + 14, header.bitCount);
    put32(out + 16, header.compression);
    put32(out + 20, header.imageSize);
    put32(out + 24, static_cast<uint32_t>(header.xPelsPerMeter));
    put32(out + 28, static_cast<uint32_t>(header.yPelsPerMeter));
    put32(out + 32, header.clrUsed);
    put32(out + 36, header.clrImportant);
}

std::vector<uint8_t> packDib(const DibHeader& header, std::span<const RgbQuad> colours, std::span<const uint8_t> bits)
{
    // The layout is the header, then the colours as 4-byte blue, green, red, reserved entries,
    // then the bits, with nothing in between.
    std::vector<uint8_t> block(DibHeader::kSize + colours.size() * 4 + bits.size());
    writeDibHeader(block.data(), header);
    uint8_t* p = block.data() + DibHeader::kSize;
    for (const RgbQuad& c : colours) {
        *p++ = c.blue; *p++ = c.green; *p++ = c.red; *p++ = c.reserved;
    }
    if (!bits.empty())
        std::memcpy(p, bits.data(), bits.size());
    return block;
}

bool writeBmpFile(std::ostream& out, const DibHeader& header, std::span<const RgbQuad> colours,
                  std::span<const uint8_t> bits)
{
    const std::vector<uint8_t> packed = packDib(header, colours, bits);
    // The pixel data starts after the file header, the information header and the colour table.
    const uint32_t offset = static_cast<uint32_t>(kBmpFileHeaderSize + DibHeader::kSize + colours.size() * 4);
    // The bytes after "BM" start zeroed, which leaves the reserved fields at 0.
    uint8_t fileHeader[kBmpFileHeaderSize] = {'B', 'M'};
    // The file size trusts header.imageSize to match the bits written.
    put32(fileHeader + 2, static_cast<uint32_t>(header.imageSize + offset));
    put32(fileHeader + 10, offset);
    out.write(reinterpret_cast<const char*>(fileHeader), kBmpFileHeaderSize);
    out.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
    return static_cast<bool>(out);
}

bool decodePackedDib(std::span<const uint8_t> data, DecodedDib& out, std::string* error)
{
    DibLayout layout;
    // In a packed DIB the pixels follow the colour table directly.
    if (!parseLayout(data, layout, error))
        return false;
    if (layout.tableEnd() > data.size())
        return fail(error, "The bitmap's colour table is truncated.");
    return convertBits(data, layout.tableEnd(), layout, out, error);
}

// A 40-byte header with bit fields whose bits start right after it stores no masks.
bool masksMissing(std::span<const uint8_t> file)
{
    // This applies when the file's pixel offset points right after a 40-byte header marked as
    // having bit fields.
    return file.size() >= kBmpFileHeaderSize + 40 && u32(file.data() + 10) == kBmpFileHeaderSize + 40 &&
           u32(file.data() + kBmpFileHeaderSize) == 40 && u32(file.data() + kBmpFileHeaderSize + 16) == kBitFields;
}

bool decodeBmpFile(std::span<const uint8_t> data, DecodedDib& out, std::string* error)
{
    if (data.size() < kBmpFileHeaderSize || data[0] != 'B' || data[1] != 'M')
        return fail(error, "The file is not a BMP file.");
    const uint32_t bitsOffset = u32(data.data() + 10);
    const std::span<const uint8_t> dib = data.subspan(kBmpFileHeaderSize);
    DibLayout layout;
    if (!parseLayout(dib, layout, error, !masksMissing(data)))
        return false;
    if (layout.tableEnd() > dib.size())
        return fail(error, "The bitmap's colour table is truncated.");
    // The pixel offset may not point into the headers or the colour table; a larger offset skips a
    // gap.
    if (bitsOffset < kBmpFileHeaderSize + layout.tableEnd())
        return fail(error, "The bitmap's pixel data offset is bad.");
    return convertBits(dib, bitsOffset - kBmpFileHeaderSize, layout, out, error);
}

bool decodeCompactBitmap(std::span<const uint8_t> data, DecodedDib& out, std::string* error)
{
    CompactRecord record;
    if (!parseCompactRecord(data, record, error))
        return false;
    const size_t imageBytes = record.rowBytes * static_cast<size_t>(record.height);
    // parseCompactRecord has checked that data holds the whole record, so this subtraction cannot
    // wrap.
    if (data.size() - kCompactRecordSize < imageBytes)
        return fail(error, "The bitmap's pixel data is truncated.");
    const int outBits = record.bitsPerPixel == 32 ? 24 : record.bitsPerPixel;
    const size_t outRowBytes = static_cast<size_t>(dibRowBytes(record.width, outBits));
    DecodedDib decoded;
    try {
        decoded.bits.assign(outRowBytes * static_cast<size_t>(record.height), 0);
    } catch (const std::bad_alloc&) {
        return fail(error, "Not enough memory for the bitmap.");
    }
    decoded.width = record.width;
    decoded.height = record.height;
    decoded.bitsPerPixel = outBits;
    for (int y = 0; y < record.height; ++y) {
        // Device rows run top first; display rows bottom first.
        const uint8_t* source = data.data() + kCompactRecordSize + static_cast<size_t>(y) * record.rowBytes;
        uint8_t* target = decoded.bits.data() + static_cast<size_t>(record.height - 1 - y) * outRowBytes;
        if (record.bitsPerPixel != 32) {
            // Only the pixel bytes are copied; the output row padding stays zero.
            std::memcpy(target, source, (static_cast<size_t>(record.width) * static_cast<size_t>(outBits) + 7) / 8);
            continue;
        }
        // 32-bit pixels keep their first three bytes and drop the fourth.
        for (int x = 0; x < record.width; ++x)
            std::memcpy(target + 3 * static_cast<size_t>(x), source + 4 * static_cast<size_t>(x), 3);
    }
    out = std::move(decoded);
    return true;
}

bool readBitmapStream(std::istream& in, DecodedDib& out, std::string* error)
{
    std::vector<uint8_t> data;
    // The first two bytes choose between a BMP file and the compact record.
    if (!readMore(in, data, 2))
        return fail(error, "The stream holds no bitmap.");
    if (data[0] == 'B' && data[1] == 'M') {
        // This reads the rest of the file header and the 4-byte size of the information header.
        if (!readMore(in, data, kBmpFileHeaderSize + 4 - 2))
            return fail(error, "The bitmap header is truncated.");
        const uint32_t headerSize = u32(data.data() + kBmpFileHeaderSize);
        if (!knownHeaderSize(headerSize))
            return fail(error, "The bitmap header has an unknown size.");
        // Header plus, after a 40-byte header with bit fields, 12 bytes of masks.
        if (!readMore(in, data, headerSize - 4))
            return fail(error, "The bitmap header is truncated.");
        // Decided from the bytes read so far, the same way decodeBmpFile decides from the whole
        // file.
        const bool masksStored = !masksMissing(data);
        if (masksStored && headerSize == 40 && u32(data.data() + kBmpFileHeaderSize + 16) == kBitFields &&
            !readMore(in, data, 12))
            return fail(error, "The bitmap's colour masks are truncated.");
        DibLayout layout;
        if (!parseLayout(std::span<const uint8_t>(data).subspan(kBmpFileHeaderSize), layout, error, masksStored))
            return false;
        // Using at least the table's end makes the read cover the colour table even when the
        // stored offset is too small; decodeBmpFile then refuses that offset.
        const uint64_t bitsOffset = std::max<uint64_t>(u32(data.data() + 10), kBmpFileHeaderSize + layout.tableEnd());
        uint64_t imageBytes = layout.imageBytes;
        // Run-length data of unknown size takes the file size from the file header, minus the
        // pixel offset.
        if (layout.runLength() && imageBytes == 0) {
            const uint32_t fileSize = u32(data.data() + 2);
            if (fileSize <= bitsOffset)
                return fail(error, "The bitmap's run-length data has no size.");
            imageBytes = fileSize - bitsOffset;
        }
        const uint64_t total = bitsOffset + imageBytes;
        // The header bytes already read count toward total.
        if (!readMore(in, data, total - data.size()))
            return fail(error, "The bitmap's pixel data is truncated.");
        return decodeBmpFile(data, out, error);
    }
    // Any stream that does not start with "BM" is read as a compact record.
    if (!readMore(in, data, kCompactRecordSize - 2))
        return fail(error, "The stream holds no bitmap.");
    CompactRecord record;
    if (!parseCompactRecord(data, record, error))
        return false;
    // The pixel bytes are the stored stride times the height, with nothing read past them.
    if (!readMore(in, data, record.rowBytes * static_cast<uint64_t>(record.height)))
        return fail(error, "The bitmap's pixel data is truncated.");
    return decodeCompactBitmap(data, out, error);
}
