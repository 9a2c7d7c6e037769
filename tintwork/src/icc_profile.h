// The profile model: one ICC profile held in memory, loaded from a file or from bytes
// (read-only), or built tag by tag and serialised (writable).
#pragma once

#include "icc_status.h"
#include "icc_tag_codec.h"
#include "tintwork.h"

#include <array>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

namespace tintwork {

// Tags the model reads and writes: curves, XYZ values, texts, technology and LUTs.
constexpr std::array<uint32_t, 19> kSupportedTags = {
    fourcc("rTRC"), fourcc("gTRC"), fourcc("bTRC"), fourcc("iTRC"), fourcc("rXYZ"), fourcc("gXYZ"), fourcc("bXYZ"),
    fourcc("wtpt"), fourcc("bkpt"), fourcc("cprt"), fourcc("desc"), fourcc("tech"), fourcc("A2B0"), fourcc("A2B1"),
    fourcc("A2B2"), fourcc("B2A0"), fourcc("B2A1"), fourcc("B2A2"), fourcc("gamt"),
};
constexpr size_t kSupportedTagCount = kSupportedTags.size();

struct DirectoryEntry {
    uint32_t signature;
    uint32_t offset;
    uint32_t size;
};

// Working storage of one supported tag. What getters hand out points in here.
struct TagSlot {
    std::vector<uint8_t> bytes;  // the tag as its setter built it, big-endian
    std::vector<uint16_t> words; // curve entries or LUT tables in host order
    std::string text;
};

class IccProfile {
public:
    static constexpr size_t kHeaderSize = 128;

    int loadFile(const char* path);
    int loadMemory(uint32_t size, const uint8_t* data);
    // Forgets everything, as a load without a source.
    void clear();
    int create(const char* path, const IccHeaderTemplate& header);
    // Writable profiles only; a read-only profile returns kOk and produces nothing.
    int serialise(uint32_t& size, const uint8_t*& data);
    int end();

    int headerInfo(IccHeaderInfo& info);
    // A header word in host order, 0 while no header is held.
    uint32_t headerWord(size_t offset) const;
    int deviceClass(uint32_t& deviceClass);

    // Hands `read` the tag's bytes and its slot; a failed read resets the profile.
    template <class Reader>
    int readTag(uint32_t signature, Reader&& read);
    // Lets `write` build the tag's bytes and stores them; a failure resets the profile.
    template <class Writer>
    int writeTag(uint32_t signature, Writer&& write);

private:
    void reset();
    bool underConstruction() const { return writable_ && hasHeader_; }
    int takeImage(std::vector<uint8_t>&& image);
    int locateTag(uint32_t signature, TagView& view, TagSlot*& slot);
    int storeTag(uint32_t signature, std::vector<uint8_t>&& bytes);
    int failWith(int status);
    TagSlot* slotFor(uint32_t signature);
    DirectoryEntry* findEntry(uint32_t signature);

    std::string path_;
    bool hasPath_ = false;
    bool writable_ = false;
    bool hasHeader_ = false;
    std::array<uint8_t, kHeaderSize> header_{};
    std::vector<DirectoryEntry> directory_;
    std::vector<uint8_t> image_; // empty while absent
    std::array<TagSlot, kSupportedTagCount> slots_;
};

// The process-wide current profile.
IccProfile& currentProfile();

template <class Reader>
int IccProfile::readTag(uint32_t signature, Reader&& read)
{
    TagView view;
    TagSlot* slot = nullptr;
    if (const int status = locateTag(signature, view, slot))
        return status;
    int status;
    try {
        status = read(view, *slot);
    } catch (const std::bad_alloc&) {
        status = kAllocFailed;
    }
    return status == kOk ? kOk : failWith(status);
}

template <class Writer>
int IccProfile::writeTag(uint32_t signature, Writer&& write)
{
    if (!underConstruction())
        return failWith(kBadProfile);
    std::vector<uint8_t> bytes;
    if (const int status = write(bytes))
        return failWith(status);
    return storeTag(signature, std::move(bytes));
}

} // namespace tintwork
