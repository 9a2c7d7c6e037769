#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qnfsynth {

// Linear RGB image, values 0..1, three per pixel.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<float> pixels;
};

enum class Scene { patches, gradient, stripes, noise };

std::optional<Scene> sceneNamed(const std::string& name);
RgbImage renderScene(Scene scene, int width, int height, uint32_t seed);

// Reads a binary PPM (P6, 8 or 16 bits); sRGB values are linearised.
std::optional<RgbImage> readPpm(const std::string& path);
// Nearest-neighbour scaling to the sensor size.
RgbImage scaledTo(const RgbImage& image, int width, int height);

// Samples the image through the colour-filter pattern (code 0..3), dividing by the cell
// gains so that the camera's white balance restores it, at the given bit depth.
std::vector<uint16_t> mosaicOf(const RgbImage& image, int patternCode, double redGain, double blueGain,
                               int bits);

} // namespace qnfsynth
