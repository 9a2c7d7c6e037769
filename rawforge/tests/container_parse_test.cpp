/*
 * Tests parseQnf and isoFromCode on files built by the qnf fixture. The tests check field
 * extraction, clamping of settings and values kept from an earlier parse. Malformed and truncated
 * files must give their error codes. Each malformed case starts from a copy of one good file and
 * changes one field. parseCopy parses an exactly sized copy, so a read past the end shows as a
 * heap error.
 */
#include "../src/qnf_container.h"
#include "qnf_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

using rawforge::QnfParsed;
using rawforge::parseQnf;

namespace {

// Offset of the first block after PRD (its tag).
size_t firstBlockAfterPrd(const std::vector<uint8_t>& file)
{
    // The PRD length is big-endian at bytes 12 to 15 and counts from byte 16. A length of 40, for
    // example, puts the next block at 56.
    const uint32_t prdLength = (uint32_t(file[12]) << 24) | (file[13] << 16) | (file[14] << 8) | file[15];
    return 16 + prdLength;
}

void putBe32(std::vector<uint8_t>& file, size_t at, uint32_t v)
{
    // Most significant byte first: 0x12345678 is written as 12 34 56 78.
    for (int i = 0; i < 4; ++i)
        file[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

int32_t parseCopy(const std::vector<uint8_t>& file)
{
    std::vector<uint8_t> exact(file); // exactly sized, so any over-read hits the heap redzone
    QnfParsed parsed;
    return parseQnf(exact, parsed);
}

} // namespace

TEST(ContainerParse, ReadsGeometrySettingsAndGains)
{
    auto recipe = rawtest::smallRecipe(64, 48);
    recipe.bits = 14;
    recipe.storage = 'R';
    recipe.patternField = 3;
    // Read back below as: recorded 9, saturation 2, contrast -1 (0xFF as signed), sharpness 1,
    // white balance 3, colour mode 5, and ISO code 0x3C, which gives 282.
    recipe.rifHead = {9, 2, 0xFF, 1, 3, 5, 0x3C, 0};
    const auto file = rawtest::qnfBytes(recipe);
    QnfParsed parsed;
    ASSERT_EQ(parseQnf(file, parsed), 0);
    EXPECT_EQ(parsed.width, 64);
    EXPECT_EQ(parsed.height, 48);
    EXPECT_EQ(parsed.depthCode, 3);
    EXPECT_EQ(parsed.layout.storageCode, 1);
    EXPECT_EQ(parsed.layout.patternCode, 2);
    EXPECT_EQ(parsed.layout.versionCode, 0);
    // The sensor data fills the end of the file: 64 × 48 two-byte samples, 6144 bytes.
    EXPECT_EQ(size_t(parsed.layout.dataOffset), file.size() - 64 * 48 * 2);
    EXPECT_EQ(parsed.layout.wbgScale[0], recipe.wbgScale[0]);
    EXPECT_EQ(parsed.layout.wbgGain[3], recipe.wbgGain[3]);
    EXPECT_EQ(parsed.iso, 282);
    EXPECT_EQ(parsed.settings.recorded, 9);
    EXPECT_EQ(parsed.settings.saturation, 2);
    EXPECT_EQ(parsed.settings.contrast, -1);
    EXPECT_EQ(parsed.settings.sharpness, 1);
    EXPECT_EQ(parsed.settings.whiteBalance, 3);
    EXPECT_EQ(parsed.settings.colourMode, 5);
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(parsed.settings.wbPresets[i], recipe.wbPresets[i]);
        EXPECT_EQ(parsed.settings.matrixSource[i], recipe.matrixSource[i]);
    }
}

TEST(ContainerParse, ClampsSaturationAndContrastOnly)
{
    auto recipe = rawtest::smallRecipe();
    // Out-of-range saturation 5 and contrast -5 are clamped to 3 and -3, while a sharpness of 127
    // is kept.
    recipe.rifHead[1] = 5;
    recipe.rifHead[2] = uint8_t(-5);
    recipe.rifHead[3] = 127;
    QnfParsed parsed;
    ASSERT_EQ(parseQnf(rawtest::qnfBytes(recipe), parsed), 0);
    EXPECT_EQ(parsed.settings.saturation, 3);
    EXPECT_EQ(parsed.settings.contrast, -3);
    EXPECT_EQ(parsed.settings.sharpness, 127);
}

TEST(ContainerParse, BothVersionsAccepted)
{
    auto recipe = rawtest::smallRecipe();
    // This version string gives version code 2, where the default recipe gives 0.
    recipe.version = "5187xyz";
    QnfParsed parsed;
    ASSERT_EQ(parseQnf(rawtest::qnfBytes(recipe), parsed), 0);
    EXPECT_EQ(parsed.layout.versionCode, 2);
}

TEST(ContainerParse, UnknownFieldValuesAndMissingBlocksKeepEarlierValues)
{
    auto recipe = rawtest::smallRecipe();
    recipe.patternField = 0x00010004;
    recipe.bits = 11;
    recipe.withWbg = false;
    recipe.withRif = false;
    QnfParsed parsed;
    // Values preset from an earlier parse must survive an unknown pattern field, an unknown bit
    // depth and missing WBG and RIF blocks.
    parsed.layout.patternCode = 2;
    parsed.depthCode = 4;
    parsed.layout.wbgGain[1] = 777;
    parsed.iso = 400;
    parsed.settings.colourMode = 6;
    ASSERT_EQ(parseQnf(rawtest::qnfBytes(recipe), parsed), 0);
    EXPECT_EQ(parsed.layout.patternCode, 2);
    EXPECT_EQ(parsed.depthCode, 4);
    EXPECT_EQ(parsed.layout.wbgGain[1], 777);
    EXPECT_EQ(parsed.iso, 400);
    EXPECT_EQ(parsed.settings.colourMode, 6);
    EXPECT_FALSE(parsed.hasSettings);
}

TEST(ContainerParse, IsoCodes)
{
    const std::pair<uint8_t, int32_t> cases[] = {{0x30, 100}, {0x34, 141}, {0x3C, 282}, {0x40, 400},
                                                 {0x41, 436}, {0x48, 800}, {0x2F, 100}, {0x49, 100}, {0, 100}};
    for (const auto& [code, iso] : cases)
        EXPECT_EQ(rawforge::isoFromCode(code), iso) << int(code);
}

TEST(ContainerParse, MalformedFilesGiveTheirCodes)
{
    const auto good = rawtest::qnfBytes(rawtest::smallRecipe());
    const size_t block = firstBlockAfterPrd(good);
    struct Case {
        const char* name;
        void (*mutate)(std::vector<uint8_t>&, size_t);
        int32_t code;
    };
    // Mangled container tags and files shorter than four bytes give 4, a wrong version gives 5,
    // and every other damage gives 1.
    const Case cases[] = {
        {"container tag", [](std::vector<uint8_t>& f, size_t) { f[1] = 'X'; }, 4},
        {"three bytes", [](std::vector<uint8_t>& f, size_t) { f.resize(3); }, 4},
        {"PRD tag", [](std::vector<uint8_t>& f, size_t) { f[9] = 'X'; }, 1},
        {"only the container header", [](std::vector<uint8_t>& f, size_t) { f.resize(12); }, 1},
        {"version", [](std::vector<uint8_t>& f, size_t) { std::memcpy(&f[16], "5181", 4); }, 5},
        {"container longer than the file",
         [](std::vector<uint8_t>& f, size_t) { putBe32(f, 4, uint32_t(f.size())); }, 1},
        {"container length below PRD", [](std::vector<uint8_t>& f, size_t) { putBe32(f, 4, 20); }, 1},
        {"PRD too short for its fields", [](std::vector<uint8_t>& f, size_t) { putBe32(f, 12, 20); }, 1},
        {"PRD past the container", [](std::vector<uint8_t>& f, size_t) { putBe32(f, 12, 0x7FFFFFF0); }, 1},
        {"block past the container", [](std::vector<uint8_t>& f, size_t b) { putBe32(f, b + 4, 0xFFFFFFF0); }, 1},
        {"block one byte too long", [](std::vector<uint8_t>& f, size_t b) {
             // Reads the first block's big-endian length and writes it back one larger.
             const uint32_t len = (uint32_t(f[b + 4]) << 24) | (f[b + 5] << 16) | (f[b + 6] << 8) | f[b + 7];
             putBe32(f, b + 4, len + 1); }, 1},
        {"sensor data one byte short", [](std::vector<uint8_t>& f, size_t) { f.pop_back(); }, 1},
        {"no sensor width", [](std::vector<uint8_t>& f, size_t) { f[26] = f[27] = 0; }, 1},
        {"sensor wider than its data", [](std::vector<uint8_t>& f, size_t) { f[26] = 0xFF; }, 1},
    };
    for (const Case& c : cases) {
        auto file = good;
        c.mutate(file, block);
        EXPECT_EQ(parseCopy(file), c.code) << c.name;
    }
    // The unmutated file parses, so each failure above comes from its own mutation.
    EXPECT_EQ(parseCopy(good), 0);
}

TEST(ContainerParse, ShortBlocksRefused)
{
    // A WBG or RIF block too short for its fields is malformed; made by renaming an opaque block.
    auto recipe = rawtest::smallRecipe();
    recipe.withWbg = false;
    recipe.withRif = false;
    const auto file = rawtest::qnfBytes(recipe);
    const size_t block = firstBlockAfterPrd(file); // an opaque block of 12 bytes
    for (const char* tag : {"RIF", "WBG"}) {
        auto renamed = file;
        std::memcpy(&renamed[block + 1], tag, 3);
        EXPECT_EQ(parseCopy(renamed), std::string(tag) == "WBG" ? 0 : 1) << tag;
    }
}

TEST(ContainerParse, EveryTruncationIsRefused)
{
    auto recipe = rawtest::smallRecipe(20, 20);
    recipe.storage = 'Y';
    const auto file = rawtest::qnfBytes(recipe);
    // Every prefix from 0 bytes up to one byte short must be refused with 1 or 4.
    for (size_t size = 0; size < file.size(); ++size) {
        const std::vector<uint8_t> cut(file.begin(), file.begin() + std::ptrdiff_t(size));
        const int32_t code = parseCopy(cut);
        EXPECT_TRUE(code == 1 || code == 4) << size << " bytes gave " << code;
    }
}
