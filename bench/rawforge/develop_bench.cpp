// Development speed (MP/s of sensor samples) and the memory one full development adds.
#include "../../rawforge/src/develop.h"
#include "process_stats.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace rawforge {
namespace {

using bench::processCpuSeconds;
using bench::statusKb;

std::vector<std::uint16_t> benchMosaic(int W, int H)
{
    std::vector<std::uint16_t> m(static_cast<std::size_t>(W) * H);
    std::uint32_t state = 12345;
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            state = state * 1664525u + 1013904223u;
            const int v = 400 + (3000 * c) / W + ((r / 3 + c / 5) % 2) * 300 + static_cast<int>(state >> 25);
            m[static_cast<std::size_t>(r) * W + c] = static_cast<std::uint16_t>(std::min(v, 4095));
        }
    return m;
}

struct BenchSetup {
    MosaicInfo info;
    CameraTables tables;
    ToneSettings tone;
    CellGains gains;

    BenchSetup(int W, int H, bool preview)
    {
        std::uint8_t param[kQnfParamBytes] = {0, 1, 0, 1, 0, 0};
        const std::uint16_t sources[12] = {80, 100, 31, 45, 65491, 65448, 131, 65496, 134, 60, 65514, 65488};
        std::memcpy(param + 30, sources, sizeof sources);
        info.width = W;
        info.height = H;
        info.pattern = 0;
        info.wbgScale = {1, 0, 0, 2};
        info.wbgValue = {210, 64, 70, 600};
        info.iso = 200;
        tables = CameraTables::fromParam(param);
        tone = ToneSettings::build(tables, DevelopSettings::fromParam(param), info.iso, preview);
        gains = whiteBalanceGains(info, tables, 0);
    }
};

// One full development, strip by strip, as the session runs it (rows copied in, as if read).
void developAllStrips(const std::vector<std::uint16_t>& mosaic, const BenchSetup& setup, int workers)
{
    const int W = setup.info.width;
    const StripPlan plan = planStrips(W, setup.info.height);
    StripDeveloper developer(W, setup.info.pattern, setup.gains, setup.tone, workers);
    std::vector<std::uint16_t> strip(static_cast<std::size_t>(W) * (plan.rowsPerStrip + 8 + plan.height % 2 + 16));
    const std::size_t outRow = static_cast<std::size_t>(plan.outputWidth()) * 3;
    std::vector<std::uint16_t> rgb16;
    std::vector<std::uint8_t> rgb8;
    for (int s = 0; s < plan.stripCount; ++s) {
        const int count = plan.mosaicRowCount(s);
        strip.resize(static_cast<std::size_t>(W) * count);
        std::copy_n(mosaic.begin() + static_cast<std::ptrdiff_t>(plan.firstMosaicRow(s)) * W, strip.size(), strip.begin());
        rgb16.resize(outRow * plan.outputRowCount(s));
        rgb8.resize(rgb16.size());
        developer.develop(strip, count, rgb16.data(), rgb8.data());
        benchmark::DoNotOptimize(rgb8.data());
    }
}

// MP/s against wall time, and against the process's CPU time (meaningful when other
// processes share the cores). Third argument: worker threads.
void BM_FullDevelopment(benchmark::State& state)
{
    const int W = static_cast<int>(state.range(0));
    const int H = static_cast<int>(state.range(1));
    const auto mosaic = benchMosaic(W, H);
    const int workers = static_cast<int>(state.range(2));
    const BenchSetup setup(W, H, false);
    const double cpuStart = processCpuSeconds();
    for (auto _ : state)
        developAllStrips(mosaic, setup, workers);
    const double megapixels = W * static_cast<double>(H) * 1e-6;
    state.counters["MP/s"] = benchmark::Counter(megapixels, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["cpu_MP/s"] = megapixels * static_cast<double>(state.iterations()) / (processCpuSeconds() - cpuStart);
}
BENCHMARK(BM_FullDevelopment)
    ->Args({2568, 1928, 1})
    ->Args({6000, 4000, 1})
    ->Args({2568, 1928, 2})
    ->Args({6000, 4000, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Preview of a 6000 x 4000 sensor: its quarter mosaic developed into a 640 x 480 view.
// Argument: worker threads.
void BM_Preview6000x4000(benchmark::State& state)
{
    const int workers = static_cast<int>(state.range(0));
    const BenchSetup full(6000, 4000, true);
    const MosaicInfo q = quarterInfo(full.info);
    const auto quarter = quarterMosaic(benchMosaic(6000, 4000), 6000, 4000);
    std::vector<std::uint8_t> view(640 * 4 * 480);
    std::vector<std::uint16_t> work;
    const double cpuStart = processCpuSeconds();
    for (auto _ : state) {
        work = quarter; // the session reads it from its temp file each time
        developPreview(work, q, full.gains, full.tone, {view.data(), 640, 480, 2, 640 * 4}, workers);
        benchmark::DoNotOptimize(view.data());
    }
    state.counters["cpu_ms"] = (processCpuSeconds() - cpuStart) * 1e3 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Preview6000x4000)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peak resident memory a 24 MP development adds on top of what the process already holds
// (the mosaic itself stands in for the temp file and is excluded). Run it on its own
// (--benchmark_filter=PeakMemory): memory the allocator kept from earlier benchmarks hides
// part of the peak.
void BM_PeakMemory6000x4000(benchmark::State& state)
{
    const auto mosaic = benchMosaic(6000, 4000);
    const BenchSetup setup(6000, 4000, false);
    double addedMb = 0;
    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5"; // reset the peak to the current size
        const long before = statusKb("VmRSS:");
        developAllStrips(mosaic, setup, developWorkerCount());
        addedMb = (statusKb("VmHWM:") - before) / 1024.0;
    }
    state.counters["peak_added_MB"] = addedMb;
}
BENCHMARK(BM_PeakMemory6000x4000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace rawforge
