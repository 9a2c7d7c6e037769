// Measurement data files (kind 2): a text grid of device values and measured colours that
// becomes the input side's LUT.
#pragma once

#include "device_side.h"

#include <string>

namespace tintwork {

// 18 when the file cannot be opened, 19 when a keyword or number is missing.
int loadMeasurementSide(DeviceSide& side, const std::string& path);

} // namespace tintwork
