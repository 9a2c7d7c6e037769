#pragma once
#include "session_state.h"

#include <cstdint>

namespace rawforge {

// A full development matches its strips when colour matching is on, unless the contrast and
// sharpness settings (bytes 2 and 3) are both 127.
bool stripsNeedMatching(const ColourMatchingChoice& choice, const DSCQNFParam& settings);

// Matches a developed preview view in place. Returns a library result code.
int32_t matchPreview(const ColourMatchingChoice& choice, DSCImage& view);

// Matches a developed 16-bit strip (R,G,B, `width` pixels by `rows`) in place and derives its
// 8-bit rows from the matched samples. Returns a library result code.
int32_t matchStrip(const ColourMatchingChoice& choice, uint16_t* rgb16, uint8_t* rgb8, int width, int rows);

} // namespace rawforge
