// Display resampling, bilinear resize and 16 → 8-bit reduction on a 6000 × 4000 image.
#include "correct/display_bitmap.h"
#include "correct/image_buffer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// Fills each row from a fixed-seed generator, so every run sees identical pixels; rowAt supplies
// the row pointer, letting both image types share this.
template <typename Rows>
void fillNoise(Rows rowAt, int height, size_t rowBytes)
{
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y) {
        uint8_t* line = rowAt(y);
        for (size_t i = 0; i < rowBytes; ++i)
            line[i] = static_cast<uint8_t>(random() >> 13);
    }
}

// Built once on first use and shared, so its set-up cost falls outside every timing loop.
const DisplayBitmap& largeBitmap()
{
    static const DisplayBitmap bitmap = [] {
        DisplayBitmap made;
        made.create(kWidth, kHeight, 24);
        fillNoise([&](int y) { return made.row(y); }, kHeight, static_cast<size_t>(made.rowBytes()));
        return made;
    }();
    return bitmap;
}

ImageBuffer noiseImage(int colorType)
{
    ImageBuffer image;
    image.create(StoreKind::Heap, kWidth, kHeight, colorType);
    fillNoise([&](int y) { return image.row(y); }, kHeight, static_cast<size_t>(image.rowBytes()));
    return image;
}

void BM_ResampleFromTo1920x1080(benchmark::State& state)
{
    const DisplayBitmap& source = largeBitmap();
    DisplayBitmap target;
    for (auto _ : state) {
        target.resampleFrom(source, 1920, 1080);
        benchmark::DoNotOptimize(target.bits());
    }
    // Counts source pixels, 24 million per pass, not the 1920 x 1080 output.
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_ResampleFromTo1920x1080)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ResizeToHalf(benchmark::State& state)
{
    const int type = static_cast<int>(state.range(0));
    const ImageBuffer source = noiseImage(type);
    ImageBuffer target;
    // The half-size target is created once; each pass writes into it.
    target.create(StoreKind::Heap, kWidth / 2, kHeight / 2, type);
    for (auto _ : state) {
        source.resize(target);
        benchmark::DoNotOptimize(target.row(0));
    }
    // Items are target pixels: 3000 x 2000 per pass.
    state.SetItemsProcessed(state.iterations() * (kWidth / 2) * (kHeight / 2));
}
// Registered once per colour type, each reaching the benchmark as state.range(0).
BENCHMARK(BM_ResizeToHalf)->Arg(ColorBgr24)->Arg(ColorBgr48)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReduceTo8Bits(benchmark::State& state)
{
    for (auto _ : state) {
        // Each pass reduces a freshly made 16-bit image; making it is excluded from timing.
        state.PauseTiming();
        ImageBuffer image = noiseImage(ColorBgr48);
        state.ResumeTiming();
        image.reduceTo8Bits();
        benchmark::DoNotOptimize(image.row(0));
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
// A fixed five passes, so the untimed image building also runs only five times.
BENCHMARK(BM_ReduceTo8Bits)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_DitherTo8BitsAt1920x1080(benchmark::State& state)
{
    DisplayBitmap view;
    // The 1920 x 1080 view is made once, outside timing; no item count is reported.
    view.resampleFrom(largeBitmap(), 1920, 1080);
    DisplayBitmap reduced;
    for (auto _ : state) {
        view.reduceTo8Bits(reduced);
        benchmark::DoNotOptimize(reduced.bits());
    }
}
BENCHMARK(BM_DitherTo8BitsAt1920x1080)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

namespace {

void BM_RotateQuarterTurn(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh image each pass, made with timing paused, so only the rotation is measured.
        ImageBuffer image = noiseImage(ColorBgr24);
        state.ResumeTiming();
        image.rotate(90);
        benchmark::DoNotOptimize(image.row(0));
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
// Three passes only, each with its own untimed set-up.
BENCHMARK(BM_RotateQuarterTurn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
