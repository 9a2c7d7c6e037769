// Colour matching of a 6000 × 4000 image from a camera profile to the built-in sRGB space, one
// core: an 8-bit BGR image and a 16-bit RGB image.
#include "rawforge.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

template <typename Sample>
std::vector<Sample> randomPixels()
{
    std::vector<Sample> samples(size_t{kWidth} * kHeight * 3);
    std::mt19937 random(5);
    for (Sample& v : samples)
        v = static_cast<Sample>(random() >> (sizeof(Sample) == 1 ? 24 : 16));
    return samples;
}

// The K3 raw camera profile of the build, or the built-in AdobeRGB space when it is missing.
DSCCMParam cameraToSrgb(std::string& path)
{
    DSCCMParam request{};
    request.outputKind = 24;
    const char* bin = std::getenv("ORVANE_BIN_DIR");
    path = std::string(bin ? bin : ORVANE_DEFAULT_BIN_DIR) + "/profiles/VLMLumK3r.icc";
    request.inputKind = 1;
    request.inputProfilePath = path.c_str();
    return request;
}

template <typename Sample>
void runMatching(benchmark::State& state, int layout)
{
    std::vector<Sample> pixels = randomPixels<Sample>();
    DSCImage image{};
    image.data = pixels.data();
    image.depthCode = sizeof(Sample) == 1 ? 0 : 4;
    image.byteOrder = DSC_BYTE_ORDER_II;
    image.width = kWidth;
    image.height = kHeight;
    image.layout = layout;
    image.rowBytes = static_cast<uint16_t>(kWidth * 3 * sizeof(Sample));
    std::string path;
    const DSCCMParam request = cameraToSrgb(path);
    for (auto _ : state) {
        if (const int32_t code = DSCColorMatchingExec(0, &image, request))
            state.SkipWithError(("colour matching failed: " + std::to_string(code)).c_str());
        benchmark::ClobberMemory();
    }
    state.counters["MP/s"] = benchmark::Counter(double{kWidth} * kHeight / 1e6 * static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate);
}

void BM_ColourMatchBgr8(benchmark::State& state)
{
    runMatching<uint8_t>(state, 1);
}

void BM_ColourMatchRgb16(benchmark::State& state)
{
    runMatching<uint16_t>(state, 0);
}

} // namespace

BENCHMARK(BM_ColourMatchBgr8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColourMatchRgb16)->Unit(benchmark::kMillisecond)->UseRealTime();
