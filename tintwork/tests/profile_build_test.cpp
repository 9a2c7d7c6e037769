// Building a profile with VICCCreate and the setters, serialising and writing it.
#include "profile_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace testing_profiles;

using ProfileBuild = CurrentProfileTest;

// One 12-byte tag directory entry: signature, offset from the start of the profile, and byte size,
// each read as a big-endian word.
struct DirectoryRow {
    uint32_t signature;
    uint32_t offset;
    uint32_t size;
};

DirectoryRow directoryRow(const Bytes& image, size_t index)
{
    // The directory starts after the 128-byte header and the 4-byte tag count at 128, so entry 2
    // begins at 132 + 24 = 156.
    const uint8_t* row = image.data() + 132 + 12 * index;
    return {get32(row), get32(row + 4), get32(row + 8)};
}

TEST_F(ProfileBuild, HeaderOfANewProfile)
{
    const IccHeaderTemplate tmpl = monitorTemplate();
    // With no tags set, serialising gives only the header plus the tag count, hence 132 bytes.
    ASSERT_EQ(VICCCreate(nullptr, &tmpl), 0);
    const Bytes image = serialised();
    ASSERT_EQ(image.size(), 132u);
    // Pairs of offset and expected big-endian word. The MSFT platform puts the CMM signature "Win
    // " at 4, and the template fills class, spaces, platform and model. Creator and manufacturer
    // both come out as VLMR.
    const uint32_t expectedWords[][2] = {
        {0, 132},           {4, sig("Win ")},  {8, 0x02200000},     {12, sig("mntr")},  {16, sig("RGB ")},
        {20, sig("XYZ ")},  {36, sig("acsp")}, {40, sig("MSFT")},   {44, 0},            {48, sig("VLMR")},
        {52, sig("K3  ")},  {56, 0},           {60, 0},             {64, 0},            {68, 0x0000F6D5},
        {72, 0x00010000},   {76, 0x0000D32B},  {80, sig("VLMR")},   {128, 0},
    };
    for (const auto& [offset, value] : expectedWords)
        EXPECT_EQ(get32(image.data() + offset), value) << "offset " << offset;
    // The date is six big-endian 16-bit fields from the fixture's fixed clock: 0x07EA is 2026,
    // then month 12, day 12, hour 14, minute 5, second 9.
    const uint8_t date[12] = {0x07, 0xEA, 0, 12, 0, 12, 0, 14, 0, 5, 0, 9};
    EXPECT_EQ(std::memcmp(image.data() + 24, date, sizeof date), 0);
    // Bytes 84 through 127, between the creator and the tag count, are left zero.
    for (size_t i = 84; i < 128; ++i)
        EXPECT_EQ(image[i], 0) << i;

    IccHeaderInfo info;
    // The parsed header carries the same values in host order, with the date split into separate
    // fields.
    ASSERT_EQ(VICCGetHeader(&info), 0);
    EXPECT_EQ(info.size, 132u);
    EXPECT_EQ(info.year, 2026);
    EXPECT_EQ(info.second, 9);
    EXPECT_EQ(info.creator, sig("VLMR"));
    EXPECT_EQ(info.illuminantZ, 0x0000D32Bu);
    EXPECT_EQ(VICCVersion(), 0x02200000u);
    EXPECT_EQ(VICCProfileSize(), 132u);
}

TEST_F(ProfileBuild, OtherPlatformsAndScannersInTheHeader)
{
    // Fields are class, platform, model, data space and connection space, matching where
    // monitorTemplate's values land in the header.
    const IccHeaderTemplate tmpl{sig("scnr"), sig("APPL"), 0, sig("RGB "), sig("Lab ")};
    ASSERT_EQ(VICCCreate(nullptr, &tmpl), 0);
    const Bytes image = serialised();
    // The APPL platform switches the CMM signature at 4 to lower-case appl, where MSFT gave "Win
    // ".
    EXPECT_EQ(get32(image.data() + 4), sig("appl"));
    EXPECT_EQ(get32(image.data() + 40), sig("APPL"));
    EXPECT_EQ(get32(image.data() + 56), 0u);
    // With this scanner template the low attribute word at 60 becomes 3, while the monitor
    // template leaves it 0.
    EXPECT_EQ(get32(image.data() + 60), 3u);
}

TEST_F(ProfileBuild, TagsAreLaidOutInOrderOnFourByteBoundaries)
{
    const IccHeaderTemplate tmpl = monitorTemplate();
    ASSERT_EQ(VICCCreate(nullptr, &tmpl), 0);
    const XyzDouble white{0.9642, 1.0, 0.8249};
    const uint16_t gamma = 0x0233;
    ASSERT_EQ(VICCSetMediaWhitePoint(&white), 0); // 20 bytes
    ASSERT_EQ(VICCSetRedTRC(1, &gamma), 0);       // 14 bytes
    ASSERT_EQ(VICCSetTechnology(sig("CRT ")), 0); // 12 bytes
    const Bytes image = serialised();
    // Three directory entries end at 132 + 36 = 168. wtpt fills 168 to 188, rTRC 188 to 202 plus
    // padding to 204, and tech 204 to 216.
    ASSERT_EQ(image.size(), 216u);
    EXPECT_EQ(get32(image.data()), 216u);
    EXPECT_EQ(get32(image.data() + 128), 3u);
    const DirectoryRow rows[] = {{sig("wtpt"), 168, 20}, {sig("rTRC"), 188, 14}, {sig("tech"), 204, 12}};
    for (size_t i = 0; i < 3; ++i) {
        const DirectoryRow row = directoryRow(image, i);
        EXPECT_EQ(row.signature, rows[i].signature) << i;
        EXPECT_EQ(row.offset, rows[i].offset) << i;
        EXPECT_EQ(row.size, rows[i].size) << i;
    }
    // The two bytes between the 14-byte curve and the next 4-byte boundary are zero padding, not
    // counted in rTRC's size.
    EXPECT_EQ(image[202], 0);
    EXPECT_EQ(image[203], 0);
    // The curve tag is the type, four reserved bytes, an entry count at 196, and the single entry
    // 0x0233 stored big-endian at 200.
    EXPECT_EQ(get32(image.data() + 188), sig("curv"));
    EXPECT_EQ(get32(image.data() + 196), 1u);
    EXPECT_EQ(image[200], 0x02);
    EXPECT_EQ(image[201], 0x33);
    // A signature tag holds its value 8 bytes in, after the type and reserved bytes: 204 + 8 =
    // 212.
    EXPECT_EQ(get32(image.data() + 212), sig("CRT "));
}

TEST_F(ProfileBuild, SettingATagAgainKeepsItsPlace)
{
    const IccHeaderTemplate tmpl = monitorTemplate();
    ASSERT_EQ(VICCCreate(nullptr, &tmpl), 0);
    const uint16_t first[1] = {0x0100};
    const uint16_t second[3] = {0, 0x8000, 0xFFFF};
    ASSERT_EQ(VICCSetRedTRC(1, first), 0);
    ASSERT_EQ(VICCSetGreenTRC(1, first), 0);
    // Replacing rTRC with three entries grows it from 14 to 18 bytes but keeps it first in the
    // directory instead of adding a new entry.
    ASSERT_EQ(VICCSetRedTRC(3, second), 0);
    const Bytes image = serialised();
    ASSERT_EQ(get32(image.data() + 128), 2u);
    EXPECT_EQ(directoryRow(image, 0).signature, sig("rTRC"));
    EXPECT_EQ(directoryRow(image, 0).size, 18u);
    EXPECT_EQ(directoryRow(image, 1).signature, sig("gTRC"));
    // Two entries end at 156; rTRC's 18 bytes run to 174, padded to 176, so gTRC moves to 156 +
    // 20.
    EXPECT_EQ(directoryRow(image, 1).offset, 156u + 20u);
}

TEST_F(ProfileBuild, TextTagsCarryTheirTerminators)
{
    const IccHeaderTemplate tmpl = monitorTemplate();
    ASSERT_EQ(VICCCreate(nullptr, &tmpl), 0);
    ASSERT_EQ(VICCSetProfileDescription("sRGB"), 0);
    ASSERT_EQ(VICCSetCopyright("Free"), 0);
    const Bytes image = serialised();
    const DirectoryRow desc = directoryRow(image, 0);
    const DirectoryRow cprt = directoryRow(image, 1);
    // The ASCII text sRGB counts 5 with its terminator, and every byte from offset 17 to the tag's
    // 95-byte end is zero.
    ASSERT_EQ(desc.size, 95u);
    const uint8_t* d = image.data() + desc.offset;
    EXPECT_EQ(get32(d), sig("desc"));
    EXPECT_EQ(get32(d + 8), 5u);
    EXPECT_EQ(std::memcmp(d + 12, "sRGB", 5), 0);
    for (size_t i = 17; i < 95; ++i)
        EXPECT_EQ(d[i], 0) << i;
    // A text tag is the type, four reserved bytes and the string with its terminator: 8 + 5 = 13.
    ASSERT_EQ(cprt.size, 13u);
    EXPECT_EQ(get32(image.data() + cprt.offset), sig("text"));
    EXPECT_EQ(std::memcmp(image.data() + cprt.offset + 8, "Free", 5), 0);
}

// Everything set on a new profile reads back, both from the serialised profile in place and
// after loading its bytes as a read-only profile.
TEST_F(ProfileBuild, EverySetValueReadsBackAfterReloading)
{
    const IccHeaderTemplate tmpl = monitorTemplate();
    ASSERT_EQ(VICCCreate(nullptr, &tmpl), 0);

    const uint16_t red[4] = {0, 0x1000, 0x8000, 0xFFFF};
    const uint16_t green[1] = {0x01CC};
    const uint16_t ideal[2] = {0x0000, 0xFFFF};
    ASSERT_EQ(VICCSetRedTRC(4, red), 0);
    ASSERT_EQ(VICCSetGreenTRC(1, green), 0);
    // A zero-length blue curve with a null table is accepted and reads back with count 0.
    ASSERT_EQ(VICCSetBlueTRC(0, nullptr), 0);
    ASSERT_EQ(VICCSetIdealTRC(2, ideal), 0);

    const XyzDouble colorants[5] = {
        {0.436, 0.2225, 0.0139}, {0.3851, 0.7169, 0.0971}, {0.1431, 0.0606, 0.7141}, {0.9642, 1.0, 0.8249}, {-0.5, 0.0, 2.25}};
    int (*const xyzSetters[5])(const XyzDouble*) = {VICCSetRedColorant, VICCSetGreenColorant, VICCSetBlueColorant,
                                                    VICCSetMediaWhitePoint, VICCSetMediaBlackPoint};
    int (*const xyzGetters[5])(XyzDouble*) = {VICCRedColorant, VICCGreenColorant, VICCBlueColorant,
                                              VICCMediaWhitePoint, VICCMediaBlackPoint};
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(xyzSetters[i](&colorants[i]), 0);
    ASSERT_EQ(VICCSetCopyright("Copyright nobody"), 0);
    ASSERT_EQ(VICCSetProfileDescription("Round trip"), 0);
    ASSERT_EQ(VICCSetTechnology(sig("dcam")), 0);

    // Seven LUTs of different shapes; tables hold values that identify their position.
    int (*const lutSetters[7])(const IccLut16*) = {VICCSetAToB0, VICCSetAToB1, VICCSetAToB2, VICCSetBToA0,
                                                   VICCSetBToA1, VICCSetBToA2, VICCSetGamut};
    int (*const lutGetters[7])(IccLut16*) = {VICCAToB0, VICCAToB1, VICCAToB2, VICCBToA0, VICCBToA1, VICCBToA2, VICCGamut};
    struct Shape {
        uint8_t in, out, grid;
        uint16_t inEntries, outEntries;
    };
    const Shape shapes[7] = {{3, 3, 2, 2, 2}, {4, 3, 3, 5, 7}, {1, 4, 9, 256, 2}, {3, 4, 5, 16, 33},
                             {3, 1, 2, 2, 4096}, {2, 2, 17, 3, 3}, {3, 1, 4, 2, 2}};
    std::vector<std::vector<uint16_t>> storage[7];
    IccLut16 luts[7];
    for (int t = 0; t < 7; ++t) {
        const Shape& s = shapes[t];
        size_t points = 1;
        for (int i = 0; i < s.in; ++i)
            points *= s.grid;
        // Word counts of the three parts are input tables in * inEntries, CLUT grid^in * out, and
        // output tables out * outEntries. Shape 1 gives 20, 81 * 3 = 243 and 21.
        const size_t counts[3] = {size_t(s.in) * s.inEntries, points * s.out, size_t(s.out) * s.outEntries};
        for (int part = 0; part < 3; ++part) {
            std::vector<uint16_t> values(counts[part]);
            for (size_t i = 0; i < values.size(); ++i)
                values[i] = uint16_t(t * 7919 + part * 104729 + i * 31);
            storage[t].push_back(values);
        }
        // The pointers go in the aggregate's order: input tables, output tables, then CLUT, which
        // is why storage parts 2 and 1 appear swapped here. The matrix is given in whole numbers.
        luts[t] = IccLut16{s.in, s.out, s.inEntries, s.outEntries, s.grid, 0, {1, 0, 0, 0, -2, 0, 0, 0, 3},
                           storage[t][0].data(), storage[t][2].data(), storage[t][1].data()};
        ASSERT_EQ(lutSetters[t](&luts[t]), 0) << t;
    }

    const Bytes image = serialised();
    ASSERT_EQ(VICCProfileSize(), image.size());

    // Pass 0 reads from the writable profile's serialised image; pass 1 loads that image as a
    // read-only profile and must give the same answers.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "serialised in place" : "reloaded");
        if (pass == 1) {
            ASSERT_EQ(loadBytes(image), 0);
        }

        const std::vector<uint16_t> expectedCurves[4] = {{red, red + 4}, {green, green + 1}, {}, {ideal, ideal + 2}};
        int (*const curveGetters[4])(uint32_t*, const uint16_t**) = {VICCRedTRC, VICCGreenTRC, VICCBlueTRC, VICCIdealTRC};
        for (int i = 0; i < 4; ++i) {
            // Count starts at 99 so a getter that leaves it untouched fails, including for the
            // empty blue curve.
            uint32_t count = 99;
            const uint16_t* entries = nullptr;
            ASSERT_EQ(curveGetters[i](&count, &entries), 0) << i;
            ASSERT_EQ(count, expectedCurves[i].size()) << i;
            EXPECT_EQ(std::vector<uint16_t>(entries, entries + count), expectedCurves[i]) << i;
        }
        for (int i = 0; i < 5; ++i) {
            XyzDouble xyz{};
            ASSERT_EQ(xyzGetters[i](&xyz), 0) << i;
            // s15Fixed16 truncates: within one unit of 1/65536.
            EXPECT_NEAR(xyz.X, colorants[i].X, 1.0 / 65536) << i;
            EXPECT_NEAR(xyz.Y, colorants[i].Y, 1.0 / 65536) << i;
            EXPECT_NEAR(xyz.Z, colorants[i].Z, 1.0 / 65536) << i;
        }
        const char* text = nullptr;
        ASSERT_EQ(VICCCopyright(&text), 0);
        EXPECT_STREQ(text, "Copyright nobody");
        ASSERT_EQ(VICCProfileDescription(&text), 0);
        EXPECT_STREQ(text, "Round trip");
        uint32_t technology = 0;
        ASSERT_EQ(VICCTechnology(&technology), 0);
        EXPECT_EQ(technology, sig("dcam"));
        uint32_t deviceClass = 0;
        ASSERT_EQ(VICCDeviceClass(&deviceClass), 0);
        EXPECT_EQ(deviceClass, sig("mntr"));

        for (int t = 0; t < 7; ++t) {
            IccLut16 lut{};
            ASSERT_EQ(lutGetters[t](&lut), 0) << t;
            EXPECT_EQ(lut.inputChannels, luts[t].inputChannels) << t;
            EXPECT_EQ(lut.outputChannels, luts[t].outputChannels) << t;
            EXPECT_EQ(lut.inputEntries, luts[t].inputEntries) << t;
            EXPECT_EQ(lut.outputEntries, luts[t].outputEntries) << t;
            EXPECT_EQ(lut.gridPoints, luts[t].gridPoints) << t;
            // The integer matrix given to the setter comes back scaled by 65536: 1 becomes 0x10000
            // and -2 becomes -0x20000.
            const int32_t storedMatrix[9] = {0x10000, 0, 0, 0, -0x20000, 0, 0, 0, 0x30000};
            for (int i = 0; i < 9; ++i)
                EXPECT_EQ(lut.matrix[i], storedMatrix[i]) << t << " matrix " << i;
            const uint16_t* tables[3] = {lut.inputTables, lut.clut, lut.outputTables};
            for (int part = 0; part < 3; ++part)
                EXPECT_EQ(std::vector<uint16_t>(tables[part], tables[part] + storage[t][part].size()), storage[t][part])
                    << t << " part " << part;
        }
    }
}

TEST_F(ProfileBuild, EndWritesAWritableProfileToItsPath)
{
    const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/written.icc";
    // A file left from an earlier run is removed so that only this test's VICCEnd can create it.
    std::remove(path.c_str());
    const IccHeaderTemplate tmpl = monitorTemplate();
    ASSERT_EQ(VICCCreate(path.c_str(), &tmpl), 0);
    ASSERT_EQ(VICCSetProfileDescription("Written"), 0);
    const Bytes expected = serialised();
    // VICCEnd writes the serialised bytes to the path given to VICCCreate and then drops the
    // profile.
    ASSERT_EQ(VICCEnd(), 0);
    EXPECT_FALSE(holdsProfile());
    std::ifstream in(path, std::ios::binary);
    const Bytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, expected);

    // Read-only profiles are never written back.
    ASSERT_EQ(VICCInit(path.c_str()), 0);
    // The file is deleted while the loaded profile is still held; if VICCEnd wrote it back, it
    // would exist again below.
    std::remove(path.c_str());
    ASSERT_EQ(VICCEnd(), 0);
    EXPECT_FALSE(std::ifstream(path).good());
}

TEST_F(ProfileBuild, EndThatCannotOpenItsFileKeepsTheProfile)
{
    const IccHeaderTemplate tmpl = monitorTemplate();
    ASSERT_EQ(VICCCreate("/nonexistent-folder/x.icc", &tmpl), 0);
    ASSERT_EQ(VICCSetCopyright("kept"), 0);
    // 18 is the status for a file that cannot be opened, the same code VICCInit returns for a
    // missing file.
    EXPECT_EQ(VICCEnd(), 18);
    const char* text = nullptr;
    ASSERT_EQ(VICCCopyright(&text), 0); // the image made for writing is still there
    EXPECT_STREQ(text, "kept");
}

TEST_F(ProfileBuild, SerialisingAReadOnlyProfileProducesNothing)
{
    ASSERT_EQ(loadBytes(profileImage(0x02100000, sig("mntr"), {{sig("wtpt"), xyzTag(1, 2, 3)}})), 0);
    uint32_t size = 7;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(&size);
    // A read-only profile returns status 0 yet leaves both outputs untouched, so the caller's
    // placeholder values survive.
    EXPECT_EQ(VICCGetIccProfile(&size, &data), 0);
    EXPECT_EQ(size, 7u);
    EXPECT_EQ(data, reinterpret_cast<const uint8_t*>(&size));
}

TEST_F(ProfileBuild, GettersNeedTheSerialisedImage)
{
    const IccHeaderTemplate tmpl = monitorTemplate();
    ASSERT_EQ(VICCCreate(nullptr, &tmpl), 0);
    const XyzDouble white{0.9642, 1.0, 0.8249};
    ASSERT_EQ(VICCSetMediaWhitePoint(&white), 0);
    XyzDouble read{};
    // A writable profile whose image has not been serialised yet cannot answer getters: the call
    // fails with 16 and drops the profile.
    EXPECT_EQ(VICCMediaWhitePoint(&read), 16);
    EXPECT_FALSE(holdsProfile()); // reset

    // The writable flag survives the reset, but with nothing under construction the setters
    // and the serialiser refuse instead of building a profile without a header.
    EXPECT_EQ(VICCSetMediaWhitePoint(&white), 16);
    uint32_t size = 0;
    const uint8_t* data = nullptr;
    EXPECT_EQ(VICCGetIccProfile(&size, &data), 16);
    EXPECT_EQ(data, nullptr);
}

TEST_F(ProfileBuild, TagsSetAfterSerialisingReadTheirNewValue)
{
    const IccHeaderTemplate tmpl = monitorTemplate();
    ASSERT_EQ(VICCCreate(nullptr, &tmpl), 0);
    ASSERT_EQ(VICCSetCopyright("first"), 0);
    // Only the side effect matters here. After this first serialisation, later setters, including
    // one that adds a new tag, show up in getters without serialising again.
    serialised();
    ASSERT_EQ(VICCSetCopyright("second, longer"), 0);
    ASSERT_EQ(VICCSetProfileDescription("added"), 0);
    const char* text = nullptr;
    ASSERT_EQ(VICCCopyright(&text), 0);
    EXPECT_STREQ(text, "second, longer");
    ASSERT_EQ(VICCProfileDescription(&text), 0);
    EXPECT_STREQ(text, "added");
}

TEST_F(ProfileBuild, SettersRefuseAReadOnlyProfile)
{
    ASSERT_EQ(loadBytes(profileImage(0x02100000, sig("mntr"), {{sig("wtpt"), xyzTag(1, 2, 3)}})), 0);
    // A setter on a read-only profile fails with 16 and resets, as the next check shows.
    EXPECT_EQ(VICCSetCopyright("no"), 16);
    EXPECT_FALSE(holdsProfile());
    IccLut16 lut{};
    // After the reset no profile is held, so the LUT setter also returns 16 even with an empty
    // LUT.
    EXPECT_EQ(VICCSetGamut(&lut), 16);
}

TEST_F(ProfileBuild, LutSetterNeedsItsTables)
{
    const IccHeaderTemplate tmpl = monitorTemplate();
    ASSERT_EQ(VICCCreate(nullptr, &tmpl), 0);
    IccLut16 lut{3, 3, 2, 2, 2, 0, {}, nullptr, nullptr, nullptr};
    // A LUT whose table pointers are all null is refused with 16.
    EXPECT_EQ(VICCSetAToB0(&lut), 16);
    // A CLUT too large for any profile is an allocation failure, not a wrap-around.
    ASSERT_EQ(VICCCreate(nullptr, &tmpl), 0);
    uint16_t dummy = 0;
    // Fifteen inputs on a 255-point grid would need 255^15 * 3 CLUT words, far more than 64 bits
    // can count; the setter answers 2 and drops the profile.
    IccLut16 huge{15, 3, 2, 2, 2, 0, {}, &dummy, &dummy, &dummy};
    huge.gridPoints = 255;
    EXPECT_EQ(VICCSetAToB0(&huge), 2);
    EXPECT_FALSE(holdsProfile());
}

} // namespace
