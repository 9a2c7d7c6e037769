/*
 * Locates the TIFF header inside a JPEG APP1 segment, a QNF container or a plain TIFF file, then
 * reads every reachable IFD into one flat entry list. read walks the main chain first, then
 * follows the Exif, interoperability and GPS pointers and a recognised maker note. IfdParser
 * refuses any offset it has already read and limits both the entry count and the copied value
 * bytes. Every offset counts from headerPosition_, which the thumbnail methods reuse together with
 * the stream in in_. read must therefore succeed before those methods are called, and the stream
 * must stay alive.
 */
#include "exif_reader.h"
#include "jpeg_codec.h"
#include "stream_reader.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <string_view>

namespace {

constexpr uint16_t kSoi = 0xFFD8;
constexpr uint16_t kApp1 = 0xFFE1;
constexpr size_t kEntrySize = 12;
// A real chain has two or three IFDs; a longer one is taken as damage.
constexpr int kMaxChainLength = 64;
// This is a limit on the entries kept across all IFDs of one file, not per IFD.
constexpr size_t kMaxEntries = 200000;
// Values may overlap in a damaged file; what is copied stays a small multiple of the file.
constexpr uint64_t kValueBudgetFactor = 4;
// This is the budget floor, so a file under 1 MiB still gets 4 MiB for its values.
constexpr uint64_t kMinValueBudget = 1u << 20;
// DateTimeOriginal is always read as 20 ASCII bytes, whatever count the file stores for it.
constexpr uint16_t kDateTimeOriginalCount = 20;

bool isMakerNoteSignature(const uint8_t* bytes)
{
    return std::memcmp(bytes, "QVX0", 4) == 0 || std::memcmp(bytes, "qvx0", 4) == 0;
}

// Reads IFDs at offsets from the TIFF header into entry lists, once each.
class IfdParser {
public:
    // The budget is four times the larger of the stream size and 1 MiB.
    IfdParser(StreamReader& reader, uint64_t base, std::vector<ExifEntry>& entries)
        : reader_(reader), base_(base), entries_(entries),
          valueBudget_(std::max(reader.size(), kMinValueBudget) * kValueBudgetFactor)
    {
    }

    // Reads the IFD at offset as directory; the offset of the next IFD goes to next.
    // False when the IFD was read before or does not fit the file.
    bool readIfd(uint32_t offset, ExifDirectory directory, uint32_t* next = nullptr)
    {
        // The offset is recorded before reading, which stops IFDs that point at each other from
        // looping. An IFD reached by two pointers is read only under the first directory kind.
        if (!visited_.insert(offset).second)
            return false;
        uint16_t count = 0;
        // The whole entry table, plus the 4-byte next offset when one is wanted, must fit in the
        // rest of the stream before any entry is read.
        if (!reader_.seek(base_ + offset) || !reader_.readU16(count) ||
            reader_.remaining() < uint64_t{count} * kEntrySize + (next ? 4 : 0))
            return false;
        std::vector<ExifEntry> read;
        // Entries that cannot be read, or that have an unknown type, are dropped one at a time
        // without ending the IFD. The total across the file stops at kMaxEntries.
        for (uint16_t i = 0; i < count && entries_.size() + read.size() < kMaxEntries; ++i) {
            const uint64_t position = base_ + offset + 2 + uint64_t{i} * kEntrySize;
            ExifEntry entry;
            if (readEntry(position, directory, entry))
                read.push_back(std::move(entry));
        }
        // A next offset that cannot be read counts as 0, which ends the chain.
        if (next && !(reader_.seek(base_ + offset + 2 + uint64_t{count} * kEntrySize) && reader_.readU32(*next)))
            *next = 0;
        // The stable sort orders entries by tag and keeps duplicates in file order, so find
        // returns the first of them.
        std::stable_sort(read.begin(), read.end(), [](const ExifEntry& a, const ExifEntry& b) { return a.tag < b.tag; });
        std::move(read.begin(), read.end(), std::back_inserter(entries_));
        return true;
    }

    // True when the maker note at offset is laid out as an IFD whose first entry is tag 0
    // holding "QVX0" or "qvx0".
    bool isOwnMakerNote(uint32_t offset)
    {
        uint16_t count = 0;
        uint16_t firstTag = 0;
        uint8_t signature[4];
        // The skip of 6 passes the first entry's type and count, so the 4 bytes compared are that
        // entry's inline value field.
        return reader_.seek(base_ + offset) && reader_.readU16(count) && count > 0 && reader_.readU16(firstTag) &&
               firstTag == 0 && reader_.skip(6) && reader_.read(signature, 4) && isMakerNoteSignature(signature);
    }

private:
    bool readEntry(uint64_t position, ExifDirectory directory, ExifEntry& entry)
    {
        if (!reader_.seek(position) || !reader_.readU16(entry.tag) || !reader_.readU16(entry.type) ||
            !reader_.readU32(entry.count) || !reader_.readU32(entry.offsetField))
            return false;
        if (entry.tag == TagDateTimeOriginal)
            entry.count = kDateTimeOriginalCount;
        entry.directory = directory;
        entry.position = position;
        entry.bigEndian = reader_.bigEndian();
        // The size is computed in 64 bits, so a count near 2^32 times 8 cannot wrap.
        const uint64_t size = uint64_t{entry.count} * ExifEntry::typeSize(entry.type);
        // Unknown types have size 0 and are rejected. The entry's fields were already filled, but
        // the caller drops the entry.
        if (ExifEntry::typeSize(entry.type) == 0)
            return false;
        if (size <= 4) {
            // The value is the field itself, in the file's byte order.
            return reader_.seek(position + 8) && reader_.readBytes(static_cast<size_t>(size), entry.value);
        }
        // Larger values live at offsetField from the header and use up the budget. Once the budget
        // is spent, further large values are dropped.
        if (size > valueBudget_ || !reader_.seek(base_ + entry.offsetField) ||
            !reader_.readBytes(static_cast<size_t>(size), entry.value))
            return false;
        valueBudget_ -= size;
        return true;
    }

    StreamReader& reader_;
    uint64_t base_;
    std::vector<ExifEntry>& entries_;
    uint64_t valueBudget_;
    std::set<uint32_t> visited_;
};

// The IFD offset held by a pointer entry of the given directory, or false.
bool pointerIn(const ExifReader& reader, uint16_t tag, ExifDirectory directory, uint32_t& offset)
{
    const ExifEntry* entry = reader.find(tag, directory);
    // LONG, SHORT and the IFD type are all accepted as pointer types, and only the first element
    // is used.
    if (!entry || entry->elementCount() == 0 ||
        (entry->type != ExifLong && entry->type != ExifShort && entry->type != ExifIfdOffset))
        return false;
    offset = static_cast<uint32_t>(entry->integer(0));
    return true;
}

bool hasExtension(const std::string& path, std::initializer_list<std::string_view> extensions)
{
    const size_t dot = path.find_last_of('.');
    // The last dot counts only when no '/' follows it, so "dir.jpg/file" has no extension. The
    // match ignores case, so "x.Jpg" matches JPG.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
        return false;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

} // namespace

bool exifFileKindForPath(const std::string& path, ExifFileKind& kind)
{
    if (hasExtension(path, {"JPEG", "JPG", "JPE", "JFIF"}))
        kind = ExifFileKind::Jpeg;
    else if (hasExtension(path, {"TIFF", "TIF"}))
        kind = ExifFileKind::Tiff;
    else if (hasExtension(path, {"QNF"}))
        kind = ExifFileKind::Raw;
    else
        return false;
    return true;
}

ExifReader::ExifReader() = default;
ExifReader::~ExifReader() = default;

int ExifReader::readFile(const std::string& path)
{
    ExifFileKind kind{};
    if (!exifFileKindForPath(path, kind))
        return -1;
    // The stream is owned here because read keeps only a pointer, and the thumbnail methods read
    // from it later.
    auto file = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!*file)
        return -1;
    ownedStream_ = std::move(file);
    return read(*ownedStream_, kind);
}

bool ExifReader::locateTiffHeader(ExifFileKind kind)
{
    StreamReader reader(*in_);
    // JPEG markers and container lengths are read big-endian. The TIFF byte order is decided later
    // from the header itself.
    reader.setBigEndian(true);
    if (!reader.seek(0))
        return false;
    switch (kind) {
    case ExifFileKind::Jpeg: {
        uint16_t soi = 0, app1 = 0, length = 0;
        char exif[6];
        // Only an APP1 segment directly after SOI is accepted. Six identifier bytes are consumed,
        // but only the first 4 are compared, which leaves the reader on the TIFF header.
        if (!reader.readU16(soi) || soi != kSoi || !reader.readU16(app1) || app1 != kApp1 ||
            !reader.readU16(length) || !reader.read(exif, 6) || std::memcmp(exif, "Exif", 4) != 0)
            return false;
        break;
    }
    case ExifFileKind::Raw: {
        uint8_t tag[4];
        uint32_t length = 0;
        // The container must start with the "\0QNM" tag and a length. Tag and length records are
        // then skipped until "\0TTW", and the reader stops at that record's body.
        if (!reader.read(tag, 4) || std::memcmp(tag, "\0QNM", 4) != 0 || !reader.readU32(length))
            return false;
        for (;;) {
            if (!reader.read(tag, 4) || !reader.readU32(length))
                return false;
            if (std::memcmp(tag, "\0TTW", 4) == 0)
                break;
            if (!reader.skip(length))
                return false;
        }
        break;
    }
    // A TIFF file starts with its header, so the header position stays at 0.
    case ExifFileKind::Tiff:
        break;
    }
    // Every IFD offset and value offset in the file is counted from this position.
    headerPosition_ = reader.position();
    return true;
}

int ExifReader::read(std::istream& in, ExifFileKind kind)
{
    in_ = &in;
    // Both the entries and the profile are cleared first, so a failed read leaves nothing from an
    // earlier stream.
    entries_.clear();
    profile_ = {};
    // The profile scan runs before the header search, so its result stays even when read returns
    // -1.
    if (kind == ExifFileKind::Jpeg)
        scanJpegProfile(in, profile_);
    if (!locateTiffHeader(kind))
        return -1;

    StreamReader reader(in);
    char order[2];
    uint16_t magic = 0;
    uint32_t firstIfd = 0;
    if (!reader.seek(headerPosition_) || !reader.read(order, 2))
        return -1;
    // "II" selects little-endian; any other pair is taken as big-endian.
    bigEndian_ = !(order[0] == 'I' && order[1] == 'I');
    reader.setBigEndian(bigEndian_);
    if (!reader.readU16(magic) || !reader.readU32(firstIfd))
        return -1;

    IfdParser parser(reader, headerPosition_, entries_);
    uint32_t offset = firstIfd;
    // The chain index becomes the directory index: IFD 0 is kFirstIfd and IFD 1 is kSecondIfd, the
    // thumbnail directory. Only a failure of IFD 0 fails the read, and a later failure just ends
    // the chain.
    for (int index = 0; index < kMaxChainLength; ++index) {
        uint32_t next = 0;
        if (!parser.readIfd(offset, {index, ExifMainChain}, &next)) {
            if (index == 0)
                return -1;
            break;
        }
        if (next == 0)
            break;
        offset = next;
    }

    uint32_t pointer = 0;
    // The Interop pointer is looked up in the Exif IFD, so this order matters: the Exif IFD must
    // be read before the Interop pointer can be found.
    if (pointerIn(*this, TagExifPointer, kFirstIfd, pointer))
        parser.readIfd(pointer, kExifIfd);
    if (pointerIn(*this, TagInteropPointer, kExifIfd, pointer))
        parser.readIfd(pointer, kInteropIfd);
    if (pointerIn(*this, TagGpsPointer, kFirstIfd, pointer))
        parser.readIfd(pointer, kGpsIfd);
    const ExifEntry* makerNote = find(TagMakerNote, kExifIfd);
    // A maker note of 4 bytes or fewer sits inline, so its offsetField would not be an offset.
    if (makerNote && makerNote->value.size() > 4) {
        const uint32_t noteOffset = makerNote->offsetField;
        if (parser.isOwnMakerNote(noteOffset))
            parser.readIfd(noteOffset, kMakerNoteIfd);
    }

    // For a JPEG, profile_ already holds the APP2 scan. For other kinds, tag 34675 of IFD 0
    // supplies the profile, and firstApp2 stays empty.
    if (kind != ExifFileKind::Jpeg) {
        if (const ExifEntry* icc = find(TagInterColorProfile, kFirstIfd))
            profile_.profile = icc->value;
    }
    return 0;
}

const ExifEntry* ExifReader::find(uint16_t tag, ExifDirectory directory) const
{
    // This is a linear search in read order: the main chain, then the Exif, Interop and GPS IFDs,
    // then the maker note. With the any-directory key, the earliest match in that order wins.
    for (const ExifEntry& entry : entries_)
        if (entry.tag == tag && entry.directory.matches(directory))
            return &entry;
    return nullptr;
}

bool ExifReader::readBytesAt(uint32_t offset, uint64_t count, std::vector<uint8_t>& bytes) const
{
    if (!in_)
        return false;
    StreamReader reader(*in_);
    // Checking count against what remains stops a length taken from the file from asking for more
    // bytes than the stream holds.
    return reader.seek(headerPosition_ + offset) && count <= reader.remaining() &&
           reader.readBytes(static_cast<size_t>(count), bytes);
}

bool ExifReader::jpegBitmapAt(uint32_t offset, uint64_t length, DisplayBitmap& bitmap) const
{
    std::vector<uint8_t> stream;
    if (length == 0 || !readBytesAt(offset, length, stream))
        return false;
    return decodeJpegToBitmap(stream, bitmap);
}

bool ExifReader::uncompressedThumbnail(DisplayBitmap& bitmap) const
{
    const ExifEntry* strips = find(TagStripOffsets, kSecondIfd);
    const ExifEntry* photometric = find(TagPhotometric, kSecondIfd);
    const ExifEntry* byteCounts = find(TagStripByteCounts, kSecondIfd);
    const ExifEntry* width = find(TagImageWidth, kSecondIfd);
    const ExifEntry* height = find(TagImageLength, kSecondIfd);
    // The check requires a single strip, photometric 2 (RGB), a SHORT or LONG byte count, and both
    // width and height.
    if (!strips || strips->elementCount() != 1 || !photometric || photometric->integer(0) != 2 || !byteCounts ||
        (byteCounts->type != ExifShort && byteCounts->type != ExifLong) || !width || !height)
        return false;
    const int64_t columns = width->integer(0);
    const int64_t rows = height->integer(0);
    // Example: a 160 x 120 thumbnail needs 57600 bytes. Capping each side at 65535 keeps the
    // product small enough for 64 bits.
    const auto needed = static_cast<uint64_t>(columns) * static_cast<uint64_t>(rows) * 3;
    if (columns <= 0 || rows <= 0 || columns > 65535 || rows > 65535 ||
        static_cast<uint64_t>(byteCounts->integer(0)) < needed)
        return false;
    std::vector<uint8_t> rgb;
    if (!readBytesAt(static_cast<uint32_t>(strips->integer(0)), needed, rgb))
        return false;
    DisplayBitmap made;
    if (!made.create(static_cast<int>(columns), static_cast<int>(rows), 24, 0))
        return false;
    const auto rowLength = static_cast<size_t>(columns) * 3;
    for (int y = 0; y < rows; ++y) {
        const uint8_t* source = rgb.data() + static_cast<size_t>(y) * rowLength;
        uint8_t* target = made.row(y);
        // Each pixel's R, G, B from the file is stored as B, G, R in the bitmap row.
        for (size_t x = 0; x < rowLength; x += 3) {
            target[x] = source[x + 2];
            target[x + 1] = source[x + 1];
            target[x + 2] = source[x];
        }
    }
    // bitmap is replaced only after the whole image has been built.
    bitmap = std::move(made);
    return true;
}

bool ExifReader::thumbnailBitmap(DisplayBitmap& bitmap) const
{
    const ExifEntry* compression = find(TagCompression, kSecondIfd);
    if (!compression)
        return false;
    // Compression 6 means a JPEG stream at JpegOffset with length JpegLength; 1 means uncompressed
    // RGB strips.
    switch (compression->integer(0)) {
    case 6: {
        const ExifEntry* offset = find(TagJpegOffset, kSecondIfd);
        const ExifEntry* length = find(TagJpegLength, kSecondIfd);
        return offset && length &&
               jpegBitmapAt(static_cast<uint32_t>(offset->integer(0)), static_cast<uint64_t>(length->integer(0)),
                            bitmap);
    }
    case 1:
        return uncompressedThumbnail(bitmap);
    default:
        return false;
    }
}

bool ExifReader::makerNoteThumbnailBitmap(DisplayBitmap& bitmap) const
{
    const ExifEntry* signature = find(0, kMakerNoteIfd);
    // Only the uppercase "QVX0" is accepted here, although the parser also reads a "qvx0" maker
    // note.
    if (!signature || signature->value.size() < 4 || std::memcmp(signature->value.data(), "QVX0", 4) != 0)
        return false;
    const ExifEntry* stream = find(0x0081, kMakerNoteIfd);
    if (!stream)
        stream = find(0x0080, kMakerNoteIfd);
    if (!stream || stream->value.empty())
        return false;
    std::vector<uint8_t> bytes = stream->value;
    // The first byte is overwritten with 0xFF on a copy, so the stored entry keeps its original
    // bytes.
    bytes[0] = 0xFF;
    return decodeJpegToBitmap(bytes, bitmap);
}
