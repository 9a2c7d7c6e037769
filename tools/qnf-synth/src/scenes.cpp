/*
 * Produces linear-light RGB test images, either from built-in scenes or from a binary PPM file,
 * and turns them into mosaic sensor samples. RgbImage keeps three floats per pixel, stored row by
 * row. The expected flow is to render or read an image, bring it to the sensor size with scaledTo,
 * and then call mosaicOf. mosaicOf shares cellGains with the writer, so each cell is divided by
 * the same gain that the recipe records.
 */
#include "qnf_synth/scenes.h"
#include "qnf_synth/qnf_writer.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace qnfsynth {

namespace {

constexpr double kWhiteLevel = 3800.0; // 12-bit sensor value of a white that just does not clip

float linearFromSrgb(double v)
{
    // Applies the standard sRGB decoding curve to a value in 0..1 to get linear light.
    return float(v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
}

void set(RgbImage& image, int x, int y, float r, float g, float b)
{
    // There is no bounds check, so callers must keep x and y inside the image.
    float* p = &image.pixels[(size_t(y) * image.width + x) * 3];
    p[0] = r;
    p[1] = g;
    p[2] = b;
}

RgbImage blank(int width, int height)
{
    return RgbImage{width, height, std::vector<float>(size_t(width) * height * 3, 0.0f)};
}

// Colour patches of a familiar test chart (sRGB, 8-bit), six by four on a dark surround.
RgbImage patches(int width, int height)
{
    static constexpr uint8_t kChart[24][3] = {
        {115, 82, 68},  {194, 150, 130}, {98, 122, 157},  {87, 108, 67},  {133, 128, 177}, {103, 189, 170},
        {214, 126, 44}, {80, 91, 166},   {193, 90, 99},   {94, 60, 108},  {157, 188, 64},  {224, 163, 46},
        {56, 61, 150},  {70, 148, 73},   {175, 54, 60},   {231, 199, 31}, {187, 86, 149},  {8, 133, 161},
        {243, 243, 242}, {200, 200, 200}, {160, 160, 160}, {122, 122, 121}, {85, 85, 85},   {52, 52, 52}};
    RgbImage image = blank(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Each pixel is mapped to a chart cell and to its fraction across that cell. With
            // width 600 and x = 150, col is 1 and fx is 0.5.
            const int col = x * 6 / width;
            const int row = y * 4 / height;
            const double fx = x * 6.0 / width - col;
            const double fy = y * 4.0 / height - row;
            // The outer 8% of each cell is drawn near-black, and together these borders form the
            // dark surround between patches.
            const bool border = fx < 0.08 || fx > 0.92 || fy < 0.08 || fy > 0.92;
            const uint8_t* c = kChart[row * 6 + col];
            if (border)
                set(image, x, y, 0.02f, 0.02f, 0.02f);
            else
                set(image, x, y, linearFromSrgb(c[0] / 255.0), linearFromSrgb(c[1] / 255.0), linearFromSrgb(c[2] / 255.0));
        }
    }
    return image;
}

// Luminance ramp left to right, hue turning top to bottom.
RgbImage gradient(int width, int height)
{
    RgbImage image = blank(width, height);
    for (int y = 0; y < height; ++y) {
        // The hue makes one full turn over the height. The three channels are cosines offset by
        // about a third of a turn each.
        const double hue = 6.283185307 * y / std::max(1, height);
        const double r = 0.5 + 0.5 * std::cos(hue), g = 0.5 + 0.5 * std::cos(hue - 2.094), b = 0.5 + 0.5 * std::cos(hue + 2.094);
        for (int x = 0; x < width; ++x) {
            const double level = double(x) / std::max(1, width - 1);
            // The grey mix is 0.3 at the top row and falls toward 0 at the bottom, so upper rows
            // are less saturated. The level runs from 0 at the left column to 1 at the right
            // column.
            const double grey = 0.3 * (1.0 - double(y) / std::max(1, height));
            set(image, x, y, float(level * (grey + (1 - grey) * r)), float(level * (grey + (1 - grey) * g)),
                float(level * (grey + (1 - grey) * b)));
        }
    }
    return image;
}

// Bands of fine stripes whose period shrinks from 16 to 2 pixels, vertical above, horizontal below.
RgbImage stripes(int width, int height)
{
    RgbImage image = blank(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool upper = y < height / 2;
            const int along = upper ? x : y - height / 2;
            const int extent = upper ? width : height - height / 2;
            // Splits the band into quarters and halves the period in each one: 16, 8, 4, 2. With
            // width 400 and x = 250, the quarter is 2 and the period is 4.
            const int period = std::max(2, 16 >> std::min(3, along * 4 / std::max(1, extent)));
            // The lower band takes its phase from the absolute y, not from the offset within the
            // band.
            const bool on = ((upper ? x : y) % period) < period / 2;
            const float v = on ? 0.8f : 0.05f;
            set(image, x, y, v, v, v);
        }
    }
    return image;
}

// Mid grey with deterministic noise in each channel.
RgbImage noise(int width, int height, uint32_t seed)
{
    RgbImage image = blank(width, height);
    // The seed is first mixed by a multiplication. next is then a linear congruential step whose
    // top 24 bits are scaled to [0, 1), so each value lands within 0.18 ± 0.05 and the same seed
    // always gives the same image.
    uint32_t state = seed * 2654435761u + 1u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    };
    for (float& v : image.pixels)
        v = 0.18f + 0.1f * (next() - 0.5f);
    return image;
}

} // namespace

std::optional<Scene> sceneNamed(const std::string& name)
{
    if (name == "patches") return Scene::patches;
    if (name == "gradient") return Scene::gradient;
    if (name == "stripes") return Scene::stripes;
    if (name == "noise") return Scene::noise;
    return std::nullopt;
}

RgbImage renderScene(Scene scene, int width, int height, uint32_t seed)
{
    switch (scene) {
    case Scene::patches: return patches(width, height);
    case Scene::gradient: return gradient(width, height);
    case Scene::stripes: return stripes(width, height);
    case Scene::noise: return noise(width, height, seed);
    }
    // Reached only for a value outside the four enumerators; it returns a black image.
    return blank(width, height);
}

std::optional<RgbImage> readPpm(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    // Accepts only a P6 header with positive dimensions and a maxValue, all at most 65535.
    if (!(in >> magic >> width >> height >> maxValue) || magic != "P6" || width <= 0 || height <= 0 ||
        maxValue <= 0 || maxValue > 65535 || width > 65535 || height > 65535)
        return std::nullopt;
    // Consumes the single whitespace byte between maxValue and the binary pixel data.
    in.get();
    const int bytesPerSample = maxValue > 255 ? 2 : 1;
    std::vector<uint8_t> raw(size_t(width) * height * 3 * bytesPerSample);
    if (!in.read(reinterpret_cast<char*>(raw.data()), std::streamsize(raw.size())))
        return std::nullopt;
    RgbImage image = blank(width, height);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        // When maxValue is above 255, each sample is two bytes, high byte first. Values are
        // normalised by maxValue and then decoded from sRGB.
        const int v = bytesPerSample == 2 ? (raw[2 * i] << 8) | raw[2 * i + 1] : raw[i];
        image.pixels[i] = linearFromSrgb(double(v) / maxValue);
    }
    return image;
}

RgbImage scaledTo(const RgbImage& image, int width, int height)
{
    RgbImage out = blank(width, height);
    for (int y = 0; y < height; ++y) {
        // Nearest-neighbour sampling; the int64 product keeps y * image.height from overflowing
        // int.
        const int sy = int(int64_t(y) * image.height / height);
        for (int x = 0; x < width; ++x) {
            const int sx = int(int64_t(x) * image.width / width);
            const float* p = &image.pixels[(size_t(sy) * image.width + sx) * 3];
            set(out, x, y, p[0], p[1], p[2]);
        }
    }
    return out;
}

std::vector<uint16_t> mosaicOf(const RgbImage& image, int patternCode, double redGain, double blueGain, int bits)
{
    // Channel of each cell position (TL, TR, BL, BR) per pattern code.
    static constexpr int kChannel[4][4] = {{0, 1, 1, 2}, {1, 0, 2, 1}, {2, 1, 1, 0}, {1, 2, 0, 1}};
    const std::array<double, 4> gains = cellGains(patternCode, redGain, blueGain);
    // At 12 bits, maxValue is 4095 and scale is 3800, so linear 1.0 lands on the white level; at
    // 14 bits, scale is about 15203.
    const double maxValue = double((1 << bits) - 1);
    const double scale = kWhiteLevel / 4095.0 * maxValue;
    std::vector<uint16_t> samples(size_t(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Cell index follows the pixel parity (0 TL, 1 TR, 2 BL, 3 BR); kChannel maps that
            // cell to R = 0, G = 1 or B = 2 in the same layout that cellGains uses.
            const int cell = (y % 2) * 2 + (x % 2);
            const float v = image.pixels[(size_t(y) * image.width + x) * 3 + size_t(kChannel[patternCode & 3][cell])];
            // Dividing by the cell's gain means a later multiply by that gain restores the scene.
            // At 12 bits, v = 0.5 with a red gain of 2 gives 950. Results are clamped to
            // 0..maxValue and then rounded.
            const double sensor = std::clamp(double(v) * scale / gains[size_t(cell)], 0.0, maxValue);
            samples[size_t(y) * image.width + x] = uint16_t(std::lround(sensor));
        }
    }
    return samples;
}

} // namespace qnfsynth
