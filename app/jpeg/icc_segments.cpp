/*
 * Builds and parses APP2 payloads that carry an ICC profile. isIccPayload checks a payload's
 * leading text. iccProfileSegments splits a profile into chunks, each prefixed with the text, a
 * NUL, its number from 1 and the total. iccChunkData recovers a chunk's profile bytes by skipping
 * the three bytes after the text.
 */
#include "icc_segments.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kIccText = "ICC_PROFILE";
constexpr size_t kMaxChunks = 255;

} // namespace

bool isIccPayload(std::span<const uint8_t> payload)
{
    return payload.size() >= kIccText.size() + 1 &&
           std::memcmp(payload.data(), kIccText.data(), kIccText.size()) == 0 &&
           payload[kIccText.size()] == 0;
}

std::vector<std::vector<uint8_t>> iccProfileSegments(std::span<const uint8_t> profile)
{
    // Ceiling division: a 199,986-byte profile at 65,519 bytes a chunk gives 4 chunks, the last
    // holding 3,429 bytes. An empty profile gives 0 chunks and so no segments.
    const size_t chunks = (profile.size() + kMaxIccChunkData - 1) / kMaxIccChunkData;
    if (chunks == 0 || chunks > kMaxChunks)
        return {};
    std::vector<std::vector<uint8_t>> segments;
    for (size_t i = 0; i < chunks; ++i) {
        const auto part = profile.subspan(i * kMaxIccChunkData,
                                          std::min(kMaxIccChunkData, profile.size() - i * kMaxIccChunkData));
        std::vector<uint8_t> segment(kIccText.begin(), kIccText.end());
        segment.push_back(0);
        // Chunk numbers and the count fit one byte each because the count was limited to 255
        // above.
        segment.push_back(static_cast<uint8_t>(i + 1));
        segment.push_back(static_cast<uint8_t>(chunks));
        segment.insert(segment.end(), part.begin(), part.end());
        segments.push_back(std::move(segment));
    }
    return segments;
}

std::span<const uint8_t> iccChunkData(std::span<const uint8_t> payload)
{
    const auto found = std::search(payload.begin(), payload.end(), kIccText.begin(), kIccText.end());
    if (found == payload.end())
        return {};
    // Skips the text, then the NUL, the number and the count. The text is searched for anywhere in
    // the payload, not only at its start.
    const size_t dataStart = static_cast<size_t>(found - payload.begin()) + kIccText.size() + 3;
    if (dataStart > payload.size())
        return {};
    return payload.subspan(dataStart);
}
