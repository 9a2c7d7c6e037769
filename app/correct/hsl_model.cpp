/*
 * Shifts hue, scales saturation and moves lightness of RGB pixel rows by going through luminance
 * plus a colour-difference plane in polar form, then back. Every adjust call first passes its
 * parameters through safeParams. The 8-bit path does only lookups: chroma8 gives Y, U and V, and
 * the process-wide tables turn (U, V) into a saturation and a byte hue step. A second table turns
 * a (hue step, saturation) pair back into per-channel offsets from Y. The 16-bit path does the
 * same sums in doubles for each pixel. toHueSatLumRow exposes the forward mapping alone.
 */
#include "correct/hsl_model.h"

#include "correct/sample_words.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr double kTurn = 6.283185307;

// atan2(u, v) taken into [0, 2 pi).
double polarAngle(double u, double v)
{
    const double theta = std::atan2(u, v);
    // Folds the negative half of atan2 up one turn: -pi/2 becomes 3 pi/2.
    return theta < 0 ? theta + kTurn : theta;
}

std::unique_ptr<HslTables> makeTables()
{
    // The tables take about 700 KB (two 358 x 454 byte planes plus 65,536 six-byte offsets), so
    // they are built on the heap.
    auto t = std::make_unique<HslTables>();
    // The loops cover exactly what chroma8 yields for samples 0..255: U from -179 to 178 and V
    // from -227 to 226. Every lookup made later therefore stays inside the arrays.
    for (int u = -179; u <= 178; ++u) {
        for (int v = -227; v <= 226; ++v) {
            // Corners of the plane that no RGB colour reaches exceed a byte; they saturate.
            const auto radius = static_cast<int>(std::sqrt(static_cast<double>(u * u + v * v)));
            // The radius truncates: u = 3, v = 4 gives 5, and u = 1, v = 1 gives 1.
            t->chromaSat[u + 179][v + 227] = static_cast<uint8_t>(std::min(radius, 255));
            t->chromaHue[u + 179][v + 227] = static_cast<uint8_t>(static_cast<int>(polarAngle(u, v) * 40.5845104895933));
        }
    }
    for (int h = 0; h < 256; ++h) {
        const double phi = h * 0.024639942380392157;
        const double sinPhi = std::sin(phi);
        const double cosPhi = std::cos(phi);
        // r and b rebuild U = s sin phi and V = s cos phi; g mixes both and is subtracted from Y,
        // so the three offsets together recreate one colour.
        for (int s = 0; s < 256; ++s) {
            HueOffset& o = t->hueOffsets[h][s];
            o.r = static_cast<int16_t>(s * sinPhi);
            o.b = static_cast<int16_t>(s * cosPhi);
            o.g = static_cast<int16_t>(s * (0.18644067796610173 * cosPhi + 0.5084745762711864 * sinPhi));
        }
    }
    return t;
}

uint8_t clampByte(int v)
{
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

uint16_t clampWord(double v)
{
    // Truncates toward zero before clamping: 65535.9 stays 65535 and -0.5 becomes 0.
    const double truncated = std::trunc(v);
    return static_cast<uint16_t>(std::clamp(truncated, 0.0, 65535.0));
}

// Saturation after scaling: the scaled value, or -1 when markLimit flags the pixel.
int scaledSaturation(int saturationPercent, int s, int limit, bool markLimit)
{
    // The int64 keeps the product in range: saturation up to 1,000,000 times s up to 65535 reaches
    // about 6.6e10. Example: +50 on s = 200 gives 300, which is above 255, so the result is 255,
    // or -1 with markLimit. At -100 the result is always 0.
    const int64_t scaled = (int64_t{saturationPercent} + 100) * s / 100;
    if (scaled <= limit)
        return static_cast<int>(scaled);
    return markLimit ? -1 : limit;
}

// Values beyond the sliders stay defined: below -100 saturation there is nothing left to
// remove, and hue and lightness are held where their arithmetic cannot overflow (lightness
// beyond +-1000 saturates every sample anyway).
struct HslParams {
    int hue, saturation, lightness;
};

HslParams safeParams(int hue, int saturation, int lightness)
{
    // The hue bound keeps hueStep(hue) * 256 inside int in adjustHSL16: 1,000,000 gives 711,111
    // steps, which is about 1.8e8 after the multiply.
    return {std::clamp(hue, -1000000, 1000000), std::clamp(saturation, -100, 1000000), std::clamp(lightness, -1000, 1000)};
}

} // namespace

// Function-local static initialisation runs makeTables once, even when the first calls are
// concurrent.
const HslTables& hslTables()
{
    // Kept for the life of the process, like the other correction tables.
    static const HslTables* const tables = makeTables().release();
    return *tables;
}

Chroma8 chroma8(int r, int g, int b)
{
    // >> 10 divides by 1024 and rounds negative U or V toward minus infinity, which is why the
    // lowest values are -179 and -227.
    return {(307 * r + 604 * g + 113 * b) >> 10, (716 * r - 113 * b - 604 * g) >> 10, (911 * b - 307 * r - 604 * g) >> 10};
}

int hueStep(int hueDegrees)
{
    // Integer division truncates toward zero: 90 gives 64, -45 gives -32, and 400 gives 284, which
    // the callers wrap later.
    return hueDegrees * 256 / 360;
}

void adjustHSL8(const uint8_t* source, uint8_t* target, size_t byteCount, int offsetR, int offsetG, int offsetB,
                int hue, int saturation, int lightness, bool markLimit)
{
    const HslTables& t = hslTables();
    const HslParams params = safeParams(hue, saturation, lightness);
    hue = params.hue, saturation = params.saturation, lightness = params.lightness;
    // Per-call maps, so the pixel loop is lookups only.
    uint8_t hueMap[256];
    int16_t satMap[256];
    uint8_t lumMap[256];
    const int delta = hueStep(hue);
    for (int i = 0; i < 256; ++i) {
        // The mask wraps the hue round the circle in both directions: i = 250 with delta 64 gives
        // 58, and i = 10 with delta -32 gives 234.
        hueMap[i] = static_cast<uint8_t>((i + delta) & 0xFF);
        satMap[i] = static_cast<int16_t>(scaledSaturation(saturation, i, 255, markLimit));
        // Each lightness point moves Y by 2 here and by 512 in 16 bits, which is the same step on
        // the high byte.
        lumMap[i] = clampByte(i + 2 * lightness);
    }

    const size_t pixels = byteCount / 3;
    for (size_t p = 0; p < pixels; ++p, source += 3, target += 3) {
        // All three samples are read before any is written, so source and target may be the same
        // row.
        const Chroma8 c = chroma8(source[offsetR], source[offsetG], source[offsetB]);
        const int s = t.chromaSat[c.u + 179][c.v + 227];
        const int h = t.chromaHue[c.u + 179][c.v + 227];
        int newSat = satMap[s];
        int newLum = lumMap[c.y];
        // A pixel flagged by markLimit turns white: saturation 0 selects zero offsets, so every
        // channel gets 255.
        if (newSat < 0) {
            newSat = 0;
            newLum = 255;
        }
        const HueOffset& o = t.hueOffsets[hueMap[h]][newSat];
        target[offsetR] = clampByte(newLum + o.r);
        target[offsetG] = clampByte(newLum - o.g);
        target[offsetB] = clampByte(newLum + o.b);
    }
}

void adjustHSL16(const uint8_t* source, uint8_t* target, size_t byteCount, int offsetR, int offsetG, int offsetB,
                 int hue, int saturation, int lightness, bool markLimit)
{
    const HslParams params = safeParams(hue, saturation, lightness);
    hue = params.hue, saturation = params.saturation, lightness = params.lightness;
    // The step is scaled to the 16-bit hue unit, and the uint16_t cast below wraps the sum round
    // the circle.
    const int delta = hueStep(hue) * 256;
    const size_t pixels = byteCount / 6;
    for (size_t p = 0; p < pixels; ++p, source += 6, target += 6) {
        const int r = loadWord(source + 2 * offsetR);
        const int g = loadWord(source + 2 * offsetG);
        const int b = loadWord(source + 2 * offsetB);
        const int y = (77 * r + 151 * g + 28 * b) >> 8;
        const double u = 0.7 * r - 0.59 * g - 0.11 * b;
        const double v = 0.89 * b - (0.59 * g + 0.3 * r);
        const auto h = static_cast<int>(polarAngle(u, v) * 10430.219195825477);
        const auto s = static_cast<int>(std::sqrt(u * u + v * v));

        const auto newHue = static_cast<uint16_t>(h + delta);
        int newSat = scaledSaturation(saturation, s, 65535, markLimit);
        int newLum = std::clamp(y + 512 * lightness, 0, 65535);
        if (newSat < 0) {
            newSat = 0;
            newLum = 65535;
        }
        const double phi = newHue * 0.00009587526218051424;
        const double sinPhi = std::sin(phi);
        const double cosPhi = std::cos(phi);
        storeWord(target + 2 * offsetR, clampWord(newLum + newSat * sinPhi));
        storeWord(target + 2 * offsetG, clampWord(newLum - 0.5084745762711864 * newSat * sinPhi - 0.18644067796610173 * newSat * cosPhi));
        storeWord(target + 2 * offsetB, clampWord(newLum + newSat * cosPhi));
    }
}

void toHueSatLumRow(const uint8_t* source, uint8_t* target, int pixelCount)
{
    const HslTables& t = hslTables();
    for (int p = 0; p < pixelCount; ++p, source += 3, target += 3) {
        // Source pixels are B, G, R, hence index 2 as red.
        const Chroma8 c = chroma8(source[2], source[1], source[0]);
        const uint8_t hue = t.chromaHue[c.u + 179][c.v + 227];
        const uint8_t sat = t.chromaSat[c.u + 179][c.v + 227];
        target[0] = hue;
        target[1] = sat;
        target[2] = static_cast<uint8_t>(c.y);
    }
}
