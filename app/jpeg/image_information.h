#pragma once
#include "exif_reader.h"
#include "exif_text_formatter.h"

#include <array>
#include <ctime>
#include <string>

// Rows of the image information, in order.
enum ImageInformationRow : int {
    InfoDateTime = 0, InfoExposureTime, InfoExposureProgram, InfoExifVersion, InfoCompression,
    InfoShutterSpeed, InfoAperture, InfoExposureBias, InfoMeteringMode, InfoFlash, InfoFocalLength,
    InfoIsoSpeed, InfoRowCount,
};

struct ImageInformation {
    std::array<std::string, InfoRowCount> texts;
    std::time_t captureTime = -1;  // from DateTimeOriginal; -1 when absent
};

// The generic text of an entry's first element: integers "%d", ASCII as is, UNDEFINED the
// fixed text "未定義", FLOAT "%f", DOUBLE "%e", fractions "%d/%d" ("-" first when negative).
std::string genericValueText(const ExifEntry& entry);

// The twelve texts and the capture time from a read structure; a missing tag gives an
// empty text.
ImageInformation imageInformationOf(const ExifReader& reader, const ExifTextFormatter& formatter);

// For a file path: false when the extension names no known kind or its Exif cannot be read.
bool readImageInformation(const std::string& path, ImageInformation& information,
                          const ExifTextFormatter& formatter = rawforgeExifTextFormatter());

// ColorSpace as shown: "sRGB" for 1, "Uncalibrated" otherwise, empty when absent.
std::string colorSpaceText(const ExifReader& reader);
