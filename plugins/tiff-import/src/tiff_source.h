#pragma once
// An open TIFF file and the values of its first directory that the importer uses.
#include <tiffio.h>

#include <cstdint>

namespace tiff_import {

inline constexpr int kPhotometricAbsent = -1;

struct ImageFields {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t samplesPerPixel = 1;
    uint32_t bitsPerSample = 1;
    int photometric = kPhotometricAbsent;
    uint32_t planarConfig = PLANARCONFIG_CONTIG;
    uint32_t compression = COMPRESSION_NONE;
    uint32_t sampleFormat = SAMPLEFORMAT_UINT;
    float xResolution = 0;
    float yResolution = 0;
    bool tiled = false;
    uint64_t fileSize = 0;
};

class TiffSource {
public:
    TiffSource() = default;
    ~TiffSource();
    TiffSource(const TiffSource&) = delete;
    TiffSource& operator=(const TiffSource&) = delete;

    // 0, or the importer code: 2 when the file cannot be opened, 1 when it is no TIFF.
    int32_t open(const char* path);

    TIFF* tiff() const { return tiff_; }
    const ImageFields& fields() const { return fields_; }

private:
    void readFields();

    TIFF* tiff_ = nullptr;
    ImageFields fields_;
};

} // namespace tiff_import
