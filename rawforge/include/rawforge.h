/* Raw development library: the exported interface. */
#ifndef RAWFORGE_H
#define RAWFORGE_H

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define RAWFORGE_API __attribute__((visibility("default")))
#else
#define RAWFORGE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* An image handed across the interface. Also the content of the temp header files, which are
 * written field by field in their 284-byte file layout, never as this in-memory record. */
typedef struct DSCImage {
    void* data;          /* pixel buffer, owned by whoever allocated it */
    int32_t depthCode;   /* 0 = 8 bits (one byte per sample); 1..4 = 10, 12, 14, 16 bits in 16-bit words */
    int32_t byteOrder;   /* always 0x4949 ("II") */
    uint16_t height;     /* rows */
    uint16_t width;      /* columns */
    int32_t layout;      /* 0 = R,G,B; 1 = B,G,R; 2 = 0,R,G,B (8-bit outputs only) */
    uint16_t rowBytes;   /* bytes from one row to the next, padding included */
    char path[260];      /* file holding the pixels when the library leaves a result on disk */
} DSCImage;

#define DSC_BYTE_ORDER_II 0x4949

/* The development settings recorded in a QNF file: a 54-byte record, no padding. */
typedef struct DSCQNFParam {
    uint8_t recorded;          /* carried unchanged */
    int8_t saturation;         /* -3..+3; 127 = neutral */
    int8_t contrast;           /* -3..+3; 127 = standard tone curve and matrix */
    int8_t sharpness;          /* -1..+1; 127 = no sharpening */
    uint8_t whiteBalance;      /* 0 = as recorded, 1..4 = stored presets */
    uint8_t colourMode;        /* 0..6 */
    uint16_t wbPresets[12];    /* white-balance preset gains, units of 1/256 */
    uint16_t matrixSource[12]; /* colour-matrix source values */
} DSCQNFParam;

/* Colour-matching block, always passed by value. */
typedef struct DSCCMParam {
    int32_t outputKind;            /* 1 = ICC profile file at outputProfilePath; else a built-in space */
    int32_t inputKind;             /* 1 = camera profile (file, or in-memory when the path is null) */
    const char* outputProfilePath; /* used only when outputKind is 1 */
    const char* inputProfilePath;  /* or null */
    const void* profileData;       /* bytes of an in-memory input profile */
    int32_t profileSize;           /* its size in bytes */
    uint16_t spare;                /* carried, not read */
} DSCCMParam;

/* Progress callback: range is always 100, position in percent; returning 0 cancels. */
typedef int32_t (*DSCProgressProc)(int32_t range, int32_t position, int32_t user);

/* Library set-up and tear-down; both return 0. */
RAWFORGE_API int32_t RawforgeInit(void);
RAWFORGE_API int32_t RawforgeEnd(void);

/* Full-resolution development into two result files; the 8-bit result is also resampled into
 * the small and large views. */
RAWFORGE_API int32_t DSCQNFImagingExec(DSCImage* smallView, DSCImage* largeView, DSCImage* full8,
                                       DSCImage* full16, DSCQNFParam settings,
                                       DSCProgressProc progress, int32_t user);

/* Opens a raw session on a QNF file and fills its recorded settings. */
RAWFORGE_API int32_t DSCQNFInit(const char* qnfPath, DSCQNFParam* settings, DSCCMParam colourMatching,
                                int32_t useColourMatching);

/* Deletes the session's temp files; always 0. */
RAWFORGE_API int32_t DSCQNFEnd(void);

/* Quick development into the caller's view buffer. */
RAWFORGE_API int32_t DSCQNFPreviewExec(DSCImage* view, DSCQNFParam settings);

/* Writes a copy of the session's QNF file carrying the given settings. */
RAWFORGE_API int32_t DSCQNFSaveFile(const char* destinationPath, const DSCQNFParam* settings);

/* Converts an RGB image in place from the input to the output colour space of the request
 * (the first argument is ignored). An output profile file must be a display profile (21). */
RAWFORGE_API int32_t DSCColorMatchingExec(int32_t ignored, DSCImage* image, DSCCMParam request);

/* The ICC profile of an output colour space (a built-in kind, or kind 1 with a profile file),
 * for embedding: first its size, then its bytes into a buffer of that size. */
RAWFORGE_API int32_t DSCGetProfileSize(int32_t outputKind, const char* path, int32_t* size);
RAWFORGE_API int32_t DSCGetProfileData(int32_t outputKind, const char* path, void* destination);

/* Sharpens the image in place with cross-shaped kernel 0..7 at strength 0..20 (0 = nothing to do);
 * channel select 0 = red, 1 = green, 2 = blue, 3 = all three. */
RAWFORGE_API int32_t DSCFilterExec(uint16_t kernelCode, uint16_t strength, int32_t channelSelect, DSCImage* image);

/* Exif values as short display texts (buffer of at least 16 bytes); both return 0.
 * Rational kinds: 0 shutter speed (APEX), 1 aperture (APEX), 2 focal length, 3 exposure bias.
 * Short kinds: 4 ISO speed, 5 metering mode, 6 flash (low 16 bits of the value). */
RAWFORGE_API int32_t DSCExifRationalToChar(int32_t numerator, int32_t denominator, char* text, int32_t kind);
RAWFORGE_API int32_t DSCExifShortToChar(uint32_t value, char* text, int32_t kind);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(DSCQNFParam) == 54, "DSCQNFParam is a 54-byte record");
static_assert(offsetof(DSCQNFParam, wbPresets) == 6, "white-balance presets at offset 6");
static_assert(offsetof(DSCQNFParam, matrixSource) == 30, "matrix source values at offset 30");
#else
_Static_assert(sizeof(DSCQNFParam) == 54, "DSCQNFParam is a 54-byte record");
#endif

#endif
