#pragma once
// TIFF fixtures written with libtiff, and a few hand-built files that libtiff would refuse
// to write (for the importer's checks against hostile data).
#include <tiffio.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

struct TiffParams {
    uint32_t width = 13;
    uint32_t height = 5;
    uint16_t samplesPerPixel = 1;
    uint16_t bitsPerSample = 8;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t compression = COMPRESSION_NONE;
    uint32_t rowsPerStrip = 2;
    bool bigEndian = false;
    float xResolution = 0; // 0: no resolution tags
    float yResolution = 0;
    std::vector<uint16_t> colorMap; // red, then green, then blue entries
    uint16_t sampleFormat = 0;      // 0: tag not written
    uint32_t tileSize = 0;          // 0: strips

    uint32_t planes() const { return planar == PLANARCONFIG_SEPARATE ? samplesPerPixel : 1; }
    uint32_t samplesPerRow() const { return planar == PLANARCONFIG_SEPARATE ? 1 : samplesPerPixel; }
    size_t rowBytes() const { return (size_t(width) * samplesPerRow() * bitsPerSample + 7) / 8; }
    size_t dataBytes() const { return rowBytes() * height * planes(); }
};

inline std::string scratchPath(const std::string& name)
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr ? tmp : "/tmp") + "/" + name;
}

// Random sample bytes in the params's layout (plane after plane when separate); bits past
// the width in each row's last byte are zero, as a fax decoder gives them back.
inline std::vector<uint8_t> patternData(const TiffParams& s, unsigned seed = 1)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> data(s.dataBytes());
    for (auto& b : data)
        b = static_cast<uint8_t>(rng());
    const unsigned usedBits = (s.width * s.samplesPerRow() * s.bitsPerSample) % 8;
    if (usedBits != 0)
        for (size_t row = 0; row < size_t(s.height) * s.planes(); ++row)
            data[row * s.rowBytes() + s.rowBytes() - 1] &= static_cast<uint8_t>(0xFF << (8 - usedBits));
    return data;
}

// Writes `data` (16-bit samples in host order) as a TIFF file; false when libtiff refuses.
inline bool writeTiff(const std::string& path, const TiffParams& s, const std::vector<uint8_t>& data)
{
    TIFF* tif = TIFFOpen(path.c_str(), s.bigEndian ? "wb" : "wl");
    if (tif == nullptr)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, s.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, s.height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, s.samplesPerPixel);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, s.bitsPerSample);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, s.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, s.planar);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, s.compression);
    if (s.samplesPerPixel == 4 && s.photometric == PHOTOMETRIC_RGB) {
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    if (s.xResolution != 0) {
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, s.xResolution);
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, s.yResolution);
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    }
    if (!s.colorMap.empty()) {
        const size_t n = s.colorMap.size() / 3;
        TIFFSetField(tif, TIFFTAG_COLORMAP, s.colorMap.data(), s.colorMap.data() + n, s.colorMap.data() + 2 * n);
    }
    if (s.sampleFormat != 0)
        TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, s.sampleFormat);

    bool ok = true;
    std::vector<uint8_t> copy(data); // libtiff may swap bytes in place while writing
    if (s.tileSize != 0) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, s.tileSize);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, s.tileSize);
        std::vector<uint8_t> tile(static_cast<size_t>(TIFFTileSize(tif)), 0);
        for (uint32_t t = 0; t < TIFFNumberOfTiles(tif) && ok; ++t)
            ok = TIFFWriteEncodedTile(tif, t, tile.data(), static_cast<tmsize_t>(tile.size())) >= 0;
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, s.rowsPerStrip);
        for (uint32_t p = 0; p < s.planes() && ok; ++p)
            for (uint32_t y = 0; y < s.height && ok; ++y)
                ok = TIFFWriteScanline(tif, copy.data() + (size_t(p) * s.height + y) * s.rowBytes(), y,
                                       static_cast<uint16_t>(p)) == 1;
    }
    TIFFClose(tif);
    return ok;
}

// A little-endian TIFF built byte by byte: one directory of SHORT/LONG entries and the
// given strip bytes after it. Lets tests state sizes and offsets that do not fit the data.
struct RawTiffEntry {
    uint16_t tag;
    uint16_t type; // 3 SHORT, 4 LONG
    uint32_t count;
    uint32_t value; // the value itself, or an offset
};

inline std::vector<uint8_t> buildTiff(const std::vector<RawTiffEntry>& entries, const std::vector<uint8_t>& tail)
{
    std::vector<uint8_t> out = {'I', 'I', 42, 0, 8, 0, 0, 0};
    auto put16 = [&](uint32_t v) { out.push_back(uint8_t(v)); out.push_back(uint8_t(v >> 8)); };
    auto put32 = [&](uint32_t v) { put16(v & 0xFFFF); put16(v >> 16); };
    put16(static_cast<uint32_t>(entries.size()));
    for (const RawTiffEntry& e : entries) {
        put16(e.tag);
        put16(e.type);
        put32(e.count);
        if (e.type == 3 && e.count == 1) {
            put16(e.value);
            put16(0);
        } else {
            put32(e.value);
        }
    }
    put32(0);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

// Offset at which buildTiff puts the first tail byte.
inline uint32_t tailOffset(size_t entryCount)
{
    return static_cast<uint32_t>(8 + 2 + 12 * entryCount + 4);
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}
