// Filling a device side from an ICC profile (kind 1).
#pragma once

#include "device_side.h"

#include <string>

namespace tintwork {

// Reads a whole profile file into the side's bytes: 18 cannot open, 19 short read, 2 memory.
int readProfileFile(const std::string& path, std::vector<uint8_t>& bytes);

// Loads the side from its profile bytes: matrix/TRC and LUT descriptions by device class.
int loadIccSide(DeviceSide& side);

} // namespace tintwork
