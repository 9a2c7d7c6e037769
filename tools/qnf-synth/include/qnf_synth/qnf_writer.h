#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qnfsynth {

// Recording data placed in the TTW block as a small little-endian TIFF with an Exif IFD.
struct ExifFacts {
    std::string make = "Velmora";
    std::string model = "Lumeta K3";
    std::string dateTimeOriginal = "2026:06:14 10:42:07";
    uint32_t exposureNumerator = 1;   // seconds, as a fraction
    uint32_t exposureDenominator = 125;
    uint32_t fNumberTenths = 56;      // f/5.6
    uint16_t isoSpeed = 100;
    int32_t exposureBiasThirds = 0;   // EV in thirds
    uint32_t focalLengthTenths = 78;  // mm
    uint16_t meteringMode = 5;        // pattern
    uint16_t flash = 0;
};

// Everything a synthetic QNF file records. Defaults describe a plausible camera file.
struct QnfRecipe {
    uint16_t width = 2568;
    uint16_t height = 1928;
    int bits = 12;               // 8, 10, 12, 14, 16 (written as is, even when unusual)
    char storage = 'L';          // 'L', 'R', 'Y' (or anything, to make odd files)
    uint32_t patternField = 1;   // the PRD pattern field: 1..4 for pattern codes 0..3
    std::string version = "5180";
    bool withWbg = true;
    std::array<uint8_t, 4> wbgScale{1, 0, 0, 1};       // cell order TL, TR, BL, BR
    std::array<uint16_t, 4> wbgGain{243, 64, 64, 192}; // red 1.9, green 1, blue 1.5 for pattern 0
    bool withRif = true;
    std::array<uint8_t, 8> rifHead{0, 0, 0, 0, 0, 0, 0x30, 0}; // recorded, sat, contrast, sharp, wb, mode, ISO code, spare
    std::array<uint16_t, 12> wbPresets{320, 640, 486, 384, 538, 346, 410, 538, 256, 256, 256, 256};
    // A camera matrix a little richer than the standard one.
    std::array<uint16_t, 12> matrixSource{70, 110, 26, 50, 0xFFD8, 0xFFC2, 130, 0xFFE4, 132, 0xFFAE, 0xFFEA, 0xFFE4};
    int unknownBlocks = 1;       // opaque blocks placed among the known ones
    bool withTtw = true;
    ExifFacts exif;
};

// Encodes samples (width × height values at the recipe's bit depth, 'Y' keeps the low 12 bits)
// into a complete QNF file.
std::vector<uint8_t> buildQnf(const QnfRecipe& recipe, std::span<const uint16_t> samples);

// The TTW block content alone.
std::vector<uint8_t> buildExifTiff(const ExifFacts& facts);

// Cell gains (TL, TR, BL, BR) with the red and blue gains placed by pattern code 0..3.
std::array<double, 4> cellGains(int patternCode, double red, double blue);

} // namespace qnfsynth
