// Loading and querying a LUT profile of about 150 KB (icc-profiles-free's LCMSLABI.ICM:
// six 3-in, 3-out LUTs with 16-point grids, plus curves and texts).
#include "tintwork.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

const char kLutProfile[] = "/usr/share/color/icc/LCMSLABI.ICM";

// A missing file gives an empty vector, which callers report as not installed.
std::vector<uint8_t> lutProfileBytes()
{
    std::ifstream in(kLutProfile, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void LoadFromMemory(benchmark::State& state)
{
    // Read once outside the loop, so only parsing from memory is timed.
    const std::vector<uint8_t> bytes = lutProfileBytes();
    if (bytes.empty()) {
        state.SkipWithError("LCMSLABI.ICM not installed");
        return;
    }
    for (auto _ : state) {
        // Each load is paired with VICCEnd, so every iteration starts with no profile set.
        benchmark::DoNotOptimize(VICCSetIccProfile(static_cast<uint32_t>(bytes.size()), bytes.data()));
        VICCEnd();
    }
    // Counts the profile size per iteration, reporting parse speed in bytes per second.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(LoadFromMemory);

void LoadFromFile(benchmark::State& state)
{
    // Here the file read is part of each timed iteration. A failed load skips the benchmark and
    // leaves the loop.
    for (auto _ : state) {
        if (VICCInit(kLutProfile) != 0) {
            state.SkipWithError("LCMSLABI.ICM not loadable");
            return;
        }
        VICCEnd();
    }
}
BENCHMARK(LoadFromFile);

// Load, then every query the transform engine makes of a LUT side: header, class, white
// point, the six LUTs and the curves.
void LoadAndQueryEverything(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = lutProfileBytes();
    if (bytes.empty()) {
        state.SkipWithError("LCMSLABI.ICM not installed");
        return;
    }
    // Function-pointer tables let the loop call the six LUT queries and three curve queries in
    // turn. Their results only feed DoNotOptimize.
    int (*const luts[6])(IccLut16*) = {VICCAToB0, VICCAToB1, VICCAToB2, VICCBToA0, VICCBToA1, VICCBToA2};
    int (*const curves[3])(uint32_t*, const uint16_t**) = {VICCRedTRC, VICCGreenTRC, VICCBlueTRC};
    for (auto _ : state) {
        // The return values of this load and of the header, class, white point and description
        // queries are not checked.
        VICCSetIccProfile(static_cast<uint32_t>(bytes.size()), bytes.data());
        IccHeaderInfo info;
        VICCGetHeader(&info);
        uint32_t deviceClass;
        VICCDeviceClass(&deviceClass);
        XyzDouble white;
        VICCMediaWhitePoint(&white);
        for (auto get : luts) {
            IccLut16 lut;
            benchmark::DoNotOptimize(get(&lut));
        }
        for (auto get : curves) {
            uint32_t count;
            const uint16_t* entries;
            benchmark::DoNotOptimize(get(&count, &entries));
        }
        const char* text;
        VICCProfileDescription(&text);
        VICCEnd();
    }
}
BENCHMARK(LoadAndQueryEverything);

void QueryOneLut(benchmark::State& state)
{
    // The profile is loaded once before the loop, so only the A2B0 query is timed. VICCEnd runs
    // after the loop.
    if (VICCInit(kLutProfile) != 0) {
        state.SkipWithError("LCMSLABI.ICM not loadable");
        return;
    }
    for (auto _ : state) {
        IccLut16 lut;
        benchmark::DoNotOptimize(VICCAToB0(&lut));
    }
    VICCEnd();
}
BENCHMARK(QueryOneLut);

} // namespace
