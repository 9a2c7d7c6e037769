// The 16-bit PCS conversions over a million pixels, as the transform engine runs them.
#include "tintwork.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr size_t kPixels = 1000000;

// Three 16-bit samples per pixel, 3,000,000 in all, each the top 16 bits of a seeded linear
// congruential step, so the input is the same on every run.
std::vector<uint16_t> spreadPixels(uint32_t seed)
{
    std::vector<uint16_t> pixels(3 * kPixels);
    uint32_t state = seed;
    for (uint16_t& v : pixels) {
        state = state * 1664525u + 1013904223u;
        v = static_cast<uint16_t>(state >> 16);
    }
    return pixels;
}

// Each conversion gets its own instantiation with a direct call. Every call converts one 3-sample
// pixel at a time, and its return value is ignored.
template <int (*Convert)(const uint16_t*, uint16_t*)>
void PerMillionPixels(benchmark::State& state)
{
    const std::vector<uint16_t> in = spreadPixels(12345);
    std::vector<uint16_t> out(in.size());
    for (auto _ : state) {
        for (size_t i = 0; i < in.size(); i += 3)
            Convert(&in[i], &out[i]);
        // Both calls keep the conversions' writes to out from being dropped as unused.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // One item per pixel, so the items/s figure is pixels per second.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPixels));
}

BENCHMARK(PerMillionPixels<XYZ2Lab16>)->Name("XYZ2Lab16/1M")->Unit(benchmark::kMillisecond);
BENCHMARK(PerMillionPixels<Lab2XYZ16>)->Name("Lab2XYZ16/1M")->Unit(benchmark::kMillisecond);
BENCHMARK(PerMillionPixels<LCH2Lab16>)->Name("LCH2Lab16/1M")->Unit(benchmark::kMillisecond);
BENCHMARK(PerMillionPixels<Lab2LCH16>)->Name("Lab2LCH16/1M")->Unit(benchmark::kMillisecond);

} // namespace
