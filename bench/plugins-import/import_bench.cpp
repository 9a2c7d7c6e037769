// Import of a 6000 x 4000 RGB LZW TIFF through the built TIFF.GIM, next to libtiff's own
// decoding of the same file (the floor the importer's conversion adds to).
#include <benchmark/benchmark.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/plugin_module.h"
#include "plugin_contract.h"

namespace {

constexpr uint32_t kWidth = 6000;
constexpr uint32_t kHeight = 4000;

// A photo-like image (smooth gradients with noise) so LZW has realistic work to do.
std::string makeImage()
{
    // The process ID keeps runs going at the same time apart.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("import_bench_" + std::to_string(getpid()) + ".tif")).string();
    // "wl" writes little-endian byte order; a file that cannot be made aborts, since there would
    // be nothing to measure.
    TIFF* tif = TIFFOpen(path.c_str(), "wl");
    if (tif == nullptr)
        std::abort();
    const uint32_t rowBytes = kWidth * 3;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // 8192 / 18000 is 0, so the max makes each strip one row.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, std::max<uint32_t>(1, 8192 / rowBytes));
    std::vector<uint8_t> row(rowBytes);
    uint32_t noise = 12345;
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            noise = noise * 1103515245u + 12345u;
            // Noise from 0 to 7, from a fixed-seed generator, identical on every run.
            const uint32_t n = (noise >> 16) & 7;
            // & 0xFF keeps only the low byte, so 254 + 7 = 261 is stored as 5.
            row[x * 3 + 0] = static_cast<uint8_t>((x * 255 / kWidth + n) & 0xFF);
            row[x * 3 + 1] = static_cast<uint8_t>((y * 255 / kHeight + n) & 0xFF);
            row[x * 3 + 2] = static_cast<uint8_t>(((x + y) / 40 + n) & 0xFF);
        }
        if (TIFFWriteScanline(tif, row.data(), y, 0) != 1)
            std::abort();
    }
    TIFFClose(tif);
    return path;
}

// Members initialise in declaration order, so the TIFF file is written before the importer module
// loads. The pixel buffer holds padded 24-bit rows for the whole image, and the palette has its
// largest size; the destructor deletes the file.
struct Fixture {
    std::string path = makeImage();
    std::unique_ptr<platform::PluginModule> module = platform::PluginModule::load(TIFF_GIM_PATH);
    std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t(plugin::paddedRowBytes(kWidth, 24)) * kHeight);
    std::vector<plugin::PaletteEntry> palette = std::vector<plugin::PaletteEntry>(plugin::kMaxPaletteEntries);
    ~Fixture() { std::remove(path.c_str()); }
};

Fixture& fixture()
{
    // Built on first call and shared by every benchmark here, so the file is written once; a
    // module that failed to load aborts the run.
    static Fixture f;
    if (!f.module)
        std::abort();
    return f;
}

void LibtiffDecodeOnly(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // Opening and closing the file fall inside the timing, as they do for the importer, which
        // is given only the path.
        TIFF* tif = TIFFOpen(f.path.c_str(), "r");
        std::vector<uint8_t> row(static_cast<size_t>(TIFFScanlineSize(tif)));
        // Every scanline is read into one reused row buffer.
        for (uint32_t y = 0; y < kHeight; ++y)
            TIFFReadScanline(tif, row.data(), y, 0);
        TIFFClose(tif);
        benchmark::DoNotOptimize(row.data());
    }
}

void ImportWith(benchmark::State& state, const char* entryPoint)
{
    Fixture& f = fixture();
    // Both entry points are looked up with the same function type; each pass decodes into the
    // fixture's shared pixel and palette buffers, and a non-zero result marks the benchmark
    // failed.
    const auto data = f.module->function<ImageRawDataProcType>(entryPoint);
    for (auto _ : state) {
        if (data(f.path.c_str(), nullptr, f.pixels.data(), f.palette.data(), nullptr, 0) != 0)
            state.SkipWithError("import failed");
        benchmark::DoNotOptimize(f.pixels.data());
    }
}

void ImageBitmapProc(benchmark::State& state)
{
    ImportWith(state, plugin::kImageBitmapProcName);
}

void ImageRawDataProc(benchmark::State& state)
{
    ImportWith(state, plugin::kImageRawDataProcName);
}

} // namespace

BENCHMARK(LibtiffDecodeOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ImageBitmapProc)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ImageRawDataProc)->Unit(benchmark::kMillisecond)->MinTime(2.0);
