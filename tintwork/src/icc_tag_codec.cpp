/*
 * Converts between tag bytes and host values for curves, XYZ triples, texts, descriptions,
 * signatures and 16- or 8-bit LUTs. Each reader checks the type signature at byte 0 and a minimum
 * size, then bounds every count read from the data against the view's size before copying, and
 * returns kBadProfile on any mismatch. Each writer sizes the whole tag first through startTag,
 * which rejects sizes above 32 bits and zero-fills, then stores the type and its fields big-endian
 * at fixed offsets; bytes 4 to 7 stay zero.
 */
#include "icc_tag_codec.h"

#include "byte_order.h"
#include "icc_status.h"

#include <cstring>
#include <new>

namespace tintwork {

namespace {

constexpr uint32_t kCurveType = fourcc("curv");
constexpr uint32_t kXyzType = fourcc("XYZ ");
constexpr uint32_t kTextType = fourcc("text");
constexpr uint32_t kDescType = fourcc("desc");
constexpr uint32_t kSignatureType = fourcc("sig ");
constexpr uint32_t kLut16Type = fourcc("mft2");
constexpr uint32_t kLut8Type = fourcc("mft1");

// mft2 puts channel and grid counts at 8 to 10, nine matrix words at 12 to 47 and two 16-bit entry
// counts at 48 and 50. mft1 has fixed 256-entry tables, so its header ends at 48.
constexpr size_t kLut16HeaderSize = 52;
constexpr size_t kLut8HeaderSize = 48;
constexpr size_t kLut8Entries = 256;
// Unicode language code and count, ScriptCode code and count, 67-byte ScriptCode text.
constexpr size_t kDescriptionTail = 4 + 4 + 2 + 1 + 67;

bool hasType(TagView tag, size_t minimumSize, uint32_t type)
{
    return tag.size() >= minimumSize && readBe32(tag.data()) == type;
}

// A zeroed tag of `size` bytes starting with its type signature.
int startTag(uint64_t size, uint32_t type, std::vector<uint8_t>& tag)
{
    if (size > UINT32_MAX)
        return kAllocFailed;
    try {
        tag.assign(static_cast<size_t>(size), 0);
    } catch (const std::bad_alloc&) {
        return kAllocFailed;
    }
    writeBe32(tag.data(), type);
    return kOk;
}

// gridPoints^inputs, or a value above `limit` once it exceeds it (no overflow).
uint64_t clutPoints(unsigned gridPoints, unsigned inputs, uint64_t limit)
{
    // e.g. 17 grid points with 3 inputs and limit 1000 returns 1001 at the second step, where 289
    // * 17 = 4913 exceeds the limit.
    uint64_t points = 1;
    for (unsigned i = 0; i < inputs; ++i) {
        points *= gridPoints;
        if (points > limit)
            return limit + 1;
    }
    return points;
}

// Sizes are kept in 64 bits, so products such as 255 channels times 65535 entries cannot overflow.
struct LutShape {
    unsigned inputs;
    unsigned outputs;
    unsigned gridPoints;
    uint64_t inputEntries;
    uint64_t outputEntries;
    uint64_t clutPoints;

    uint64_t inputValues() const { return inputs * inputEntries; }
    uint64_t clutValues() const { return clutPoints * outputs; }
    uint64_t outputValues() const { return outputs * outputEntries; }
    uint64_t totalValues() const { return inputValues() + clutValues() + outputValues(); }
};

// words must already hold totalValues() entries in the order input tables, CLUT, output tables;
// the record points into words and is valid only while words is not resized or freed.
void fillLutRecord(const LutShape& shape, const uint8_t* matrix, std::vector<uint16_t>& words, IccLut16& lut)
{
    lut.inputChannels = static_cast<uint8_t>(shape.inputs);
    lut.outputChannels = static_cast<uint8_t>(shape.outputs);
    lut.inputEntries = static_cast<uint16_t>(shape.inputEntries);
    lut.outputEntries = static_cast<uint16_t>(shape.outputEntries);
    lut.gridPoints = static_cast<uint8_t>(shape.gridPoints);
    lut.pad = 0;
    // The raw fixed-point words are stored unchanged, read as signed.
    for (int i = 0; i < 9; ++i)
        lut.matrix[i] = static_cast<int32_t>(readBe32(matrix + 4 * i));
    lut.inputTables = words.data();
    lut.clut = words.data() + shape.inputValues();
    lut.outputTables = lut.clut + shape.clutValues();
}

// A text that lacks its NUL ends where its room ends.
std::string boundedString(const uint8_t* text, size_t room)
{
    // When room is 0 the result is an empty string.
    const void* nul = std::memchr(text, 0, room);
    const size_t length = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - text) : room;
    return std::string(reinterpret_cast<const char*>(text), length);
}

} // namespace

int readCurve(TagView tag, std::vector<uint16_t>& entries)
{
    if (!hasType(tag, 12, kCurveType))
        return kBadProfile;
    // Read into 64 bits; e.g. 256 entries need 12 + 512 = 524 bytes.
    const uint64_t count = readBe32(tag.data() + 8);
    if (12 + 2 * count > tag.size())
        return kBadProfile;
    entries.resize(count);
    for (size_t i = 0; i < count; ++i)
        entries[i] = readBe16(tag.data() + 12 + 2 * i);
    return kOk;
}

int readXyz(TagView tag, XyzDouble& xyz)
{
    if (!hasType(tag, 20, kXyzType))
        return kBadProfile;
    xyz.X = VICCFixed32ToDouble(readBe32(tag.data() + 8), VICC_SF32);
    xyz.Y = VICCFixed32ToDouble(readBe32(tag.data() + 12), VICC_SF32);
    xyz.Z = VICCFixed32ToDouble(readBe32(tag.data() + 16), VICC_SF32);
    return kOk;
}

int readText(TagView tag, std::string& text)
{
    if (!hasType(tag, 8, kTextType))
        return kBadProfile;
    // The text runs to the tag's end or its first NUL; the minimum size guarantees tag.size() - 8
    // does not wrap.
    text = boundedString(tag.data() + 8, tag.size() - 8);
    return kOk;
}

int readDescription(TagView tag, std::string& text)
{
    if (!hasType(tag, 12, kDescType))
        return kBadProfile;
    const uint64_t count = readBe32(tag.data() + 8);
    // The count includes the NUL, and anything after the counted bytes is ignored.
    if (12 + count > tag.size())
        return kBadProfile;
    text = boundedString(tag.data() + 12, static_cast<size_t>(count));
    return kOk;
}

int readSignature(TagView tag, uint32_t& signature)
{
    if (!hasType(tag, 12, kSignatureType))
        return kBadProfile;
    signature = readBe32(tag.data() + 8);
    return kOk;
}

int readLut(TagView tag, bool acceptMft1, IccLut16& lut, std::vector<uint16_t>& words)
{
    // mft2 is always accepted; mft1 only when acceptMft1 is set.
    const bool wide = hasType(tag, kLut16HeaderSize, kLut16Type);
    if (!wide && !(acceptMft1 && hasType(tag, kLut8HeaderSize, kLut8Type)))
        return kBadProfile;
    const uint8_t* bytes = tag.data();
    // mft1 keeps the 256-entry defaults; mft2 overrides them below.
    LutShape shape{bytes[8], bytes[9], bytes[10], kLut8Entries, kLut8Entries, 0};
    if (wide) {
        shape.inputEntries = readBe16(bytes + 48);
        shape.outputEntries = readBe16(bytes + 50);
    }
    const size_t headerSize = wide ? kLut16HeaderSize : kLut8HeaderSize;
    const size_t valueSize = wide ? 2 : 1;
    // The space left, counted in values, e.g. a 1052-byte mft2 tag has room for 500.
    const size_t room = (tag.size() - headerSize) / valueSize;
    // Passing room as the limit stops the power early once it cannot fit.
    shape.clutPoints = clutPoints(shape.gridPoints, shape.inputs, room);
    // e.g. 3 inputs, 3 outputs, 17 grid points and 256-entry tables need 768 + 14739 + 768 = 16275
    // values.
    if (shape.clutPoints > room || shape.totalValues() > room)
        return kBadProfile;
    words.resize(shape.totalValues());
    const uint8_t* values = bytes + headerSize;
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = wide ? readBe16(values + 2 * i) : static_cast<uint16_t>(values[i] << 8);
    fillLutRecord(shape, bytes + 12, words, lut);
    return kOk;
}

int writeCurve(uint32_t count, const uint16_t* entries, std::vector<uint8_t>& tag)
{
    // A null table is accepted only with a zero count.
    if (count > 0 && entries == nullptr)
        return kBadProfile;
    if (const int status = startTag(12 + 2 * uint64_t{count}, kCurveType, tag))
        return status;
    writeBe32(tag.data() + 8, count);
    for (size_t i = 0; i < count; ++i)
        writeBe16(tag.data() + 12 + 2 * i, entries[i]);
    return kOk;
}

int writeXyz(const XyzDouble& xyz, std::vector<uint8_t>& tag)
{
    if (const int status = startTag(20, kXyzType, tag))
        return status;
    writeBe32(tag.data() + 8, VICCDoubleToFixed32(xyz.X, VICC_SF32));
    writeBe32(tag.data() + 12, VICCDoubleToFixed32(xyz.Y, VICC_SF32));
    writeBe32(tag.data() + 16, VICCDoubleToFixed32(xyz.Z, VICC_SF32));
    return kOk;
}

int writeText(const char* text, std::vector<uint8_t>& tag)
{
    if (text == nullptr)
        return kBadProfile;
    const size_t length = std::strlen(text);
    // 8 bytes of type and reserved space plus a final NUL, which the zero fill provides.
    if (const int status = startTag(9 + uint64_t{length}, kTextType, tag))
        return status;
    std::memcpy(tag.data() + 8, text, length);
    return kOk;
}

int writeDescription(const char* text, std::vector<uint8_t>& tag)
{
    if (text == nullptr)
        return kBadProfile;
    // The count includes the NUL. Only the characters are copied; the zero fill supplies the NUL
    // and the zero ScriptCode tail.
    const uint64_t count = uint64_t{std::strlen(text)} + 1;
    if (count > UINT32_MAX)
        return kAllocFailed;
    if (const int status = startTag(12 + count + kDescriptionTail, kDescType, tag))
        return status;
    writeBe32(tag.data() + 8, static_cast<uint32_t>(count));
    std::memcpy(tag.data() + 12, text, count - 1);
    return kOk;
}

int writeSignature(uint32_t signature, std::vector<uint8_t>& tag)
{
    if (const int status = startTag(12, kSignatureType, tag))
        return status;
    writeBe32(tag.data() + 8, signature);
    return kOk;
}

int writeLut(const IccLut16& lut, std::vector<uint8_t>& tag)
{
    LutShape shape{lut.inputChannels, lut.outputChannels, lut.gridPoints, lut.inputEntries,
                   lut.outputEntries, 0};
    shape.clutPoints = clutPoints(shape.gridPoints, shape.inputs, UINT32_MAX);
    if (shape.clutPoints > UINT32_MAX)
        return kAllocFailed;
    // A null table is accepted only when its section is empty.
    if ((shape.inputValues() > 0 && lut.inputTables == nullptr) || (shape.clutValues() > 0 && lut.clut == nullptr)
        || (shape.outputValues() > 0 && lut.outputTables == nullptr))
        return kBadProfile;
    if (const int status = startTag(kLut16HeaderSize + 2 * shape.totalValues(), kLut16Type, tag))
        return status;
    uint8_t* bytes = tag.data();
    bytes[8] = lut.inputChannels;
    bytes[9] = lut.outputChannels;
    bytes[10] = lut.gridPoints;
    for (int i = 0; i < 9; ++i)
        writeBe32(bytes + 12 + 4 * i, VICCDoubleToFixed32(static_cast<double>(lut.matrix[i]), VICC_SF32));
    writeBe16(bytes + 48, lut.inputEntries);
    writeBe16(bytes + 50, lut.outputEntries);
    uint8_t* out = bytes + kLut16HeaderSize;
    // out advances through the three sections in the same order readLut expects.
    const auto copyWords = [&out](const uint16_t* words, uint64_t count) {
        for (uint64_t i = 0; i < count; ++i, out += 2)
            writeBe16(out, words[i]);
    };
    copyWords(lut.inputTables, shape.inputValues());
    copyWords(lut.clut, shape.clutValues());
    copyWords(lut.outputTables, shape.outputValues());
    return kOk;
}

} // namespace tintwork
