// The session exports end to end, temp files included: full development, preview and the
// memory a full development adds.
#include "rawforge.h"
#include "process_stats.h"

#include "qnf_synth/qnf_writer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using bench::statusKb;

// A QNF file of the given size with a textured 12-bit mosaic, opened as the session.
class OpenSession {
public:
    // Writes the mosaic to a QNF file in the system temp folder and opens it with DSCQNFInit.
    // Later calls read settings() from that open session.
    OpenSession(int width, int height)
    {
        qnfsynth::QnfRecipe recipe;
        recipe.width = uint16_t(width);
        recipe.height = uint16_t(height);
        std::vector<uint16_t> samples(size_t(width) * height);
        uint32_t noise = 12345;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // A linear congruential step with a fixed seed, so every run writes the same file.
                // `noise >> 26` adds 0 to 63. For x = 64, y = 0 the sample is 192 + 900 (odd 64 ×
                // 64 checker square) + noise, and `% 4000` keeps every sample below 4000.
                noise = noise * 1664525u + 1013904223u;
                samples[size_t(y) * width + x] = uint16_t((x * 3 + y * 2 + ((x / 64 + y / 64) % 2) * 900 + (noise >> 26)) % 4000);
            }
        }
        path_ = (fs::temp_directory_path() / ("session_bench_" + std::to_string(width) + ".qnf")).string();
        const auto file = qnfsynth::buildQnf(recipe, samples);
        std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        // ok_ is true only when DSCQNFInit returns 0, and it fills settings_.
        ok_ = DSCQNFInit(path_.c_str(), &settings_, DSCCMParam{}, 0) == 0;
    }
    // Ends the session before deleting the file it was opened on.
    ~OpenSession()
    {
        DSCQNFEnd();
        fs::remove(path_);
    }
    bool ok() const { return ok_; }
    const DSCQNFParam& settings() const { return settings_; }

private:
    std::string path_;
    DSCQNFParam settings_{};
    bool ok_ = false;
};

struct Views {
    std::vector<uint8_t> smallPixels = std::vector<uint8_t>(160 * 120 * 3);
    std::vector<uint8_t> largePixels = std::vector<uint8_t>(640 * 480 * 3);
    DSCImage small{}, large{}, full8{}, full16{};
    Views()
    {
        // 480 and 1920 are 160 × 3 and 640 × 3, the byte length of one row of each buffer. full8
        // and full16 stay zeroed for DSCQNFImagingExec to fill.
        small = {smallPixels.data(), 0, 0, 120, 160, 0, 480, {}};
        large = {largePixels.data(), 0, 0, 480, 640, 0, 1920, {}};
    }
};

int32_t developFull(const OpenSession& session, Views& views)
{
    const int32_t code = DSCQNFImagingExec(&views.small, &views.large, &views.full8, &views.full16,
                                           session.settings(), nullptr, 0);
    // Deletes the two output files whose paths the call left in full8 and full16, inside the timed
    // loop, so iterations don't pile up temp files.
    std::remove(views.full8.path);
    std::remove(views.full16.path);
    return code;
}

void BM_SessionFullDevelopment(benchmark::State& state)
{
    // The width and height come from each Args pair.
    const int width = int(state.range(0)), height = int(state.range(1));
    OpenSession session(width, height);
    Views views;
    if (!session.ok()) {
        state.SkipWithError("DSCQNFInit failed");
        return;
    }
    for (auto _ : state) {
        if (developFull(session, views) != 0) {
            state.SkipWithError("DSCQNFImagingExec failed");
            return;
        }
    }
    // kIsIterationInvariantRate multiplies the per-iteration value by the iteration count before
    // dividing by time. A 6000 × 4000 run counts 24 MP per iteration.
    state.counters["MP/s"] = benchmark::Counter(width * double(height) * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SessionFullDevelopment)->Args({2568, 1928})->Args({6000, 4000})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SessionPreview6000x4000(benchmark::State& state)
{
    OpenSession session(6000, 4000);
    std::vector<uint8_t> pixels(640 * 480 * 4);
    // A 640 × 480 view at 4 bytes per pixel: 2560 = 640 × 4 bytes per row.
    DSCImage view{pixels.data(), 0, 0, 480, 640, 2, 2560, {}};
    for (auto _ : state) {
        if (DSCQNFPreviewExec(&view, session.settings()) != 0) {
            state.SkipWithError("DSCQNFPreviewExec failed");
            return;
        }
    }
}
BENCHMARK(BM_SessionPreview6000x4000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Resident memory one DSCQNFImagingExec of a 24 MP sensor adds (run it on its own:
// --benchmark_filter=PeakMemory).
void BM_SessionPeakMemory6000x4000(benchmark::State& state)
{
    OpenSession session(6000, 4000);
    Views views;
    double addedMb = 0;
    for (auto _ : state) {
        // Writing "5" to clear_refs resets VmHWM to the current resident size. VmHWM after the
        // call minus VmRSS before it is then the peak growth in KB, and dividing by 1024 gives MB.
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = statusKb("VmRSS:");
        developFull(session, views);
        addedMb = double(statusKb("VmHWM:") - before) / 1024.0;
    }
    state.counters["peak_added_MB"] = addedMb;
}
// A single iteration, since the peak is measured once per run.
BENCHMARK(BM_SessionPeakMemory6000x4000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
