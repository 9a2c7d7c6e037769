#pragma once
#include <cstdint>
#include <istream>
#include <vector>

// An ICC profile found in a file, with the first APP2 payload of a JPEG kept as it was.
struct EmbeddedProfile {
    std::vector<uint8_t> profile;
    std::vector<uint8_t> firstApp2;
};

// Walks a JPEG stream's marker segments from SOI up to the first SOS (no profile segment
// can follow it), EOI or the end, joining the "ICC_PROFILE" chunks of APP2 segments in
// file order. False, with nothing found, when the stream does not start with SOI.
bool scanJpegProfile(std::istream& in, EmbeddedProfile& found);
