/*
 * Reads and patches QNF files held in memory. A QNF file is a big-endian container of tagged
 * blocks, each an 8-byte header (a four-byte tag and a four-byte length) followed by its content.
 * PRD sits at offset 8, and the sensor data follow the container's end. blockArea checks the whole
 * frame, and the readers that index by offset rely on that check. parseQnf fills a copy of the
 * caller's state from PRD, WBG and RIF. unpackSensorData decodes samples at the recorded offset,
 * and writeSettingsIntoFile patches RIF bytes in place.
 */
#include "qnf_container.h"

#include "result_codes.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace rawforge {

namespace {

constexpr uint8_t kContainerTag[4] = {0, 'Q', 'N', 'M'};
constexpr uint8_t kPrdTag[4] = {0, 'P', 'R', 'D'};
constexpr uint8_t kWbgTag[4] = {0, 'W', 'B', 'G'};
constexpr uint8_t kRifTag[4] = {0, 'R', 'I', 'F'};

// The container header and the PRD block header take 8 bytes each, so PRD content starts at offset
// 16.
constexpr size_t kPrdContentStart = 16;
constexpr uint32_t kPrdMinLength = 24; // fields up to file offset 39
constexpr uint32_t kWbgMinLength = 12;
// RIF is read up to content byte 55, because twelve 16-bit matrix values start at byte 32.
constexpr uint32_t kRifMinLength = 56;

uint16_t be16(std::span<const uint8_t> d, size_t at)
{
    return static_cast<uint16_t>((d[at] << 8) | d[at + 1]);
}

uint32_t be32(std::span<const uint8_t> d, size_t at)
{
    return (uint32_t{d[at]} << 24) | (uint32_t{d[at + 1]} << 16) | (uint32_t{d[at + 2]} << 8) | d[at + 3];
}

bool tagAt(std::span<const uint8_t> d, size_t at, const uint8_t (&tag)[4])
{
    return std::memcmp(d.data() + at, tag, 4) == 0;
}

// The blocks that follow PRD: [begin, end) of the file, end = N + 8.
struct BlockArea {
    size_t begin;
    size_t end;
};

struct Block {
    size_t content;
    uint32_t length;
};

// The container frame around the blocks, checked against the file: the container and PRD
// lengths must fit, and every block after PRD must lie inside the container exactly.
std::optional<BlockArea> blockArea(std::span<const uint8_t> file)
{
    if (file.size() < kPrdContentStart || !tagAt(file, 0, kContainerTag) || !tagAt(file, 8, kPrdTag))
        return std::nullopt;
    const uint64_t containerEnd = uint64_t{be32(file, 4)} + 8;
    const uint64_t prdLength = be32(file, 12);
    // The end is also capped at the int32 maximum because it is kept in QnfLayout::dataOffset, an
    // int32_t.
    if (containerEnd > file.size() || containerEnd > uint64_t(std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    if (prdLength < kPrdMinLength || kPrdContentStart + prdLength > containerEnd)
        return std::nullopt;
    BlockArea area{kPrdContentStart + size_t(prdLength), size_t(containerEnd)};
    size_t at = area.begin;
    while (at < area.end) {
        // Each block header must fit, and its length must fit in what remains. The length is
        // compared by subtraction, so a huge length cannot wrap. Example: in area 40..60, a block
        // at 40 with length 12 ends exactly at 60, while length 13 exceeds 60 - 40 - 8 and is
        // rejected.
        if (area.end - at < 8 || be32(file, at + 4) > area.end - at - 8)
            return std::nullopt;
        at += 8 + be32(file, at + 4);
    }
    return area;
}

std::optional<Block> findBlock(std::span<const uint8_t> file, const BlockArea& area, const uint8_t (&tag)[4])
{
    // Indexes without bounds checks, so `area` must come from blockArea on the same file; the
    // first block with the tag wins.
    for (size_t at = area.begin; at < area.end; at += 8 + be32(file, at + 4)) {
        if (tagAt(file, at, tag))
            return Block{at + 8, be32(file, at + 4)};
    }
    return std::nullopt;
}

int8_t clampStep(uint8_t raw)
{
    // The byte is read as signed and then clamped, so 0xFE gives -2, 0x05 gives 3 and 0x80 gives
    // -3.
    return static_cast<int8_t>(std::clamp<int>(static_cast<int8_t>(raw), -3, 3));
}

void readPrdFields(std::span<const uint8_t> file, QnfParsed& out)
{
    // Every offset read here lies below 40, inside the PRD content minimum that blockArea
    // enforced.
    out.height = be16(file, 24);
    out.width = be16(file, 26);
    switch (file[33]) {
    case 8: out.depthCode = 0; break;
    case 10: out.depthCode = 1; break;
    case 12: out.depthCode = 2; break;
    case 14: out.depthCode = 3; break;
    case 16: out.depthCode = 4; break;
    default: break;
    }
    switch (file[34]) {
    case 'L': out.layout.storageCode = 0; break;
    case 'R': out.layout.storageCode = 1; break;
    case 'Y': out.layout.storageCode = 2; break;
    default: break;
    }
    const uint32_t pattern = be32(file, 36);
    if (pattern >= 1 && pattern <= 4)
        out.layout.patternCode = int32_t(pattern - 1);
}

void readWbg(std::span<const uint8_t> file, const Block& wbg, QnfLayout& layout)
{
    for (size_t i = 0; i < 4; ++i) {
        layout.wbgScale[i] = file[wbg.content + i];
        layout.wbgGain[i] = be16(file, wbg.content + 4 + 2 * i);
    }
}

void readRif(std::span<const uint8_t> file, const Block& rif, QnfParsed& out)
{
    const size_t c = rif.content;
    DSCQNFParam& s = out.settings;
    s.recorded = file[c];
    s.saturation = clampStep(file[c + 1]);
    s.contrast = clampStep(file[c + 2]);
    // Sharpness keeps the full signed byte, without the -3..3 clamp applied to saturation and
    // contrast.
    s.sharpness = static_cast<int8_t>(file[c + 3]);
    s.whiteBalance = file[c + 4];
    s.colourMode = file[c + 5];
    for (size_t i = 0; i < 12; ++i) {
        s.wbPresets[i] = be16(file, c + 8 + 2 * i);
        s.matrixSource[i] = be16(file, c + 32 + 2 * i);
    }
    out.iso = isoFromCode(file[c + 6]);
    out.hasSettings = true;
}

} // namespace

int32_t isoFromCode(uint8_t code)
{
    static constexpr int32_t kIso[] = {100, 109, 119, 130, 141, 154, 168, 183, 200, 218, 238, 259, 282,
                                       308, 335, 366, 400, 436, 475, 518, 565, 615, 671, 731, 800};
    // Codes 0x30..0x48 index the 25 entries, so code 0x38 gives kIso[8], which is 200.
    if (code < 0x30 || code > 0x48)
        return 100;
    return kIso[code - 0x30];
}

uint64_t sensorDataBytes(int32_t storageCode, uint16_t width, uint16_t height)
{
    const uint64_t samples = uint64_t{width} * height;
    // Storage 2 packs two 12-bit samples into three bytes; the other storages take two bytes per
    // sample. Example: 4000 x 3000 samples need 18,000,000 bytes packed or 24,000,000 otherwise.
    // With an odd sample count, the packed size leaves out the last sample.
    return storageCode == 2 ? samples / 2 * 3 : samples * 2;
}

int32_t parseQnf(std::span<const uint8_t> file, QnfParsed& state)
{
    // A missing container tag means the file is not QNF at all, while a container without PRD or
    // with a broken frame counts as malformed.
    if (file.size() < 4 || !tagAt(file, 0, kContainerTag))
        return kNotQnf;
    if (file.size() < kPrdContentStart || !tagAt(file, 8, kPrdTag))
        return kGenericError;
    const auto area = blockArea(file);
    if (!area)
        return kGenericError;

    // Works on a copy, so a failure at any later step leaves the caller's state untouched.
    QnfParsed next = state;
    next.hasSettings = false;
    // The version string is the first four bytes of PRD content, at offset 16.
    if (std::memcmp(file.data() + 16, "5180", 4) == 0)
        next.layout.versionCode = 0;
    else if (std::memcmp(file.data() + 16, "5187", 4) == 0)
        next.layout.versionCode = 2;
    else
        return kUnsupported;
    next.layout.dataOffset = int32_t(area->end);
    readPrdFields(file, next);

    if (const auto wbg = findBlock(file, *area, kWbgTag)) {
        if (wbg->length < kWbgMinLength)
            return kGenericError;
        readWbg(file, *wbg, next.layout);
    }
    if (const auto rif = findBlock(file, *area, kRifTag)) {
        if (rif->length < kRifMinLength)
            return kGenericError;
        readRif(file, *rif, next);
    }

    if (next.width == 0 || next.height == 0)
        return kGenericError;
    // blockArea guaranteed that area->end <= file.size(), so the subtraction cannot wrap.
    if (sensorDataBytes(next.layout.storageCode, next.width, next.height) > file.size() - area->end)
        return kGenericError;
    state = next;
    return kOk;
}

int32_t unpackSensorData(std::span<const uint8_t> file, const QnfParsed& parsed, std::span<uint16_t> samples)
{
    const uint64_t count = uint64_t{parsed.width} * parsed.height;
    // A negative offset is read as 0, and the offset and data length are checked against the file
    // again here.
    const uint64_t offset = uint64_t(std::max<int32_t>(parsed.layout.dataOffset, 0));
    const uint64_t bytes = sensorDataBytes(parsed.layout.storageCode, parsed.width, parsed.height);
    if (samples.size() < count || offset > file.size() || bytes > file.size() - offset)
        return kGenericError;
    const uint8_t* in = file.data() + offset;

    if (parsed.layout.storageCode == 2) {
        const uint64_t pairs = count / 2;
        for (uint64_t p = 0; p < pairs; ++p, in += 3) {
            // Three bytes AB CD EF give the samples 0xABC and 0xDEF.
            samples[2 * p] = static_cast<uint16_t>(in[0] * 16 + (in[1] >> 4));
            samples[2 * p + 1] = static_cast<uint16_t>((in[1] & 0x0F) * 256 + in[2]);
        }
        // The packed bytes hold no value for the last sample of an odd count, so that sample is
        // set to 0.
        if (count % 2)
            samples[count - 1] = 0;
        return kOk;
    }
    int shift = 0;
    if (parsed.layout.storageCode == 0) {
        static constexpr int kShiftByDepth[5] = {0, 6, 4, 2, 0};
        // Only storage 0 shifts, by the table entry for the depth code; depth code 2 turns the
        // big-endian word 0xABC0 into 0x0ABC.
        shift = kShiftByDepth[std::clamp(parsed.depthCode, 0, 4)];
    }
    for (uint64_t i = 0; i < count; ++i, in += 2)
        samples[i] = static_cast<uint16_t>(((in[0] << 8) | in[1]) >> shift);
    return kOk;
}

std::optional<size_t> findRifContent(std::span<const uint8_t> file)
{
    const auto area = blockArea(file);
    if (!area)
        return std::nullopt;
    const auto rif = findBlock(file, *area, kRifTag);
    // At least five content bytes are required because writeSettingsIntoFile writes content bytes
    // 1..4.
    if (!rif || rif->length < 5)
        return std::nullopt;
    return rif->content;
}

int32_t writeSettingsIntoFile(std::span<uint8_t> file, const DSCQNFParam& settings)
{
    if (!blockArea(file))
        return kGenericError;
    if (const auto content = findRifContent(file)) {
        // Signed values are stored as their two's complement byte, and readRif reads bytes 1..3
        // back as signed.
        file[*content + 1] = static_cast<uint8_t>(settings.saturation);
        file[*content + 2] = static_cast<uint8_t>(settings.contrast);
        file[*content + 3] = static_cast<uint8_t>(settings.sharpness);
        file[*content + 4] = settings.whiteBalance;
    }
    return kOk;
}

} // namespace rawforge
