/*
 * Holds one ICC profile in memory in one of two modes. Loading from a file or from memory checks
 * the header's version and declared size, reads the whole image, copies the 128-byte header into
 * header_ and parses the big-endian tag directory into directory_; such profiles are read-only and
 * tags are viewed straight out of image_. create instead fills header_ from a template and marks
 * the profile writable: writeTag stores each tag's bytes in its slot plus a directory entry,
 * serialise lays header, directory and tag data out into a fresh image_, and end writes that image
 * to the path. Most failures go through failWith, which resets everything except writable_ before
 * returning the status.
 */
#include "icc_profile.h"

#include "byte_order.h"
#include "local_clock.h"
#include "profile_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tintwork {

namespace {

// The tag count follows the 128-byte header. The directory starts 4 bytes later, with 12-byte
// entries holding signature, offset and size.
constexpr size_t kTagCountOffset = 128;
constexpr size_t kDirectoryOffset = 132;
constexpr size_t kDirectoryEntrySize = 12;
// Loads reject a version word (header offset 8) below this. Created profiles stamp kCreatedVersion
// instead.
constexpr uint32_t kMinimumVersion = 0x02000000;
constexpr uint32_t kCreatedVersion = 0x02200000;

// The only values deviceClass() reports; any other class word gives kBadProfile.
constexpr std::array<uint32_t, 7> kDeviceClasses = {
    fourcc("abst"), fourcc("link"), fourcc("mntr"), fourcc("nmcl"), fourcc("prtr"), fourcc("scnr"), fourcc("spac"),
};

// Tag data is placed on 4-byte boundaries, e.g. 13 gives 16 and 16 stays 16.
uint64_t roundUpTo4(uint64_t size)
{
    return (size + 3) & ~uint64_t{3};
}

} // namespace

// A function-local static: it is built on the first call and shared by every later caller.
IccProfile& currentProfile()
{
    static IccProfile profile;
    return profile;
}

// writable_ is left alone, so clear, the loads and create each set the mode themselves;
// shrink_to_fit gives back the path's memory.
void IccProfile::reset()
{
    path_.clear();
    path_.shrink_to_fit();
    hasPath_ = false;
    hasHeader_ = false;
    header_.fill(0);
    directory_ = {};
    image_ = {};
    for (TagSlot& slot : slots_)
        slot = TagSlot{};
}

int IccProfile::failWith(int status)
{
    reset();
    return status;
}

// The tag's index in kSupportedTags picks its slot, e.g. "gTRC" at index 1 uses slots_[1];
// unsupported signatures give nullptr.
TagSlot* IccProfile::slotFor(uint32_t signature)
{
    const auto it = std::find(kSupportedTags.begin(), kSupportedTags.end(), signature);
    return it == kSupportedTags.end() ? nullptr : &slots_[static_cast<size_t>(it - kSupportedTags.begin())];
}

// Linear search returning the first match; storeTag never adds a second entry for a signature, but
// a loaded directory may hold one, and then the first wins.
DirectoryEntry* IccProfile::findEntry(uint32_t signature)
{
    const auto it = std::find_if(directory_.begin(), directory_.end(),
                                 [signature](const DirectoryEntry& e) { return e.signature == signature; });
    return it == directory_.end() ? nullptr : &*it;
}

void IccProfile::clear()
{
    writable_ = false;
    reset();
}

// Adopts a whole profile image whose header passed the version check.
int IccProfile::takeImage(std::vector<uint8_t>&& image)
{
    if (image.size() < kDirectoryOffset)
        return failWith(kBadProfile);
    // Read into 64 bits so 12 * count cannot wrap; e.g. 3 tags need at least 132 + 36 = 168 bytes.
    const uint64_t count = readBe32(image.data() + kTagCountOffset);
    if (kDirectoryOffset + kDirectoryEntrySize * count > image.size())
        return failWith(kBadProfile);
    try {
        // A count that passes the size check can still be large enough for this allocation to
        // fail.
        directory_.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        return failWith(kAllocFailed);
    }
    for (size_t i = 0; i < directory_.size(); ++i) {
        const uint8_t* entry = image.data() + kDirectoryOffset + kDirectoryEntrySize * i;
        directory_[i] = DirectoryEntry{readBe32(entry), readBe32(entry + 4), readBe32(entry + 8)};
    }
    // The header is copied before the image is moved away.
    std::copy_n(image.begin(), kHeaderSize, header_.begin());
    hasHeader_ = true;
    // A non-empty image_ is what marks a loaded profile; locateTag refuses to work without one.
    image_ = std::move(image);
    return kOk;
}

int IccProfile::loadFile(const char* path)
{
    // The path is stored before opening, but any later failure resets it again.
    reset();
    writable_ = false;
    try {
        path_ = path;
    } catch (const std::bad_alloc&) {
        return failWith(kAllocFailed);
    }
    hasPath_ = true;
    FileHandle file(std::fopen(path, "rb"));
    if (!file)
        return failWith(kCannotOpen);
    uint8_t header[kHeaderSize];
    if (std::fread(header, 1, kHeaderSize, file.get()) != kHeaderSize)
        return failWith(kShortIo);
    // The version is checked from the header alone, before the whole image is read.
    if (readBe32(header + 8) < kMinimumVersion)
        return failWith(kBadProfile);
    // The header's first word is the declared total size, which drives the full read.
    const uint32_t size = readBe32(header);
    if (size < kDirectoryOffset)
        return failWith(kBadProfile);
    std::vector<uint8_t> image;
    if (const int status = readFromStart(file.get(), size, image))
        return failWith(status);
    // The file is closed before the image is parsed.
    file.reset();
    return takeImage(std::move(image));
}

int IccProfile::loadMemory(uint32_t size, const uint8_t* data)
{
    // A mismatch leaves the current profile as it was.
    if (data == nullptr || size < 4 || readBe32(data) != size)
        return kBadProfile;
    // From here on, failures reset the profile.
    writable_ = false;
    reset();
    // The size check runs first, so the version word at offset 8 is only read when it lies inside
    // the caller's bytes.
    if (size < kDirectoryOffset || readBe32(data + 8) < kMinimumVersion)
        return failWith(kBadProfile);
    std::vector<uint8_t> image;
    try {
        // The caller's bytes are copied, so the caller's buffer need not outlive the profile.
        image.assign(data, data + size);
    } catch (const std::bad_alloc&) {
        return failWith(kAllocFailed);
    }
    return takeImage(std::move(image));
}

int IccProfile::create(const char* path, const IccHeaderTemplate& tmpl)
{
    // Without a path, end discards the built profile instead of writing it.
    reset();
    writable_ = true;
    if (path != nullptr) {
        try {
            path_ = path;
        } catch (const std::bad_alloc&) {
            return failWith(kAllocFailed);
        }
        hasPath_ = true;
    }
    // The platform picks the CMM type word at offset 4.
    const bool microsoft = tmpl.platform == fourcc("MSFT");
    const LocalDateTime now = currentLocalTime();
    uint8_t* h = header_.data();
    header_.fill(0);
    writeBe32(h + 4, microsoft ? fourcc("Win ") : fourcc("appl"));
    writeBe32(h + 8, kCreatedVersion);
    writeBe32(h + 12, tmpl.deviceClass);
    writeBe32(h + 16, tmpl.colorSpace);
    writeBe32(h + 20, tmpl.pcs);
    // Six 16-bit date and time fields fill offsets 24 to 35.
    const uint16_t date[6] = {now.year, now.month, now.day, now.hour, now.minute, now.second};
    for (int i = 0; i < 6; ++i)
        writeBe16(h + 24 + 2 * i, date[i]);
    writeBe32(h + 36, fourcc("acsp"));
    writeBe32(h + 40, tmpl.platform);
    writeBe32(h + 48, fourcc("VLMR"));
    writeBe32(h + 52, tmpl.model);
    if (tmpl.deviceClass == fourcc("scnr"))
        writeBe32(h + 60, 3);
    // The D50 illuminant, written as three words at offsets 68 to 79.
    writeBe32(h + 68, VICCDoubleToFixed32(0.964188, VICC_SF32));
    writeBe32(h + 72, VICCDoubleToFixed32(1.0, VICC_SF32));
    writeBe32(h + 76, VICCDoubleToFixed32(0.82489, VICC_SF32));
    writeBe32(h + 80, fourcc("VLMR"));
    // Together with writable_ this makes underConstruction true, which writeTag requires.
    hasHeader_ = true;
    // image_ stays empty until the first serialise, so readTag fails with kBadProfile before then.
    return kOk;
}

int IccProfile::serialise(uint32_t& size, const uint8_t*& data)
{
    // size and data are left untouched in this case.
    if (!writable_)
        return kOk;
    if (!hasHeader_)
        return failWith(kBadProfile);
    // Layout example: two tags of 14 and 20 bytes put the directory end at 132 + 24 = 156. The
    // first tag goes at 156 and the second at 172, for 192 bytes in total.
    uint64_t position = kDirectoryOffset + kDirectoryEntrySize * uint64_t{directory_.size()};
    for (DirectoryEntry& entry : directory_) {
        if (slotFor(entry.signature) == nullptr)
            return failWith(kBadProfile);
        // The clamp keeps the cast defined while position keeps growing in 64 bits; the total is
        // checked below.
        entry.offset = static_cast<uint32_t>(std::min<uint64_t>(position, UINT32_MAX));
        position += roundUpTo4(entry.size);
    }
    // A total that does not fit the 32-bit size field is reported as kAllocFailed.
    if (position > UINT32_MAX)
        return failWith(kAllocFailed);
    std::vector<uint8_t> image;
    try {
        // Zero-filled, so the padding between tags is zero.
        image.assign(static_cast<size_t>(position), 0);
    } catch (const std::bad_alloc&) {
        return failWith(kAllocFailed);
    }
    // The size goes into header_ itself, so a later headerInfo sees it.
    writeBe32(header_.data(), static_cast<uint32_t>(position));
    std::copy(header_.begin(), header_.end(), image.begin());
    writeBe32(image.data() + kTagCountOffset, static_cast<uint32_t>(directory_.size()));
    for (size_t i = 0; i < directory_.size(); ++i) {
        const DirectoryEntry& entry = directory_[i];
        uint8_t* out = image.data() + kDirectoryOffset + kDirectoryEntrySize * i;
        writeBe32(out, entry.signature);
        writeBe32(out + 4, entry.offset);
        writeBe32(out + 8, entry.size);
        const std::vector<uint8_t>& bytes = slotFor(entry.signature)->bytes;
        // storeTag set entry.size to the slot's byte count, so the copy fills exactly the space
        // laid out above.
        std::copy(bytes.begin(), bytes.end(), image.begin() + entry.offset);
    }
    // The returned pointer lives in image_ and holds only until image_ is next replaced or reset.
    image_ = std::move(image);
    size = static_cast<uint32_t>(image_.size());
    data = image_.data();
    return kOk;
}

int IccProfile::end()
{
    // Only a profile under construction that has a path is written; every other case just resets.
    if (underConstruction() && hasPath_) {
        uint32_t size = 0;
        const uint8_t* data = nullptr;
        if (const int status = serialise(size, data))
            return status;
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        if (file == nullptr)
            return kCannotOpen; // the profile stays, so the caller may still save it elsewhere
        const size_t written = std::fwrite(data, 1, size, file);
        const bool closed = std::fclose(file) == 0;
        // Both the byte count and fclose are checked, since buffered data can fail on close.
        if (written != size || !closed)
            return failWith(kShortIo);
    }
    reset();
    return kOk;
}

// Reads the header in order: six words at 0 to 23, six 16-bit date fields at 24 to 35, then twelve
// words at 36 to 83.
int IccProfile::headerInfo(IccHeaderInfo& info)
{
    if (!hasHeader_)
        return failWith(kBadProfile);
    const uint8_t* h = header_.data();
    uint32_t* leading[] = {&info.size, &info.cmmType, &info.version, &info.deviceClass, &info.colorSpace, &info.pcs};
    for (int i = 0; i < 6; ++i)
        *leading[i] = readBe32(h + 4 * i);
    uint16_t* date[] = {&info.year, &info.month, &info.day, &info.hour, &info.minute, &info.second};
    for (int i = 0; i < 6; ++i)
        *date[i] = readBe16(h + 24 + 2 * i);
    uint32_t* trailing[] = {&info.magic,          &info.platform,      &info.flags,           &info.manufacturer,
                            &info.model,          &info.attributesHigh, &info.attributesLow,  &info.renderingIntent,
                            &info.illuminantX,    &info.illuminantY,   &info.illuminantZ,     &info.creator};
    for (int i = 0; i < 12; ++i)
        *trailing[i] = readBe32(h + 36 + 4 * i);
    return kOk;
}

uint32_t IccProfile::headerWord(size_t offset) const
{
    return hasHeader_ ? readBe32(header_.data() + offset) : 0;
}

int IccProfile::deviceClass(uint32_t& deviceClass)
{
    if (!hasHeader_)
        return failWith(kBadProfile);
    const uint32_t value = readBe32(header_.data() + 12);
    // An unknown class returns kBadProfile without resetting, unlike a missing header.
    if (std::find(kDeviceClasses.begin(), kDeviceClasses.end(), value) == kDeviceClasses.end())
        return kBadProfile;
    deviceClass = value;
    return kOk;
}

int IccProfile::locateTag(uint32_t signature, TagView& view, TagSlot*& slot)
{
    if (image_.empty())
        return failWith(kBadProfile);
    const DirectoryEntry* entry = findEntry(signature);
    if (entry == nullptr)
        return kTagMissing;
    slot = slotFor(signature);
    // Under construction the setter's bytes are the tag, also for tags set after the
    // last serialisation (whose offsets are not assigned yet).
    if (writable_) {
        view = slot->bytes;
        return kOk;
    }
    // The 64-bit sum keeps a large offset plus size from wrapping past the check.
    if (uint64_t{entry->offset} + entry->size > image_.size())
        return failWith(kBadProfile);
    view = TagView(image_.data() + entry->offset, entry->size);
    return kOk;
}

// A new entry gets offset 0 until serialise assigns one. Replacing a tag keeps its directory
// position and updates only its size and bytes.
int IccProfile::storeTag(uint32_t signature, std::vector<uint8_t>&& bytes)
{
    DirectoryEntry* entry = findEntry(signature);
    if (entry == nullptr) {
        try {
            directory_.push_back(DirectoryEntry{signature, 0, 0});
        } catch (const std::bad_alloc&) {
            return failWith(kAllocFailed);
        }
        entry = &directory_.back();
    }
    entry->size = static_cast<uint32_t>(bytes.size());
    slotFor(signature)->bytes = std::move(bytes);
    return kOk;
}

} // namespace tintwork
