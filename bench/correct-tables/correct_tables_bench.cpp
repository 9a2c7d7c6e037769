// The full-resolution correction passes on a 6000 x 4000 working image, one core; rates are
// per CPU second, so other work on the machine disturbs them less.
#include "correct/correction_apply.h"
#include "correct/hsl_apply.h"
#include "correct/image_buffer.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// Keeps one cached image per colour type, built on first request; colorType indexes the array
// directly, so it must be below 19.
ImageBuffer& sharedImage(int colorType)
{
    static ImageBuffer images[19];
    ImageBuffer& image = images[colorType];
    if (!image.isValid()) {
        image.create(StoreKind::Heap, kWidth, kHeight, colorType);
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* row = image.row(y);
            for (int i = 0; i < image.rowBytes(); ++i)
                row[i] = static_cast<uint8_t>(i * 7 + y * 13 + (i >> 5));
        }
    }
    return image;
}

CorrectionSettings tableSettings()
{
    // Starts from a default CorrectionSettings and sets three fields.
    CorrectionSettings s;
    s.balanceRed = 20;
    s.contrast = 10;
    s.brightness = 4;
    return s;
}

void reportPixels(benchmark::State& state)
{
    // int64_t keeps the product 64-bit; each iteration counts 24,000,000 pixels.
    state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}

void BM_ApplyToImage8(benchmark::State& state)
{
    ImageBuffer& image = sharedImage(ColorBgr24);
    const CorrectionSettings s = tableSettings();
    // Source and target are the same image, so each pass works on the previous pass's output.
    for (auto _ : state)
        benchmark::DoNotOptimize(applyToImage(image, image, 128, s));
    reportPixels(state);
}

void BM_ApplyToImage16(benchmark::State& state)
{
    ImageBuffer& image = sharedImage(ColorBgr48);
    const CorrectionSettings s = tableSettings();
    for (auto _ : state)
        benchmark::DoNotOptimize(applyToImage(image, image, 128, s));
    reportPixels(state);
}

void BM_ApplyHSL8(benchmark::State& state)
{
    ImageBuffer& image = sharedImage(ColorBgr24);
    for (auto _ : state)
        benchmark::DoNotOptimize(applyHSL(image, image, 30, 20, 5, false));
    reportPixels(state);
}

// Without UseRealTime the reported rates use CPU time, as the file's own comment asks.
BENCHMARK(BM_ApplyToImage8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyToImage16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyHSL8)->Unit(benchmark::kMillisecond);

} // namespace
