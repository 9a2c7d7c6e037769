// The importer's exports: resources and the four entry points.
#include "image_layout.h"
#include "palette.h"
#include "plugin_resources.h"
#include "row_conversion.h"
#include "row_reader.h"
#include "tiff_source.h"

namespace tiff_import {

namespace {

// Both extensions map to this module's name and form the import info resource.
constexpr plugin::InfoRecord kExtensions[] = {
    plugin::makeInfoRecord(".TIF", "TIFF.GIM"),
    plugin::makeInfoRecord(".TIFF", "TIFF.GIM"),
};
constexpr char kFormatName[] = "TIFF";
// The table that ModuleResource searches by resource type and id.
constexpr plugin::Resource kResources[] = {
    plugin::infoResource(plugin::kImportInfoType, kExtensions),
    plugin::stringResource(plugin::kFormatNameStringId, kFormatName),
};

int32_t pixelsPerMetre(float dotsPerInch)
{
    const double v = dotsPerInch * plugin::kInchesPerMetre;
    // Truncation toward zero, kept inside the field's range (NaN gives 0).
    if (!(v > -2147483648.0))
        return v < 0 ? INT32_MIN : 0;
    // A NaN fails both tests above, which is how it reaches 0. Large negatives and -infinity clamp
    // to INT32_MIN, and large positives and +infinity clamp to INT32_MAX.
    if (v >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int32_t>(v);
}

// Opens the file and checks its variant; `run` gets the source and the layout.
template <class Run>
int32_t withImage(const char* path, Run run)
{
    // Every entry point runs through here, so a file is opened and its variant checked before any
    // output is touched.
    try {
        TiffSource source;
        // A non-zero open code goes back to the host unchanged.
        if (const int32_t code = source.open(path))
            return code;
        ImageLayout layout;
        // Unsupported or oversized variants stop here, before run sees a layout.
        if (const int32_t code = describeImage(source.fields(), layout))
            return code;
        return run(source, layout);
    } catch (...) { // memory ran out; nothing may cross the module boundary
        return plugin::kImportNotReadable;
    }
}

// Where converted rows go and how progress is reported; pixels must hold height rows of
// outputRowBytes each.
struct RowSink {
    uint8_t* pixels;
    PluginProgressProc progress;
    int32_t progressData;
};

// Contiguous samples: one decoded row per output row, bottom-up.
int32_t convertContiguous(TIFF* tiff, const ImageLayout& layout, Target target, const RowSink& sink)
{
    // The reader buffers one stored row of all samples, unpadded.
    RowReader reader(tiff, layout.storedRowBytes());
    if (!reader.ready())
        return plugin::kImportNotReadable;
    const int64_t rowBytes = layout.outputRowBytes(target);
    for (uint32_t r = 0; r < layout.height; ++r) {
        // A null row means the row could not be decoded. The import stops with 1, and rows already
        // written stay in the buffer.
        const uint8_t* row = reader.read(r, 0);
        if (row == nullptr)
            return plugin::kImportNotReadable;
        // Stored row r goes to output row height - 1 - r, so a 30-row image puts its top row at
        // offset 29 * rowBytes.
        convertRow(layout, target, row, sink.pixels + (layout.height - 1 - r) * rowBytes);
        // Progress is reported after each row as (row index, height).
        if (sink.progress != nullptr)
            sink.progress(static_cast<int32_t>(r), static_cast<int32_t>(layout.height), sink.progressData);
    }
    return plugin::kResultOk;
}

// Separate planes: each plane is read from top to bottom in turn (reading them row by row
// alternately would make libtiff restart a compressed strip for every row).
int32_t convertSeparate(TIFF* tiff, const ImageLayout& layout, Target target, const RowSink& sink)
{
    // Each plane row holds one sample per pixel: width 10 at 16 bits gives 20 bytes.
    RowReader reader(tiff, (int64_t(layout.width) * layout.bitsPerSample + 7) / 8);
    if (!reader.ready())
        return plugin::kImportNotReadable;
    const int64_t rowBytes = layout.outputRowBytes(target);
    // Only three planes are read, because describeImage accepts separate planes for RGB images
    // alone.
    for (uint16_t plane = 0; plane < 3; ++plane) {
        for (uint32_t r = 0; r < layout.height; ++r) {
            const uint8_t* row = reader.read(r, plane);
            if (row == nullptr)
                return plugin::kImportNotReadable;
            convertPlaneRow(layout, target, plane, row, sink.pixels + (layout.height - 1 - r) * rowBytes);
            // Progress is reported only during the last plane, so the host sees a single pass from
            // 0 to height - 1.
            if (plane == 2 && sink.progress != nullptr)
                sink.progress(static_cast<int32_t>(r), static_cast<int32_t>(layout.height), sink.progressData);
        }
    }
    return plugin::kResultOk;
}

int32_t importImage(const char* path, void* pixels, plugin::PaletteEntry* palette,
                    PluginProgressProc progress, int32_t progressData, Target target)
{
    return withImage(path, [&](const TiffSource& source, const ImageLayout& layout) {
        // Checked after the file is validated, so a bad file still reports its own code.
        if (pixels == nullptr)
            return plugin::kImportNotReadable;
        // The palette is optional. It is written before any pixel row, so a palette image without
        // a colour map fails here with no pixels written.
        if (palette != nullptr) {
            if (const int32_t code = writePalette(source.tiff(), source.fields(), layout, palette))
                return code;
        }
        const RowSink sink{static_cast<uint8_t*>(pixels), progress, progressData};
        return layout.separatePlanes ? convertSeparate(source.tiff(), layout, target, sink)
                                     : convertContiguous(source.tiff(), layout, target, sink);
    });
}

} // namespace

} // namespace tiff_import

using namespace tiff_import;

// Looks up a resource by type and id in kResources and reports its size through size.
ORVANE_PLUGIN_EXPORT const void* ModuleResource(const char* type, int id, uint32_t* size)
{
    return plugin::findResource(kResources, type, id, size);
}

// Fills the header the host uses to allocate its buffer. The bit count is the Bitmap target's, so
// 16-bit grey reports 8 and 48-bit RGB, RGBA and CMYK report 24. The second argument is ignored.
ORVANE_PLUGIN_EXPORT int32_t ImageInfoProc(const char* path, const void*, plugin::BitmapInfoHeader* header)
{
    return withImage(path, [&](const TiffSource& source, const ImageLayout& layout) {
        if (header == nullptr)
            return plugin::kImportNotReadable;
        const ImageFields& f = source.fields();
        // Zero-initialised, and copied to the caller only once complete.
        plugin::BitmapInfoHeader h{};
        h.size = sizeof(plugin::BitmapInfoHeader);
        h.width = static_cast<int32_t>(layout.width);
        h.height = static_cast<int32_t>(layout.height);
        h.planes = 1;
        h.bitCount = static_cast<uint16_t>(layout.outputBitsPerPixel(Target::Bitmap));
        // Resolutions arrive in dots per inch and are clamped into the header's 32-bit fields.
        h.xPelsPerMeter = pixelsPerMetre(f.xResolution);
        h.yPelsPerMeter = pixelsPerMetre(f.yResolution);
        *header = h;
        return plugin::kResultOk;
    });
}

// Imports into 8-bit display samples, matching the header from ImageInfoProc.
ORVANE_PLUGIN_EXPORT int32_t ImageBitmapProc(const char* path, const void*, void* pixels,
                                             plugin::PaletteEntry* palette, PluginProgressProc progress,
                                             int32_t progressData)
{
    return importImage(path, pixels, palette, progress, progressData, Target::Bitmap);
}

ORVANE_PLUGIN_EXPORT int32_t ImageRawInfoProc(const char* path, const void*, plugin::RawImageInfo* info)
{
    return withImage(path, [&](const TiffSource& source, const ImageLayout& layout) {
        if (info == nullptr)
            return plugin::kImportNotReadable;
        // Reports the stored samples per pixel and bits per sample, with the resolutions left in
        // dots per inch. The last value is 1 only for palette photometric.
        const ImageFields& f = source.fields();
        *info = {static_cast<int32_t>(layout.width), static_cast<int32_t>(layout.height), f.xResolution,
                 f.yResolution, static_cast<int32_t>(layout.samplesPerPixel),
                 static_cast<int32_t>(layout.bitsPerSample), f.photometric == PHOTOMETRIC_PALETTE ? 1 : 0};
        return plugin::kResultOk;
    });
}

// Imports with stored sample sizes kept, in rows padded to 4 bytes of samplesPerPixel x
// bitsPerSample bits.
ORVANE_PLUGIN_EXPORT int32_t ImageRawDataProc(const char* path, const void*, void* pixels,
                                              plugin::PaletteEntry* palette, PluginProgressProc progress,
                                              int32_t progressData)
{
    return importImage(path, pixels, palette, progress, progressData, Target::Raw);
}
