#pragma once
#include "rawforge.h"

#include <cstdint>
#include <span>
#include <string>

namespace rawforge {

// A mosaic kept on disk between calls: samples in one file, its DSCImage header in another.
struct BayerFileNames {
    const char* samples;
    const char* header;
};

inline constexpr BayerFileNames kFullBayer{"fbayer_tmp.tmp", "~fbayer_tmp.tmp"};
inline constexpr BayerFileNames kQuarterBayer{"sbayer_tmp.tmp", "~sbayer_tmp.tmp"};

// Writes samples (host order, row by row) and header. 6 when a file cannot be created,
// 9 when one is written short.
int32_t writeBayerFiles(const std::string& folder, BayerFileNames names, const DSCImage& header,
                        std::span<const uint16_t> samples);

// Reads and checks a header: 1 when it is missing, short, or does not match a samples file
// of width × height 16-bit samples.
int32_t readBayerHeader(const std::string& folder, BayerFileNames names, DSCImage& header);

// Deletes every temp file of a session (missing files are fine).
void deleteSessionTempFiles(const std::string& folder);

} // namespace rawforge
