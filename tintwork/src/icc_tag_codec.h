// Reading and writing the bytes of the tag types the profile model supports. Readers check
// the type signature and that every declared count fits the tag's size; writers return the
// tag's big-endian bytes.
#pragma once

#include "tintwork.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tintwork {

using TagView = std::span<const uint8_t>;

// Readers return kOk or kBadProfile.
int readCurve(TagView tag, std::vector<uint16_t>& entries);
int readXyz(TagView tag, XyzDouble& xyz);
int readText(TagView tag, std::string& text);
int readDescription(TagView tag, std::string& text);
int readSignature(TagView tag, uint32_t& signature);
// Fills `lut` with pointers into `words`. mft1 data is widened to 16 bits when accepted.
int readLut(TagView tag, bool acceptMft1, IccLut16& lut, std::vector<uint16_t>& words);

// Writers return kOk, kAllocFailed (tag too large to hold or allocate) or kBadProfile
// (missing data pointer).
int writeCurve(uint32_t count, const uint16_t* entries, std::vector<uint8_t>& tag);
int writeXyz(const XyzDouble& xyz, std::vector<uint8_t>& tag);
int writeText(const char* text, std::vector<uint8_t>& tag);
int writeDescription(const char* text, std::vector<uint8_t>& tag);
int writeSignature(uint32_t signature, std::vector<uint8_t>& tag);
int writeLut(const IccLut16& lut, std::vector<uint8_t>& tag);

} // namespace tintwork
