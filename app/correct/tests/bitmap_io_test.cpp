/*
 * Tests DisplayBitmap reading and writing against the BMP corpus and, when it is installed,
 * ImageMagick. Pixels are compared as 0xRRGGBB after each bitmap is converted to 24 bits, with a
 * per-channel tolerance. Written files are checked byte-exactly at header offsets, read back, and
 * opened by the external tools. Further cases cover reading several bitmaps from one stream,
 * refusing damaged input without touching the target, decoding run lengths at 8 and 4 bits, and
 * the path from ImageBuffer to a 24- or 8-bit DIB.
 */
#include "correct/display_bitmap.h"
#include "correct/image_buffer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Resolves under the directory named by the environment variable, or the current directory when it
// is unset.
fs::path fixture(const std::string& name)
{
    const char* source = std::getenv("ORVANE_SOURCE_DIR");
    return fs::path(source ? source : ".") / "app/correct/tests/corpus/bmp" / name;
}

bool haveTool(const char* name)
{
    // Relies on the shell's command -v returning 0 only when the program is found; its output is
    // discarded.
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::string runCommand(const std::string& command)
{
    std::string output;
    // Collects the command's whole standard output; the result is empty when popen fails, and the
    // exit status is not checked.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    pclose(pipe);
    return output;
}

// Pixels of a file as another program decodes them: 0xRRGGBB, rows top first.
std::vector<uint32_t> decodedByImageMagick(const fs::path& file, int& width, int& height)
{
    // Asks convert for binary P6 with 8-bit samples on standard output; errors are discarded, so a
    // failure shows as a bad header.
    const std::string ppm = runCommand("convert '" + file.string() + "' -depth 8 ppm:- 2>/dev/null");
    std::istringstream in(ppm);
    std::string magic;
    int maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    // Consumes the single whitespace byte after the header, before the binary samples.
    in.get();
    std::vector<uint32_t> pixels;
    // An empty result marks a failed decode, and the callers assert on it.
    if (magic != "P6" || maxValue != 255)
        return pixels;
    for (int i = 0; i < width * height; ++i) {
        const int r = in.get(), g = in.get(), b = in.get();
        pixels.push_back(static_cast<uint32_t>(r << 16 | g << 8 | b));
    }
    return pixels;
}

// Taken by value, so the conversion to 24 bits does not change the caller's bitmap.
std::vector<uint32_t> colours(DisplayBitmap bitmap)
{
    EXPECT_TRUE(bitmap.convertDepth(24));
    std::vector<uint32_t> pixels;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            pixels.push_back(static_cast<uint32_t>(bitmap.pixel(x, y)));
    return pixels;
}

bool nearlyEqual(uint32_t a, uint32_t b, int tolerance)
{
    // Compares the three channels separately; tolerance 8 allows for 5-bit channels, which step by
    // 8.
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// The 5 × 3 picture behind the small fixtures, top row first.
const uint32_t kPicture[15] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x010203,
                               0x000000, 0x804020, 0x0A141E, 0xC86432, 0x040506,
                               0xFFFF00, 0x00FFFF, 0xFF00FF, 0x5A5A5A, 0x070809};

// false keeps the extension check that forcing bypasses.
DisplayBitmap loaded(const std::string& name)
{
    DisplayBitmap bitmap;
    std::string error;
    EXPECT_TRUE(bitmap.loadFile(fixture(name).string(), false, &error)) << name << ": " << error;
    return bitmap;
}

// Writes and reads back through one stringstream.
DisplayBitmap roundTripped(const DisplayBitmap& bitmap)
{
    std::stringstream stream;
    EXPECT_TRUE(bitmap.write(stream));
    DisplayBitmap back;
    EXPECT_TRUE(back.read(stream));
    return back;
}

// A small bitmap of every depth with distinct pixels.
DisplayBitmap patterned(int bitsPerPixel)
{
    DisplayBitmap bitmap;
    EXPECT_TRUE(bitmap.create(7, 3, bitsPerPixel));
    for (int y = 0; y < 3; ++y) {
        uint8_t* line = bitmap.row(y);
        for (int i = 0; i < (7 * bitsPerPixel + 7) / 8; ++i)
            line[i] = static_cast<uint8_t>(37 * y + 11 * i + 5);
    }
    return bitmap;
}

} // namespace

TEST(BitmapFiles, FilesFromOtherToolsReadBack)
{
    // Made with ImageMagick's convert: 24-bit with 40- and 124-byte headers, 32-bit with
    // bit fields and alpha. (Its palette files merge the darkest colours; the comparison
    // with its own decoding below covers them.)
    for (const char* name : {"rgb24.bmp", "rgb24v5.bmp", "argb32.bmp"}) {
        const DisplayBitmap bitmap = loaded(name);
        ASSERT_EQ(bitmap.width(), 5) << name;
        ASSERT_EQ(bitmap.height(), 3) << name;
        EXPECT_EQ(colours(bitmap), std::vector<uint32_t>(std::begin(kPicture), std::end(kPicture))) << name;
    }
    // 16-bit colour keeps 5 or 6 bits a channel.
    for (const char* name : {"rgb555.bmp", "rgb565.bmp"}) {
        const std::vector<uint32_t> pixels = colours(loaded(name));
        ASSERT_EQ(pixels.size(), 15u);
        for (size_t i = 0; i < 15; ++i)
            EXPECT_TRUE(nearlyEqual(pixels[i], kPicture[i], 8)) << name << " " << i;
    }
}

TEST(BitmapFiles, AgreesWithImageMagickOnEveryFixture)
{
    if (!haveTool("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    // fixture("") is the corpus directory itself.
    for (const auto& entry : fs::directory_iterator(fixture(""))) {
        // rgb555.bmp marks bit fields without storing masks; ImageMagick misreads its own
        // file there, while the usual 5-5-5 masks give the picture (checked above).
        if (entry.path().extension() != ".bmp" || entry.path().filename() == "rgb555.bmp")
            continue;
        int width = 0, height = 0;
        const std::vector<uint32_t> expected = decodedByImageMagick(entry.path(), width, height);
        // Tolerance 1 absorbs rounding differences; ASSERT stops at the first mismatch.
        ASSERT_FALSE(expected.empty()) << entry.path();
        const std::vector<uint32_t> ours = colours(loaded(entry.path().filename().string()));
        ASSERT_EQ(ours.size(), expected.size()) << entry.path();
        for (size_t i = 0; i < ours.size(); ++i)
            ASSERT_TRUE(nearlyEqual(ours[i], expected[i], 1)) << entry.path() << " pixel " << i;
    }
}

TEST(BitmapFiles, WrittenFilesHaveTheDesignedHeaderAndOpenElsewhere)
{
    const bool imageMagick = haveTool("convert") && haveTool("identify");
    for (int bits : {1, 4, 8, 24}) {
        const DisplayBitmap bitmap = patterned(bits);
        std::ostringstream out;
        ASSERT_TRUE(bitmap.write(out));
        const std::string file = out.str();
        // 2, 16 or 256 colour entries of 4 bytes each; none at 24 bits.
        const size_t entries = bits == 24 ? 0 : size_t{1} << bits;
        const size_t imageSize = static_cast<size_t>(bitmap.rowBytes()) * 3;
        // 54 is the 14-byte file header plus the 40-byte info header.
        ASSERT_EQ(file.size(), 54 + 4 * entries + imageSize) << bits;
        // Assembles the low three bytes of a little-endian field, enough for the values checked
        // here.
        auto at32 = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(file[i]) | static_cast<uint8_t>(file[i + 1]) << 8 | static_cast<uint8_t>(file[i + 2]) << 16); };
        EXPECT_EQ(file.substr(0, 2), "BM");
        // Offsets 2, 10, 14 and 34 hold the file size, the offset of the bits, the info header
        // size and the image size.
        EXPECT_EQ(at32(2), file.size());
        EXPECT_EQ(at32(10), 54 + 4 * entries);
        EXPECT_EQ(at32(14), 40u);
        EXPECT_EQ(at32(34), imageSize);

        const DisplayBitmap back = roundTripped(bitmap);
        EXPECT_EQ(back.bitsPerPixel(), bits);
        EXPECT_EQ(std::vector<uint8_t>(back.bits(), back.bits() + back.imageSize()),
                  std::vector<uint8_t>(bitmap.bits(), bitmap.bits() + bitmap.imageSize()));
        EXPECT_TRUE(std::equal(back.palette().begin(), back.palette().end(), bitmap.palette().begin()));

        if (!imageMagick)
            continue;
        // Written to the temporary directory and removed after the comparison.
        const fs::path path = fs::temp_directory_path() / ("written" + std::to_string(bits) + ".bmp");
        std::ofstream(path, std::ios::binary) << file;
        EXPECT_EQ(runCommand("identify -format '%w %h' '" + path.string() + "'"), "7 3") << bits;
        int width = 0, height = 0;
        EXPECT_EQ(decodedByImageMagick(path, width, height), colours(bitmap)) << bits;
        fs::remove(path);
    }
}

TEST(BitmapFiles, StreamsHoldingSeveralBitmapsAndTheCompactForm)
{
    // Both bitmaps and the compact record share one stream, so each read must stop exactly at the
    // start of the next.
    std::stringstream stream;
    ASSERT_TRUE(patterned(24).write(stream));
    ASSERT_TRUE(patterned(8).write(stream));
    // The compact form: a 24-byte record (type, width, height, row bytes, planes, bits)
    // and rows top first.
    const uint8_t compact[24 + 2 * 8] = {0, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 8, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,
                                         1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    stream.write(reinterpret_cast<const char*>(compact), sizeof compact);
    DisplayBitmap first, second, third;
    ASSERT_TRUE(first.read(stream));
    ASSERT_TRUE(second.read(stream));
    ASSERT_TRUE(third.read(stream));
    EXPECT_EQ(first.bitsPerPixel(), 24);
    EXPECT_EQ(second.bitsPerPixel(), 8);
    EXPECT_EQ(third.width(), 2);
    EXPECT_EQ(third.pixel(0, 0), 0x030201);
    EXPECT_EQ(third.pixel(1, 1), 0x0C0B0A);
    DisplayBitmap compactFile;
    // Without the force flag, a name not ending in .bmp is refused.
    EXPECT_FALSE(compactFile.loadFile(fixture("compact24.bin").string()));  // not a .bmp name
    ASSERT_TRUE(compactFile.loadFile(fixture("compact24.bin").string(), true));
    EXPECT_EQ(compactFile.pixel(2, 1), 0x322815);
}

TEST(BitmapFiles, DamagedInputIsRefusedWithAReasonAndNothingChanges)
{
    std::ostringstream out;
    ASSERT_TRUE(patterned(8).write(out));
    const std::string good = out.str();
    // Overwrites a little-endian 32-bit field in a copy of the good file.
    auto patch32 = [](std::string data, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            data[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
        return data;
    };
    const struct {
        const char* what;
        std::string data;
    } cases[] = {
        {"empty", ""},
        {"truncated bits", good.substr(0, good.size() - 1)},
        {"truncated table", good.substr(0, 100)},
        {"unknown header size", patch32(good, 14, 41)},
        {"huge width", patch32(good, 18, 0x7FFFFFFF)},
        {"zero height", patch32(good, 22, 0)},
        {"lowest height", patch32(good, 22, 0x80000000)},
        {"bits offset inside header", patch32(good, 10, 20)},
        {"bits offset past the end", patch32(good, 10, 0xFFFFFFF0)},
        {"3 bits per pixel", patch32(good, 28, 3 | (0u << 16))},
        {"unknown compression", patch32(good, 30, 9)},
        {"colour count past the end", patch32(good, 46, 60000)},
        {"compact record with short rows", std::string("\0\0\0\0\x10\0\0\0\x01\0\0\0\x02\0\0\0\x01\0\x18\0\0\0\0\0", 24)},
    };
    // Every failed read must give a reason and leave keep's depth and pixels unchanged.
    DisplayBitmap keep = patterned(24);
    const std::vector<uint8_t> before(keep.bits(), keep.bits() + keep.imageSize());
    for (const auto& c : cases) {
        std::istringstream in(c.data);
        std::string error;
        EXPECT_FALSE(keep.read(in, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(keep.bitsPerPixel(), 24) << c.what;
        EXPECT_TRUE(std::equal(before.begin(), before.end(), keep.bits())) << c.what;
    }
    // Skipping the 14-byte file header leaves a packed DIB: info header, colour table and bits.
    // One byte short must fail.
    const auto* packed = reinterpret_cast<const uint8_t*>(good.data()) + 14;
    EXPECT_TRUE(keep.fromGlobal({packed, good.size() - 14}));
    EXPECT_FALSE(keep.fromGlobal({packed, good.size() - 15}));
}

TEST(BitmapFiles, RunLengthCodesOfBothDepths)
{
    // 4 × 3, 8 bits: a run, a literal, an end of line, a move, and the end of bitmap.
    std::vector<uint8_t> dib(40 + 256 * 4, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            dib[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    };
    // Info header fields: size, width, height, planes at 12, bits at 14, and compression 1 (RLE8)
    // at 16.
    put32(0, 40);
    put32(4, 4);
    put32(8, 3);
    dib[12] = 1;
    dib[14] = 8;
    put32(16, 1);
    const uint8_t runs8[] = {2, 7, 0, 3, 1, 2, 3, 0,  // row 0: 7 7 1 2, literal padded to a word
                             0, 0, 0, 2, 1, 1,        // end of line; then move 1 right, 1 up
                             1, 9, 0, 1};             // row 2: _ 9, end of bitmap
    dib.insert(dib.end(), std::begin(runs8), std::end(runs8));
    DisplayBitmap bitmap;
    std::string error;
    ASSERT_TRUE(bitmap.fromGlobal(dib, &error)) << error;
    auto index = [&](int x, int y) { return bitmap.row(y)[x]; };
    EXPECT_EQ(index(0, 2), 7);  // bottom row is stored first
    EXPECT_EQ(index(3, 2), 2);
    EXPECT_EQ(index(1, 0), 9);
    EXPECT_EQ(index(0, 0), 0);

    // 4 bits: a run alternates the two nibbles; a literal of 3 nibbles takes 2 bytes + pad.
    dib.resize(40 + 16 * 4);
    dib[14] = 4;
    put32(16, 2);
    const uint8_t runs4[] = {5, 0x12, 0, 3, 0xAB, 0xC0, 0, 1};
    dib.insert(dib.end(), std::begin(runs4), std::end(runs4));
    put32(4, 8);
    put32(8, 1);
    // The same object decodes again, so the 4-bit result replaces the 8-bit one.
    ASSERT_TRUE(bitmap.fromGlobal(dib, &error)) << error;
    EXPECT_EQ(bitmap.row(0)[0], 0x12);
    EXPECT_EQ(bitmap.row(0)[1], 0x12);
    EXPECT_EQ(bitmap.row(0)[2], 0x1A);
    EXPECT_EQ(bitmap.row(0)[3], 0xBC);
}

TEST(BitmapFiles, LoadFileChecksTheExtensionUnlessForced)
{
    // The upper-case copy must load, so the extension check ignores case.
    const fs::path upper = fs::temp_directory_path() / "PICTURE.BMP";
    const fs::path other = fs::temp_directory_path() / "picture.dat";
    fs::copy_file(fixture("rgb24.bmp"), upper, fs::copy_options::overwrite_existing);
    fs::copy_file(fixture("rgb24.bmp"), other, fs::copy_options::overwrite_existing);
    DisplayBitmap bitmap;
    EXPECT_TRUE(bitmap.loadFile(upper.string()));
    EXPECT_FALSE(bitmap.loadFile(other.string()));
    EXPECT_TRUE(bitmap.loadFile(other.string(), true));
    EXPECT_FALSE(bitmap.loadFile((fs::temp_directory_path() / "missing.bmp").string()));
    fs::remove(upper);
    fs::remove(other);
}

TEST(BitmapFiles, WorkingImageReachesTheScreenThroughAPackedDib)
{
    ImageBuffer image;
    ASSERT_TRUE(image.create(StoreKind::Heap, 2, 2, ColorRgb48, true, nullptr, nullptr, 300, 300));
    uint8_t* top = image.row(0);
    // Little-endian words whose high bytes 0x10 to 0x60 carry the colour; the low bytes are 0 and
    // are dropped at 24 bits.
    const uint8_t samples[12] = {0, 0x10, 0, 0x20, 0, 0x30, 0, 0x40, 0, 0x50, 0, 0x60};
    std::copy(std::begin(samples), std::end(samples), top);
    DisplayBitmap bitmap;
    ASSERT_TRUE(image.toDIBSection(bitmap));
    EXPECT_EQ(bitmap.bitsPerPixel(), 24);
    EXPECT_EQ(bitmap.pixel(0, 0), 0x102030);
    EXPECT_EQ(bitmap.pixel(1, 0), 0x405060);
    // The second row was never written and stays zero.
    EXPECT_EQ(bitmap.pixel(0, 1), 0);
    // 300 dots per inch is 300 / 0.0254 ≈ 11811 pixels per metre.
    EXPECT_EQ(bitmap.xPelsPerMeter(), 11811);

    ImageBuffer grey;
    ASSERT_TRUE(grey.create(StoreKind::Heap, 1, 1, ColorGrey16));
    // Byte 1 is the high byte of the only grey sample; 0x80 on an 8-bit grey shows as 0x808080.
    grey.row(0)[1] = 0x80;
    ASSERT_TRUE(grey.toDIBSection(bitmap));
    EXPECT_EQ(bitmap.bitsPerPixel(), 8);
    EXPECT_EQ(bitmap.pixel(0, 0), 0x808080);
}
