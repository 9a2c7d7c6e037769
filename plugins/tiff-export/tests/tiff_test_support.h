/*
 * Builds host-style bottom-up bitmaps for the exporter tests, turns them into export calls, and
 * reads the results back through libtiff or through the TIFF importer module. Bitmap::call hands
 * the exporter pointers into the bitmap's own vectors, so the bitmap must outlive the call and
 * must not be resized between call() and run(). TiffFile closes its libtiff handle when it goes
 * out of scope. A missing tag is reported as a test failure by tagValue and as an empty string by
 * textTag. importRaw runs the importer's raw information call before its raw data call and sizes
 * the buffers from the first.
 */
#pragma once
// Bitmaps for the TIFF exporter's tests and a reader for what it wrote.
#include "export_testing/exporter_harness.h"

#include <memory>
#include <string>
#include <vector>

#include <tiffio.h>

namespace tiff_test {

// A host bitmap: bottom-up rows padded to 4 bytes, filled with a pattern that differs in
// every byte position, and a palette whose entries differ from each other.
struct Bitmap {
    int32_t format = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;
    int32_t bitsPerSample = 0;
    int32_t rowBytes = 0;
    std::vector<uint8_t> pixels;
    std::vector<plugin::PaletteEntry> palette;

    static Bitmap make(int32_t format, int32_t width, int32_t height, int32_t channels,
                       int32_t bitsPerSample, int32_t bitsPerPixel)
    {
        // rowBytes is derived from the width and bitsPerPixel, the only use of that argument:
        // width 40 at 24 bits gives 120 bytes.
        Bitmap b{format, width, height, channels, bitsPerSample,
                 static_cast<int32_t>(plugin::paddedRowBytes(width, bitsPerPixel)), {}, {}};
        b.pixels.resize(static_cast<size_t>(b.rowBytes) * height);
        for (size_t i = 0; i < b.pixels.size(); ++i)
            b.pixels[i] = static_cast<uint8_t>(i * 37 + i / 7);
        return b;
    }

    void addPalette(int entries)
    {
        palette.resize(static_cast<size_t>(entries));
        // Components are in the host's order, blue first, as the importer's palette writer fills
        // them. The casts wrap, so entry 100 gets blue 301 - 256 = 45, green 155 and red 1100 -
        // 4*256 = 76.
        for (int i = 0; i < entries; ++i)
            palette[static_cast<size_t>(i)] = {static_cast<uint8_t>(i * 3 + 1), static_cast<uint8_t>(255 - i),
                                               static_cast<uint8_t>(i * 11), 0};
    }

    // Memory row holding image row `row` (0 = top) of this bottom-up bitmap.
    const uint8_t* imageRow(int32_t row) const
    {
        // Image row 0 is the last memory row: with height 4 it starts at 3 * rowBytes.
        return pixels.data() + static_cast<size_t>(height - 1 - row) * rowBytes;
    }

    export_testing::ExportCall call(const std::string& path) const
    {
        export_testing::ExportCall c;
        c.path = path;
        c.format = format;
        c.pixels = pixels.data();
        c.palette = palette.empty() ? nullptr : palette.data();
        c.width = width;
        c.height = height;
        c.rowBytes = rowBytes;
        c.channels = channels;
        c.bitsPerSample = bitsPerSample;
        return c;
    }
};

struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffFile = std::unique_ptr<TIFF, TiffCloser>;

inline TiffFile openTiff(const std::string& path)
{
    // Null when libtiff cannot open the file, which the tests check with ASSERT_TRUE.
    return TiffFile(TIFFOpen(path.c_str(), "r"));
}

template <class T>
T tagValue(TIFF* tiff, uint32_t tag)
{
    T value{};
    // A missing tag is reported but not fatal, and the zero-initialised value is returned.
    EXPECT_EQ(TIFFGetField(tiff, tag, &value), 1) << "tag " << tag;
    return value;
}

inline std::string textTag(TIFF* tiff, uint32_t tag)
{
    const char* text = nullptr;
    // An absent tag and null text both give an empty string, so a missing tag compares equal to
    // "".
    if (TIFFGetField(tiff, tag, &text) != 1 || text == nullptr)
        return {};
    return text;
}

inline std::vector<std::vector<uint8_t>> readScanlines(TIFF* tiff)
{
    uint32_t height = 0;
    // Reads sample plane 0 only, which covers every row of a contiguous image.
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    std::vector<std::vector<uint8_t>> rows;
    for (uint32_t r = 0; r < height; ++r) {
        // Each row is sized by libtiff's scanline size, without the host's 4-byte padding.
        std::vector<uint8_t> row(static_cast<size_t>(TIFFScanlineSize(tiff)));
        EXPECT_EQ(TIFFReadScanline(tiff, row.data(), r, 0), 1);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace tiff_test

namespace tiff_test {

// What TIFF.GIM's raw entry points give back for a file: bottom-up rows with their
// samples kept, B, G, R order, and the palette.
struct RawImport {
    int32_t code = -1;
    plugin::RawImageInfo info{};
    int64_t rowBytes = 0;
    std::vector<uint8_t> pixels;
    std::vector<plugin::PaletteEntry> palette;
};

inline RawImport importRaw(const std::string& path)
{
    // Loaded on first use and kept for the rest of the process. If the load fails, every later
    // call reports the failure again.
    static const std::unique_ptr<platform::PluginModule> importer =
        platform::PluginModule::load(export_testing::builtModulePath("Importer", "TIFF.GIM"));
    RawImport out;
    if (!importer) {
        ADD_FAILURE() << "TIFF.GIM does not load";
        return out;
    }
    const auto rawInfo = importer->function<ImageRawInfoProcType>(plugin::kImageRawInfoProcName);
    const auto rawData = importer->function<ImageRawDataProcType>(plugin::kImageRawDataProcName);
    // The information call must succeed first, because its width, samples and bit depth size the
    // data buffers.
    out.code = plugin::resultCode(rawInfo(path.c_str(), nullptr, &out.info));
    if (out.code != 0)
        return out;
    // This is the padded row length the importer uses for raw output, which keeps every sample as
    // stored.
    out.rowBytes = plugin::paddedRowBytes(out.info.width, int64_t{out.info.samplesPerPixel} * out.info.bitsPerSample);
    // The 0xCD filler exposes any byte the importer leaves unwritten, including palette entries
    // beyond the ones it fills.
    out.pixels.assign(static_cast<size_t>(out.rowBytes * out.info.height), 0xCD);
    out.palette.assign(plugin::kMaxPaletteEntries, {0xCD, 0xCD, 0xCD, 0xCD});
    out.code = plugin::resultCode(rawData(path.c_str(), nullptr, out.pixels.data(), out.palette.data(), nullptr, 0));
    return out;
}

} // namespace tiff_test
