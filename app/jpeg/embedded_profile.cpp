/*
 * Collects a JPEG's embedded ICC profile by walking its marker segments after SOI. Segments other
 * than APP2 are skipped. Each APP2 body is read whole, and its ICC chunk data is appended to
 * found.profile in file order. The first body is also kept unchanged in firstApp2.
 */
#include "embedded_profile.h"
#include "icc_segments.h"
#include "stream_reader.h"

namespace {

constexpr uint16_t kSoi = 0xFFD8;
constexpr uint16_t kEoi = 0xFFD9;
constexpr uint16_t kSos = 0xFFDA;
constexpr uint16_t kApp2 = 0xFFE2;

} // namespace

bool scanJpegProfile(std::istream& in, EmbeddedProfile& found)
{
    found = {};
    StreamReader reader(in);
    uint16_t word = 0;
    if (!reader.seek(0) || !reader.readU16(word) || word != kSoi)
        return false;
    bool sawApp2 = false;
    // A word whose high byte is not 0xFF is not a marker, so the walk stops there, just as it does
    // at SOS or EOI.
    while (reader.readU16(word) && word != kEoi && word != kSos && (word >> 8) == 0xFF) {
        uint16_t length = 0;
        // The length field counts its own two bytes, so the body is length - 2 bytes, and a length
        // below 2 cannot be valid.
        if (!reader.readU16(length) || length < 2)
            break;
        if (word != kApp2) {
            if (!reader.skip(length - 2u))
                break;
            continue;
        }
        std::vector<uint8_t> payload;
        if (!reader.readBytes(length - 2u, payload))
            break;
        const auto chunk = iccChunkData(payload);
        found.profile.insert(found.profile.end(), chunk.begin(), chunk.end());
        if (!sawApp2) {
            found.firstApp2 = std::move(payload);
            sawApp2 = true;
        }
    }
    // A truncated or malformed segment only ends the walk: whatever was joined so far is kept, and
    // the result is still true.
    return true;
}
