/*
 * Checks ExifReader in three ways. The first uses files written by external tools, and these tests
 * are skipped when a tool is missing. The second uses TIFF structures assembled byte by byte with
 * testing_tiff::Builder, so types, byte orders, directory links and thumbnails can be set exactly.
 * The third uses damaged or foreign inputs, which must either drop only the entries they affect or
 * make read return -1. After a read returns 0, entries are looked up with find by tag and
 * optionally by directory, and their values are read through integer, fraction, real and text.
 */
#include "jpeg/exif_reader.h"
#include "jpeg/image_information.h"
#include "jpeg/jpeg_codec.h"
#include "support/tiff_structure.h"
#include "support/tool_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace {

using testing_tiff::Builder;
using testing_tiff::Ifd;

int readBytes(ExifReader& reader, std::istringstream& in, const std::vector<uint8_t>& bytes, ExifFileKind kind)
{
    // str replaces the stream's contents, so one istringstream can feed several reads in turn.
    in.str(std::string(bytes.begin(), bytes.end()));
    return reader.read(in, kind);
}

std::string textOf(const ExifReader& reader, uint16_t tag, ExifDirectory directory)
{
    const ExifEntry* entry = reader.find(tag, directory);
    // A missing entry yields "(absent)", so a failed comparison prints a readable value instead of
    // dereferencing null.
    return entry ? entry->text() : "(absent)";
}

// --- Files written by real tools -----------------------------------------------------------

class ToolMadeFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP inside SetUp skips the test body, so a missing tool marks each test skipped
        // rather than failed.
        for (const char* tool : {"cjpeg", "exiftool", "ppm2tiff", "tiffcp"})
            if (!fixtures::haveTool(tool))
                GTEST_SKIP() << tool << " is not installed";
    }

    // Tag assignments shared by the tool-made files; the tests below compare the entries read back
    // with these values.
    static constexpr const char* kTags =
        "-Make=Velmora -Model='Lumeta K2' -ExposureTime=1/125 -FNumber=5.6 -ISO=200 "
        "'-DateTimeOriginal=2026:06:14 10:42:07' -GPSLatitude=35.5 -GPSLatitudeRef=N "
        "-InteropIndex=R98 -ColorSpace=1 ";
};

TEST_F(ToolMadeFiles, ExiftoolJpegGivesEveryDirectoryThumbnailAndJoinedProfile)
{
    const auto thumb = fixtures::makeCjpegFile("thumb160.jpg", 160, 120);
    const auto file = fixtures::makeCjpegFile("tagged.jpg", 64, 48);
    const std::string icc = "/usr/share/color/icc/LCMSLABI.ICM";  // three APP2 chunks
    // The profile is embedded, and later compared, only when the system profile file exists.
    const bool withIcc = std::filesystem::exists(icc);
    // -JFIF:all= removes the JFIF segment. As the next test shows, a JFIF segment in front of the
    // Exif APP1 would leave nothing to read.
    ASSERT_TRUE(fixtures::run(fixtures::exiftool(
        std::string("-JFIF:all= ") + kTags + "'-ThumbnailImage<=" + thumb.string() + "'" +
            (withIcc ? " '-ICC_Profile<=" + icc + "'" : std::string()),
        file)));

    ExifReader reader;
    ASSERT_EQ(reader.readFile(file.string()), 0);
    EXPECT_TRUE(reader.bigEndian());  // exiftool writes Motorola order into JPEG
    EXPECT_EQ(textOf(reader, TagMake, kFirstIfd), "Velmora");
    // kAnyDirectory searches every directory. The Make lookup in kExifIfd below returns null,
    // which shows that a named directory confines the search.
    EXPECT_EQ(textOf(reader, TagModel, kAnyDirectory), "Lumeta K2");
    const ExifEntry* exposure = reader.find(TagExposureTime, kExifIfd);
    ASSERT_NE(exposure, nullptr);
    EXPECT_EQ(exposure->fraction().numerator, 1u);
    EXPECT_EQ(exposure->fraction().denominator, 125u);
    EXPECT_EQ(reader.find(TagIsoSpeed, kExifIfd)->integer(), 200);
    const ExifEntry* original = reader.find(TagDateTimeOriginal, kExifIfd);
    ASSERT_NE(original, nullptr);
    // count holds the declared 20 bytes, while text() returns the 19 visible characters.
    EXPECT_EQ(original->count, 20u);
    EXPECT_EQ(original->text(), "2026:06:14 10:42:07");
    // GPS entries are looked up by bare tag number; fraction(0) reads the first of the rationals
    // stored in one entry.
    EXPECT_EQ(textOf(reader, 1, kGpsIfd), "N");
    EXPECT_EQ(reader.find(2, kGpsIfd)->fraction(0).numerator, 35u);
    EXPECT_EQ(textOf(reader, TagInteropIndex, kInteropIfd), "R98");
    EXPECT_EQ(reader.find(TagMake, kExifIfd), nullptr);

    DisplayBitmap thumbnail;
    // The embedded thumbnail decodes at the 160 x 120 size it was made with.
    ASSERT_TRUE(reader.thumbnailBitmap(thumbnail));
    EXPECT_EQ(thumbnail.width(), 160);
    EXPECT_EQ(thumbnail.height(), 120);
    if (withIcc) {
        EXPECT_EQ(reader.embeddedProfile().profile, fixtures::readFile(icc));
    }
}

TEST_F(ToolMadeFiles, JfifSegmentFirstMeansNoExifEvenWithAnApp1After)
{
    const auto file = fixtures::makeCjpegFile("jfif-first.jpg", 32, 32);
    ASSERT_TRUE(fixtures::run(fixtures::exiftool(kTags, file)));
    const auto bytes = fixtures::readFile(file);
    // Byte 3 is the marker byte after FF D8 FF, so 0xE0 confirms that the file starts with an APP0
    // segment.
    ASSERT_EQ(bytes[3], 0xE0);
    const std::string exif = "Exif";
    // The Exif text is present in the file, so the -1 below comes from the segment order and not
    // from missing data.
    ASSERT_NE(std::search(bytes.begin(), bytes.end(), exif.begin(), exif.end()), bytes.end());
    ExifReader reader;
    EXPECT_EQ(reader.readFile(file.string()), -1);
    EXPECT_TRUE(reader.entries().empty());
}

TEST_F(ToolMadeFiles, BigAndLittleEndianTiffsReadTheSameValuesAndProfile)
{
    const auto ppm = fixtures::writeGradientPpm("order.ppm", 24, 16);
    const std::string icc = "/usr/share/color/icc/sRGB.icc";
    // -B and -L make tiffcp write big-endian and little-endian copies of the same plain TIFF, so
    // every check below must hold in both orders.
    for (const char* order : {"-B", "-L"}) {
        SCOPED_TRACE(order);
        const auto plain = fixtures::scratchDir() / "plain.tif";
        const auto file = fixtures::scratchDir() / (std::string("order") + order + ".tif");
        ASSERT_TRUE(fixtures::run("ppm2tiff " + fixtures::quoted(ppm) + " " + fixtures::quoted(plain)));
        ASSERT_TRUE(fixtures::run(std::string("tiffcp ") + order + " " + fixtures::quoted(plain) + " " +
                                  fixtures::quoted(file)));
        // An exposure compensation of -1 must read back as sign -1 with equal numerator and
        // denominator, whatever denominator the writer picks.
        ASSERT_TRUE(fixtures::run(fixtures::exiftool(std::string(kTags) + "-ExposureCompensation=-1 '-ICC_Profile<=" + icc + "'", file)));

        ExifReader reader;
        ASSERT_EQ(reader.readFile(file.string()), 0);
        EXPECT_EQ(reader.bigEndian(), std::string(order) == "-B");
        // Width and height match the 24 x 16 gradient, so values survive the conversion and both
        // rewrites.
        EXPECT_EQ(reader.find(TagImageWidth, kFirstIfd)->integer(), 24);
        EXPECT_EQ(reader.find(TagImageLength, kFirstIfd)->integer(), 16);
        EXPECT_EQ(reader.find(TagExposureTime, kExifIfd)->fraction().denominator, 125u);
        const ExifFraction bias = reader.find(TagExposureBias, kExifIfd)->fraction();
        EXPECT_EQ(bias.sign, -1);
        EXPECT_EQ(bias.numerator, bias.denominator);
        EXPECT_EQ(textOf(reader, TagModel, kFirstIfd), "Lumeta K2");
        EXPECT_EQ(reader.embeddedProfile().profile, fixtures::readFile(icc));
    }
}

#ifdef QNF_SYNTH_PATH
// Built only when the build defines the synthesiser's path. The synthesised raw file is
// little-endian, its TTW block supplies the Exif entries, and readImageInformation turns them into
// the display texts checked below.
TEST(QnfFiles, TtwBlockOfASynthesisedRawFileIsRead)
{
    const auto file = fixtures::scratchDir() / "SAMPLE.QNF";
    ASSERT_TRUE(fixtures::run(std::string(QNF_SYNTH_PATH) + " --out " + fixtures::quoted(file) +
                              " --width 64 --height 48 --camera K2 --iso 0x38 --date '2025:01:02 03:04:05'"));
    ExifReader reader;
    ASSERT_EQ(reader.readFile(file.string()), 0);
    EXPECT_FALSE(reader.bigEndian());
    EXPECT_EQ(textOf(reader, TagMake, kFirstIfd), "Velmora");
    EXPECT_EQ(textOf(reader, TagModel, kFirstIfd), "Lumeta K2");
    EXPECT_EQ(textOf(reader, TagDateTimeOriginal, kExifIfd), "2025:01:02 03:04:05");
    EXPECT_EQ(reader.find(TagIsoSpeed, kExifIfd)->integer(), 200);
    EXPECT_EQ(reader.find(TagExposureTime, kExifIfd)->fraction().denominator, 125u);

    ImageInformation info;
    ASSERT_TRUE(readImageInformation(file.string(), info));
    EXPECT_EQ(info.texts[InfoExposureTime], "1/125Sec");
    EXPECT_EQ(info.texts[InfoExposureBias], "0.0");
    EXPECT_EQ(info.texts[InfoMeteringMode], "MultiSegment");
    EXPECT_EQ(info.texts[InfoFlash], "No");
    EXPECT_EQ(info.texts[InfoFocalLength], "7.8 mm");
    EXPECT_EQ(info.texts[InfoIsoSpeed], "200");
    EXPECT_NE(info.captureTime, -1);

    const auto withoutTtw = fixtures::scratchDir() / "NOTTW.QNF";
    ASSERT_TRUE(fixtures::run(std::string(QNF_SYNTH_PATH) + " --out " + fixtures::quoted(withoutTtw) +
                              " --width 16 --height 16 --no-ttw"));
    ExifReader none;
    // A file written without the TTW block has no readable structure, so readFile gives -1.
    EXPECT_EQ(none.readFile(withoutTtw.string()), -1);
}
#endif

// --- Structures built byte by byte ---------------------------------------------------------

TEST(ExifValues, AccessorsGiveHostOrderInBothByteOrders)
{
    // The same entries are built in each byte order, and every accessor must return the same
    // host-order values.
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "MM" : "II");
        Builder b(big);
        Ifd first;
        // Signed shorts, longs and bytes sign-extend, so 0xFFFE gives -2 and 0x80 gives -128. A
        // signed rational with either part negative reads as sign -1 over positive parts, so 2/-3
        // becomes -(2/3). The double's two 32-bit words are swapped for little-endian so that both
        // orders encode the same value.
        first.entries = {
            b.shortValue(100, 0xBEEF),
            b.longValue(101, 0x12345678),
            {102, ExifSShort, 2, b.u16s({0xFFFE, 7})},
            {103, ExifSLong, 1, b.u32s({0xFFFFFFFD})},
            {104, ExifSByte, 2, {0x80, 0x7F}},
            b.rational(105, 1, 125),
            b.srational(106, -1, 3),
            b.srational(107, 2, -3),
            {108, ExifFloat, 1, b.u32s({0x40490FDB})},
            {109, ExifDouble, 1, big ? b.u32s({0x400921FB, 0x54442D18}) : b.u32s({0x54442D18, 0x400921FB})},
            b.ascii(110, "Lumeta"),
        };
        b.addIfd(first);
        ExifReader reader;
        std::istringstream in;
        ASSERT_EQ(readBytes(reader, in, b.build(), ExifFileKind::Tiff), 0);
        EXPECT_EQ(reader.bigEndian(), big);
        EXPECT_EQ(reader.find(100)->integer(), 0xBEEF);
        EXPECT_EQ(reader.find(101)->integer(), 0x12345678);
        // integer(i) reads element i of a multi-value entry.
        EXPECT_EQ(reader.find(102)->integer(0), -2);
        EXPECT_EQ(reader.find(102)->integer(1), 7);
        EXPECT_EQ(reader.find(102)->integer(2), 0);  // past the last element
        EXPECT_EQ(reader.find(103)->integer(), -3);
        EXPECT_EQ(reader.find(104)->integer(0), -128);
        EXPECT_EQ(reader.find(104)->integer(1), 127);
        const ExifFraction exposure = reader.find(105)->fraction();
        EXPECT_EQ(exposure.numerator, 1u);
        EXPECT_EQ(exposure.denominator, 125u);
        EXPECT_EQ(exposure.sign, 1);
        for (uint16_t tag : {uint16_t{106}, uint16_t{107}}) {
            const ExifFraction bias = reader.find(tag)->fraction();
            EXPECT_EQ(bias.sign, -1);
            EXPECT_EQ(bias.numerator, tag == 106 ? 1u : 2u);
            EXPECT_EQ(bias.denominator, 3u);
        }
        // The float is compared at float precision and the double at double precision.
        EXPECT_FLOAT_EQ(static_cast<float>(reader.find(108)->real()), 3.14159274f);
        EXPECT_DOUBLE_EQ(reader.find(109)->real(), 3.141592653589793);
        EXPECT_EQ(reader.find(110)->text(), "Lumeta");
    }
}

TEST(ExifStructure, DirectoriesComeInOrderWithAscendingTagsAndForcedDateCount)
{
    // Little-endian. The first IFD lists Model before Make. The Exif IFD is added last and is
    // reached only through the pointer, which names it by index 2.
    Builder b(false);
    Ifd first, exif, second;
    auto exifPointer = b.pointer(TagExifPointer, 2);
    exifPointer.type = ExifIfdOffset;  // some writers mark pointers with the IFD type
    first.entries = {b.ascii(TagModel, "K3"), b.ascii(TagMake, "Velmora"), exifPointer};
    // next = 1 chains the second added IFD after the first, so it is read as the second directory.
    first.next = 1;
    second.entries = {b.shortValue(TagCompression, 6)};
    // DateTimeOriginal declared with 11 characters is read as its usual 20.
    exif.entries = {b.shortValue(TagIsoSpeed, 100),
                    {TagDateTimeOriginal, ExifAscii, 11, {'2', '0', '2', '6', ':', '0', '6', ':', '1', '4', ' ', '1', '0', ':',
                                                          '4', '2', ':', '0', '7', 0}},
                    b.rational(TagExposureTime, 1, 60)};
    b.addIfd(first);
    b.addIfd(second);
    b.addIfd(exif);
    ExifReader reader;
    std::istringstream in;
    ASSERT_EQ(readBytes(reader, in, testing_tiff::jpegWithExif(b.build()), ExifFileKind::Jpeg), 0);
    std::vector<std::pair<int, uint16_t>> order;
    for (const ExifEntry& e : reader.entries())
        order.emplace_back(e.directory.kind * 10 + e.directory.index, e.tag);
    const std::vector<std::pair<int, uint16_t>> expected = {
        {10, TagMake}, {10, TagModel}, {10, TagExifPointer}, {11, TagCompression},
        {20, TagExposureTime}, {20, TagIsoSpeed}, {20, TagDateTimeOriginal}};
    // Directories come back in reading order, and within each directory the entries are sorted by
    // ascending tag whatever their order in the file.
    EXPECT_EQ(order, expected);
    EXPECT_EQ(reader.find(TagDateTimeOriginal)->count, 20u);
    EXPECT_EQ(reader.find(TagDateTimeOriginal)->text(), "2026:06:14 10:42:07");
    // A lookup restricted to one directory does not fall back to another, since Compression exists
    // only in the second IFD.
    EXPECT_EQ(reader.find(TagCompression, kFirstIfd), nullptr);
    EXPECT_NE(reader.find(TagCompression, kSecondIfd), nullptr);
}

std::vector<uint8_t> tinyJpeg()
{
    // A 2 x 2 JPEG made by the library itself is not needed here: the maker-note stream only
    // has to decode, so it is made by the encoder under test in the codec tests' way.
    static const std::vector<uint8_t> stream = [] {
        // An 8 x 8 three-channel image of uniform value 200, encoded once. The static keeps the
        // bytes, and each call returns a copy that the caller may alter.
        const std::vector<uint8_t> pixels(encoderRowBytes(8, 3) * 8, 200);
        GlobalBlock block;
        JpegEncodeRequest request;
        request.pixels = pixels.data();
        request.bufferType = 16;
        request.width = 8;
        request.height = 8;
        encodeToJpeg(request, block);
        return std::vector<uint8_t>(block.bytes().begin(), block.bytes().end());
    }();
    return stream;
}

std::vector<uint8_t> makerNoteFile(const char* signature, uint16_t thumbnailTag)
{
    // Big-endian. The first IFD points to the Exif IFD (index 1), whose maker-note entry points to
    // the note IFD (index 2).
    Builder b(true);
    Ifd first, exif, note;
    first.entries = {b.pointer(TagExifPointer, 1)};
    exif.entries = {b.makerNote(TagMakerNote, 2)};
    auto stream = tinyJpeg();
    stream[0] = 0x00;  // the camera stores the stream with its first byte cleared
    // Tag 0 carries the 4-byte signature, tag 1 holds the short 3 that the tests read back, and
    // the chosen tag holds the JPEG stream.
    note.entries = {b.undefined(0, std::vector<uint8_t>(signature, signature + 4)), b.shortValue(1, 3),
                    b.undefined(thumbnailTag, stream)};
    b.addIfd(first);
    b.addIfd(exif);
    b.addIfd(note);
    return b.build();
}

TEST(ExifThumbnails, MakerNoteDirectoryAndItsThumbnail)
{
    // With this signature both thumbnail tags yield a parsed note directory and an 8-pixel-wide
    // thumbnail, even though the stream's first byte was cleared.
    for (uint16_t tag : {uint16_t{0x0081}, uint16_t{0x0080}}) {
        ExifReader reader;
        std::istringstream in;
        ASSERT_EQ(readBytes(reader, in, makerNoteFile("QVX0", tag), ExifFileKind::Tiff), 0);
        ASSERT_NE(reader.find(1, kMakerNoteIfd), nullptr);
        EXPECT_EQ(reader.find(1, kMakerNoteIfd)->integer(), 3);
        DisplayBitmap bitmap;
        ASSERT_TRUE(reader.makerNoteThumbnailBitmap(bitmap));
        EXPECT_EQ(bitmap.width(), 8);
    }
    ExifReader lower;
    std::istringstream in;
    // A lower-case signature still gets the note parsed as a directory but yields no thumbnail.
    ASSERT_EQ(readBytes(lower, in, makerNoteFile("qvx0", 0x81), ExifFileKind::Tiff), 0);
    EXPECT_NE(lower.find(1, kMakerNoteIfd), nullptr);
    DisplayBitmap bitmap;
    EXPECT_FALSE(lower.makerNoteThumbnailBitmap(bitmap));

    ExifReader foreign;
    // An unknown signature leaves the note unparsed, so only the raw MakerNote entry in the Exif
    // IFD remains.
    ASSERT_EQ(readBytes(foreign, in, makerNoteFile("ABCD", 0x81), ExifFileKind::Tiff), 0);
    EXPECT_EQ(foreign.find(1, kMakerNoteIfd), nullptr);
    EXPECT_NE(foreign.find(TagMakerNote, kExifIfd), nullptr);
}

// Builds a big-endian file whose second IFD describes a 4 x 3 uncompressed strip. Pixel (x, y)
// holds red 10x, green 50y and blue 7, 36 bytes in all. stripBytes truncates or pads that data and
// is also written as the declared byte count.
std::vector<uint8_t> uncompressedThumbnailFile(uint32_t stripBytes, uint16_t photometric = 2)
{
    Builder b(true);
    Ifd first, second;
    // The first IFD holds only a width, so the thumbnail must come from the second IFD, linked by
    // next = 1.
    first.entries = {b.shortValue(TagImageWidth, 1)};
    first.next = 1;
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            rgb.insert(rgb.end(), {static_cast<uint8_t>(10 * x), static_cast<uint8_t>(50 * y), 7});
    rgb.resize(stripBytes);
    const int blob = b.addBlob(rgb);
    second.entries = {b.shortValue(TagImageWidth, 4), b.shortValue(TagImageLength, 3),
                      b.shortValue(TagCompression, 1), b.shortValue(TagPhotometric, photometric),
                      b.blobOffset(TagStripOffsets, blob), {TagStripByteCounts, ExifShort, 1, b.u16s({static_cast<uint16_t>(stripBytes)})}};
    b.addIfd(first);
    b.addIfd(second);
    return b.build();
}

TEST(ExifThumbnails, UncompressedRgbThumbnailNeedsItsFullSize)
{
    ExifReader reader;
    std::istringstream in;
    ASSERT_EQ(readBytes(reader, in, uncompressedThumbnailFile(36), ExifFileKind::Tiff), 0);
    DisplayBitmap bitmap;
    ASSERT_TRUE(reader.thumbnailBitmap(bitmap));
    ASSERT_EQ(bitmap.width(), 4);
    ASSERT_EQ(bitmap.height(), 3);
    // Row 2 is the bottom row, and offset 9 at 3 bytes a pixel is x = 3, so red is 30 and green is
    // 100; the bitmap stores blue first.
    const uint8_t* bottomRight = bitmap.row(2) + 9;
    EXPECT_EQ(bottomRight[0], 7);    // blue
    EXPECT_EQ(bottomRight[1], 100);  // green
    EXPECT_EQ(bottomRight[2], 30);   // red
    // The green byte of the top-left pixel, 50 x 0 = 0.
    EXPECT_EQ(bitmap.row(0)[1], 0);

    // Being one byte short of 4 x 3 x 3, or having photometric 1 instead of 2, gives no thumbnail.
    for (const auto& file : {uncompressedThumbnailFile(35), uncompressedThumbnailFile(36, 1)}) {
        ExifReader other;
        ASSERT_EQ(readBytes(other, in, file, ExifFileKind::Tiff), 0);
        EXPECT_FALSE(other.thumbnailBitmap(bitmap));
    }
}

// --- Damaged structures --------------------------------------------------------------------

TEST(ExifLimits, DamagedOffsetsAndCountsDropOnlyWhatTheyTouch)
{
    Builder b(false);
    Ifd first, second;
    // XResolution's value offset is forced far past the end of the small file.
    auto beyond = b.rational(TagXResolution, 72, 1);
    beyond.forceOffset = true;
    beyond.forcedOffset = 0x7FFFFFF0;
    // StripOffsets claims 0xFFFFFFFF values, Orientation has type number 99, and the Exif pointer
    // targets an offset beyond the file; the first two are dropped.
    first.entries = {b.ascii(TagMake, "Velmora"), beyond, {TagStripOffsets, ExifLong, 0xFFFFFFFF, b.u32s({8})},
                     {TagOrientation, 99, 1, b.u16s({1})}, b.longValue(TagExifPointer, 0x10000000),
                     b.shortValue(TagResolutionUnit, 2)};
    first.next = 1;
    second.entries = {b.shortValue(TagCompression, 6)};
    second.next = 0;  // loops back to the first IFD
    b.addIfd(first);
    b.addIfd(second);
    ExifReader reader;
    std::istringstream in;
    // Kept are Make, the Exif pointer entry itself, ResolutionUnit and the second IFD's
    // Compression. That makes 4 entries, so the unreachable pointer target added nothing.
    ASSERT_EQ(readBytes(reader, in, b.build(), ExifFileKind::Tiff), 0);
    EXPECT_EQ(textOf(reader, TagMake, kFirstIfd), "Velmora");
    EXPECT_EQ(reader.find(TagResolutionUnit)->integer(), 2);
    EXPECT_EQ(reader.find(TagXResolution), nullptr);
    EXPECT_EQ(reader.find(TagStripOffsets), nullptr);
    EXPECT_EQ(reader.find(TagOrientation), nullptr);
    EXPECT_EQ(reader.find(TagCompression, kSecondIfd)->integer(), 6);
    EXPECT_EQ(reader.entries().size(), 4u);  // the loop read no IFD twice
    DisplayBitmap bitmap;
    EXPECT_FALSE(reader.thumbnailBitmap(bitmap));  // no JPEG offset and length
}

TEST(ExifLimits, FilesWithoutAReadableStructureGiveMinusOne)
{
    Builder b(false);
    Ifd first;
    first.entries = {b.ascii(TagMake, "Velmora")};
    b.addIfd(first);
    const auto tiff = b.build();
    auto firstIfdBeyond = tiff;
    // Each copy damages one field of the intact TIFF, as its case name below says.
    firstIfdBeyond[4] = 0xFF;
    auto countBeyond = tiff;
    countBeyond[8] = 0xFF;
    auto notExif = testing_tiff::jpegWithExif(tiff);
    // Alters the APP1 payload's signature so the segment no longer reads as Exif.
    notExif[6] = 'X';
    // Hand-built raw inputs: of these, only the one whose case expects 0 reads successfully.
    const std::vector<uint8_t> qnfWithoutTtw = {0, 'Q', 'N', 'M', 0, 0, 0, 16, 0, 'P', 'R', 'D', 0, 0, 0, 4, 1, 2, 3, 4};
    std::vector<uint8_t> qnfBadLength = {0, 'Q', 'N', 'M', 0, 0, 0, 16, 0, 'P', 'R', 'D', 0xFF, 0xFF, 0xFF, 0xF0};
    std::vector<uint8_t> wrongSignature = {0, 'Q', 'N', 'X', 0, 0, 0, 16, 0, 'T', 'T', 'W', 0, 0, 0, 0};
    wrongSignature.insert(wrongSignature.end(), tiff.begin(), tiff.end());
    std::vector<uint8_t> goodQnf = {0, 'Q', 'N', 'M', 0, 0, 0, 16, 0, 'P', 'R', 'D', 0, 0, 0, 2, 9, 9, 0, 'T', 'T', 'W', 0, 0, 0, 0};
    goodQnf.insert(goodQnf.end(), tiff.begin(), tiff.end());

    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        ExifFileKind kind;
        int result;
    } cases[] = {
        {"empty", {}, ExifFileKind::Tiff, -1},
        {"header only", {'I', 'I', 42, 0}, ExifFileKind::Tiff, -1},
        {"first IFD beyond the file", firstIfdBeyond, ExifFileKind::Tiff, -1},
        {"entry count beyond the file", countBeyond, ExifFileKind::Tiff, -1},
        {"APP1 that is not Exif", notExif, ExifFileKind::Jpeg, -1},
        {"JPEG without SOI", tiff, ExifFileKind::Jpeg, -1},
        {"QNF without TTW", qnfWithoutTtw, ExifFileKind::Raw, -1},
        {"QNF block longer than the file", qnfBadLength, ExifFileKind::Raw, -1},
        {"QNF with another signature", wrongSignature, ExifFileKind::Raw, -1},
        {"QNF with TTW", goodQnf, ExifFileKind::Raw, 0},
        {"intact TIFF", tiff, ExifFileKind::Tiff, 0},
    };
    // A fresh reader and stream for each case, so no state carries between cases.
    for (const auto& c : cases) {
        ExifReader reader;
        std::istringstream in;
        EXPECT_EQ(readBytes(reader, in, c.bytes, c.kind), c.result) << c.name;
    }
}

TEST(ExifFileKinds, ExtensionsNameTheKind)
{
    const struct {
        const char* path;
        bool known;
        ExifFileKind kind;
    } cases[] = {
        {"a/IMG.JPG", true, ExifFileKind::Jpeg}, {"x.jpeg", true, ExifFileKind::Jpeg},
        {"x.Jpe", true, ExifFileKind::Jpeg},     {"x.jfif", true, ExifFileKind::Jpeg},
        {"x.tif", true, ExifFileKind::Tiff},     {"x.TIFF", true, ExifFileKind::Tiff},
        {"K3_0001.qnf", true, ExifFileKind::Raw}, {"x.bmp", false, {}},
        {"jpg", false, {}},                       {"dir.jpg/file", false, {}},
    };
    // Extensions match regardless of case, a bare name with no dot is unknown, and only the final
    // path component's extension counts.
    for (const auto& c : cases) {
        ExifFileKind kind{};
        EXPECT_EQ(exifFileKindForPath(c.path, kind), c.known) << c.path;
        if (c.known) {
            EXPECT_EQ(kind, c.kind) << c.path;
        }
    }
    ExifReader reader;
    // A missing file and an existing file with no known extension both give -1.
    EXPECT_EQ(reader.readFile("/nonexistent/file.jpg"), -1);
    EXPECT_EQ(reader.readFile("/etc/hostname"), -1);
}

} // namespace
