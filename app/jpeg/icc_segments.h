#pragma once
// ICC profiles in JPEG APP2 segments: "ICC_PROFILE", a NUL, the chunk number and the
// chunk count (both from 1), then that chunk's part of the profile.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

inline constexpr size_t kIccChunkHeaderSize = 14;
// The largest marker payload libjpeg writes, and so the most profile bytes a chunk holds.
inline constexpr size_t kMaxSegmentPayload = 65533;
inline constexpr size_t kMaxIccChunkData = kMaxSegmentPayload - kIccChunkHeaderSize;

// True when payload starts with "ICC_PROFILE" and its NUL.
bool isIccPayload(std::span<const uint8_t> payload);

// The profile as APP2 payloads, numbered 1 of n .. n of n; empty when the profile is empty
// or needs more than 255 chunks.
std::vector<std::vector<uint8_t>> iccProfileSegments(std::span<const uint8_t> profile);

// The part of an APP2 payload that belongs to the profile: the bytes from three past the
// end of the first "ICC_PROFILE" text to the end, or nothing when the text is absent or
// fewer than three bytes follow it.
std::span<const uint8_t> iccChunkData(std::span<const uint8_t> payload);
