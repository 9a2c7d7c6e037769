/* Colour-management library: the exported interface.
 *
 * Four-character codes are 32-bit integers whose bytes spell the code from the most
 * significant byte down ('mntr' is 0x6D6E7472). Functions returning int report a status:
 * 0 success, 2 allocation failed, 16 profile problem, 18 cannot open, 19 short read or
 * write, 20 tag not present. Out-parameters are written only on success. */
#ifndef TINTWORK_H
#define TINTWORK_H

#include <stdint.h>

#if defined(__GNUC__)
#define TINTWORK_API __attribute__((visibility("default")))
#else
#define TINTWORK_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The first 84 bytes of a profile header, in host byte order. */
typedef struct IccHeaderInfo {
    uint32_t size;
    uint32_t cmmType;
    uint32_t version;
    uint32_t deviceClass;
    uint32_t colorSpace;
    uint32_t pcs;
    uint16_t year;
    uint16_t month;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint32_t magic;
    uint32_t platform;
    uint32_t flags;
    uint32_t manufacturer;
    uint32_t model;
    uint32_t attributesHigh;
    uint32_t attributesLow;
    uint32_t renderingIntent;
    uint32_t illuminantX; /* s15Fixed16 */
    uint32_t illuminantY;
    uint32_t illuminantZ;
    uint32_t creator;
} IccHeaderInfo;

/* What a new profile takes from its caller. */
typedef struct IccHeaderTemplate {
    uint32_t deviceClass;
    uint32_t platform;
    uint32_t model;
    uint32_t colorSpace;
    uint32_t pcs;
} IccHeaderTemplate;

typedef struct XyzDouble {
    double X;
    double Y;
    double Z;
} XyzDouble;

/* A 16-bit LUT. Getters return the matrix as stored s15Fixed16 words; setters take whole
 * numbers (1 is stored as 0x00010000). The CLUT has gridPoints^inputChannels points, the
 * first input channel varying slowest, each holding outputChannels values. */
typedef struct IccLut16 {
    uint8_t inputChannels;
    uint8_t outputChannels;
    uint16_t inputEntries;
    uint16_t outputEntries;
    uint8_t gridPoints;
    uint8_t pad;
    int32_t matrix[9];
    uint16_t* inputTables;  /* inputChannels * inputEntries, channel after channel */
    uint16_t* outputTables; /* outputChannels * outputEntries, channel after channel */
    uint16_t* clut;
} IccLut16;

/* Fixed-point codes. */
#define VICC_SF15 0x73663135u /* 'sf15' s0.15 */
#define VICC_SF16 0x73663136u /* 'sf16' s7Fixed8 */
#define VICC_UF16 0x75663136u /* 'uf16' u8Fixed8 */
#define VICC_SF31 0x73663331u /* 'sf31' s0.31 */
#define VICC_SF32 0x73663332u /* 'sf32' s15Fixed16 */
#define VICC_UF32 0x75663332u /* 'uf32' u16Fixed16 */

/* 16-bit PCS component codes. */
#define VICC_PCS_L 0x4C202020u   /* 'L   ' */
#define VICC_PCS_AB 0x61622020u  /* 'ab  ' */
#define VICC_PCS_C 0x43202020u   /* 'C   ' */
#define VICC_PCS_H 0x48202020u   /* 'H   ' */
#define VICC_PCS_XYZ 0x58595A20u /* 'XYZ ' */

/* Fixed point and PCS encodings. */
TINTWORK_API double VICCFixed16ToDouble(uint16_t value, uint32_t code);
TINTWORK_API double VICCFixed32ToDouble(uint32_t value, uint32_t code);
TINTWORK_API uint16_t VICCDoubleToFixed16(double value, uint32_t code);
TINTWORK_API uint32_t VICCDoubleToFixed32(double value, uint32_t code);
TINTWORK_API uint16_t VICCPcsToFixed16(double value, uint32_t code);
TINTWORK_API double VICCFixed16ToPcs(uint16_t value, uint32_t code);
TINTWORK_API uint16_t VICCRadToFixed16(double radians);
TINTWORK_API double VICCFixed16ToRad(uint16_t value);

/* Colour-space conversions: source first, destination second. */
TINTWORK_API void XYZ2LAB(const double src[3], double dst[3]);
TINTWORK_API void LAB2XYZ(const double src[3], double dst[3]);
TINTWORK_API void Lab2LCH(const double src[3], double dst[3]);
TINTWORK_API void LCH2Lab(const double src[3], double dst[3]);
/* 16-bit variants; each also returns the last component it wrote. */
TINTWORK_API int XYZ2Lab16(const uint16_t src[3], uint16_t dst[3]);
TINTWORK_API int Lab2XYZ16(const uint16_t src[3], uint16_t dst[3]);
TINTWORK_API int Lab2LCH16(const uint16_t src[3], uint16_t dst[3]);
TINTWORK_API int LCH2Lab16(const uint16_t src[3], uint16_t dst[3]);

/* The current profile: one per process, not thread-safe. */
TINTWORK_API int VICCInit(const char* path);
TINTWORK_API int VICCSetIccProfile(uint32_t size, const void* data);
TINTWORK_API int VICCCreate(const char* path, const IccHeaderTemplate* header);
TINTWORK_API int VICCGetIccProfile(uint32_t* size, const uint8_t** data);
TINTWORK_API int VICCEnd(void);

TINTWORK_API int VICCGetHeader(IccHeaderInfo* info);
TINTWORK_API uint32_t VICCVersion(void);
TINTWORK_API uint32_t VICCProfileSize(void);
TINTWORK_API int VICCDeviceClass(uint32_t* deviceClass);

TINTWORK_API int VICCRedTRC(uint32_t* count, const uint16_t** entries);
TINTWORK_API int VICCGreenTRC(uint32_t* count, const uint16_t** entries);
TINTWORK_API int VICCBlueTRC(uint32_t* count, const uint16_t** entries);
TINTWORK_API int VICCIdealTRC(uint32_t* count, const uint16_t** entries);
TINTWORK_API int VICCSetRedTRC(uint32_t count, const uint16_t* entries);
TINTWORK_API int VICCSetGreenTRC(uint32_t count, const uint16_t* entries);
TINTWORK_API int VICCSetBlueTRC(uint32_t count, const uint16_t* entries);
TINTWORK_API int VICCSetIdealTRC(uint32_t count, const uint16_t* entries);

TINTWORK_API int VICCRedColorant(XyzDouble* xyz);
TINTWORK_API int VICCGreenColorant(XyzDouble* xyz);
TINTWORK_API int VICCBlueColorant(XyzDouble* xyz);
TINTWORK_API int VICCMediaWhitePoint(XyzDouble* xyz);
TINTWORK_API int VICCMediaBlackPoint(XyzDouble* xyz);
TINTWORK_API int VICCSetRedColorant(const XyzDouble* xyz);
TINTWORK_API int VICCSetGreenColorant(const XyzDouble* xyz);
TINTWORK_API int VICCSetBlueColorant(const XyzDouble* xyz);
TINTWORK_API int VICCSetMediaWhitePoint(const XyzDouble* xyz);
TINTWORK_API int VICCSetMediaBlackPoint(const XyzDouble* xyz);

TINTWORK_API int VICCCopyright(const char** text);
TINTWORK_API int VICCSetCopyright(const char* text);
TINTWORK_API int VICCProfileDescription(const char** text);
TINTWORK_API int VICCSetProfileDescription(const char* text);
TINTWORK_API int VICCTechnology(uint32_t* technology);
TINTWORK_API int VICCSetTechnology(uint32_t technology);

TINTWORK_API int VICCAToB0(IccLut16* lut);
TINTWORK_API int VICCAToB1(IccLut16* lut);
TINTWORK_API int VICCAToB2(IccLut16* lut);
TINTWORK_API int VICCBToA0(IccLut16* lut);
TINTWORK_API int VICCBToA1(IccLut16* lut);
TINTWORK_API int VICCBToA2(IccLut16* lut);
TINTWORK_API int VICCGamut(IccLut16* lut);
TINTWORK_API int VICCSetAToB0(const IccLut16* lut);
TINTWORK_API int VICCSetAToB1(const IccLut16* lut);
TINTWORK_API int VICCSetAToB2(const IccLut16* lut);
TINTWORK_API int VICCSetBToA0(const IccLut16* lut);
TINTWORK_API int VICCSetBToA1(const IccLut16* lut);
TINTWORK_API int VICCSetBToA2(const IccLut16* lut);
TINTWORK_API int VICCSetGamut(const IccLut16* lut);

/* An expanded or pure-gamma device curve: count 0 = identity, 1 = gamma, 0x10000 = table
 * (gamma -1.0). */
typedef struct CurveTable {
    int32_t count;
    double gamma;
    uint16_t* table;
} CurveTable;

/* Cubic Hermite spline through (x, y), n >= 2 points with ascending x; one at a time.
 * VCMSpline_init returns 0, 1 for bad arguments, or 2 when out of memory. */
TINTWORK_API int VCMSpline_init(const double* x, const double* y, int n);
TINTWORK_API double VCMSpline(double t, const double* x, const double* y, int n);
TINTWORK_API int VCMSpline_end(void);

/* CLUT access and multilinear interpolation. A LUT needs 1..16 inputs, a grid of at least
 * 2 points and at most 65536 grid points; otherwise these return null or 1. */
TINTWORK_API const uint16_t* VCMGetCLUTdata(const IccLut16* lut, const uint16_t* gridIndex);
TINTWORK_API int VCMInterpolate(const uint16_t* in, uint16_t* out, const IccLut16* lut);

/* What a transform converts between. Kinds: 1 ICC profile (path, or bytes supplied later
 * through VCMSetInIccProfile/VCMSetOutIccProfile), 2 measurement data (input only),
 * 17..26 built-in RGB spaces. Modes: 0 copy, 1 white-point shift in Lab, 2 adaptation to
 * the output white, 4 as 2 and then minus the output black. */
typedef struct TransformSetup {
    int32_t inputKind;
    int32_t outputKind;
    const char* inputPath;
    const char* outputPath;
    uint32_t mode;
    uint8_t bits;       /* 1..16 */
    uint32_t preScaled; /* 1: samples already span 0..65535 */
    uint32_t width;     /* pixels per VCMExec call */
    uint32_t keptLines; /* not used by the engine */
    uint32_t keptZero;
    int16_t keptShort;
} TransformSetup;

/* Overrides for a generated built-in profile; both strings are required. */
typedef struct ProfileDescriptor {
    uint32_t model;
    const char* description;
    const char* copyright;
} ProfileDescriptor;

/* PCS of a side whose profile has not been supplied yet. */
#define VCM_PCS_PENDING 0xFFFFFFFFu

/* The transform engine: one transform per process. Statuses: 0 success, 1 wrong state or
 * argument, 2 memory, 3 matrix cannot be inverted, 16 profile rejected, 18 cannot open,
 * 19 read error or unusable data, 20 required tag missing. A failure ends the transform. */
TINTWORK_API int VCMInit(const TransformSetup* setup);
TINTWORK_API int VCMSetInIccProfile(uint32_t size, const void* profile);
TINTWORK_API int VCMSetOutIccProfile(uint32_t size, const void* profile);
TINTWORK_API int VCMExec(uint16_t* in, uint16_t* out);
TINTWORK_API int VCMDevice2PCS(uint16_t* in, uint16_t* pcs);
TINTWORK_API int VCMPCS2Device(uint16_t* pcs, uint16_t* out);
TINTWORK_API int VCMGetInputLut(const uint16_t* in, uint16_t* out);
/* Ends the transform and releases everything it allocated. */
TINTWORK_API int VCMEnd(void);
/* A side's profile bytes (generated for a built-in space); valid until VCMEnd. */
TINTWORK_API int VCMGetInIccProfile(uint32_t* size, void** bytes, const ProfileDescriptor* descriptor);
TINTWORK_API int VCMGetOutIccProfile(uint32_t* size, void** bytes, const ProfileDescriptor* descriptor);

TINTWORK_API uint32_t VCMWidth(void);
TINTWORK_API uint8_t VCMInputChannels(void);
TINTWORK_API uint8_t VCMOutputChannels(void);
TINTWORK_API uint8_t VCMInputPCSChannels(void);
TINTWORK_API uint8_t VCMOutputPCSChannels(void);
TINTWORK_API uint32_t VCMInputPCS(void);
TINTWORK_API uint32_t VCMOutputPCS(void);
TINTWORK_API uint32_t VCMInputTechnology(void);
TINTWORK_API uint32_t VCMOutputTechnology(void);
TINTWORK_API uint32_t VCMInputModel(void);
TINTWORK_API uint32_t VCMOutputModel(void);

/* Version of the transform engine. */
TINTWORK_API uint32_t VCMVersion(void);

#ifdef __cplusplus
}
#endif

#endif
