// Export of a 6000 x 4000 24-bit image through the built JPEG.GEX (quality 90) and
// TIFF.GEX, next to libjpeg-turbo compressing the same pixels at the same quality on its
// own: the exporter should stay within 10 % of the library.
#include "platform/plugin_module.h"
#include "plugin_contract.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;
// 6000 x 3 = 18000 bytes, so rows need no padding.
constexpr int32_t kRowBytes = kWidth * 3; // a multiple of 4
constexpr int32_t kQuality = 90;

// Photograph-like content: smooth gradients with a little deterministic grain.
const std::vector<uint8_t>& pixels()
{
    static const std::vector<uint8_t> image = [] {
        std::vector<uint8_t> p(static_cast<size_t>(kRowBytes) * kHeight);
        // Fixed-seed linear congruential steps make the grain identical on every run.
        uint32_t noise = 12345;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                for (int32_t c = 0; c < 3; ++c) {
                    noise = noise * 1103515245u + 12345u;
                    // Bits 16 to 19 of the state, shifted to the range -8 to 7.
                    const int grain = static_cast<int>((noise >> 16) & 15) - 8;
                    // Gradients in x and y plus an x XOR y term, weighted differently per channel
                    // and wrapped to 0 to 255; at x = y = 0 the base is 0, and the clamp keeps the
                    // result within 0 to 7.
                    const int base = (x * (c + 1) / 47 + y * (3 - c) / 31 + (x ^ y) / 97) & 255;
                    p[static_cast<size_t>(y) * kRowBytes + x * 3 + c] =
                        static_cast<uint8_t>(std::min(255, std::max(0, base + grain)));
                }
        return p;
    }();
    return image;
}

std::string modulePath(const char* file)
{
    // The environment variable overrides the compiled-in folder; exporters sit in its Exporter
    // subfolder.
    const char* bin = std::getenv("ORVANE_BIN_DIR");
    return std::string(bin != nullptr ? bin : ORVANE_BIN_DIR_DEFAULT) + "/Exporter/" + file;
}

std::string outputPath(const char* name)
{
    const char* tmp = std::getenv("TMPDIR");
    // The process ID in the name keeps runs going at the same time from writing the same file.
    return std::string(tmp != nullptr ? tmp : "/tmp") + "/" + name + "-" + std::to_string(::getpid());
}

void exportThroughPlugin(benchmark::State& state, const char* module, int32_t format, const char* file)
{
    // A module that is not found marks this benchmark skipped instead of stopping the whole run.
    const auto exporter = platform::PluginModule::load(modulePath(module));
    if (!exporter) {
        state.SkipWithError("exporter not built");
        return;
    }
    const auto exportProc = exporter->function<ImageExportWithDataProcType>(plugin::kImageExportWithDataProcName);
    const std::string path = outputPath(file);
    const std::vector<uint8_t>& image = pixels();
    for (auto _ : state) {
        // Every pass writes the same output path; a non-zero result marks the benchmark failed.
        const int32_t result = exportProc(path.c_str(), format, image.data(), 1, nullptr, kWidth, kHeight,
                                          300, 300, kRowBytes, 3, 8, kQuality, nullptr, 0, nullptr, 0,
                                          nullptr, 0, 1, nullptr, 0);
        if (result != 0)
            state.SkipWithError("export failed");
    }
    std::remove(path.c_str());
    // Bytes counted are the uncompressed input: 72,000,000 per pass.
    state.SetBytesProcessed(state.iterations() * int64_t{kRowBytes} * kHeight);
}

void BM_JpegExportBgr(benchmark::State& state)
{
    exportThroughPlugin(state, "JPEG.GEX", plugin::kFormatBgr24, "bench.jpg");
}

void BM_JpegExportRgb(benchmark::State& state)
{
    exportThroughPlugin(state, "JPEG.GEX", plugin::kFormatRgb24, "bench.jpg");
}

void BM_TiffExportBgr(benchmark::State& state)
{
    exportThroughPlugin(state, "TIFF.GEX", plugin::kFormatBgr24, "bench.tif");
}

// libjpeg-turbo on its own: the same pixels and quality into its memory destination,
// rows handed over as they lie in memory (its extended B, G, R input when asked).
void compressWithLibjpeg(benchmark::State& state, J_COLOR_SPACE space)
{
    const std::vector<uint8_t>& image = pixels();
    for (auto _ : state) {
        // A whole compressor is created, used and destroyed in each pass, so its set-up is timed
        // too.
        jpeg_compress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        unsigned char* out = nullptr;
        unsigned long outSize = 0;
        // jpeg_mem_dest allocates and grows the output buffer itself; the caller releases it, done
        // below with free.
        jpeg_mem_dest(&info, &out, &outSize);
        info.image_width = kWidth;
        info.image_height = kHeight;
        info.input_components = 3;
        info.in_color_space = space;
        jpeg_set_defaults(&info);
        // TRUE forces baseline-compatible quantisation tables.
        jpeg_set_quality(&info, kQuality, TRUE);
        jpeg_start_compress(&info, TRUE);
        for (int32_t y = 0; y < kHeight; ++y) {
            // Rows are fed from the last stored row upward, so y = 0 takes row 3999: the buffer is
            // read bottom-up.
            JSAMPROW row = const_cast<JSAMPROW>(image.data() + static_cast<size_t>(kHeight - 1 - y) * kRowBytes);
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        benchmark::DoNotOptimize(outSize);
        std::free(out);
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kRowBytes} * kHeight);
}

void BM_LibjpegCompressRgb(benchmark::State& state)
{
    compressWithLibjpeg(state, JCS_RGB);
}

#ifdef JCS_EXTENSIONS
// Registered only when the library defines its extended colour spaces, which B, G, R input needs.
void BM_LibjpegCompressBgr(benchmark::State& state)
{
    compressWithLibjpeg(state, JCS_EXT_BGR);
}
BENCHMARK(BM_LibjpegCompressBgr)->Unit(benchmark::kMillisecond)->MinTime(2.0);
#endif

// Each benchmark keeps measuring for at least two seconds.
BENCHMARK(BM_LibjpegCompressRgb)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_JpegExportBgr)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_JpegExportRgb)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TiffExportBgr)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
