// The project's synthetic QNF files carry the recording data other readers look for: a TTW
// block found by walking the blocks from PRD, holding a little-endian TIFF with an Exif IFD.
#include "qnf_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

uint32_t be32(const std::vector<uint8_t>& d, size_t at)
{
    return (uint32_t(d[at]) << 24) | (d[at + 1] << 16) | (d[at + 2] << 8) | d[at + 3];
}

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p) { return uint32_t(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24)); }

// Tag → (type, count, value or offset) of the IFD at `offset` of a TIFF.
std::map<uint16_t, std::array<uint32_t, 3>> readIfd(const uint8_t* tiff, size_t size, uint32_t offset)
{
    std::map<uint16_t, std::array<uint32_t, 3>> entries;
    if (offset + 2 > size)
        return entries;
    const uint16_t count = le16(tiff + offset);
    for (uint16_t i = 0; i < count && offset + 2 + 12 * (i + 1) <= size; ++i) {
        const uint8_t* e = tiff + offset + 2 + 12 * i;
        entries[le16(e)] = {le16(e + 2), le32(e + 4), le32(e + 8)};
    }
    return entries;
}

std::string asciiAt(const uint8_t* tiff, size_t size, const std::array<uint32_t, 3>& entry)
{
    const uint8_t* p = entry[1] <= 4 ? nullptr : tiff + entry[2];
    if (!p || entry[2] + entry[1] > size)
        return {};
    return std::string(reinterpret_cast<const char*>(p), entry[1] - 1);
}

} // namespace

TEST(ContainerSynth, TtwBlockHoldsMakeModelAndExposureData)
{
    auto recipe = rawtest::smallRecipe();
    recipe.exif.model = "Lumeta K2";
    recipe.exif.dateTimeOriginal = "2026:05:02 16:03:55";
    recipe.unknownBlocks = 2;
    const auto file = rawtest::qnfBytes(recipe);

    size_t at = 8;
    const size_t end = be32(file, 4) + 8;
    while (at + 8 <= end && std::memcmp(&file[at], "\0TTW", 4) != 0)
        at += 8 + be32(file, at + 4);
    ASSERT_LT(at + 8, end);
    const uint8_t* tiff = &file[at + 8];
    const size_t size = be32(file, at + 4);
    ASSERT_EQ(std::memcmp(tiff, "II*\0", 4), 0);

    const auto ifd0 = readIfd(tiff, size, le32(tiff + 4));
    EXPECT_EQ(asciiAt(tiff, size, ifd0.at(0x010F)), "Velmora");
    EXPECT_EQ(asciiAt(tiff, size, ifd0.at(0x0110)), "Lumeta K2");
    const auto exif = readIfd(tiff, size, ifd0.at(0x8769)[2]);
    EXPECT_EQ(asciiAt(tiff, size, exif.at(0x9003)), "2026:05:02 16:03:55");
    EXPECT_EQ(exif.at(0x8827)[2], 100u);             // ISO speed, inline
    const uint32_t exposure = exif.at(0x829A)[2];    // rational 1/125
    EXPECT_EQ(le32(tiff + exposure), 1u);
    EXPECT_EQ(le32(tiff + exposure + 4), 125u);
    EXPECT_TRUE(exif.count(0x829D) && exif.count(0x920A) && exif.count(0x9204));
}
