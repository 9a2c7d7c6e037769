// The prepared CLUT kernel alone on the CMYK printer profile's tables: B2A0 (3 inputs, 4
// outputs, grid 33) and A2B0 (4 inputs, 3 outputs), over a smooth line, called in blocks of
// 64 pixels as the LUT path does and over the whole line at once.
#include "clut_interpolation.h"
#include "device_side.h"
#include "icc_side.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const char kGhostscriptCmyk[] = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
constexpr uint32_t kWidth = 4096;

void runClut(benchmark::State& state, bool inputSide)
{
    tintwork::DeviceSide side = tintwork::freshSide(inputSide);
    if (tintwork::readProfileFile(kGhostscriptCmyk, side.profileBytes) != 0 || tintwork::loadIccSide(side) != 0
        || !side.hasLut) {
        state.SkipWithError("profile not available");
        return;
    }
    const IccLut16& lut = side.lut;
    const tintwork::PreparedClut clut = tintwork::prepareClut(lut, tintwork::clutCell(lut.gridPoints));
    const uint32_t block = static_cast<uint32_t>(state.range(0));
    // A smooth line, as in a photograph: neighbouring pixels differ a little.
    std::vector<uint16_t> in(size_t{kWidth} * lut.inputChannels);
    for (uint32_t x = 0; x < kWidth; ++x)
        for (uint32_t c = 0; c < lut.inputChannels; ++c)
            in[size_t{x} * lut.inputChannels + c] = static_cast<uint16_t>((x * 16 * (c + 1) + c * 20000) & 0xFFFF);
    std::vector<uint16_t> out(size_t{kWidth} * lut.outputChannels);
    for (auto _ : state) {
        for (uint32_t x = 0; x < kWidth; x += block)
            clut.run(in.data() + size_t{x} * lut.inputChannels, out.data() + size_t{x} * lut.outputChannels,
                     std::min(block, kWidth - x));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth);
}

void ClutCmykPrinterB2A0(benchmark::State& state) { runClut(state, false); }
void ClutCmykPrinterA2B0(benchmark::State& state) { runClut(state, true); }

BENCHMARK(ClutCmykPrinterB2A0)->Arg(64)->Arg(kWidth);
BENCHMARK(ClutCmykPrinterA2B0)->Arg(64)->Arg(kWidth);

} // namespace
