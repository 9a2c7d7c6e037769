// Feeds arbitrary bytes to all four importer entry points of the built TIFF.GIM, with
// buffers of exactly the size the information calls announce. The entry points take a file
// name: the bytes go to an in-memory file reached through /proc/self/fd.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/plugin_module.h"
#include "plugin_contract.h"

namespace {

// Larger images are only described, not decoded: the fuzzer's memory stays bounded.
constexpr int64_t kMaxPixelBytes = 4 << 20;

// Everything loaded once from TIFF.GIM: the module handle, its four entry points, and the memfd
// descriptor together with the /proc path that names it.
struct Importer {
    std::unique_ptr<platform::PluginModule> module;
    ImageInfoProcType info = nullptr;
    ImageBitmapProcType bitmap = nullptr;
    ImageRawInfoProcType rawInfo = nullptr;
    ImageRawDataProcType rawData = nullptr;
    int scratch = -1;
    std::string path;
};

Importer& importer()
{
    // Initialised on the first call only; failing to load the module, find any entry point or
    // create the memfd aborts, since no input could be tested.
    static Importer loaded = [] {
        Importer m;
        std::string error;
        m.module = platform::PluginModule::load(TIFF_GIM_PATH, &error);
        if (!m.module) {
            std::fprintf(stderr, "TIFF.GIM does not load: %s\n", error.c_str());
            std::abort();
        }
        m.info = m.module->function<ImageInfoProcType>(plugin::kImageInfoProcName);
        m.bitmap = m.module->function<ImageBitmapProcType>(plugin::kImageBitmapProcName);
        m.rawInfo = m.module->function<ImageRawInfoProcType>(plugin::kImageRawInfoProcName);
        m.rawData = m.module->function<ImageRawDataProcType>(plugin::kImageRawDataProcName);
        if (!m.info || !m.bitmap || !m.rawInfo || !m.rawData)
            std::abort();
        m.scratch = memfd_create("fuzz_import", MFD_CLOEXEC);
        if (m.scratch < 0)
            std::abort();
        m.path = "/proc/self/fd/" + std::to_string(m.scratch);
        return m;
    }();
    return loaded;
}

// __builtin_trap ends the process with a signal the fuzzer records as a crash for the current
// input.
void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool isCode(int32_t code)
{
    return code == 0 || code == plugin::kImportNotReadable || code == plugin::kImportCannotOpen ||
           code == plugin::kImportUnsupported;
}

// Every row a data call reports must lie in 0 to total - 1; the callback returns 0 each time.
int32_t progress(int32_t row, int32_t total, int32_t)
{
    check(row >= 0 && row < total);
    return 0;
}

void importData(ImageBitmapProcType data, const char* path, int64_t width, int64_t height, int64_t bits)
{
    // A zero or negative size from a bad header, or a buffer over 4 MiB, is skipped, so only the
    // information calls run for such files.
    const int64_t bytes = plugin::paddedRowBytes(width, bits) * height;
    if (bytes <= 0 || bytes > kMaxPixelBytes)
        return;
    std::vector<uint8_t> pixels(static_cast<size_t>(bytes));
    std::vector<plugin::PaletteEntry> palette(plugin::kMaxPaletteEntries);
    check(isCode(data(path, nullptr, pixels.data(), palette.data(), progress, 0)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Importer& m = importer();
    // The scratch file is emptied and rewritten for each input; an empty input leaves a
    // zero-length file, which every entry point must still answer with one of the known codes.
    if (ftruncate(m.scratch, 0) != 0 ||
        (size > 0 && pwrite(m.scratch, data, size, 0) != static_cast<ssize_t>(size)))
        std::abort();
    const char* path = m.path.c_str();

    plugin::BitmapInfoHeader header{};
    const int32_t infoCode = m.info(path, nullptr, &header);
    check(isCode(infoCode));
    if (infoCode == 0) {
        // A successful info call must describe a usable bitmap: a 40-byte header, positive sizes
        // and one plane.
        check(header.size == 40 && header.width > 0 && header.height > 0 && header.planes == 1);
        importData(m.bitmap, path, header.width, header.height, header.bitCount);
    }

    plugin::RawImageInfo info{};
    const int32_t rawCode = m.rawInfo(path, nullptr, &info);
    // Both information calls must agree on every file: both succeed, or both give the same refusal
    // code.
    check(isCode(rawCode) && rawCode == infoCode);
    if (rawCode == 0)
        importData(m.rawData, path, info.width, info.height, int64_t(info.samplesPerPixel) * info.bitsPerSample);
    return 0;
}
