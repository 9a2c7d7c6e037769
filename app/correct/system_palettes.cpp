/*
 * Builds the fixed 2-, 16- and 256-entry colour tables once, on first use, through function-local
 * statics. Colours are mapped to indices in two ways: systemPaletteIndex computes the 256-entry
 * index arithmetically from the layout buildPalette256 produces, while nearestColourIndex searches
 * any table. The formula and the layout must therefore change together.
 */
#include "system_palettes.h"

namespace {

// Takes red first and passes the channels to RgbQuad's initialiser in reverse order, with 0 last.
constexpr RgbQuad rgb(int r, int g, int b)
{
    return RgbQuad{static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r), 0};
}

// The static colours at both ends of the 256-entry table.
constexpr RgbQuad kStaticLow[10] = {rgb(0, 0, 0),       rgb(128, 0, 0),     rgb(0, 128, 0),
                                    rgb(128, 128, 0),   rgb(0, 0, 128),     rgb(128, 0, 128),
                                    rgb(0, 128, 128),   rgb(128, 128, 128), rgb(192, 220, 192),
                                    rgb(166, 202, 240)};
constexpr RgbQuad kStaticHigh[10] = {rgb(255, 251, 240), rgb(160, 160, 164), rgb(128, 128, 128),
                                     rgb(255, 0, 0),     rgb(0, 255, 0),     rgb(255, 255, 0),
                                     rgb(0, 0, 255),     rgb(255, 0, 255),   rgb(0, 255, 255),
                                     rgb(255, 255, 255)};

// The layout is: 0–9 low statics; 10–225 a 6 × 6 × 6 cube in steps of 51; 226–233 greys 0 to 224
// in steps of 32; 234 white; 235–245 left zeroed; and 246–255 high statics.
std::array<RgbQuad, 256> buildPalette256()
{
    std::array<RgbQuad, 256> table{};
    for (int i = 0; i < 10; ++i) {
        table[i] = kStaticLow[i];
        table[246 + i] = kStaticHigh[i];
    }
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                table[10 + 36 * r + 6 * g + b] = rgb(r * 51, g * 51, b * 51);
    for (int i = 0; i < 8; ++i)
        table[226 + i] = rgb(i * 32, i * 32, i * 32);
    table[234] = rgb(255, 255, 255);
    return table;
}

std::array<RgbQuad, 16> buildPalette16()
{
    // The first nine as fixed; the rest the bright colours of a 4-bit display.
    return {kStaticLow[0], kStaticLow[1],  kStaticLow[2],   kStaticLow[3],
            kStaticLow[4], kStaticLow[5],  kStaticLow[6],   kStaticLow[7],
            rgb(192, 220, 192), rgb(255, 0, 0), rgb(0, 255, 0), rgb(255, 255, 0),
            rgb(0, 0, 255), rgb(255, 0, 255), rgb(0, 255, 255), rgb(255, 255, 255)};
}

} // namespace

const std::array<RgbQuad, 256>& systemPalette256()
{
    static const std::array<RgbQuad, 256> table = buildPalette256();
    return table;
}

// The returned spans view static arrays, so they stay valid for the life of the program.
std::span<const RgbQuad> systemColourTable(int bitsPerPixel)
{
    static const std::array<RgbQuad, 2> mono = {rgb(0, 0, 0), rgb(255, 255, 255)};
    static const std::array<RgbQuad, 16> sixteen = buildPalette16();
    switch (bitsPerPixel) {
    case 1:
        return mono;
    case 4:
        return sixteen;
    case 8:
        return systemPalette256();
    default:
        return {};
    }
}

int systemPaletteIndex(int red, int green, int blue)
{
    if (red == green && green == blue) {
        if (red == 128)
            return 7;
        // 128 is also a multiple of 32 but was taken above. 96 gives 229; 255 is not a multiple of
        // 32 and falls through to the cube's white at 225.
        if (red % 32 == 0)
            return 226 + red / 32;
    }
    // Rounds each channel to the nearest cube step: 100 becomes (125 / 51) = 2, that is 102.
    // Channels in 0..255 keep the index in 10..225.
    return 10 + 36 * ((red + 25) / 51) + 6 * ((green + 25) / 51) + (blue + 25) / 51;
}

int nearestColourIndex(std::span<const RgbQuad> table, int red, int green, int blue)
{
    int best = 0;
    int bestDistance = -1;
    for (size_t i = 0; i < table.size(); ++i) {
        const int dr = table[i].red - red;
        const int dg = table[i].green - green;
        const int db = table[i].blue - blue;
        const int distance = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the first of equal distances, and an exact match ends the
        // search.
        if (bestDistance < 0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
            if (distance == 0)
                break;
        }
    }
    return best;
}
