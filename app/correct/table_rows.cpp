/*
 * Turns a correction table into lookups and runs row samples through them. makeByteTables and
 * makeWordTable build the tables once. The apply functions then map 8-bit rows through byte
 * tables, and 16-bit little-endian rows in place through 65,536-entry word tables.
 */
#include "correct/table_rows.h"

#include "correct/sample_words.h"

#include <algorithm>

ByteTables makeByteTables(const CorrectionTable& table, int rOffset, bool markClipping)
{
    ByteTables out;
    for (int c = ChannelRed; c <= ChannelBlue; ++c) {
        // Any non-zero rOffset reverses the channel order across positions 0 to 2.
        const int position = rOffset == 0 ? c : 2 - c;
        for (int x = 0; x < 256; ++x) {
            const int32_t v = table[c][x];
            const bool clipped = v < 0 || v > 255;
            // With marking, a clipped entry for input 10 yields 245, so clipped areas show
            // inverted; without it, 300 becomes 255 and -5 becomes 0.
            out.position[position][x] = static_cast<uint8_t>(clipped && markClipping ? ~x : std::clamp(v, 0, 255));
        }
    }
    return out;
}

void applyTablesToRow8(const uint8_t* source, uint8_t* target, size_t byteCount, const ByteTables& tables)
{
    const uint8_t* t0 = tables.position[0].data();
    const uint8_t* t1 = tables.position[1].data();
    const uint8_t* t2 = tables.position[2].data();
    // One or two trailing bytes beyond whole pixels are left untouched.
    const size_t pixels = byteCount / 3;
    size_t p = 0;
    // Four pixels at a time: twelve independent lookups keep the load ports busy.
    for (; p + 4 <= pixels; p += 4, source += 12, target += 12) {
        const uint8_t a0 = t0[source[0]], a1 = t1[source[1]], a2 = t2[source[2]];
        const uint8_t b0 = t0[source[3]], b1 = t1[source[4]], b2 = t2[source[5]];
        const uint8_t c0 = t0[source[6]], c1 = t1[source[7]], c2 = t2[source[8]];
        const uint8_t d0 = t0[source[9]], d1 = t1[source[10]], d2 = t2[source[11]];
        target[0] = a0, target[1] = a1, target[2] = a2;
        target[3] = b0, target[4] = b1, target[5] = b2;
        target[6] = c0, target[7] = c1, target[8] = c2;
        target[9] = d0, target[10] = d1, target[11] = d2;
    }
    for (; p < pixels; ++p, source += 3, target += 3) {
        const uint8_t a0 = t0[source[0]], a1 = t1[source[1]], a2 = t2[source[2]];
        target[0] = a0, target[1] = a1, target[2] = a2;
    }
}

void applyTableToSamples8(const uint8_t* source, uint8_t* target, size_t byteCount, const std::array<uint8_t, 256>& table)
{
    for (size_t i = 0; i < byteCount; ++i)
        target[i] = table[source[i]];
}

uint16_t interpolateWord(const std::array<int32_t, 256>& channel, uint16_t sample)
{
    const int hi = sample >> 8;
    const int lo = sample & 0xFF;
    const int next = hi == 255 ? 255 : hi + 1;
    const int32_t base = std::clamp(channel[hi], 0, 255);
    const int32_t step = std::clamp(channel[next], 0, 255) - base;
    // Example: entries 0x12 = 100 and 0x13 = 104 with sample 0x1280 give 100 × 256 + 4 × 128 =
    // 26112. At hi = 255 the step is 0, so the maximum is 65280. A falling table cannot go below
    // 0, because step × lo ≥ -base × 255.
    return static_cast<uint16_t>(base * 256 + step * lo);
}

std::vector<uint16_t> makeWordTable(const std::array<int32_t, 256>& channel)
{
    // One entry per possible sample, 128 KiB per channel.
    std::vector<uint16_t> out(65536);
    for (uint32_t s = 0; s < 65536; ++s)
        out[s] = interpolateWord(channel, static_cast<uint16_t>(s));
    return out;
}

namespace {

void mapWord(uint8_t* p, const uint16_t* table)
{
    storeWord(p, table[loadWord(p)]);
}

} // namespace

void applyWordTablesToRow16(uint8_t* row, size_t byteCount, const std::array<const uint16_t*, 3>& tables)
{
    const size_t pixels = byteCount / 6;
    for (size_t p = 0; p < pixels; ++p, row += 6) {
        mapWord(row, tables[0]);
        mapWord(row + 2, tables[1]);
        mapWord(row + 4, tables[2]);
    }
}

void applyWordTableToSamples16(uint8_t* row, size_t byteCount, const uint16_t* table)
{
    // A trailing odd byte is skipped.
    for (size_t i = 0; i + 2 <= byteCount; i += 2)
        mapWord(row + i, table);
}
