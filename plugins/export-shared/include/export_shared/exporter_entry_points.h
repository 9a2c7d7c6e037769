/*
 * Expands into the three exported export functions of one exporter, all leading to its
 * request-taking function. ImageExportProc takes format as its last argument and fixes bottom-up
 * rows before calling ImageExportExProc. That one adds absent Exif, profile and extra tags plus
 * the exporter's JFIF flag, then calls ImageExportWithDataProc, which packs everything into an
 * ExportRequest. The progress callback and its data are passed down the chain, but the last
 * function leaves them unnamed, so no exporter built this way reports progress.
 */
#pragma once
// The three export entry points every exporter has. ImageExportWithDataProc builds the
// request and hands it to the exporter's own function; ImageExportExProc forwards to it
// without Exif, profile or extra tags and with the exporter's JFIF flag; ImageExportProc
// forwards to ImageExportExProc with bottom-up rows and callback data 0.
//
//   ORVANE_EXPORTER_ENTRY_POINTS(writeJpeg, 1)
#include "export_shared/export_request.h"
#include "plugin_contract.h"

#include <type_traits>

// `exportFunction` must take an ExportRequest and return the result code, and `jfifFlag` becomes
// the jfif argument; only 1 turns JFIF on, since makeExportRequest compares with 1. The expansion
// ends in a static_assert without its semicolon, so the use site supplies it, as in
// `ORVANE_EXPORTER_ENTRY_POINTS(jpeg_export::writeJpeg, 1);`. The assertion stops the build if any
// signature drifts from the contract's pointer types. Traced: ImageExportProc reaches
// exportFunction with bottomUp true, empty exif, iccProfile and extraTags spans, and jfif set from
// the flag.
#define ORVANE_EXPORTER_ENTRY_POINTS(exportFunction, jfifFlag)                                  \
    ORVANE_PLUGIN_EXPORT int32_t ImageExportWithDataProc(                                       \
        const char* path, int32_t format, const void* pixels, int32_t bottomUp,                 \
        const void* palette, int32_t width, int32_t height, float xResolution,                  \
        float yResolution, int32_t rowBytes, int32_t channels, int32_t bitsPerSample,           \
        int32_t quality, const void* exif, int32_t exifSize, const void* iccProfile,            \
        int32_t iccProfileSize, const plugin::ExtraTagRecord* extraTags,                        \
        int32_t extraTagsBytes, int32_t jfif, PluginProgressProc, int32_t)                      \
    {                                                                                           \
        return exportFunction(exporter::makeExportRequest(                                      \
            path, format, pixels, bottomUp, palette, width, height, xResolution, yResolution,   \
            rowBytes, channels, bitsPerSample, quality, exif, exifSize, iccProfile,             \
            iccProfileSize, extraTags, extraTagsBytes, jfif));                                  \
    }                                                                                           \
                                                                                                \
    ORVANE_PLUGIN_EXPORT int32_t ImageExportExProc(                                             \
        const char* path, int32_t format, const void* pixels, int32_t bottomUp,                 \
        const void* palette, int32_t width, int32_t height, float xResolution,                  \
        float yResolution, int32_t rowBytes, int32_t channels, int32_t bitsPerSample,           \
        int32_t quality, PluginProgressProc progress, int32_t progressData)                     \
    {                                                                                           \
        return ImageExportWithDataProc(path, format, pixels, bottomUp, palette, width, height,  \
                                       xResolution, yResolution, rowBytes, channels,            \
                                       bitsPerSample, quality, nullptr, 0, nullptr, 0, nullptr, \
                                       0, (jfifFlag), progress, progressData);                  \
    }                                                                                           \
                                                                                                \
    ORVANE_PLUGIN_EXPORT int32_t ImageExportProc(                                               \
        const char* path, const void* pixels, const void* palette, int32_t width,               \
        int32_t height, float xResolution, float yResolution, int32_t rowBytes,                 \
        int32_t channels, int32_t bitsPerSample, int32_t quality, PluginProgressProc progress,  \
        int32_t format)                                                                         \
    {                                                                                           \
        return ImageExportExProc(path, format, pixels, 1, palette, width, height, xResolution,  \
                                 yResolution, rowBytes, channels, bitsPerSample, quality,       \
                                 progress, 0);                                                  \
    }                                                                                           \
                                                                                                \
    static_assert(std::is_same_v<decltype(&ImageExportWithDataProc), ImageExportWithDataProcType> && \
                      std::is_same_v<decltype(&ImageExportExProc), ImageExportExProcType> &&     \
                      std::is_same_v<decltype(&ImageExportProc), ImageExportProcType>,           \
                  "entry points match the contract")
