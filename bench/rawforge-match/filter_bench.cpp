// Sharpening throughput on a 6000 × 4000 8-bit BGR image, all three channels.
#include "rawforge.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

std::vector<uint8_t>& benchImage()
{
    // Built once on first call and shared by every benchmark instance. The fixed seed 11 gives the
    // same bytes on each run, and `>> 24` keeps the top 8 bits of each 32-bit draw, filling 6000 ×
    // 4000 × 3 = 72,000,000 bytes.
    static std::vector<uint8_t> pixels = [] {
        std::vector<uint8_t> bytes(size_t{kWidth} * kHeight * 3);
        std::mt19937 random(11);
        for (uint8_t& byte : bytes)
            byte = static_cast<uint8_t>(random() >> 24);
        return bytes;
    }();
    return pixels;
}

void BM_FilterKernel(benchmark::State& state)
{
    // Each instance takes its own copy, so any writes through image.data stay out of the shared
    // buffer.
    std::vector<uint8_t> pixels = benchImage();
    DSCImage image{};
    image.data = pixels.data();
    image.depthCode = 0;
    image.byteOrder = DSC_BYTE_ORDER_II;
    image.width = kWidth;
    image.height = kHeight;
    image.layout = 1;
    // 6000 × 3 = 18,000 bytes per row, with no padding between rows.
    image.rowBytes = kWidth * 3;
    for (auto _ : state) {
        if (DSCFilterExec(static_cast<uint16_t>(state.range(0)), 10, 3, &image) != 0)
            state.SkipWithError("filter failed");
        benchmark::ClobberMemory();
    }
    // Each iteration counts 24 megapixels, and kIsRate divides the total by the measured time.
    state.counters["MP/s"] = benchmark::Counter(double{kWidth} * kHeight / 1e6 * static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate);
}

} // namespace

// DenseRange registers eight instances, passing 0 through 7 as the first DSCFilterExec argument.
BENCHMARK(BM_FilterKernel)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->UseRealTime();
