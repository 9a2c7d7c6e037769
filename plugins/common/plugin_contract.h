#pragma once
// What host and plug-ins agree on: resources, records, format and result codes, and the
// entry points looked up by name. Everything here crosses a module boundary, so every
// record has fixed-width fields and a checked size.
#include <cstdint>

namespace plugin {

// ---------------------------------------------------------------------------------------
// Resources

inline constexpr char kExportInfoType[] = "EXPORTINFO";
inline constexpr char kImportInfoType[] = "IMPORTINFO";
inline constexpr int kInfoResourceId = 1000;

// String resources: data is the text without its terminating zero (size = length), but
// the bytes handed out are always followed by a zero so they can be used as a C string.
inline constexpr char kStringType[] = "STRING";
inline constexpr int kFormatNameStringId = 2000;

// One record of an EXPORTINFO / IMPORTINFO resource. The resource is an array of these
// and nothing else: the record count is the resource size / 40 (a remainder is ignored).
struct InfoRecord {
    char extension[8];   // ".TIF": leading dot, upper case, zero-padded
    char moduleName[32]; // "TIFF.GIM", zero-padded
};
static_assert(sizeof(InfoRecord) == 40);

inline constexpr int kInfoRecordSize = 40;

// Builds a record at compile time; texts longer than their field are cut.
constexpr InfoRecord makeInfoRecord(const char* extension, const char* moduleName)
{
    InfoRecord r{};
    for (int i = 0; i < 8 && extension[i] != '\0'; ++i)
        r.extension[i] = extension[i];
    for (int i = 0; i < 32 && moduleName[i] != '\0'; ++i)
        r.moduleName[i] = moduleName[i];
    return r;
}

// ---------------------------------------------------------------------------------------
// Exporter format codes (the pixels handed to ImageExport*Proc)

enum FormatCode : int32_t {
    kFormatDerive = 0,    // derive from channels and bits per sample
    kFormatPalette1 = 1,  // 1 bit per pixel, palette of 2
    kFormatPalette4 = 4,  // 4 bits per pixel, palette of 16
    kFormatPalette8 = 8,  // 8 bits per pixel, palette of 256
    kFormatRgb555 = 9,    // 3 x 5 bits per pixel
    kFormatGrey16 = 10,   // 16-bit grey
    kFormatBgr24 = 11,    // 24-bit B, G, R
    kFormatFourByte = 12, // 32 bits per pixel, four 8-bit samples
    kFormatBgr48 = 13,    // 48-bit B, G, R (16 bits each)
    kFormatGrey8 = 14,    // 8-bit grey
    kFormatRgb24 = 16,    // 24-bit R, G, B
    kFormatCopy32 = 17,   // 32 bits per pixel, copied as they are
    kFormatRgb48 = 18,    // 48-bit R, G, B
};

// The code an exporter uses when it is given code 0; 0 when no code fits.
constexpr int32_t deriveFormatCode(int32_t channels, int32_t bitsPerSample)
{
    struct Rule { int32_t channels, bits, code; };
    constexpr Rule rules[] = {
        {1, 1, kFormatPalette1}, {1, 4, kFormatPalette4}, {1, 8, kFormatPalette8},
        {1, 16, kFormatGrey16},  {3, 5, kFormatRgb555},   {3, 8, kFormatBgr24},
        {3, 16, kFormatRgb48},   {4, 8, kFormatFourByte},
    };
    for (const Rule& r : rules)
        if (r.channels == channels && r.bits == bitsPerSample)
            return r.code;
    return kFormatDerive;
}

// ---------------------------------------------------------------------------------------
// Pixel and information records

// Palette entry, the Windows layout.
struct PaletteEntry {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t reserved;
};
static_assert(sizeof(PaletteEntry) == 4);

// The most entries a palette ever has; hosts pass a buffer of this many to importers.
inline constexpr int kMaxPaletteEntries = 256;

// Extra text tag for the TIFF exporter; the size argument of an array of them is in bytes.
struct ExtraTagRecord {
    int32_t tag;
    char text[64]; // zero-terminated
};
static_assert(sizeof(ExtraTagRecord) == 68);

// The Windows bitmap information header (40 bytes).
struct BitmapInfoHeader {
    uint32_t size;          // 40
    int32_t width;
    int32_t height;
    uint16_t planes;        // 1
    uint16_t bitCount;
    uint32_t compression;   // 0
    uint32_t sizeImage;     // 0
    int32_t xPelsPerMeter;  // dots per inch x kInchesPerMetre, truncated
    int32_t yPelsPerMeter;
    uint32_t clrUsed;       // 0
    uint32_t clrImportant;  // 0
};
static_assert(sizeof(BitmapInfoHeader) == 40);

inline constexpr double kInchesPerMetre = 39.37007874015747;

// What ImageRawInfoProc reports: seven 4-byte fields.
struct RawImageInfo {
    int32_t width;
    int32_t height;
    float xResolution;       // dots per inch, as stored in the file
    float yResolution;
    int32_t samplesPerPixel;
    int32_t bitsPerSample;
    int32_t paletteFlag;     // 1 when the image uses a colour map
};
static_assert(sizeof(RawImageInfo) == 28);

// Row length of a bottom-up bitmap: rows padded to a multiple of 4 bytes.
constexpr int64_t paddedRowBytes(int64_t width, int64_t bitsPerPixel)
{
    return (width * bitsPerPixel + 31) / 32 * 4;
}

// ---------------------------------------------------------------------------------------
// Result codes: the low 16 bits of an entry point's int32 result (0 = success)

constexpr int32_t resultCode(int32_t result) { return result & 0xFFFF; }

inline constexpr int32_t kResultOk = 0;

// Importer
inline constexpr int32_t kImportNotReadable = 1;   // not a readable TIFF, or memory ran out
inline constexpr int32_t kImportCannotOpen = 2;    // the file could not be opened
inline constexpr int32_t kImportUnsupported = 6;   // a variant the importer does not convert

// Exporters
inline constexpr int32_t kExportCannotCreateTiff = 2;    // TIFF: file could not be created
inline constexpr int32_t kExportIncompleteWrite = 4;     // JPEG: data not written completely
inline constexpr int32_t kExportCannotCreateOrKind = 6;  // JPEG: cannot create; TIFF: pixel kind
inline constexpr int32_t kExportFormatUnsupported = 7;   // JPEG: format code not supported
inline constexpr int32_t kExportRowOrMemory = 0xFFFF;    // TIFF: row not written, memory

} // namespace plugin

// ---------------------------------------------------------------------------------------
// Entry points. All have C linkage and are found by name.

extern "C" {

// Progress callback. Importers call it after each row with (row index, row count, data);
// the shipped exporters never call it. A non-zero result asks to stop (hosts return 0).
typedef int32_t (*PluginProgressProc)(int32_t position, int32_t total, int32_t data);

// Every plug-in exports this: its resource of that type and id, or null when it has none.
typedef const void* (*ModuleResourceProc)(const char* type, int id, uint32_t* size);

// Exporters
typedef int32_t (*ExportInfoProcType)(int32_t format);

typedef int32_t (*ImageExportWithDataProcType)(
    const char* path, int32_t format, const void* pixels, int32_t bottomUp, const void* palette,
    int32_t width, int32_t height, float xResolution, float yResolution, int32_t rowBytes,
    int32_t channels, int32_t bitsPerSample, int32_t quality, const void* exif, int32_t exifSize,
    const void* iccProfile, int32_t iccProfileSize, const plugin::ExtraTagRecord* extraTags,
    int32_t extraTagsBytes, int32_t jfif, PluginProgressProc progress, int32_t progressData);

typedef int32_t (*ImageExportExProcType)(
    const char* path, int32_t format, const void* pixels, int32_t bottomUp, const void* palette,
    int32_t width, int32_t height, float xResolution, float yResolution, int32_t rowBytes,
    int32_t channels, int32_t bitsPerSample, int32_t quality, PluginProgressProc progress,
    int32_t progressData);

typedef int32_t (*ImageExportProcType)(
    const char* path, const void* pixels, const void* palette, int32_t width, int32_t height,
    float xResolution, float yResolution, int32_t rowBytes, int32_t channels,
    int32_t bitsPerSample, int32_t quality, PluginProgressProc progress, int32_t format);

// Importers. `request` is the host's optional request block; the shipped importer ignores it.
// `palette` holds plugin::kMaxPaletteEntries entries or is null.
typedef int32_t (*ImageInfoProcType)(const char* path, const void* request,
                                     plugin::BitmapInfoHeader* header);

typedef int32_t (*ImageBitmapProcType)(const char* path, const void* request, void* pixels,
                                       plugin::PaletteEntry* palette, PluginProgressProc progress,
                                       int32_t progressData);

typedef int32_t (*ImageRawInfoProcType)(const char* path, const void* request,
                                        plugin::RawImageInfo* info);

typedef int32_t (*ImageRawDataProcType)(const char* path, const void* request, void* pixels,
                                        plugin::PaletteEntry* palette, PluginProgressProc progress,
                                        int32_t progressData);

} // extern "C"

namespace plugin {

// Export names, as looked up by the host.
inline constexpr char kModuleResourceName[] = "ModuleResource";
inline constexpr char kExportInfoProcName[] = "ExportInfoProc";
inline constexpr char kImageExportMapProcName[] = "ImageExportMapProc";
inline constexpr char kImageExportWithDataProcName[] = "ImageExportWithDataProc";
inline constexpr char kImageExportExProcName[] = "ImageExportExProc";
inline constexpr char kImageExportProcName[] = "ImageExportProc";
inline constexpr char kImageInfoProcName[] = "ImageInfoProc";
inline constexpr char kImageBitmapProcName[] = "ImageBitmapProc";
inline constexpr char kImageRawInfoProcName[] = "ImageRawInfoProc";
inline constexpr char kImageRawDataProcName[] = "ImageRawDataProc";

} // namespace plugin

// Plug-ins build with hidden visibility; their entry points are marked with this.
#define ORVANE_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
