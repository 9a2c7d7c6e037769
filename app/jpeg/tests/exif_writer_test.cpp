/*
 * Tests the Exif block writer by handing it entries read from a file and reading its output back,
 * with ExifReader and, where installed, with exiftool. A JPEG-destination block starts with the
 * Exif header and a little-endian TIFF header, and it goes into an APP1 segment. A
 * TIFF-destination block is a relocatable directory that tiffWithExifBlock places into a small
 * TIFF. The helpers encode thumbnails, wrap payloads into streams and turn exiftool's short output
 * into a name-to-value map. expectTags compares that map, where an empty expected value means the
 * tag must be absent.
 */
#include "jpeg/exif_reader.h"
#include "jpeg/exif_writer.h"
#include "jpeg/jpeg_codec.h"
#include "support/exif_placement.h"
#include "support/tiff_structure.h"
#include "support/tool_fixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

using testing_tiff::Builder;
using testing_tiff::Ifd;

// Encodes a width x height buffer of type 11 (rows sized by encoderRowBytes for three bytes per
// pixel) into a real JPEG stream for use as a thumbnail. The bytes are copied out of the local
// GlobalBlock before it goes out of scope.
std::vector<uint8_t> encodedThumbnail(int width, int height)
{
    std::vector<uint8_t> pixels(encoderRowBytes(width, 3) * static_cast<size_t>(height));
    // The cast wraps modulo 256, e.g. i = 20 gives 260 / 7 = 37, so the picture is not one flat
    // colour.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i * 13 / 7);
    GlobalBlock block;
    JpegEncodeRequest request;
    request.pixels = pixels.data();
    request.bufferType = 11;
    request.width = width;
    request.height = height;
    encodeToJpeg(request, block);
    return std::vector<uint8_t>(block.bytes().begin(), block.bytes().end());
}

// Reads an APP1 payload back as the first segment of a JPEG stream.
struct ReadBack {
    // Held as a member so the stream lives as long as the reader that read from it.
    std::istringstream in;
    ExifReader reader;
    // Stays -1 until read runs; the tests expect 0 for success.
    int result = -1;

    explicit ReadBack(const std::vector<uint8_t>& app1)
    {
        // Drops the six bytes of "Exif\0\0" that a JPEG-destination block starts with, so only the
        // TIFF structure is handed to jpegWithExif.
        const std::vector<uint8_t> tiff(app1.begin() + 6, app1.end());
        const auto jpeg = testing_tiff::jpegWithExif(tiff);
        in.str(std::string(jpeg.begin(), jpeg.end()));
        result = reader.read(in, ExifFileKind::Jpeg);
    }
};

// Caller owns the stream and reader so both outlive the call. A failed read is recorded with
// EXPECT because ASSERT cannot return from a function that returns a value.
ExifReader& readTiff(ExifReader& reader, std::istringstream& in, const std::vector<uint8_t>& file)
{
    in.str(std::string(file.begin(), file.end()));
    EXPECT_EQ(reader.read(in, ExifFileKind::Tiff), 0);
    return reader;
}

// Raw entry bytes as text, e.g. the four bytes of a version tag become "0210". A missing tag gives
// "(absent)", which fails the comparison instead of dereferencing null.
std::string versionOf(const ExifReader& reader, uint16_t tag, ExifDirectory directory)
{
    const ExifEntry* entry = reader.find(tag, directory);
    return entry ? std::string(entry->value.begin(), entry->value.end()) : "(absent)";
}

// "Tag: value" lines of exiftool's short output.
std::map<std::string, std::string> exiftoolTags(const std::filesystem::path& file)
{
    std::map<std::string, std::string> tags;
    // -S prints "Tag: value" lines and -n prints numbers unconverted (ExposureTime 0.008,
    // ResolutionUnit 2). -a keeps tags that occur in more than one directory.
    std::istringstream lines(fixtures::output("exiftool -S -n -a -EXIF:all " + fixtures::quoted(file)));
    std::string line;
    while (std::getline(lines, line)) {
        const size_t colon = line.find(": ");
        // Keeps only the first value of a name, so a tag repeated in a later directory does not
        // replace it.
        if (colon != std::string::npos && !tags.count(line.substr(0, colon)))
            tags[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return tags;
}

void expectTags(const std::map<std::string, std::string>& tags, const std::map<std::string, std::string>& expected)
{
    for (const auto& [name, value] : expected) {
        const auto found = tags.find(name);
        // Empty means the tag must be absent. Otherwise ASSERT stops this helper at a missing tag
        // before found is dereferenced.
        if (value.empty()) {
            EXPECT_EQ(found, tags.end()) << name << " should be absent";
        } else {
            ASSERT_NE(found, tags.end()) << name;
            EXPECT_EQ(found->second, value) << name;
        }
    }
}

class ExiftoolChecks : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP in SetUp skips the test body as well.
        for (const char* tool : {"exiftool", "ppm2tiff", "tiffcp"})
            if (!fixtures::haveTool(tool))
                GTEST_SKIP() << tool << " is not installed";
        // A big-endian TIFF with pixel tags, Exif data, GPS and a profile to be dropped.
        const auto ppm = fixtures::writeGradientPpm("source.ppm", 24, 16);
        const auto plain = fixtures::scratchDir() / "source-plain.tif";
        source_ = fixtures::scratchDir() / "source.tif";
        ASSERT_TRUE(fixtures::run("ppm2tiff " + fixtures::quoted(ppm) + " " + fixtures::quoted(plain)));
        // tiffcp -B rewrites the plain TIFF big-endian, so the writer must turn a big-endian
        // source into its little-endian output.
        ASSERT_TRUE(fixtures::run("tiffcp -B " + fixtures::quoted(plain) + " " + fixtures::quoted(source_)));
        // Adds camera, capture, GPS and ICC profile tags to the source. The profile must not reach
        // the written block, as checked after reading it back.
        ASSERT_TRUE(fixtures::run(fixtures::exiftool(
            "-Make=Velmora '-Model=Lumeta K3' -ExposureTime=1/125 -ISO=200 -FNumber=5.6 "
            "'-DateTimeOriginal=2026:06:14 10:42:07' -GPSLatitude=35.5 -GPSLatitudeRef=N "
            "-CompressedBitsPerPixel=2 '-ICC_Profile<=/usr/share/color/icc/sRGB.icc'",
            source_)));
        std::ifstream in(source_, std::ios::binary);
        ASSERT_EQ(reader_.read(in, ExifFileKind::Tiff), 0);
        // These entries are the writer's input in both fixture tests.
        entries_ = reader_.entries();
    }

    std::filesystem::path source_;
    ExifReader reader_;
    std::vector<ExifEntry> entries_;
};

TEST_F(ExiftoolChecks, JpegDestinationBlockReadsBackInExiftool)
{
    const auto thumbnail = encodedThumbnail(160, 120);
    // The destination size 320 x 240 is what ExifImageWidth/Height must report, not the 24 x 16
    // source or the 160 x 120 thumbnail.
    const auto block = writeExifBlock(entries_, {ExifDestination::Jpeg, 320, 240, thumbnail});
    ASSERT_GT(block.size(), thumbnail.size());
    // The Exif header is followed by "II", the magic 42 and a first-IFD offset of 8: little-endian
    // output from a big-endian source.
    const std::vector<uint8_t> start = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0};
    EXPECT_TRUE(std::equal(start.begin(), start.end(), block.begin()));

    // Uniform main-image pixels. The block goes in as request.app1 so exiftool reads it from a
    // real JPEG file.
    const std::vector<uint8_t> pixels(encoderRowBytes(32, 3) * 24, 90);
    JpegEncodeRequest request;
    request.pixels = pixels.data();
    request.bufferType = 11;
    request.width = 32;
    request.height = 24;
    request.app1 = block;
    GlobalBlock jpeg;
    ASSERT_GT(encodeToJpeg(request, jpeg), 0u);
    const auto file = fixtures::scratchDir() / "written.jpg";
    fixtures::writeFile(file, std::vector<uint8_t>(jpeg.bytes().begin(), jpeg.bytes().end()));

    // Orientation, resolutions, ComponentsConfiguration, FlashpixVersion and the interop tags are
    // not in the source, so the writer supplies them. The source's strip and pixel-layout tags
    // must be dropped. ThumbnailLength must equal the given stream's size.
    expectTags(exiftoolTags(file), {
        {"Make", "Velmora"}, {"Model", "Lumeta K3"}, {"Orientation", "1"}, {"XResolution", "72"},
        {"YResolution", "72"}, {"ResolutionUnit", "2"}, {"YCbCrPositioning", "2"},
        {"ExposureTime", "0.008"}, {"ISO", "200"}, {"DateTimeOriginal", "2026:06:14 10:42:07"},
        {"ComponentsConfiguration", "1 2 3 0"}, {"FlashpixVersion", "0100"}, {"ColorSpace", "1"},
        {"ExifImageWidth", "320"}, {"ExifImageHeight", "240"}, {"InteropIndex", "R98"},
        {"InteropVersion", "0100"}, {"GPSLatitudeRef", "N"}, {"GPSLatitude", "35.5"}, {"Compression", "6"},
        {"ThumbnailLength", std::to_string(thumbnail.size())}, {"CompressedBitsPerPixel", "2"},
        {"StripOffsets", ""}, {"BitsPerSample", ""}, {"PlanarConfiguration", ""},
    });
    // With -validate, any structural problem prints a "Warning" line; such text fails the test and
    // is shown.
    const std::string warnings = fixtures::output("exiftool -validate -warning -a " + fixtures::quoted(file));
    EXPECT_EQ(warnings.find("Warning"), std::string::npos) << warnings;

    // Read back by ExifReader, the same block has no ICC profile and still yields a thumbnail 160
    // pixels wide.
    ReadBack back(block);
    ASSERT_EQ(back.result, 0);
    EXPECT_EQ(back.reader.find(TagInterColorProfile), nullptr);
    DisplayBitmap bitmap;
    ASSERT_TRUE(back.reader.thumbnailBitmap(bitmap));
    EXPECT_EQ(bitmap.width(), 160);
}

TEST_F(ExiftoolChecks, TiffDestinationBlockIsTheRelocatableExifDirectory)
{
    // A TIFF destination gets no thumbnail. CompressedBitsPerPixel, ComponentsConfiguration, pixel
    // dimensions and interop tags are expected absent, while the capture tags remain.
    const auto block = writeExifBlock(entries_, {ExifDestination::Tiff, 320, 240, {}});
    ASSERT_GT(block.size(), 2u);
    const auto file = fixtures::scratchDir() / "written.tif";
    // tiffWithExifBlock moves the block's offsets past the 8-byte header so exiftool can parse the
    // file.
    fixtures::writeFile(file, testing_tiff::tiffWithExifBlock(block));
    expectTags(exiftoolTags(file), {
        {"ExposureTime", "0.008"}, {"ISO", "200"}, {"FNumber", "5.6"},
        {"DateTimeOriginal", "2026:06:14 10:42:07"}, {"CompressedBitsPerPixel", ""},
        {"ComponentsConfiguration", ""}, {"ExifImageWidth", ""}, {"InteropIndex", ""},
    });
    const std::string warnings = fixtures::output("exiftool -validate -warning -a " + fixtures::quoted(file));
    // Only warnings that mention Exif fail here; other remarks about the small host TIFF are
    // tolerated.
    EXPECT_EQ(warnings.find("Exif"), std::string::npos) << warnings;
}

// Source whose Exif IFD has a maker note pointing at a third directory. That directory holds a
// "QVX0" entry, a short of 4, a long ASCII text and an embedded JPEG under tag 0x81. ExifVersion
// starts as "0000" so its replacement can be seen.
std::vector<uint8_t> makerNoteSource(bool big)
{
    Builder b(big);
    Ifd first, exif, note;
    first.entries = {b.ascii(TagMake, "Velmora"), b.pointer(TagExifPointer, 1)};
    exif.entries = {b.rational(TagExposureTime, 1, 60), b.makerNote(TagMakerNote, 2),
                    b.undefined(TagExifVersion, {'0', '0', '0', '0'})};
    auto stream = encodedThumbnail(16, 8);
    // Overwrites the stream's first byte, the 0xFF of its SOI marker. Both written blocks are
    // still expected to yield a maker-note thumbnail.
    stream[0] = 0;
    note.entries = {b.undefined(0, {'Q', 'V', 'X', '0'}), b.shortValue(1, 4), b.ascii(2, "long maker text"),
                    b.undefined(0x81, stream)};
    b.addIfd(first);
    b.addIfd(exif);
    b.addIfd(note);
    return b.build();
}

TEST(ExifWriter, MakerNoteDirectoryTravelsToBothDestinations)
{
    // Both source byte orders must come out little-endian (bigEndian() false) with the maker
    // note's values intact.
    for (bool big : {true, false}) {
        SCOPED_TRACE(big ? "MM source" : "II source");
        ExifReader source;
        std::istringstream sourceIn;
        readTiff(source, sourceIn, makerNoteSource(big));
        // Without the maker note directory in the source, the checks below would prove nothing.
        ASSERT_NE(source.find(1, kMakerNoteIfd), nullptr);

        ReadBack jpeg(writeExifBlock(source.entries(), {ExifDestination::Jpeg, 16, 8, {}}));
        ExifReader tiff;
        std::istringstream tiffIn;
        readTiff(tiff, tiffIn,
                 testing_tiff::tiffWithExifBlock(writeExifBlock(source.entries(), {ExifDestination::Tiff, 16, 8, {}})));
        ASSERT_EQ(jpeg.result, 0);
        for (const ExifReader* written : {&jpeg.reader, &tiff}) {
            EXPECT_FALSE(written->bigEndian());
            ASSERT_NE(written->find(1, kMakerNoteIfd), nullptr);
            EXPECT_EQ(written->find(1, kMakerNoteIfd)->integer(), 4);
            EXPECT_EQ(written->find(2, kMakerNoteIfd)->text(), "long maker text");
            EXPECT_EQ(written->find(TagExposureTime, kExifIfd)->fraction().denominator, 60u);
            // The source's "0000" becomes "0210" in both destinations.
            EXPECT_EQ(versionOf(*written, TagExifVersion, kExifIfd), "0210");
            DisplayBitmap bitmap;
            EXPECT_TRUE(written->makerNoteThumbnailBitmap(bitmap));
        }
    }
}

TEST(ExifWriter, JpegDestinationCreatesWhatIsMissing)
{
    Builder b(false);
    Ifd first;
    // X resolution 0/1 is invalid and must be replaced, Y resolution 300 kept, orientation 6
    // reset, and ImageWidth dropped.
    first.entries = {b.rational(TagXResolution, 0, 1), b.rational(TagYResolution, 300, 1),
                     b.shortValue(TagOrientation, 6), b.shortValue(TagImageWidth, 10)};
    b.addIfd(first);
    ExifReader source;
    std::istringstream in;
    readTiff(source, in, b.build());

    ReadBack back(writeExifBlock(source.entries(), {ExifDestination::Jpeg, 640, 480, {}}));
    ASSERT_EQ(back.result, 0);
    const ExifReader& r = back.reader;
    for (uint16_t tag : {TagImageDescription, TagMake, TagModel}) {
        // Missing text tags are created as 19 spaces plus the terminator, giving a count of 20.
        EXPECT_EQ(r.find(tag, kFirstIfd)->count, 20u);
        EXPECT_EQ(r.find(tag, kFirstIfd)->text(), std::string(19, ' '));
    }
    for (uint16_t tag : {TagDateTimeOriginal, TagDateTimeDigitized})
        EXPECT_EQ(r.find(tag, kExifIfd)->text(), std::string(19, ' '));
    // 0/1 becomes 72, while the valid 300/1 is kept.
    EXPECT_EQ(r.find(TagXResolution)->fraction().numerator, 72u);
    EXPECT_EQ(r.find(TagYResolution)->fraction().numerator, 300u);
    EXPECT_EQ(r.find(TagOrientation)->integer(), 1);
    // ImageWidth is not carried into a JPEG block; the pixel dimensions come from the request (640
    // x 480) instead.
    EXPECT_EQ(r.find(TagImageWidth), nullptr);
    EXPECT_EQ(r.find(TagPixelXDimension, kExifIfd)->integer(), 640);
    EXPECT_EQ(r.find(TagPixelYDimension, kExifIfd)->integer(), 480);
    EXPECT_EQ(versionOf(r, TagExifVersion, kExifIfd), "0210");
    EXPECT_EQ(versionOf(r, TagFlashpixVersion, kExifIfd), "0100");
    EXPECT_EQ(versionOf(r, TagInteropVersion, kInteropIfd), "0100");
    EXPECT_EQ(r.find(TagInteropIndex, kInteropIfd)->text(), "R98");
    EXPECT_EQ(r.find(TagColorSpace)->integer(), 1);
    // No GPS data in the source means no GPS pointer is created.
    EXPECT_EQ(r.find(TagGpsPointer), nullptr);
    EXPECT_EQ(r.find(TagCompression, kSecondIfd), nullptr);  // no thumbnail, no second IFD
}

TEST(ExifWriter, BlocksThatCannotBeWritten)
{
    // Nothing to write for a TIFF destination gives an empty block; a JPEG destination still
    // writes the tags it creates.
    EXPECT_TRUE(writeExifBlock({}, {ExifDestination::Tiff, 10, 10, {}}).empty());
    // A thumbnail that would not fit one APP1 segment is left out, the rest is written.
    const std::vector<uint8_t> huge(70000, 0xAB);
    ReadBack back(writeExifBlock({}, {ExifDestination::Jpeg, 10, 10, huge}));
    ASSERT_EQ(back.result, 0);
    // No JPEG length entry shows the thumbnail was left out; ExifVersion shows the rest was
    // written.
    EXPECT_EQ(back.reader.find(TagJpegLength), nullptr);
    EXPECT_NE(back.reader.find(TagExifVersion), nullptr);
}

} // namespace
