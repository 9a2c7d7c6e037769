/*
 * Builds a synthetic raw file in memory from a recipe and a buffer of sensor samples. ByteWriter
 * appends big-endian bytes, and block wraps each content buffer in a four-byte tag and a 32-bit
 * length. buildQnf writes a container tag with a placeholder length, then the product block, the
 * optional WBG, TTW and RIF blocks and filler blocks. Once the blocks are done it patches the
 * container length. It then appends the sample data, so the length covers the blocks only.
 */
#include "qnf_synth/qnf_writer.h"

#include <cstring>
#include <stdexcept>

namespace qnfsynth {

namespace {

class ByteWriter {
public:
    void be16(uint16_t v) { bytes_.insert(bytes_.end(), {uint8_t(v >> 8), uint8_t(v)}); }
    void be32(uint32_t v) { bytes_.insert(bytes_.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}); }
    void byte(uint8_t v) { bytes_.push_back(v); }
    void raw(const void* data, size_t size)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
    }
    // Writes a zero byte and then the three name characters; the array's terminating fourth
    // character is not written.
    void tag(const char (&name)[4]) { byte(0); raw(name, 3); }
    size_t size() const { return bytes_.size(); }
    // Overwrites four bytes that were already written, high byte first, so at + 3 must already lie
    // inside the buffer.
    void patch32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes_[at + i] = uint8_t(v >> (24 - 8 * i));
    }
    std::vector<uint8_t>& bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

void block(ByteWriter& out, const char (&name)[4], const std::vector<uint8_t>& content)
{
    out.tag(name);
    out.be32(uint32_t(content.size()));
    out.raw(content.data(), content.size());
}

std::vector<uint8_t> prdContent(const QnfRecipe& recipe)
{
    ByteWriter c;
    char version[8] = {};
    // Longer version strings are cut to eight bytes, and shorter ones are zero-padded; "1.0"
    // becomes three characters followed by five zeros.
    std::memcpy(version, recipe.version.data(), std::min<size_t>(recipe.version.size(), 8));
    c.raw(version, 8);
    c.be16(recipe.height);
    c.be16(recipe.width);
    c.raw("\x01\x00\x00\x00\x00", 5); // recorded, not read
    c.byte(uint8_t(recipe.bits));
    c.byte(uint8_t(recipe.storage));
    c.byte(0);
    c.be32(recipe.patternField);
    return c.bytes();
}

std::vector<uint8_t> wbgContent(const QnfRecipe& recipe)
{
    ByteWriter c;
    c.raw(recipe.wbgScale.data(), 4);
    for (uint16_t gain : recipe.wbgGain)
        c.be16(gain);
    return c.bytes();
}

std::vector<uint8_t> rifContent(const QnfRecipe& recipe)
{
    ByteWriter c;
    c.raw(recipe.rifHead.data(), recipe.rifHead.size());
    for (uint16_t v : recipe.wbPresets)
        c.be16(v);
    for (uint16_t v : recipe.matrixSource)
        c.be16(v);
    c.raw("\0\0\0\0\0\0\0\0", 8); // room the camera keeps for later use
    return c.bytes();
}

std::vector<uint8_t> unknownContent(int index)
{
    // Filler content is deterministic for each index: index 1 gives 16 bytes, and its first byte
    // is 0x5A ^ 1 = 0x5B.
    std::vector<uint8_t> content(12 + 4 * size_t(index));
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = uint8_t(0x5A ^ (i * 7 + size_t(index)));
    return content;
}

void sensorData(ByteWriter& out, const QnfRecipe& recipe, std::span<const uint16_t> samples)
{
    // Storage 'Y' packs two 12-bit samples into three bytes; a = 0xABC and b = 0x123 give AB C1
    // 23. When the count is odd, the loop condition leaves the last sample unwritten.
    if (recipe.storage == 'Y') {
        for (size_t i = 0; i + 1 < samples.size(); i += 2) {
            const uint16_t a = samples[i] & 0x0FFF;
            const uint16_t b = samples[i + 1] & 0x0FFF;
            out.byte(uint8_t(a >> 4));
            out.byte(uint8_t(((a & 0x0F) << 4) | (b >> 8)));
            out.byte(uint8_t(b));
        }
        return;
    }
    // Other storage codes write 16-bit words. 'L' at 9 to 15 bits left-aligns each sample, so a
    // 12-bit 0xABC is shifted by 4 and becomes 0xABC0.
    const int shift = (recipe.storage == 'L' && recipe.bits > 8 && recipe.bits < 16) ? 16 - recipe.bits : 0;
    for (uint16_t v : samples)
        out.be16(uint16_t(v << shift));
}

} // namespace

std::array<double, 4> cellGains(int patternCode, double red, double blue)
{
    // Only the low two bits of the pattern code are used; they pick the cell (0 TL, 1 TR, 2 BL, 3
    // BR) that holds red and the cell that holds blue. The other two cells keep gain 1.0. For
    // example, code 2 puts red at BR and blue at TL.
    static constexpr int kRedCell[4] = {0, 1, 3, 2};
    static constexpr int kBlueCell[4] = {3, 2, 0, 1};
    std::array<double, 4> gains{1.0, 1.0, 1.0, 1.0};
    gains[size_t(kRedCell[patternCode & 3])] = red;
    gains[size_t(kBlueCell[patternCode & 3])] = blue;
    return gains;
}

std::vector<uint8_t> buildQnf(const QnfRecipe& recipe, std::span<const uint16_t> samples)
{
    // The product is computed in size_t, so large dimensions do not overflow int.
    if (samples.size() != size_t(recipe.width) * recipe.height)
        throw std::invalid_argument("sample count does not match the sensor size");
    ByteWriter out;
    out.tag("QNM");
    out.be32(0); // container length, patched below
    block(out, "PRD", prdContent(recipe));
    int unknown = 0;
    // Each call writes at most one filler block, alternating the XIF and CAL names, and stops once
    // unknownBlocks is reached.
    auto someUnknown = [&] {
        if (unknown < recipe.unknownBlocks) {
            const char names[2][4] = {{'X', 'I', 'F'}, {'C', 'A', 'L'}};
            block(out, names[unknown % 2], unknownContent(unknown));
            ++unknown;
        }
    };
    // Up to two fillers are placed among the named blocks here, and the while loop below writes
    // any that remain after RIF.
    someUnknown();
    if (recipe.withWbg)
        block(out, "WBG", wbgContent(recipe));
    someUnknown();
    if (recipe.withTtw)
        block(out, "TTW", buildExifTiff(recipe.exif));
    if (recipe.withRif)
        block(out, "RIF", rifContent(recipe));
    while (unknown < recipe.unknownBlocks)
        someUnknown();
    // The length leaves out the 8 bytes of the container tag and the length field, and it is
    // written before the sensor data is appended.
    out.patch32(4, uint32_t(out.size() - 8));
    sensorData(out, recipe, samples);
    return std::move(out.bytes());
}

} // namespace qnfsynth
