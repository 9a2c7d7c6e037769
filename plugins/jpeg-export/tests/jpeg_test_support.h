/*
 * Decodes a JPEG file with libjpeg into a plain Decoded record, and builds the bottom-up host
 * bitmaps whose pixels the tests compare against. decodeFile reads the whole file into memory and
 * hands it to decodeInto. decodeInto installs an error handler that jumps back out of libjpeg,
 * saves the APP1 and APP2 segments, reads the header fields, then decodes every scanline.
 * Bitmap::smooth creates the source pixels, Bitmap::call turns them into an ExportCall, and
 * Bitmap::sample reads them back by image position for comparison with Decoded::pixels.
 */
#pragma once
// Decodes what JPEG.GEX wrote, with libjpeg, keeping what the tests look at.
#include "export_testing/exporter_harness.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace jpeg_test {

struct Decoded {
    bool ok = false;
    int width = 0;
    int height = 0;
    int components = 0;
    J_COLOR_SPACE colorSpace = JCS_UNKNOWN;
    bool jfif = false;
    int densityUnit = 0;
    int xDensity = 0;
    int yDensity = 0;
    bool progressive = false;
    int largestQuantValue = 0;
    long warnings = 0; // libjpeg's count of recoverable problems (a truncated stream, say)
    std::vector<std::vector<uint8_t>> app1;
    std::vector<std::vector<uint8_t>> app2;
    std::vector<uint8_t> pixels; // top-down, width x components per row, R, G, B
};

namespace detail {
// `library` must stay the first member, because trap casts the jpeg_error_mgr pointer held in
// info->err back to an ErrorTrap.
struct ErrorTrap {
    jpeg_error_mgr library;
    std::jmp_buf jump;
};
// Replaces libjpeg's error_exit, which must not return; it jumps back to the setjmp in decodeInto.
[[noreturn]] inline void trap(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorTrap*>(info->err)->jump, 1);
}
// Silences messages, while libjpeg still counts warnings in num_warnings.
inline void quiet(j_common_ptr) {}

inline void decodeInto(const std::vector<uint8_t>& bytes, Decoded& d)
{
    jpeg_decompress_struct info{};
    ErrorTrap errors{};
    info.err = jpeg_std_error(&errors.library);
    errors.library.error_exit = trap;
    errors.library.output_message = quiet;
    // Placed before jpeg_create_decompress, so an error from any later libjpeg call lands here
    // with the struct still able to be destroyed.
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        d.ok = false;
        return;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    // Markers must be registered before jpeg_read_header; a limit of 0xFFFF keeps whole payloads.
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    for (jpeg_saved_marker_ptr m = info.marker_list; m != nullptr; m = m->next)
        (m->marker == JPEG_APP0 + 1 ? d.app1 : d.app2).emplace_back(m->data, m->data + m->data_length);
    d.jfif = info.saw_JFIF_marker;
    d.densityUnit = info.density_unit;
    d.xDensity = info.X_density;
    d.yDensity = info.Y_density;
    d.progressive = info.progressive_mode;
    d.colorSpace = info.jpeg_color_space;
    // The quantization tables are known after the header; the largest entry of all tables is kept,
    // so quality 100 gives 1.
    for (JQUANT_TBL* table : info.quant_tbl_ptrs)
        if (table != nullptr)
            for (UINT16 v : table->quantval)
                d.largestQuantValue = std::max(d.largestQuantValue, int{v});
    jpeg_start_decompress(&info);
    d.width = static_cast<int>(info.output_width);
    d.height = static_cast<int>(info.output_height);
    d.components = info.output_components;
    // Bytes per decoded row: for example, 48 pixels x 3 components = 144.
    const size_t row = static_cast<size_t>(d.width) * static_cast<size_t>(d.components);
    d.pixels.resize(row * static_cast<size_t>(d.height));
    while (info.output_scanline < info.output_height) {
        // Each call decodes one scanline straight into its place, and output_scanline advances by
        // one.
        JSAMPROW target = d.pixels.data() + info.output_scanline * row;
        jpeg_read_scanlines(&info, &target, 1);
    }
    jpeg_finish_decompress(&info);
    // Read before jpeg_destroy_decompress, while the error manager still holds the count.
    d.warnings = errors.library.num_warnings;
    jpeg_destroy_decompress(&info);
    d.ok = true;
}
} // namespace detail

inline Decoded decodeFile(const std::string& path)
{
    Decoded d;
    // d.ok stays false when libjpeg reports any fatal error.
    detail::decodeInto(export_testing::readFile(path), d);
    return d;
}

// A bottom-up host bitmap of `components` bytes per pixel, rows padded to 4 bytes, with
// smooth content that survives compression closely (up to 48 x 32 pixels).
struct Bitmap {
    int32_t width = 0;
    int32_t height = 0;
    int32_t components = 0;
    int32_t rowBytes = 0;
    std::vector<uint8_t> pixels;

    static Bitmap smooth(int32_t width, int32_t height, int32_t components)
    {
        // Rows are padded according to plugin::paddedRowBytes, and padding bytes stay zero.
        Bitmap b{width, height, components,
                 static_cast<int32_t>(plugin::paddedRowBytes(width, components * 8)), {}};
        b.pixels.assign(static_cast<size_t>(b.rowBytes) * height, 0);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                for (int32_t c = 0; c < components; ++c)
                    b.pixels[static_cast<size_t>(y * b.rowBytes + x * components + c)] =
                        static_cast<uint8_t>(20 + x * 2 + y * 2 + c * 25);
        return b;
    }

    // Sample `c` of the pixel at image position (x, y), y = 0 at the top.
    uint8_t sample(int32_t x, int32_t y, int32_t c) const
    {
        // Rows are stored bottom-up: with height 32, image row 0 is memory row 31.
        return pixels[static_cast<size_t>((height - 1 - y) * rowBytes + x * components + c)];
    }

    // Always 8 bits per sample; every other field keeps the ExportCall default.
    export_testing::ExportCall call(const std::string& path, int32_t format) const
    {
        export_testing::ExportCall c;
        c.path = path;
        c.format = format;
        c.pixels = pixels.data();
        c.width = width;
        c.height = height;
        c.rowBytes = rowBytes;
        c.channels = components;
        c.bitsPerSample = 8;
        return c;
    }
};

} // namespace jpeg_test
