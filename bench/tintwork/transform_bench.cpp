// VCMExec throughput on 16-bit RGB lines and VCMInit time: the combined-matrix path (two
// real matrix profiles; a profile to a built-in space) and the LUT path (to the CMYK
// printer profile, also over a line of flat areas).
#include "tintwork.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

namespace {

const char kArgyllSrgb[] = "/usr/share/color/argyll/ref/sRGB.icm";
const char kArgyllAdobe[] = "/usr/share/color/argyll/ref/ClayRGB1998.icm";
const char kGhostscriptCmyk[] = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
constexpr uint32_t kWidth = 4096;

TransformSetup setupFor(int inKind, const char* inPath, int outKind, const char* outPath)
{
    // Zero-initialized, then the fields shared by every benchmark are set: mode 2, 16 bits,
    // preScaled 1 and a line width of 4096 pixels.
    TransformSetup s{};
    s.inputKind = inKind;
    s.inputPath = inPath;
    s.outputKind = outKind;
    s.outputPath = outPath;
    s.mode = 2;
    s.bits = 16;
    s.preScaled = 1;
    s.width = kWidth;
    return s;
}

bool available(const TransformSetup& s)
{
    // A null path counts as present; ExecProfileToBuiltIn and InitProfileToBuiltIn pass nullptr as
    // the output path.
    return (s.inputPath == nullptr || std::filesystem::exists(s.inputPath))
        && (s.outputPath == nullptr || std::filesystem::exists(s.outputPath));
}

// `run` neighbouring pixels share one colour (flat areas of an image); 1 = all differ.
void runLines(benchmark::State& state, const TransformSetup& s, uint32_t run = 1)
{
    // Channel counts are read only after VCMInit succeeds, so the buffers are sized for the
    // transform it set up.
    if (!available(s) || VCMInit(&s) != 0) {
        state.SkipWithError("profiles not available");
        return;
    }
    // A smooth line, as in a photograph: neighbouring pixels differ a little.
    const uint32_t channels = VCMInputChannels();
    std::vector<uint16_t> in(size_t{kWidth} * channels);
    for (uint32_t x = 0; x < kWidth; ++x)
        for (uint32_t c = 0; c < channels; ++c)
            in[size_t{x} * channels + c] = static_cast<uint16_t>(((x / run * run) * 16 * (c + 1) + c * 20000) & 0xFFFF);
    std::vector<uint16_t> out(size_t{kWidth} * VCMOutputChannels());
    // Each iteration converts one whole line of 4096 pixels.
    for (auto _ : state) {
        if (VCMExec(in.data(), out.data()) != 0) {
            state.SkipWithError("VCMExec failed");
            // break rather than return, so VCMEnd still runs after a failure.
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    VCMEnd();
    // One item per pixel, so items/s is pixels per second.
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth);
}

void initOnly(benchmark::State& state, const TransformSetup& s)
{
    if (!available(s)) {
        state.SkipWithError("profiles not available");
        return;
    }
    // Init and end in each iteration, so only setup and teardown are timed.
    for (auto _ : state) {
        if (VCMInit(&s) != 0) {
            state.SkipWithError("VCMInit failed");
            break;
        }
        VCMEnd();
    }
}

void ExecMatrixProfiles(benchmark::State& state) { runLines(state, setupFor(1, kArgyllSrgb, 1, kArgyllAdobe)); }
void ExecProfileToBuiltIn(benchmark::State& state) { runLines(state, setupFor(1, kArgyllSrgb, 17, nullptr)); }
void ExecLutToCmykPrinter(benchmark::State& state) { runLines(state, setupFor(1, kArgyllSrgb, 1, kGhostscriptCmyk)); }
void ExecLutToCmykPrinterFlatAreas(benchmark::State& state)
{
    // Runs of 8 identical pixels stand in for the flat areas of an image.
    runLines(state, setupFor(1, kArgyllSrgb, 1, kGhostscriptCmyk), 8);
}
void InitMatrixProfiles(benchmark::State& state) { initOnly(state, setupFor(1, kArgyllSrgb, 1, kArgyllAdobe)); }
void InitProfileToBuiltIn(benchmark::State& state) { initOnly(state, setupFor(1, kArgyllSrgb, 17, nullptr)); }
void InitLutToCmykPrinter(benchmark::State& state) { initOnly(state, setupFor(1, kArgyllSrgb, 1, kGhostscriptCmyk)); }

BENCHMARK(ExecMatrixProfiles);
BENCHMARK(ExecProfileToBuiltIn);
BENCHMARK(ExecLutToCmykPrinter);
BENCHMARK(ExecLutToCmykPrinterFlatAreas);
// The init benchmarks report in milliseconds; the exec ones above keep the default unit.
BENCHMARK(InitMatrixProfiles)->Unit(benchmark::kMillisecond);
BENCHMARK(InitProfileToBuiltIn)->Unit(benchmark::kMillisecond);
BENCHMARK(InitLutToCmykPrinter)->Unit(benchmark::kMillisecond);

} // namespace
