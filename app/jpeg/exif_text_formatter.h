#pragma once
#include <cstdint>
#include <string>

// Turns Exif numbers into the short texts of the image information: the raw library's
// DSCExifRationalToChar and DSCExifShortToChar behind one seam.
class ExifTextFormatter {
public:
    virtual ~ExifTextFormatter() = default;
    // kind 0 shutter speed, 1 aperture, 2 focal length, 3 exposure bias.
    virtual std::string rationalText(int32_t numerator, int32_t denominator, int kind) const = 0;
    // kind 4 ISO speed, 5 metering mode, 6 flash.
    virtual std::string shortText(uint32_t value, int kind) const = 0;
};

// The formatter of the raw library.
const ExifTextFormatter& rawforgeExifTextFormatter();
