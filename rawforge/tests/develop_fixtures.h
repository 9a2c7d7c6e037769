// Small synthetic mosaics and settings records for the development tests.
#pragma once

#include "../src/develop.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace rawforge::fixtures {

// A scene with a gradient, fine horizontal and vertical stripes (they drive the demosaic's
// directional cases), a saturated patch and noise.
inline std::vector<std::uint16_t> syntheticMosaic(int W, int H, std::uint32_t seed)
{
    std::vector<std::uint16_t> m(static_cast<std::size_t>(W) * H);
    std::uint32_t state = seed * 2654435761u + 1;
    auto noise = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>(state >> 24) - 128; // -128..127
    };
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            int v = 300 + (2500 * c) / W + (800 * r) / H;
            if (c < W / 3)
                v += ((r / 2) % 2) ? 350 : 0; // horizontal stripes
            else if (c < 2 * W / 3)
                v += ((c / 2) % 2) ? 350 : 0; // vertical stripes
            if (r > H / 2 && c > W / 2 && c < W / 2 + 6)
                v = 4095; // clipped patch
            v += noise() / ((r % 5) + 1);
            m[static_cast<std::size_t>(r) * W + c] = static_cast<std::uint16_t>(std::clamp(v, 0, 4095));
        }
    return m;
}

// The 54 bytes of a settings record with a plausible camera matrix and presets.
inline std::array<std::uint8_t, kQnfParamBytes> paramBytes(int saturation, int contrast,
                                                            int sharpness, int whiteBalance,
                                                            int colourMode)
{
    std::array<std::uint8_t, kQnfParamBytes> p{};
    p[1] = static_cast<std::uint8_t>(saturation);
    p[2] = static_cast<std::uint8_t>(contrast);
    p[3] = static_cast<std::uint8_t>(sharpness);
    p[4] = static_cast<std::uint8_t>(whiteBalance);
    p[5] = static_cast<std::uint8_t>(colourMode);
    auto put = [&p](int offset, int value) {
        const std::uint16_t v = static_cast<std::uint16_t>(value);
        std::memcpy(p.data() + offset, &v, 2);
    };
    // Presets (red, blue): Tungsten 6/8, Daylight 10/12, Cloudy 14/16, Fluorescent 18/20.
    const int presets[12] = {300, 700, 480, 420, 520, 390, 430, 560, 0, 0, 0, 0};
    for (int i = 0; i < 12; ++i)
        put(6 + 2 * i, presets[i]);
    // Matrix sources S30..S52: luminance, second chroma, first chroma rows.
    const int sources[12] = {80, 100, 31, 45, -45, -88, 131, -40, 134, 60, -22, -48};
    for (int i = 0; i < 12; ++i)
        put(30 + 2 * i, sources[i]);
    return p;
}

inline MosaicInfo mosaicInfo(int W, int H, int pattern, int iso = 100)
{
    MosaicInfo info;
    info.width = W;
    info.height = H;
    info.pattern = pattern;
    info.wbgScale = {1, 0, 0, 2};
    info.wbgValue = {210, 64, 70, 600}; // 1.64, 1.0, 1.09, 1.17
    info.iso = iso;
    return info;
}

} // namespace rawforge::fixtures
