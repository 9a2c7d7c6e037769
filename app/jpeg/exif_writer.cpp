/*
 * Rebuilds an Exif block from entries that ExifReader read, for a new JPEG or TIFF. Each directory
 * is copied into an OutDirectory of little-endian values, edited for the destination, and then
 * emitted. For JPEG, every directory size is computed first, so pointer entries hold their final
 * offsets before anything is written. The output is "Exif\0\0", an "II" header, IFD0, Exif,
 * Interop, the optional GPS IFD, and an optional second IFD followed by the thumbnail. For TIFF,
 * only the Exif IFD is emitted.
 */
#include "exif_writer.h"
#include "icc_segments.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string_view>

namespace {

// These IFD0 tags describe the source image data; editForJpeg removes them.
constexpr uint16_t kIfd0PixelTags[] = {256, 257, 258, 259, 262, 273, 277, 278, 279, 284, 530, 34377, 34675};
// Offsets this writer cannot carry over: sub-IFDs and a thumbnail pointer left in IFD0.
constexpr uint16_t kIfd0UncarriedTags[] = {330, 513, 514};
// These are the Exif tags that editForTiff removes.
constexpr uint16_t kTiffDroppedExifTags[] = {37121, 37122, 40962, 40963, 40965};
constexpr size_t kCreatedTextLength = 20;

struct OutDirectory;

struct OutEntry {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;
    std::vector<uint8_t> value;  // little-endian
    const OutDirectory* nested = nullptr;  // a maker note written as its own directory
};

struct OutDirectory {
    std::vector<OutEntry> entries;  // ascending tags

    OutEntry* find(uint16_t tag)
    {
        for (OutEntry& entry : entries)
            if (entry.tag == tag)
                return &entry;
        return nullptr;
    }
    void remove(std::initializer_list<uint16_t> tags) { remove(std::span<const uint16_t>(tags.begin(), tags.size())); }
    void remove(std::span<const uint16_t> tags)
    {
        std::erase_if(entries, [&](const OutEntry& e) { return std::find(tags.begin(), tags.end(), e.tag) != tags.end(); });
    }
    // Replaces the entry with the tag, or adds it in tag order.
    void set(OutEntry entry)
    {
        if (OutEntry* existing = find(entry.tag)) {
            *existing = std::move(entry);
            return;
        }
        // upper_bound keeps the list ascending, which matters because emit writes entries in list
        // order.
        const auto at = std::upper_bound(entries.begin(), entries.end(), entry.tag,
                                         [](uint16_t tag, const OutEntry& e) { return tag < e.tag; });
        entries.insert(at, std::move(entry));
    }
    void ensure(OutEntry entry)
    {
        // An existing value from the source wins; only a missing tag is added.
        if (!find(entry.tag))
            set(std::move(entry));
    }
};

std::vector<uint8_t> le16(uint16_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }
std::vector<uint8_t> le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

void append(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

OutEntry shortEntry(uint16_t tag, uint16_t value) { return {tag, ExifShort, 1, le16(value), nullptr}; }
OutEntry longEntry(uint16_t tag, uint32_t value) { return {tag, ExifLong, 1, le32(value), nullptr}; }
OutEntry rationalEntry(uint16_t tag, uint32_t numerator, uint32_t denominator)
{
    std::vector<uint8_t> value = le32(numerator);
    append(value, le32(denominator));
    return {tag, ExifRational, 1, value, nullptr};
}
OutEntry undefinedEntry(uint16_t tag, std::vector<uint8_t> bytes)
{
    const auto count = static_cast<uint32_t>(bytes.size());
    return {tag, ExifUndefined, count, std::move(bytes), nullptr};
}
OutEntry textEntry(uint16_t tag, std::string_view text)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    const auto count = static_cast<uint32_t>(bytes.size());
    return {tag, ExifAscii, count, std::move(bytes), nullptr};
}
// A text entry made blank: spaces and the terminator, 20 characters in all.
OutEntry blankText(uint16_t tag)
{
    return textEntry(tag, std::string(kCreatedTextLength - 1, ' '));
}
std::vector<uint8_t> versionBytes(const char* version)
{
    return std::vector<uint8_t>(version, version + 4);
}

OutDirectory directoryOf(const std::vector<ExifEntry>& entries, ExifDirectory directory)
{
    OutDirectory out;
    // Only entries of exactly this directory are taken, with no any-directory match. Values are
    // converted to little-endian because the block is written as "II".
    for (const ExifEntry& entry : entries)
        if (entry.directory == directory)
            out.entries.push_back({entry.tag, entry.type, entry.count, entry.littleEndianValue(), nullptr});
    // Lookups find the first of two entries with one tag; so does the writer.
    std::stable_sort(out.entries.begin(), out.entries.end(),
                     [](const OutEntry& a, const OutEntry& b) { return a.tag < b.tag; });
    out.entries.erase(std::unique(out.entries.begin(), out.entries.end(),
                                  [](const OutEntry& a, const OutEntry& b) { return a.tag == b.tag; }),
                      out.entries.end());
    return out;
}

// A version that was created (or stored) as "0000" gets the version this writer follows.
void settleVersion(OutDirectory& directory, uint16_t tag, const char* version)
{
    OutEntry* entry = directory.find(tag);
    if (entry && entry->value.size() >= 4 && std::memcmp(entry->value.data(), "0000", 4) == 0)
        std::memcpy(entry->value.data(), version, 4);
}

// Values are padded to an even length, so 5 bytes take 6.
size_t padded(size_t size) { return size + (size & 1); }

size_t valueSize(const OutEntry& entry);

size_t directorySize(const OutDirectory& directory)
{
    // The size is 2 bytes of count, 12 per entry, 4 for the next offset, and each value over 4
    // bytes padded. Example: 3 entries with one 10-byte value give 2 + 36 + 4 + 10 = 52.
    size_t size = 2 + 12 * directory.entries.size() + 4;
    for (const OutEntry& entry : directory.entries)
        if (valueSize(entry) > 4)
            size += padded(valueSize(entry));
    return size;
}

size_t valueSize(const OutEntry& entry)
{
    // A nested maker note counts as the size of its whole directory, so it goes out of line
    // whenever that size exceeds 4.
    return entry.nested ? directorySize(*entry.nested) : entry.value.size();
}

// Appends the directory, which starts at offset `start` of `out`, then its values.
void emit(const OutDirectory& directory, uint32_t next, std::vector<uint8_t>& out)
{
    const size_t start = out.size();
    // Out-of-line values start right after the table. cursor counts from the start of out.
    uint32_t cursor = static_cast<uint32_t>(start + 2 + 12 * directory.entries.size() + 4);
    append(out, le16(static_cast<uint16_t>(directory.entries.size())));
    for (const OutEntry& entry : directory.entries) {
        const size_t size = valueSize(entry);
        append(out, le16(entry.tag));
        append(out, le16(entry.type));
        // A nested directory is written with its byte size as its count.
        append(out, le32(entry.nested ? static_cast<uint32_t>(size) : entry.count));
        if (size > 4) {
            append(out, le32(cursor));
            cursor += static_cast<uint32_t>(padded(size));
        } else {
            std::vector<uint8_t> field = entry.value;
            // Inline values are placed at the start of the 4-byte field and zero-filled.
            field.resize(4, 0);
            append(out, field);
        }
    }
    append(out, le32(next));
    // This pass must write the values in the same order and with the same padding that advanced
    // cursor above, or the offsets already written would be wrong.
    for (const OutEntry& entry : directory.entries) {
        const size_t size = valueSize(entry);
        if (size <= 4)
            continue;
        if (entry.nested)
            emit(*entry.nested, 0, out);
        else
            append(out, entry.value);
        if (size & 1)
            out.push_back(0);
    }
}

// The entry lists of one block, edited for its destination.
struct ExifTree {
    // Copying is refused because linkMakerNote stores the address of makerNote in an entry of
    // exif.
    ExifTree(const ExifTree&) = delete;
    ExifTree& operator=(const ExifTree&) = delete;

    // second starts empty and is filled only by setThumbnail.
    OutDirectory first, exif, gps, interop, makerNote, second;

    explicit ExifTree(const std::vector<ExifEntry>& entries)
        : first(directoryOf(entries, kFirstIfd)), exif(directoryOf(entries, kExifIfd)),
          gps(directoryOf(entries, kGpsIfd)), interop(directoryOf(entries, kInteropIfd)),
          makerNote(directoryOf(entries, kMakerNoteIfd))
    {
    }

    // The maker note read as a directory is written as one again, its offsets renewed.
    void linkMakerNote()
    {
        OutEntry* note = exif.find(37500);
        if (note && !makerNote.entries.empty()) {
            note->type = ExifUndefined;
            note->nested = &makerNote;
        }
    }

    void editForJpeg(int width, int height)
    {
        first.remove(kIfd0PixelTags);
        first.remove(kIfd0UncarriedTags);
        // ensure keeps any existing description, make and model; missing ones become 19 spaces and
        // a NUL.
        first.ensure(blankText(270));
        first.ensure(blankText(271));
        first.ensure(blankText(272));
        first.set(shortEntry(274, 1));
        for (uint16_t tag : {uint16_t{282}, uint16_t{283}}) {
            OutEntry* resolution = first.find(tag);
            // A resolution that is missing, not RATIONAL, shorter than 8 bytes or has a zero
            // numerator becomes 72/1.
            if (!resolution || resolution->type != ExifRational || resolution->value.size() < 8 ||
                std::all_of(resolution->value.begin(), resolution->value.begin() + 4, [](uint8_t b) { return b == 0; }))
                first.set(rationalEntry(tag, 72, 1));
        }
        first.set(shortEntry(296, 2));
        first.set(shortEntry(531, 2));
        // The Exif pointer is set to 0 here, and jpegBlock replaces it once the sizes are known.
        // The GPS pointer exists only when a GPS directory does.
        first.set(longEntry(34665, 0));
        if (gps.entries.empty())
            first.remove({34853});
        else
            first.set(longEntry(34853, 0));

        // Versions are created as "0000" only when absent. settleVersion below turns any "0000",
        // whether created here or stored, into the writer's version.
        exif.ensure(undefinedEntry(36864, versionBytes("0000")));
        exif.ensure(blankText(36867));
        exif.ensure(blankText(36868));
        exif.set(undefinedEntry(37121, {1, 2, 3, 0}));
        exif.ensure(undefinedEntry(40960, versionBytes("0000")));
        exif.set(shortEntry(40961, 1));
        // The pixel dimensions become the new image's width and height from the request.
        exif.set(longEntry(40962, static_cast<uint32_t>(width)));
        exif.set(longEntry(40963, static_cast<uint32_t>(height)));
        // The Interop pointer is also a placeholder until jpegBlock sets it.
        exif.set(longEntry(40965, 0));
        interop.ensure(textEntry(1, "R98"));
        interop.ensure(undefinedEntry(2, versionBytes("0000")));
        settleVersion(exif, 36864, "0210");
        settleVersion(exif, 40960, "0100");
        settleVersion(interop, 2, "0100");
        // linkMakerNote runs last, after all the removes and sets on exif, so that no later insert
        // can move the maker note entry before the nested pointer is attached.
        linkMakerNote();
    }

    void editForTiff()
    {
        exif.remove(kTiffDroppedExifTags);
        settleVersion(exif, 36864, "0210");
        settleVersion(exif, 40960, "0100");
        linkMakerNote();
    }

    // The second IFD describes the new thumbnail only; without one there is none.
    void setThumbnail(uint32_t length)
    {
        // The thumbnail directory is rebuilt on each call, so a second call with length 0 drops
        // it.
        second = {};
        if (length == 0)
            return;
        second.set(shortEntry(259, 6));
        second.set(rationalEntry(282, 72, 1));
        second.set(rationalEntry(283, 72, 1));
        second.set(shortEntry(296, 2));
        // The thumbnail offset is set by jpegBlock after layout; tag 514 holds the thumbnail's
        // byte length.
        second.set(longEntry(513, 0));
        second.set(longEntry(514, length));
    }
};

void setPointer(OutDirectory& directory, uint16_t tag, size_t offset)
{
    // Only an existing entry is updated, so with no GPS directory, or no thumbnail, nothing is
    // written.
    if (OutEntry* entry = directory.find(tag))
        entry->value = le32(static_cast<uint32_t>(offset));
}

std::vector<uint8_t> jpegBlock(ExifTree& tree, std::span<const uint8_t> thumbnail)
{
    constexpr size_t kTiffHeaderSize = 8;
    const bool withThumbnail = !thumbnail.empty();
    tree.setThumbnail(static_cast<uint32_t>(thumbnail.size()));
    // Each offset is the previous one plus that directory's size, and it must match what emit
    // writes. Example: with an IFD0 of 100 bytes, exifAt is 108.
    const size_t exifAt = kTiffHeaderSize + directorySize(tree.first);
    const size_t interopAt = exifAt + directorySize(tree.exif);
    const size_t gpsAt = interopAt + directorySize(tree.interop);
    const size_t secondAt = gpsAt + (tree.gps.entries.empty() ? 0 : directorySize(tree.gps));
    const size_t thumbnailAt = secondAt + (withThumbnail ? directorySize(tree.second) : 0);
    setPointer(tree.first, 34665, exifAt);
    setPointer(tree.exif, 40965, interopAt);
    setPointer(tree.first, 34853, gpsAt);
    setPointer(tree.second, 513, thumbnailAt);

    // These bytes are "II", 42, and a first-IFD offset of 8, all little-endian.
    std::vector<uint8_t> tiff = {'I', 'I', 42, 0, 8, 0, 0, 0};
    // IFD0 links to the second IFD only when there is a thumbnail.
    emit(tree.first, withThumbnail ? static_cast<uint32_t>(secondAt) : 0, tiff);
    emit(tree.exif, 0, tiff);
    emit(tree.interop, 0, tiff);
    if (!tree.gps.entries.empty())
        emit(tree.gps, 0, tiff);
    if (withThumbnail) {
        emit(tree.second, 0, tiff);
        tiff.insert(tiff.end(), thumbnail.begin(), thumbnail.end());
    }
    // The offsets count from the TIFF header, not from this 6-byte prefix.
    std::vector<uint8_t> block = {'E', 'x', 'i', 'f', 0, 0};
    append(block, tiff);
    return block;
}

} // namespace

std::vector<uint8_t> writeExifBlock(const std::vector<ExifEntry>& entries, const ExifWriteRequest& request)
{
    ExifTree tree(entries);
    if (request.destination == ExifDestination::Tiff) {
        tree.editForTiff();
        // Without any Exif entries, the TIFF destination gets an empty block.
        if (tree.exif.entries.empty())
            return {};
        std::vector<uint8_t> block;
        emit(tree.exif, 0, block);
        return block;
    }
    tree.editForJpeg(request.width, request.height);
    std::vector<uint8_t> block = jpegBlock(tree, request.thumbnail);
    // A block too large for one segment is rebuilt once without the thumbnail. If it is still too
    // large, the result is empty.
    if (block.size() > kMaxSegmentPayload && !request.thumbnail.empty())
        block = jpegBlock(tree, {});
    if (block.size() > kMaxSegmentPayload)
        return {};
    return block;
}
