/*
 * Checks that unpackSensorData decodes each storage kind and bit depth and refuses short targets
 * or short data, and that writeSettingsIntoFile changes only the setting bytes. The helpers build
 * and parse a fixture file, then overwrite the opening sensor bytes at the parsed dataOffset, so
 * each case controls exactly the first two samples that come back. After a save, the file is
 * parsed again to read the values back.
 */
#include "../src/qnf_container.h"
#include "qnf_fixture.h"

#include <gtest/gtest.h>

using rawforge::QnfParsed;

namespace {

// A 20 x 20 file of the given storage and depth whose first sensor bytes are replaced.
struct PatchedFile {
    std::vector<uint8_t> file;
    QnfParsed parsed;
};

// Parsing comes before the patch because the copy needs layout.dataOffset; the patch changes only
// sensor bytes, not the headers parsed here.
PatchedFile fileWithData(char storage, int bits, std::initializer_list<uint8_t> firstBytes)
{
    auto recipe = rawtest::smallRecipe(20, 20);
    recipe.storage = storage;
    recipe.bits = bits;
    PatchedFile out{rawtest::qnfBytes(recipe), {}};
    EXPECT_EQ(rawforge::parseQnf(out.file, out.parsed), 0);
    std::copy(firstBytes.begin(), firstBytes.end(), out.file.begin() + out.parsed.layout.dataOffset);
    return out;
}

std::vector<uint16_t> unpack(const PatchedFile& f)
{
    // Filled with 0xDEAD so a sample the unpacker never writes cannot pass as a decoded zero.
    std::vector<uint16_t> samples(size_t(f.parsed.width) * f.parsed.height, 0xDEAD);
    EXPECT_EQ(rawforge::unpackSensorData(f.file, f.parsed, samples), 0);
    return samples;
}

} // namespace

TEST(ContainerUnpack, StorageAndDepthRules)
{
    struct Case {
        char storage;
        int bits;
        std::initializer_list<uint8_t> bytes;
        uint16_t first;
        uint16_t second;
    };
    // The expected values trace each rule. For 'L' at 10, 12 and 14 bits, a big-endian word is
    // shifted right by 16 minus the depth (0xFFF0 >> 4 = 4095). At 8 and 16 bits the word is kept
    // whole (0x0102 = 258). 'R' keeps the word whole without masking it to 12 bits (0x1234). 'Y'
    // packs two 12-bit samples into three bytes, high nibble first (AB CD EF gives 0xABC, 0xDEF).
    const Case cases[] = {
        {'L', 12, {0xFF, 0xF0, 0x12, 0x30}, 4095, 0x123},
        {'L', 10, {0xFF, 0xC0, 0x00, 0x40}, 1023, 1},
        {'L', 14, {0xFF, 0xFC, 0x00, 0x04}, 16383, 1},
        {'L', 8, {0x00, 0xAB, 0x01, 0x02}, 0xAB, 0x102},
        {'L', 16, {0xAB, 0xCD, 0x00, 0x01}, 0xABCD, 1},
        {'R', 12, {0x12, 0x34, 0x0F, 0xFF}, 0x1234, 0x0FFF},
        {'Y', 12, {0xAB, 0xCD, 0xEF}, 0xABC, 0xDEF},
    };
    for (const Case& c : cases) {
        const auto samples = unpack(fileWithData(c.storage, c.bits, c.bytes));
        EXPECT_EQ(samples[0], c.first) << c.storage << c.bits;
        EXPECT_EQ(samples[1], c.second) << c.storage << c.bits;
    }
}

TEST(ContainerUnpack, WholeMosaicComesBackInEveryStorage)
{
    for (char storage : {'L', 'R', 'Y'}) {
        auto recipe = rawtest::smallRecipe(36, 22);
        recipe.storage = storage;
        const auto samples = rawtest::sceneSamples(recipe);
        const auto file = qnfsynth::buildQnf(recipe, samples);
        QnfParsed parsed;
        ASSERT_EQ(rawforge::parseQnf(file, parsed), 0);
        std::vector<uint16_t> out(samples.size());
        ASSERT_EQ(rawforge::unpackSensorData(file, parsed, out), 0);
        EXPECT_EQ(out, samples) << storage;
    }
}

TEST(ContainerUnpack, RefusesTooSmallTargetOrData)
{
    // An empty patch leaves the file as built. Ten samples are fewer than the 20 x 20 = 400
    // needed, and a file one byte short of its layout is also refused with 1.
    auto f = fileWithData('L', 12, {});
    std::vector<uint16_t> small(10);
    EXPECT_EQ(rawforge::unpackSensorData(f.file, f.parsed, small), 1);
    std::vector<uint16_t> samples(400);
    f.file.pop_back();
    EXPECT_EQ(rawforge::unpackSensorData(f.file, f.parsed, samples), 1);
}

TEST(ContainerSave, RewritesOnlyTheFourSettingBytes)
{
    const auto original = rawtest::qnfBytes(rawtest::smallRecipe());
    auto file = original;
    DSCQNFParam settings{};
    settings.recorded = 0xEE;
    settings.saturation = -2;
    settings.contrast = 127;
    settings.sharpness = 1;
    settings.whiteBalance = 4;
    settings.colourMode = 6;
    settings.wbPresets[0] = 999;
    ASSERT_EQ(rawforge::writeSettingsIntoFile(file, settings), 0);
    const size_t rif = *rawforge::findRifContent(original);
    std::vector<size_t> changed;
    for (size_t i = 0; i < file.size(); ++i)
        if (file[i] != original[i])
            changed.push_back(i);
    // Only the four bytes after the start of the RIF content may differ. Recorded, colourMode and
    // the first preset are set to non-zero values to show they are not written.
    EXPECT_EQ(changed, (std::vector<size_t>{rif + 1, rif + 2, rif + 3, rif + 4}));
    QnfParsed parsed;
    ASSERT_EQ(rawforge::parseQnf(file, parsed), 0);
    EXPECT_EQ(parsed.settings.saturation, -2);
    EXPECT_EQ(parsed.settings.contrast, 3); // 127 is clamped when read back
    EXPECT_EQ(parsed.settings.sharpness, 1);
    EXPECT_EQ(parsed.settings.whiteBalance, 4);
}

TEST(ContainerSave, FileWithoutRifUnchangedAndBrokenFileRefused)
{
    auto recipe = rawtest::smallRecipe();
    recipe.withRif = false;
    const auto original = rawtest::qnfBytes(recipe);
    auto file = original;
    DSCQNFParam settings{};
    settings.saturation = 3;
    EXPECT_EQ(rawforge::writeSettingsIntoFile(file, settings), 0);
    EXPECT_EQ(file, original);
    file[6] = 0x7F; // container length now past the end
    EXPECT_EQ(rawforge::writeSettingsIntoFile(file, settings), 1);
}
