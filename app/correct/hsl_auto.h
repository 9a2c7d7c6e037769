#pragma once
#include "correct/correction_settings.h"

class DisplayBitmap;

// Sets saturation from how far the image's most saturated pixel stands above its 3 x 3
// neighbourhood, after the current correction table; hue and lightness go to 0. An image
// with no colour after the table (or not 24-bit) leaves the settings unchanged (false).
bool autoSaturation(const DisplayBitmap& display, int pivot, CorrectionSettings& settings);
