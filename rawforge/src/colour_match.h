#pragma once
#include "rawforge.h"

#include <cstdint>

namespace rawforge {

// Converts the image in place from the input to the output colour space of `request`
// through the colour engine. Returns a library result code; the engine is always ended.
int32_t colourMatchImage(DSCImage& image, const DSCCMParam& request);

} // namespace rawforge
