#pragma once
#include <cstddef>
#include <cstdint>

// Hue, saturation and lightness on luminance plus a polar colour-difference plane:
// U = R - Y and V = B - Y, hue the angle and saturation the radius of (U, V).

struct HueOffset {
    int16_t r; // added to Y for red
    int16_t g; // subtracted from Y for green
    int16_t b; // added to Y for blue
};

constexpr int kChromaURange = 358; // U + 179
constexpr int kChromaVRange = 454; // V + 227

// The 8-bit tables, built once on first use and never freed.
struct HslTables {
    uint8_t chromaSat[kChromaURange][kChromaVRange];
    uint8_t chromaHue[kChromaURange][kChromaVRange];
    HueOffset hueOffsets[256][256]; // [hue step][saturation]
};
const HslTables& hslTables();

// Luminance and colour differences of one 8-bit pixel.
struct Chroma8 {
    int y, u, v;
};
Chroma8 chroma8(int r, int g, int b);

// Hue step of a hue in degrees: 256 steps per turn, truncated toward zero.
int hueStep(int hueDegrees);

// One row of pixels; byteCount covers whole pixels (3 bytes, or 3 words for 16 bits).
// The offsets give the sample positions of R, G and B inside a pixel. Source and target
// may be the same row.
void adjustHSL8(const uint8_t* source, uint8_t* target, size_t byteCount, int offsetR, int offsetG, int offsetB,
                int hue, int saturation, int lightness, bool markLimit);
void adjustHSL16(const uint8_t* source, uint8_t* target, size_t byteCount, int offsetR, int offsetG, int offsetB,
                 int hue, int saturation, int lightness, bool markLimit);

// Hue, saturation and Y of each B, G, R pixel into bytes 0, 1 and 2 of the target pixel.
void toHueSatLumRow(const uint8_t* source, uint8_t* target, int pixelCount);
