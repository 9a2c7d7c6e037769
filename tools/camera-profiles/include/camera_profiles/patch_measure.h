#pragma once
// Developed colours of the patch scene of a synthetic raw file, measured through the raw
// library's own exports, and the chart colours the scene was made from.
#include "rawforge.h"

#include <array>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace cameraprofiles {

constexpr int kPatchCount = 24;
using Rgb = std::array<double, 3>;

// Chart colours (sRGB, 8-bit) of qnf-synth's patch scene, six by four, row by row.
inline const std::array<std::array<int, 3>, kPatchCount>& chartColours()
{
    static const std::array<std::array<int, 3>, kPatchCount> chart = {{
        {115, 82, 68},   {194, 150, 130}, {98, 122, 157},  {87, 108, 67},   {133, 128, 177}, {103, 189, 170},
        {214, 126, 44},  {80, 91, 166},   {193, 90, 99},   {94, 60, 108},   {157, 188, 64},  {224, 163, 46},
        {56, 61, 150},   {70, 148, 73},   {175, 54, 60},   {231, 199, 31},  {187, 86, 149},  {8, 133, 161},
        {243, 243, 242}, {200, 200, 200}, {160, 160, 160}, {122, 122, 121}, {85, 85, 85},    {52, 52, 52},
    }};
    return chart;
}

// Mean R, G, B of the middle of each patch of a developed image (rgb rows, 3 samples per
// pixel). The development drops four sensor pixels on each side.
template <typename Sample>
std::vector<Rgb> patchMeans(const std::vector<Sample>& rgb, int width, int height, int sensorWidth, int sensorHeight)
{
    std::vector<Rgb> means;
    for (int patch = 0; patch < kPatchCount; ++patch) {
        const int centreX = int((patch % 6 + 0.5) * sensorWidth / 6) - 4;
        const int centreY = int((patch / 6 + 0.5) * sensorHeight / 4) - 4;
        const int reachX = sensorWidth / 24, reachY = sensorHeight / 16;
        Rgb sum{0, 0, 0};
        int count = 0;
        for (int y = centreY - reachY; y <= centreY + reachY; ++y)
            for (int x = centreX - reachX; x <= centreX + reachX; ++x) {
                if (x < 0 || y < 0 || x >= width || y >= height)
                    continue;
                for (int c = 0; c < 3; ++c)
                    sum[size_t(c)] += rgb[(size_t(y) * width + x) * 3 + size_t(c)];
                ++count;
            }
        for (double& v : sum)
            v /= count > 0 ? count : 1;
        means.push_back(sum);
    }
    return means;
}

template <typename Sample>
std::vector<Sample> readSamples(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<Sample> samples(bytes.size() / sizeof(Sample));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(Sample));
    return samples;
}

// Develops a QNF file at full resolution with neutral saturation and contrast, colour-matched
// through `request` when `match` is set, and measures its patches in the 8-bit result (0..255)
// or the 16-bit one (0..65535). Empty on failure.
inline std::vector<Rgb> developedPatches(const std::string& qnfPath, bool match, const DSCCMParam& request,
                                         bool sixteenBit = false)
{
    DSCQNFParam settings{};
    std::vector<Rgb> means;
    if (DSCQNFInit(qnfPath.c_str(), &settings, request, match ? 1 : 0) == 0) {
        settings.saturation = 127;
        settings.contrast = 127;
        settings.sharpness = 0;
        DSCImage full8{}, full16{};
        if (DSCQNFImagingExec(nullptr, nullptr, &full8, &full16, settings, nullptr, 0) == 0) {
            const size_t samples = size_t(full8.width) * full8.height * 3;
            const auto measure = [&](const auto& rgb) {
                if (rgb.size() == samples)
                    means = patchMeans(rgb, full8.width, full8.height, full8.width + 8, full8.height + 8);
            };
            if (sixteenBit)
                measure(readSamples<uint16_t>(full16.path));
            else
                measure(readSamples<uint8_t>(full8.path));
            std::remove(full8.path);
            std::remove(full16.path);
        }
    }
    DSCQNFEnd();
    return means;
}

} // namespace cameraprofiles
