// Loading profiles from files and memory: versions, sizes, status codes, reset rules and
// the bounds every tag must keep.
#include "profile_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using namespace testing_profiles;

using ProfileLoad = CurrentProfileTest;

// A small valid profile with a white point and a three-entry red curve; tests vary only its
// version.
Bytes smallMonitor(uint32_t version = 0x02100000)
{
    return profileImage(version, sig("mntr"),
                        {{sig("wtpt"), xyzTag(0xF6D6, 0x10000, 0xD32D)}, {sig("rTRC"), curveTag({0, 0x8000, 0xFFFF})}});
}

std::string scratchPath(const char* name)
{
    // Scratch files go under TMPDIR when set, otherwise /tmp.
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/" + name;
}

void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(ProfileLoad, FromMemoryAnswersGetters)
{
    ASSERT_EQ(loadBytes(smallMonitor()), 0);
    XyzDouble white{};
    ASSERT_EQ(VICCMediaWhitePoint(&white), 0);
    // Stored s15Fixed16 words come back divided by 65536, so 0x10000 reads as exactly 1.0.
    EXPECT_DOUBLE_EQ(white.X, 0xF6D6 / 65536.0);
    EXPECT_DOUBLE_EQ(white.Y, 1.0);
    uint32_t count = 0;
    const uint16_t* entries = nullptr;
    ASSERT_EQ(VICCRedTRC(&count, &entries), 0);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(entries[1], 0x8000);
    EXPECT_EQ(VICCVersion(), 0x02100000u);
    EXPECT_EQ(VICCProfileSize(), smallMonitor().size());
}

TEST_F(ProfileLoad, VersionChecks)
{
    // A version-1 profile is refused with 16 and leaves no profile held; a version-4 header still
    // loads.
    EXPECT_EQ(loadBytes(smallMonitor(0x01000000)), 16);
    EXPECT_FALSE(holdsProfile());
    EXPECT_EQ(loadBytes(smallMonitor(0x04000000)), 0);
    EXPECT_TRUE(holdsProfile());

    const std::string path = scratchPath("old.icc");
    writeFile(path, smallMonitor(0x01000000));
    // The same version rule applies when loading from a file.
    EXPECT_EQ(VICCInit(path.c_str()), 16);
    EXPECT_FALSE(holdsProfile());
    std::remove(path.c_str());
}

TEST_F(ProfileLoad, SizeMismatchKeepsThePreviousProfile)
{
    ASSERT_EQ(loadBytes(smallMonitor()), 0);
    Bytes other = smallMonitor(0x02400000);
    // A size argument one byte off the header's size, in either direction, fails with 16. Unlike a
    // bad version, it keeps the profile already loaded.
    EXPECT_EQ(VICCSetIccProfile(uint32_t(other.size() + 1), other.data()), 16);
    EXPECT_EQ(VICCSetIccProfile(uint32_t(other.size() - 1), other.data()), 16);
    EXPECT_EQ(VICCVersion(), 0x02100000u);
    XyzDouble white{};
    EXPECT_EQ(VICCMediaWhitePoint(&white), 0);
}

TEST_F(ProfileLoad, TheBytesAreCopied)
{
    Bytes image = smallMonitor();
    ASSERT_EQ(loadBytes(image), 0);
    // Overwriting the caller's buffer after loading changes nothing read back, so the loaded
    // profile does not depend on that buffer.
    std::fill(image.begin(), image.end(), 0xAB);
    XyzDouble white{};
    ASSERT_EQ(VICCMediaWhitePoint(&white), 0);
    EXPECT_DOUBLE_EQ(white.Y, 1.0);
}

TEST_F(ProfileLoad, FileErrors)
{
    // A missing file gives 18; a file too short for its header, or for the size its header states,
    // gives 19.
    EXPECT_EQ(VICCInit(scratchPath("absent.icc").c_str()), 18);

    const std::string shortHeader = scratchPath("short-header.icc");
    writeFile(shortHeader, Bytes(100, 0));
    EXPECT_EQ(VICCInit(shortHeader.c_str()), 19);

    // The header promises more bytes than the file holds.
    const std::string truncated = scratchPath("truncated.icc");
    Bytes image = smallMonitor();
    // Dropping the last 4 bytes leaves the header's size word 4 bytes larger than the file.
    image.resize(image.size() - 4);
    writeFile(truncated, image);
    EXPECT_EQ(VICCInit(truncated.c_str()), 19);
    EXPECT_FALSE(holdsProfile());

    const std::string good = scratchPath("good.icc");
    writeFile(good, smallMonitor());
    ASSERT_EQ(VICCInit(good.c_str()), 0);
    uint32_t count = 0;
    const uint16_t* entries = nullptr;
    EXPECT_EQ(VICCRedTRC(&count, &entries), 0);
    for (const std::string& file : {shortHeader, truncated, good})
        std::remove(file.c_str());
}

TEST_F(ProfileLoad, MissingTagKeepsTheProfile)
{
    ASSERT_EQ(loadBytes(smallMonitor()), 0);
    XyzDouble black{};
    // An absent tag returns 20 and, unlike malformed data, keeps the profile held.
    EXPECT_EQ(VICCMediaBlackPoint(&black), 20);
    IccLut16 lut{};
    EXPECT_EQ(VICCAToB0(&lut), 20);
    EXPECT_TRUE(holdsProfile());
}

TEST_F(ProfileLoad, GettersWithoutAProfile)
{
    XyzDouble white{};
    EXPECT_EQ(VICCMediaWhitePoint(&white), 16);
    IccHeaderInfo info;
    EXPECT_EQ(VICCGetHeader(&info), 16);
    uint32_t deviceClass = 0;
    EXPECT_EQ(VICCDeviceClass(&deviceClass), 16);
    // The two value-returning queries report 0 when nothing is loaded, in place of a status.
    EXPECT_EQ(VICCVersion(), 0u);
    EXPECT_EQ(VICCProfileSize(), 0u);
}

TEST_F(ProfileLoad, DeviceClassOutsideTheListFailsWithoutReset)
{
    // prtr is read back as a device class; cenc gives 16, leaves the output at 0 and keeps the
    // profile.
    ASSERT_EQ(loadBytes(profileImage(0x02100000, sig("prtr"), {})), 0);
    uint32_t deviceClass = 0;
    ASSERT_EQ(VICCDeviceClass(&deviceClass), 0);
    EXPECT_EQ(deviceClass, sig("prtr"));
    ASSERT_EQ(loadBytes(profileImage(0x02100000, sig("cenc"), {})), 0);
    deviceClass = 0;
    EXPECT_EQ(VICCDeviceClass(&deviceClass), 16);
    EXPECT_EQ(deviceClass, 0u);
    EXPECT_TRUE(holdsProfile());
}

TEST_F(ProfileLoad, HeaderInHostOrder)
{
    Bytes image = smallMonitor();
    put32(image, 4, sig("lcms"));
    // put16 at 24 and 34 sets the first and last of the six date fields, year and second.
    put16(image, 24, 2009);
    put16(image, 34, 59);
    put32(image, 56, 0x11223344);
    put32(image, 60, 0x55667788);
    put32(image, 64, 3);
    put32(image, 80, sig("john"));
    put32(image, 84, 0xFFFFFFFF); // reserved bytes are not returned
    ASSERT_EQ(loadBytes(image), 0);
    IccHeaderInfo info{};
    ASSERT_EQ(VICCGetHeader(&info), 0);
    EXPECT_EQ(info.size, image.size());
    EXPECT_EQ(info.cmmType, sig("lcms"));
    EXPECT_EQ(info.deviceClass, sig("mntr"));
    EXPECT_EQ(info.year, 2009);
    EXPECT_EQ(info.second, 59);
    EXPECT_EQ(info.magic, sig("acsp"));
    EXPECT_EQ(info.attributesHigh, 0x11223344u);
    EXPECT_EQ(info.attributesLow, 0x55667788u);
    EXPECT_EQ(info.renderingIntent, 3u);
    EXPECT_EQ(info.creator, sig("john"));
}

TEST_F(ProfileLoad, TextsStopAtTheirTagsEnd)
{
    Bytes text = tagOfType(sig("text"), 12);
    text[8] = 'a';
    text[9] = 'b';
    text[10] = 'c';
    text[11] = 'd'; // no terminator inside the tag
    Bytes desc = tagOfType(sig("desc"), 91 + 5);
    put32(desc, 8, 3); // ASCII count shorter than the text that follows
    for (int i = 0; i < 5; ++i)
        desc[12 + i] = uint8_t('v' + i);
    ASSERT_EQ(loadBytes(profileImage(0x02100000, sig("mntr"), {{sig("cprt"), text}, {sig("desc"), desc}})), 0);
    const char* value = nullptr;
    ASSERT_EQ(VICCCopyright(&value), 0);
    EXPECT_STREQ(value, "abcd");
    ASSERT_EQ(VICCProfileDescription(&value), 0);
    EXPECT_STREQ(value, "vwx");
}

// Data that does not fit, or a tag the model would misread, fails with 16 and a reset.
struct MalformedCase {
    const char* name;
    Bytes image;
    // Getter that must fail on the loaded image; null when loading itself must fail.
    int (*query)();
};

// Each query wraps one getter so the cases can share the signature int().
int queryRedTrc()
{
    uint32_t count;
    const uint16_t* entries;
    return VICCRedTRC(&count, &entries);
}
int queryWhite()
{
    XyzDouble xyz;
    return VICCMediaWhitePoint(&xyz);
}
int queryAToB0()
{
    IccLut16 lut;
    return VICCAToB0(&lut);
}
int queryGamut()
{
    IccLut16 lut;
    return VICCGamut(&lut);
}
int queryDescription()
{
    const char* text;
    return VICCProfileDescription(&text);
}
int queryCopyright()
{
    const char* text;
    return VICCCopyright(&text);
}
int queryTechnology()
{
    uint32_t technology;
    return VICCTechnology(&technology);
}

Bytes withEntry(Bytes image, size_t index, size_t field, uint32_t value)
{
    // Field 4 rewrites the entry's offset and field 8 its size.
    put32(image, 132 + 12 * index + field, value);
    return image;
}

Bytes lut16Tag(uint8_t inputs, uint8_t outputs, uint8_t grid, uint16_t inEntries, uint16_t outEntries, size_t size)
{
    // Only the channel and grid bytes and the table entry counts at 48 and 50 are set; the matrix
    // and tables stay zero.
    Bytes tag = tagOfType(sig("mft2"), size);
    tag[8] = inputs;
    tag[9] = outputs;
    tag[10] = grid;
    put16(tag, 48, inEntries);
    put16(tag, 50, outEntries);
    return tag;
}

std::vector<MalformedCase> malformedCases()
{
    const auto profileWith = [](uint32_t signature, Bytes tag) {
        return profileImage(0x02100000, sig("mntr"), {{signature, std::move(tag)}});
    };
    Bytes countTooLarge = curveTag({1, 2, 3});
    // The count says 4 entries but the tag holds 3, two bytes short.
    put32(countTooLarge, 8, 4);
    Bytes hugeCount = curveTag({1});
    // A count of 0xFFFFFFFF needs billions of entries, far past the 14-byte tag, and doubling it
    // overflows 32 bits.
    put32(hugeCount, 8, 0xFFFFFFFF);
    Bytes parametric = tagOfType(sig("para"), 16);
    // A para tag in the red TRC slot fails even with plausible contents.
    put16(parametric, 12, 0x0233);
    Bytes descTooLong = tagOfType(sig("desc"), 95);
    // A count of 5 already fills 95 bytes, so a count of 84 overruns the tag.
    put32(descTooLong, 8, 84);
    // 3 inputs, grid 17, 3 outputs: 17^3*3 words need far more than 200 bytes.
    const Bytes lutTooSmall = lut16Tag(3, 3, 17, 2, 2, 200);
    // 255 inputs on a 255-point grid make a CLUT count no integer type can hold.
    const Bytes lutHugeGrid = lut16Tag(255, 3, 255, 0, 0, 4096);
    Bytes lut8TooSmall = lut8Tag(3, 3, 2, [](size_t) { return uint8_t(1); });
    // One byte fewer than the 8-bit tables and CLUT need.
    lut8TooSmall.resize(lut8TooSmall.size() - 1);
    const Bytes good = smallMonitor();
    // A 128-byte image has a header but no room for the tag count at 128.
    Bytes shortImage(128, 0);
    put32(shortImage, 0, 128);
    put32(shortImage, 8, 0x02100000);
    // An offset of size - 8 puts the 20-byte wtpt tag 12 bytes past the end. 0xFFFFFFF0 plus 20
    // wraps 32 bits, and a directory of 1000 entries needs 12132 bytes.
    return {
        {"tag beyond the profile", withEntry(good, 0, 4, uint32_t(good.size() - 8)), queryWhite},
        {"tag size beyond the profile", withEntry(good, 0, 8, 0x7FFFFFF0), queryWhite},
        {"offset wraps around", withEntry(good, 0, 4, 0xFFFFFFF0), queryWhite},
        {"directory beyond the profile", [&] { Bytes b = good; put32(b, 128, 1000); return b; }(), nullptr},
        {"profile shorter than its directory", shortImage, nullptr},
        {"curve count beyond the tag", profileWith(sig("rTRC"), countTooLarge), queryRedTrc},
        {"curve count near 2^32", profileWith(sig("rTRC"), hugeCount), queryRedTrc},
        {"parametric curve", profileWith(sig("rTRC"), parametric), queryRedTrc},
        {"XYZ tag too short", profileWith(sig("wtpt"), tagOfType(sig("XYZ "), 16)), queryWhite},
        {"white point of another type", profileWith(sig("wtpt"), tagOfType(sig("sf32"), 20)), queryWhite},
        {"ASCII count beyond the tag", profileWith(sig("desc"), descTooLong), queryDescription},
        {"multi-language description", profileWith(sig("desc"), tagOfType(sig("mluc"), 40)), queryDescription},
        {"copyright of another type", profileWith(sig("cprt"), tagOfType(sig("mluc"), 40)), queryCopyright},
        {"technology too short", profileWith(sig("tech"), tagOfType(sig("sig "), 8)), queryTechnology},
        {"CLUT beyond the tag", profileWith(sig("A2B0"), lutTooSmall), queryAToB0},
        {"grid points to the 255th power", profileWith(sig("A2B0"), lutHugeGrid), queryAToB0},
        {"8-bit tables beyond the tag", profileWith(sig("A2B0"), lut8TooSmall), queryAToB0},
        {"LUT header cut short", profileWith(sig("A2B0"), tagOfType(sig("mft2"), 50)), queryAToB0},
        {"version-4 LUT", profileWith(sig("A2B0"), tagOfType(sig("mAB "), 64)), queryAToB0},
        {"8-bit gamut tag", profileWith(sig("gamt"), lut8Tag(3, 1, 2, [](size_t) { return uint8_t(0); })), queryGamut},
    };
}

TEST_F(ProfileLoad, MalformedDataFailsAndResets)
{
    for (const MalformedCase& c : malformedCases()) {
        SCOPED_TRACE(c.name);
        // Cases with a null query must fail while loading; the rest load and fail only when their
        // tag is read.
        const int loaded = loadBytes(c.image);
        if (c.query == nullptr) {
            EXPECT_EQ(loaded, 16);
        } else {
            ASSERT_EQ(loaded, 0);
            EXPECT_EQ(c.query(), 16);
        }
        // Every failure here resets, unlike a missing tag or a size mismatch.
        EXPECT_FALSE(holdsProfile());
    }
}

TEST_F(ProfileLoad, EightBitLutsWidenToSixteenBits)
{
    // Bytes 0 to 767 are the three 256-entry input tables, the next 24 are the 2^3 * 3 CLUT, and
    // the rest are the output tables.
    const Bytes tag = lut8Tag(3, 3, 2, [](size_t i) { return uint8_t(i < 768 ? i : (i < 768 + 24 ? 0x80 : 0xFF)); });
    // The same tag serves A2B0 and B2A2 in a scanner profile to show that both directions widen.
    ASSERT_EQ(loadBytes(profileImage(0x02100000, sig("scnr"), {{sig("A2B0"), tag}, {sig("B2A2"), tag}})), 0);
    int (*const getters[2])(IccLut16*) = {VICCAToB0, VICCBToA2};
    for (auto getter : getters) {
        IccLut16 lut{};
        ASSERT_EQ(getter(&lut), 0);
        EXPECT_EQ(lut.inputChannels, 3);
        EXPECT_EQ(lut.outputChannels, 3);
        EXPECT_EQ(lut.gridPoints, 2);
        EXPECT_EQ(lut.inputEntries, 256);
        EXPECT_EQ(lut.outputEntries, 256);
        EXPECT_EQ(lut.matrix[0], 0x10000);
        EXPECT_EQ(lut.matrix[1], 0);
        EXPECT_EQ(lut.inputTables[0], 0);
        // Each byte is shifted into the high byte: 255 becomes 0xFF00, not 0xFFFF, and byte 263 of
        // the tables, stored as 7, becomes 0x0700.
        EXPECT_EQ(lut.inputTables[255], 0xFF00);
        EXPECT_EQ(lut.inputTables[256 + 7], 0x0700);
        for (int i = 0; i < 24; ++i)
            EXPECT_EQ(lut.clut[i], 0x8000) << i;
        EXPECT_EQ(lut.outputTables[0], 0xFF00);
        // Index 767 is the last of the three 256-entry output tables.
        EXPECT_EQ(lut.outputTables[767], 0xFF00);
    }
}

} // namespace
