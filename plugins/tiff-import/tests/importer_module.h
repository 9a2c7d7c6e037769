/*
 * Loads the built plugin once per test process, binds its four image entry points by their
 * exported names, and runs imports the way a host does. Each import makes an info call to learn
 * the image size, then a data call into pixel and palette buffers sized exactly from that answer.
 * Both buffers are prefilled with 0xCD, so any byte the importer leaves unwritten stays visible. A
 * load failure is recorded as a non-fatal test failure, and the entry points stay null.
 */
#pragma once
// The built TIFF.GIM, loaded as the host loads it, with its entry points bound by name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/plugin_module.h"
#include "plugin_contract.h"

struct ImporterModule {
    std::unique_ptr<platform::PluginModule> module;
    ImageInfoProcType info = nullptr;
    ImageBitmapProcType bitmap = nullptr;
    ImageRawInfoProcType rawInfo = nullptr;
    ImageRawDataProcType rawData = nullptr;

    static const ImporterModule& get()
    {
        // A function-local static, so loading happens on the first call only. Every later call
        // reuses the result, including a failed load.
        static const ImporterModule loaded = load();
        return loaded;
    }

private:
    static ImporterModule load()
    {
        ImporterModule m;
        std::string error;
        m.module = platform::PluginModule::load(TIFF_GIM_PATH, &error);
        if (!m.module) {
            // ADD_FAILURE records the failure without stopping the test.
            ADD_FAILURE() << "TIFF.GIM does not load: " << error;
            return m;
        }
        m.info = m.module->function<ImageInfoProcType>(plugin::kImageInfoProcName);
        m.bitmap = m.module->function<ImageBitmapProcType>(plugin::kImageBitmapProcName);
        m.rawInfo = m.module->function<ImageRawInfoProcType>(plugin::kImageRawInfoProcName);
        m.rawData = m.module->function<ImageRawDataProcType>(plugin::kImageRawDataProcName);
        return m;
    }
};

// What one import produced.
struct Imported {
    // Stays -1 until an entry point has actually been called.
    int32_t code = -1;
    std::vector<uint8_t> pixels;
    std::vector<plugin::PaletteEntry> palette;
};

// Runs the info call, then the data call into buffers of exactly the announced size,
// so any write past them is caught by the sanitizers.
inline Imported importBitmap(const std::string& path)
{
    const ImporterModule& m = ImporterModule::get();
    Imported out;
    plugin::BitmapInfoHeader h{};
    out.code = m.info(path.c_str(), nullptr, &h);
    if (out.code != 0)
        return out;
    // The buffer holds height rows of the padded row length for the announced width and bit count,
    // with nothing spare after it.
    out.pixels.assign(static_cast<size_t>(plugin::paddedRowBytes(h.width, h.bitCount) * h.height), 0xCD);
    // The palette buffer is always the full maximum size, whatever the bit count.
    out.palette.assign(plugin::kMaxPaletteEntries, {0xCD, 0xCD, 0xCD, 0xCD});
    out.code = m.bitmap(path.c_str(), nullptr, out.pixels.data(), out.palette.data(), nullptr, 0);
    return out;
}

inline Imported importRaw(const std::string& path)
{
    const ImporterModule& m = ImporterModule::get();
    Imported out;
    plugin::RawImageInfo info{};
    out.code = m.rawInfo(path.c_str(), nullptr, &info);
    if (out.code != 0)
        return out;
    // Bits per pixel, for example 3 samples × 16 bits = 48. The product is formed in 64 bits
    // before it goes to paddedRowBytes.
    const int64_t bits = int64_t(info.samplesPerPixel) * info.bitsPerSample;
    out.pixels.assign(static_cast<size_t>(plugin::paddedRowBytes(info.width, bits) * info.height), 0xCD);
    out.palette.assign(plugin::kMaxPaletteEntries, {0xCD, 0xCD, 0xCD, 0xCD});
    out.code = m.rawData(path.c_str(), nullptr, out.pixels.data(), out.palette.data(), nullptr, 0);
    return out;
}
