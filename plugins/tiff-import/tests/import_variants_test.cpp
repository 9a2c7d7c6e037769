// Every converted variant and compression: pixels of the bitmap and the raw import
// against a per-pixel reading of the data the fixture was written from.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

#include "importer_module.h"
#include "tiff_fixture.h"

namespace {

// A named set of fixture parameters; its name joined with the compression name forms each test's
// name and scratch file name.
struct Variant {
    const char* name;
    TiffParams params;
};

// Palette variants get 3 x 2^bps colour map entries, red then green then blue, each computed from
// its index so neighbouring entries differ.
TiffParams params(uint16_t photometric, uint16_t spp, uint16_t bps, uint16_t planar = PLANARCONFIG_CONTIG)
{
    TiffParams s;
    s.photometric = photometric;
    s.samplesPerPixel = spp;
    s.bitsPerSample = bps;
    s.planar = planar;
    if (photometric == PHOTOMETRIC_PALETTE) {
        const size_t n = size_t(1) << bps;
        for (size_t i = 0; i < 3 * n; ++i)
            s.colorMap.push_back(static_cast<uint16_t>(i * 7919u));
    }
    return s;
}

TiffParams bigEndian(TiffParams s)
{
    s.bigEndian = true;
    return s;
}

TiffParams rowsPerStrip(TiffParams s, uint32_t rows)
{
    s.rowsPerStrip = rows;
    return s;
}

// Sixteen variants: 1-, 8- and 16-bit grey both ways round, palettes of 2, 4 and 8 bits, RGB,
// RGBA, CMYK and separate-plane RGB, some big-endian or with one row per strip.
const Variant kVariants[] = {
    {"Grey1Black", params(PHOTOMETRIC_MINISBLACK, 1, 1)},
    {"Grey1White", params(PHOTOMETRIC_MINISWHITE, 1, 1)},
    {"Grey8Black", params(PHOTOMETRIC_MINISBLACK, 1, 8)},
    {"Grey8White", rowsPerStrip(params(PHOTOMETRIC_MINISWHITE, 1, 8), 1)},
    {"Grey16Black", params(PHOTOMETRIC_MINISBLACK, 1, 16)},
    {"Grey16WhiteBigEndian", bigEndian(params(PHOTOMETRIC_MINISWHITE, 1, 16))},
    {"Palette2", params(PHOTOMETRIC_PALETTE, 1, 2)},
    {"Palette4", rowsPerStrip(params(PHOTOMETRIC_PALETTE, 1, 4), 1)},
    {"Palette8", params(PHOTOMETRIC_PALETTE, 1, 8)},
    {"Rgb24", params(PHOTOMETRIC_RGB, 3, 8)},
    {"Rgb48", params(PHOTOMETRIC_RGB, 3, 16)},
    {"Rgb48BigEndian", bigEndian(params(PHOTOMETRIC_RGB, 3, 16))},
    {"Rgba32", params(PHOTOMETRIC_RGB, 4, 8)},
    {"Cmyk32", params(PHOTOMETRIC_SEPARATED, 4, 8)},
    {"Rgb24Planes", rowsPerStrip(params(PHOTOMETRIC_RGB, 3, 8, PLANARCONFIG_SEPARATE), 1)},
    {"Rgb48PlanesBigEndian", bigEndian(params(PHOTOMETRIC_RGB, 3, 16, PLANARCONFIG_SEPARATE))},
};

struct Case {
    Variant variant;
    uint16_t compression;
};

const char* compressionName(uint16_t c)
{
    switch (c) {
    case COMPRESSION_NONE: return "None";
    case COMPRESSION_LZW: return "Lzw";
    case COMPRESSION_PACKBITS: return "PackBits";
    case COMPRESSION_CCITTRLE: return "Huffman";
    case COMPRESSION_CCITTFAX3: return "Group3";
    case COMPRESSION_CCITTFAX4: return "Group4";
    default: return "Other";
    }
}

// Every variant under no compression, LZW and PackBits, and the two 1-bit variants also under the
// three CCITT schemes: 16 x 3 + 2 x 3 = 54 cases.
std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (const Variant& v : kVariants) {
        for (uint16_t c : {COMPRESSION_NONE, COMPRESSION_LZW, COMPRESSION_PACKBITS})
            cases.push_back({v, c});
        if (v.params.bitsPerSample == 1)
            for (uint16_t c : {COMPRESSION_CCITTRLE, COMPRESSION_CCITTFAX3, COMPRESSION_CCITTFAX4})
                cases.push_back({v, c});
    }
    return cases;
}

// Sample c of pixel (x, y) as stored, for 8- and 16-bit samples.
uint32_t sampleAt(const TiffParams& s, const std::vector<uint8_t>& data, uint32_t x, uint32_t y, uint32_t c)
{
    // Only 8- and 16-bit samples reach here, so bytes is 1 or 2.
    const size_t bytes = s.bitsPerSample / 8;
    size_t offset;
    // Separate planes follow one another, each height rows long: sample c of row y starts at (c x
    // height + y) x rowBytes.
    if (s.planar == PLANARCONFIG_SEPARATE)
        offset = (size_t(c) * s.height + y) * s.rowBytes() + x * bytes;
    else
        offset = y * s.rowBytes() + (size_t(x) * s.samplesPerPixel + c) * bytes;
    if (bytes == 1)
        return data[offset];
    uint16_t v;
    // 16-bit samples in data are in host order; memcpy avoids an unaligned read.
    std::memcpy(&v, data.data() + offset, 2);
    return v;
}

void putSample(std::vector<uint8_t>& row, uint32_t value, bool sixteen)
{
    // Raw 16-bit samples go out low byte first; every other sample is a single byte.
    row.push_back(static_cast<uint8_t>(sixteen ? value & 0xFF : value));
    if (sixteen)
        row.push_back(static_cast<uint8_t>(value >> 8));
}

// The expected output row for image row y, padding included.
std::vector<uint8_t> expectedRow(const TiffParams& s, const std::vector<uint8_t>& data, uint32_t y, bool raw)
{
    std::vector<uint8_t> row;
    const bool sixteen = s.bitsPerSample == 16;
    const bool colour = s.photometric == PHOTOMETRIC_RGB || s.photometric == PHOTOMETRIC_SEPARATED;
    // Below 8 bits the stored row is expected unchanged, in the bitmap and the raw import alike.
    if (s.bitsPerSample < 8) {
        row.assign(data.begin() + long(y * s.rowBytes()), data.begin() + long((y + 1) * s.rowBytes()));
    } else if (!colour) {
        for (uint32_t x = 0; x < s.width; ++x) {
            const uint32_t v = sampleAt(s, data, x, y, 0);
            // The bitmap keeps a 16-bit sample's high byte (0x12AB gives 0x12); raw keeps all 16
            // bits.
            putSample(row, raw || !sixteen ? v : v >> 8, raw && sixteen);
        }
    } else if (raw && s.samplesPerPixel == 4) {
        for (uint32_t x = 0; x < s.width; ++x)
            for (uint32_t c = 0; c < 4; ++c)
                row.push_back(static_cast<uint8_t>(sampleAt(s, data, x, y, c)));
    } else {
        for (uint32_t x = 0; x < s.width; ++x) {
            // Otherwise the output is blue, green, red, and a fourth sample is dropped.
            for (uint32_t c : {2u, 1u, 0u}) {
                uint32_t v = sampleAt(s, data, x, y, c);
                if (s.photometric == PHOTOMETRIC_SEPARATED)
                    v = 255 - v;
                putSample(row, raw || !sixteen ? v : v >> 8, raw && sixteen);
            }
        }
    }
    // Rows pad with zeros to a multiple of 4: 13 grey bytes become 16.
    while (row.size() % 4 != 0)
        row.push_back(0);
    return row;
}

// gtest prints a failing parameter through this, for example Rgb24Planes followed by Lzw.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.variant.name << compressionName(c.compression);
}

class ImportVariants : public ::testing::TestWithParam<Case> {};

TEST_P(ImportVariants, BitmapAndRawRowsMatchTheStoredSamples)
{
    TiffParams s = GetParam().variant.params;
    s.compression = GetParam().compression;
    const std::vector<uint8_t> data = patternData(s);
    const std::string path = scratchPath(std::string(GetParam().variant.name) + compressionName(s.compression) + ".tif");
    ASSERT_TRUE(writeTiff(path, s, data));

    for (const bool raw : {false, true}) {
        SCOPED_TRACE(raw ? "raw" : "bitmap");
        const Imported out = raw ? importRaw(path) : importBitmap(path);
        ASSERT_EQ(out.code, 0);
        // The row size is taken from the output and then checked against each expected row, which
        // also catches wrong padding.
        const size_t rowBytes = out.pixels.size() / s.height;
        for (uint32_t y = 0; y < s.height; ++y) {
            const std::vector<uint8_t> expected = expectedRow(s, data, y, raw);
            ASSERT_EQ(expected.size(), rowBytes);
            const auto* got = out.pixels.data() + size_t(s.height - 1 - y) * rowBytes; // bottom-up
            EXPECT_EQ(std::vector<uint8_t>(got, got + rowBytes), expected) << "row " << y;
        }
    }
}

// Test names join variant and compression, for example Grey16BlackPackBits.
INSTANTIATE_TEST_SUITE_P(AllConverted, ImportVariants, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.variant.name) + compressionName(info.param.compression);
                         });

} // namespace
