/*
 * Exercises ImageBuffer's creation rules, per-type row sizes, backing stores, 16-to-8-bit
 * reduction, flips, rotations, resizing and packed DIB export. Tests build an image with create or
 * createFromFormat, write pixels through row(), run one operation and read rows back to check the
 * result. Parameterised and looped tests repeat the same checks over the Heap, Mapped and TempFile
 * stores, so row access must give the same bytes whichever store holds the pixels. Helpers in the
 * anonymous namespaces fill rows with a position-dependent pattern, read and write 16-bit samples
 * at any byte offset, and build a small 8-bit grey image for the rotation checks.
 */
#include "correct/image_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

namespace {

// The three store kinds, so the loops and the parameterised suite run the same checks on each
// backing store.
const StoreKind kAllStores[] = {StoreKind::Heap, StoreKind::Mapped, StoreKind::TempFile};

// Fills every sample of every row with a value that depends on the position.
void fillPattern(ImageBuffer& image)
{
    // Rows are written one at a time through row(y), and the inner loop runs to rowBytes(), so
    // padding bytes are filled too. Byte i of row y is y × 31 + i × 7 + 1, truncated to 8 bits. An
    // ASSERT in a void helper only leaves the helper, so the caller goes on after a null row.
    for (int y = 0; y < image.height(); ++y) {
        uint8_t* line = image.row(y);
        ASSERT_NE(line, nullptr);
        for (int i = 0; i < image.rowBytes(); ++i)
            line[i] = static_cast<uint8_t>(y * 31 + i * 7 + 1);
    }
}

// Reads sample index as two bytes in host order through memcpy, because a row pointer plus 2 ×
// index need not be aligned for uint16_t.
uint16_t word(const uint8_t* line, int index)
{
    uint16_t value;
    std::memcpy(&value, line + 2 * index, 2);
    return value;
}

// Counterpart of word: sample index occupies bytes 2 × index and 2 × index + 1 of the row.
void setWord(uint8_t* line, int index, uint16_t value)
{
    std::memcpy(line + 2 * index, &value, 2);
}

} // namespace

// Checks typeForFormat's mapping from bits per sample, samples per pixel and palette use to a type
// code, then how create sizes rows for each type.
TEST(ImageBufferTypes, CreationRulesAndRowSizes)
{
    struct Case {
        int bits, samples;
        bool palette;
        int expected;
    };
    // An expected 0 marks combinations with no type: 2-bit palette pixels, 16-bit four-sample
    // pixels and 8-bit two-sample pixels.
    const Case cases[] = {{1, 1, true, 1},   {4, 1, true, 4},   {8, 1, true, 8},    {8, 1, false, 14},
                          {16, 1, false, 10}, {5, 3, false, 9}, {8, 3, false, 11},  {16, 3, false, 13},
                          {8, 4, false, 12},  {2, 1, true, 0},  {16, 4, false, 0},  {8, 2, false, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ImageBuffer::typeForFormat(c.bits, c.samples, c.palette), c.expected) << c.bits << "/" << c.samples;

    ImageBuffer packed, padded;
    // Only the packed buffer passes the final true flag. Three BGR pixels take 9 bytes there,
    // while the default buffer pads its row to the next multiple of 4, giving 12.
    ASSERT_TRUE(packed.create(StoreKind::Heap, 3, 2, ColorBgr24, true, nullptr, nullptr, 96, 96, 100, true));
    ASSERT_TRUE(padded.create(StoreKind::Heap, 3, 2, ColorBgr24));
    EXPECT_EQ(packed.rowBytes(), 9);
    EXPECT_EQ(padded.rowBytes(), 12);
    // Packed sub-byte rows round up, so the last pixels are kept.
    ASSERT_TRUE(packed.create(StoreKind::Heap, 3, 1, ColorIndexed1, true, nullptr, nullptr, 96, 96, 100, true));
    // Three 1-bit pixels are 3 bits, rounded up to 1 byte.
    EXPECT_EQ(packed.rowBytes(), 1);
    ASSERT_TRUE(packed.create(StoreKind::Heap, 5, 1, ColorIndexed4, true, nullptr, nullptr, 96, 96, 100, true));
    // Five 4-bit pixels are 20 bits, rounded up to 3 bytes.
    EXPECT_EQ(packed.rowBytes(), 3);
    // 15-bit colour is stored in 16-bit pixels; four inks always take 4 bytes.
    ASSERT_TRUE(padded.create(StoreKind::Heap, 3, 1, ColorRgb15));
    // 3 pixels × 2 bytes = 6, padded to 8.
    EXPECT_EQ(padded.rowBytes(), 8);
    ASSERT_TRUE(padded.create(StoreKind::Heap, 3, 1, ColorInk32));
    EXPECT_EQ(padded.bytesPerPixel(), 4);
    // 3 × 4 = 12 is already a multiple of 4, so no padding is added.
    EXPECT_EQ(padded.rowBytes(), 12);
    ASSERT_TRUE(padded.create(StoreKind::Heap, 3, 1, ColorRgb48));
    // 3 pixels × 3 samples × 2 bytes = 18, padded to 20.
    EXPECT_EQ(padded.rowBytes(), 20);
    EXPECT_EQ(padded.samplesPerPixel(), 3);
    EXPECT_EQ(padded.bitsPerSample(), 16);
}

// Creation fails for type codes the buffer does not accept, for zero or negative sizes and for an
// oversized row. The buffer then stays invalid and has no rows.
TEST(ImageBufferTypes, RefusesBadTypesAndSizes)
{
    ImageBuffer image;
    for (int type : {0, 2, 3, 5, 6, 7, 19, -1})
        EXPECT_FALSE(image.create(StoreKind::Heap, 4, 4, type)) << type;
    EXPECT_FALSE(image.create(StoreKind::Heap, 0, 4, ColorBgr24));
    EXPECT_FALSE(image.create(StoreKind::Heap, 4, -1, ColorBgr24));
    // A width of 2^30 pixels at 6 bytes each is refused rather than allocated.
    EXPECT_FALSE(image.create(StoreKind::Heap, 1 << 30, 1, ColorRgb48));
    EXPECT_FALSE(image.isValid());
    EXPECT_EQ(image.row(0), nullptr);
    // 12 bits per sample matches no type, so the loader form fails as well.
    EXPECT_FALSE(image.createFromFormat(StoreKind::Heap, 4, 4, 12, 1, nullptr, nullptr));
    // Operations on an invalid buffer do nothing.
    EXPECT_FALSE(image.flip(true, true));
    EXPECT_FALSE(image.rotate(90));
    EXPECT_FALSE(image.reduceTo8Bits());
    EXPECT_TRUE(image.toPackedDIB().empty());
}

TEST(ImageBufferTypes, LoaderFormWithPaletteAndPixels)
{
    RgbQuad palette[256] = {};
    palette[1] = RgbQuad{10, 20, 30, 0};
    const uint8_t pixels[8] = {1, 2, 0, 0, 3, 4, 0, 0};  // two stored rows of 4 bytes
    ImageBuffer image;
    // A width of 2 at 8 bits is 2 bytes, padded to a 4-byte stride, so pixels holds two stored
    // rows. The rows are bottom-up: stored row 0 {1, 2} becomes logical row 1 and stored row 1 {3,
    // 4} becomes logical row 0. Passing a palette makes this format indexed.
    ASSERT_TRUE(image.createFromFormat(StoreKind::Mapped, 2, 2, 8, 1, pixels, palette, 200, 100, 75));
    EXPECT_EQ(image.colorType(), ColorIndexed8);
    EXPECT_TRUE(image.bottomUp());
    EXPECT_EQ(image.palette()[1], palette[1]);
    EXPECT_EQ(image.row(0)[0], 3);
    EXPECT_EQ(image.row(1)[1], 2);
    // Without a palette the same 8-bit single-sample format gives grey with an empty palette.
    ASSERT_TRUE(image.createFromFormat(StoreKind::Heap, 2, 2, 8, 1, pixels, nullptr));
    EXPECT_EQ(image.colorType(), ColorGrey8);
    EXPECT_TRUE(image.palette().empty());
}

class ImageBufferStores : public ::testing::TestWithParam<StoreKind> {};

TEST_P(ImageBufferStores, SourceRowsGoBottomUpAndTheRestIsZeroed)
{
    // Three stored rows of 12 bytes: stored row i is logical row height-1-i when bottom-up.
    std::vector<uint8_t> source(36);
    std::iota(source.begin(), source.end(), uint8_t{1});
    const RgbQuad palette[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    ImageBuffer image;
    // Logical row 2 is stored row 0, which starts at 1. Logical row 0 is stored row 2, which
    // starts at 2 × 12 + 1 = 25. The palette passed in is dropped because BGR24 is not indexed.
    ASSERT_TRUE(image.create(GetParam(), 4, 3, ColorBgr24, true, source.data(), palette, 300, 150, 80));
    EXPECT_TRUE(image.isValid());
    EXPECT_EQ(image.storeKind(), GetParam());
    EXPECT_TRUE(image.palette().empty());  // not an indexed type
    EXPECT_EQ(image.row(2)[0], 1);
    EXPECT_EQ(image.row(0)[0], 25);
    // Rows outside 0..height-1 give null rather than a pointer.
    EXPECT_EQ(image.row(3), nullptr);
    EXPECT_EQ(image.row(-1), nullptr);
    EXPECT_FLOAT_EQ(image.resolutionX(), 300.0f);
    EXPECT_EQ(image.quality(), 80);

    ImageBuffer topDown;
    // With the bottom-up flag false, the first stored row becomes logical row 0.
    ASSERT_TRUE(topDown.create(GetParam(), 4, 3, ColorBgr24, false, source.data()));
    EXPECT_EQ(topDown.row(0)[0], 1);

    ImageBuffer blank;
    // With no source, an indexed 8-bit buffer gets a 256-entry palette of zeros and zeroed rows,
    // padding included.
    ASSERT_TRUE(blank.create(GetParam(), 5, 4, ColorIndexed8));
    ASSERT_EQ(blank.palette().size(), 256u);
    EXPECT_EQ(blank.palette()[255], RgbQuad{});
    for (int y = 0; y < 4; ++y)
        for (int i = 0; i < blank.rowBytes(); ++i)
            ASSERT_EQ(blank.row(y)[i], 0);
}

// Writes all nine rows first and then reads them from last to first. A store that keeps only part
// of the image at a time must still hand back rows it has moved away from, with the bytes that
// were written.
TEST_P(ImageBufferStores, RowsWrittenReadBackAfterOtherRows)
{
    ImageBuffer image;
    ASSERT_TRUE(image.create(GetParam(), 1500, 9, ColorBgr24));  // rows of 4,500 bytes span windows
    fillPattern(image);
    for (int y = 8; y >= 0; --y) {
        // The cast selects the const overload of row, the read-only path.
        const uint8_t* line = static_cast<const ImageBuffer&>(image).row(y);
        ASSERT_NE(line, nullptr);
        for (int i = 0; i < image.rowBytes(); ++i)
            ASSERT_EQ(line[i], static_cast<uint8_t>(y * 31 + i * 7 + 1)) << y << "," << i;
    }
}

// Each word is (10 × y + x) << 8 | 0xFF, so the low byte is all ones. Row 1, x 2 is 0x0CFF and
// must come out as 12, not 13, which shows the high byte is kept without rounding.
TEST_P(ImageBufferStores, SixteenBitGreyReducesToEightBitGrey)
{
    ImageBuffer image;
    ASSERT_TRUE(image.create(GetParam(), 3, 2, ColorGrey16, true, nullptr, nullptr, 240, 120, 90));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            setWord(image.row(y), x, static_cast<uint16_t>(((10 * y + x) << 8) | 0xFF));
    // Reduction changes only the type; store kind, size, resolution and quality must survive it.
    ASSERT_TRUE(image.reduceTo8Bits());
    EXPECT_EQ(image.colorType(), ColorGrey8);
    EXPECT_EQ(image.storeKind(), GetParam());
    EXPECT_EQ(image.width(), 3);
    EXPECT_EQ(image.height(), 2);
    EXPECT_FLOAT_EQ(image.resolutionX(), 240.0f);
    EXPECT_FLOAT_EQ(image.resolutionY(), 120.0f);
    EXPECT_EQ(image.quality(), 90);
    EXPECT_EQ(image.row(1)[2], 12);
    EXPECT_EQ(image.row(0)[1], 1);
}

INSTANTIATE_TEST_SUITE_P(AllStores, ImageBufferStores, ::testing::ValuesIn(kAllStores));

// For the 48-bit colour types each word is (i + 1) << 8 | 0x80, so the reduced bytes must be 1 to
// 6 in the same sample order. The type moves to the 24-bit type with the same channel order.
TEST(ImageBufferReduce, ColourTypesKeepTheHighByteAndOthersFail)
{
    for (auto [from, to] : {std::pair{ColorBgr48, ColorBgr24}, std::pair{ColorRgb48, ColorRgb24}}) {
        ImageBuffer image;
        ASSERT_TRUE(image.create(StoreKind::Heap, 2, 1, from));
        for (int i = 0; i < 6; ++i)
            setWord(image.row(0), i, static_cast<uint16_t>(((i + 1) << 8) | 0x80));
        ASSERT_TRUE(image.reduceTo8Bits(8));
        EXPECT_EQ(image.colorType(), to);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(image.row(0)[i], i + 1);
    }
    ImageBuffer image;
    ASSERT_TRUE(image.create(StoreKind::Heap, 2, 2, ColorBgr24));
    // An image already at 8 bits per sample reduces with the default argument but fails with 16.
    EXPECT_TRUE(image.reduceTo8Bits());
    EXPECT_FALSE(image.reduceTo8Bits(16));
    ASSERT_TRUE(image.create(StoreKind::Heap, 2, 2, ColorRgb15));
    // 15-bit colour has no 8-bit counterpart here, so the call fails and leaves the type
    // unchanged.
    EXPECT_FALSE(image.reduceTo8Bits());
    EXPECT_EQ(image.colorType(), ColorRgb15);
}

// Uses 6-byte BGR48 pixels, so a horizontal flip that moved single bytes instead of whole pixels
// would be caught.
TEST(ImageBufferFlip, VerticalTogglesOrderHorizontalMirrorsWholePixels)
{
    ImageBuffer image;
    ASSERT_TRUE(image.create(StoreKind::Heap, 3, 2, ColorBgr48));
    fillPattern(image);
    std::vector<uint8_t> top(image.row(0), image.row(0) + image.rowBytes());
    // flip(false, true) is the vertical flip. On a bottom-up image it clears bottomUp, and the old
    // top row reads back as row 1.
    ASSERT_TRUE(image.flip(false, true));
    EXPECT_FALSE(image.bottomUp());
    EXPECT_TRUE(std::equal(top.begin(), top.end(), image.row(1)));
    // The horizontal flip sends pixel x to 2 − x and keeps the 6 bytes inside each pixel in order.
    ASSERT_TRUE(image.flip(true, false));
    for (int x = 0; x < 3; ++x)
        EXPECT_TRUE(std::equal(top.begin() + 6 * x, top.begin() + 6 * x + 6, image.row(1) + 6 * (2 - x))) << x;

    ImageBuffer bits;
    const uint8_t source[4] = {0b10110000, 0, 0, 0};  // pixels 1 0 1 1 0
    // Mirroring 1 0 1 1 0 gives 0 1 1 0 1, left-aligned in the byte with the three unused low bits
    // zero: 0b01101000.
    ASSERT_TRUE(bits.create(StoreKind::Heap, 5, 1, ColorIndexed1, true, source));
    ASSERT_TRUE(bits.flip(true, false));
    EXPECT_EQ(bits.row(0)[0], 0b01101000);
}

namespace {

// A 3 × 2 image of distinct 8-bit grey pixels; value = 10 × y + x + 1.
ImageBuffer smallGrey(StoreKind store = StoreKind::Heap)
{
    // EXPECT rather than ASSERT, because ASSERT cannot return from a function that returns a
    // value. The 72 × 72 resolution lets the rotation tests check that resolution survives.
    ImageBuffer image;
    EXPECT_TRUE(image.create(store, 3, 2, ColorGrey8, true, nullptr, nullptr, 72, 72));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.row(y)[x] = static_cast<uint8_t>(10 * y + x + 1);
    return image;
}

// Reads the first width bytes of each row, one per pixel, which only fits 8-bit types such as
// smallGrey's; padding is skipped.
std::vector<std::vector<int>> pixels(const ImageBuffer& image)
{
    std::vector<std::vector<int>> rows(static_cast<size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            rows[static_cast<size_t>(y)].push_back(image.row(y)[x]);
    return rows;
}

} // namespace

TEST(ImageBufferRotate, FullTurnsChangeNothing)
{
    // Multiples of 360, positive or negative, must leave the pixels and the width as they were.
    for (int angle : {0, 360, -360, 720}) {
        ImageBuffer image = smallGrey();
        const auto before = pixels(image);
        ASSERT_TRUE(image.rotate(angle)) << angle;
        EXPECT_EQ(pixels(image), before) << angle;
        EXPECT_EQ(image.width(), 3);
    }
}

TEST(ImageBufferRotate, QuarterTurnsAreExactAndClockwise)
{
    using Rows = std::vector<std::vector<int>>;
    // Source:  1  2  3
    //         11 12 13
    const struct {
        int angle;
        Rows expected;
    } cases[] = {
        {90, {{11, 1}, {12, 2}, {13, 3}}},
        {-270, {{11, 1}, {12, 2}, {13, 3}}},
        {180, {{13, 12, 11}, {3, 2, 1}}},
        {270, {{3, 13}, {2, 12}, {1, 11}}},
        {-90, {{3, 13}, {2, 12}, {1, 11}}},
    };
    // Every quarter turn runs on every store. Each must keep the store kind and resolution, and
    // −270 and −90 must match 90 and 270.
    for (const auto& c : cases) {
        for (StoreKind store : kAllStores) {
            ImageBuffer image = smallGrey(store);
            ASSERT_TRUE(image.rotate(c.angle));
            EXPECT_EQ(pixels(image), c.expected) << c.angle;
            EXPECT_EQ(image.storeKind(), store);
            EXPECT_FLOAT_EQ(image.resolutionX(), 72.0f);
        }
    }
}

TEST(ImageBufferRotate, LargeQuarterTurnsMatchPixelByPixelInEveryStore)
{
    // Larger than one tile in both directions, for whole-pixel and sub-byte types.
    constexpr int kWidth = 300, kHeight = 170;
    // Two sub-byte types and two whole-pixel types, including 6-byte pixels.
    for (int type : {ColorIndexed1, ColorIndexed4, ColorBgr24, ColorBgr48}) {
        for (StoreKind store : kAllStores) {
            ImageBuffer image;
            ASSERT_TRUE(image.create(store, kWidth, kHeight, type));
            fillPattern(image);
            const int bits = image.bitsPerPixel();
            // Rows are copied out first because rotate replaces the pixels that row() returns.
            std::vector<std::vector<uint8_t>> before;
            for (int y = 0; y < kHeight; ++y)
                before.emplace_back(image.row(y), image.row(y) + image.rowBytes());
            // A quarter turn swaps the sizes: 300 × 170 becomes 170 × 300.
            ASSERT_TRUE(image.rotate(90));
            ASSERT_EQ(image.width(), kHeight);
            ASSERT_EQ(image.height(), kWidth);
            for (int y = 0; y < kWidth; ++y) {
                const std::vector<uint8_t> line(image.row(y), image.row(y) + image.rowBytes());
                for (int x = 0; x < kHeight; ++x) {
                    // Clockwise: target (x, y) is source (y, height - 1 - x).
                    const auto& source = before[static_cast<size_t>(kHeight - 1 - x)];
                    if (bits < 8) {
                        // per is the number of pixels per byte, and pixels sit most significant
                        // first. For 4-bit pixels and x = 3, per is 2, the byte index is 1 and the
                        // shift is 8 − 4 × 2 = 0, which selects the low nibble.
                        const int per = 8 / bits, mask = (1 << bits) - 1;
                        const int got = line[static_cast<size_t>(x / per)] >> (8 - bits * (x % per + 1)) & mask;
                        const int want = source[static_cast<size_t>(y / per)] >> (8 - bits * (y % per + 1)) & mask;
                        ASSERT_EQ(got, want) << type << " " << x << "," << y;
                    } else {
                        // Whole-pixel types compare n bytes per pixel: 3 for BGR24 and 6 for
                        // BGR48.
                        const size_t n = static_cast<size_t>(bits / 8);
                        ASSERT_TRUE(std::equal(line.begin() + static_cast<long>(x * n), line.begin() + static_cast<long>((x + 1) * n),
                                               source.begin() + static_cast<long>(y * n)))
                            << type << " " << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(ImageBufferRotate, OddAnglesGrowTheBoxAndFillCornersWithZero)
{
    ImageBuffer image;
    ASSERT_TRUE(image.create(StoreKind::Heap, 40, 20, ColorBgr24));
    for (int y = 0; y < 20; ++y)
        std::memset(image.row(y), 200, static_cast<size_t>(image.rowBytes()));
    ASSERT_TRUE(image.rotate(45));
    // 45° is 32 steps: sin = cos = 181/256, so the box is about (40 + 20) × 0.707 square.
    EXPECT_NEAR(image.width(), 43, 1);
    EXPECT_NEAR(image.height(), 43, 1);
    // Byte 0 of row 0 is a corner outside the turned source, so it must hold the zero fill.
    EXPECT_EQ(image.row(0)[0], 0);
    const int centre = image.height() / 2;
    // 3 × (width / 2) is the byte offset of the middle pixel of the middle row. That pixel lies
    // inside the source, so it keeps 200.
    EXPECT_EQ(image.row(centre)[3 * (image.width() / 2)], 200);

    // Every store gives the same picture.
    ImageBuffer inMemory, inFile;
    ASSERT_TRUE(inMemory.create(StoreKind::Heap, 290, 150, ColorIndexed4));
    ASSERT_TRUE(inFile.create(StoreKind::TempFile, 290, 150, ColorIndexed4));
    fillPattern(inMemory);
    fillPattern(inFile);
    // The same 4-bit pattern turned by −30° in memory and in a temporary file must give identical
    // rows, so the windowed store cannot change the result.
    ASSERT_TRUE(inMemory.rotate(-30));
    ASSERT_TRUE(inFile.rotate(-30));
    ASSERT_EQ(inMemory.width(), inFile.width());
    for (int y = 0; y < inMemory.height(); ++y) {
        const std::vector<uint8_t> line(inMemory.row(y), inMemory.row(y) + inMemory.rowBytes());
        ASSERT_TRUE(std::equal(line.begin(), line.end(), inFile.row(y))) << y;
    }
}

TEST(ImageBufferRotate, OneBitImagesRotateBitByBit)
{
    ImageBuffer image;
    const uint8_t source[8] = {0b01000000, 0, 0, 0, 0b10000000, 0, 0, 0};  // bottom row first
    ASSERT_TRUE(image.create(StoreKind::Heap, 2, 2, ColorIndexed1, true, source));
    // Logical rows: top "1 0", bottom "0 1". A quarter turn clockwise gives "0 1" / "1 0".
    ASSERT_TRUE(image.rotate(90));
    // The mask 0xC0 keeps the two pixel bits and ignores the unused low bits of the byte.
    EXPECT_EQ(image.row(0)[0] & 0xC0, 0b01000000);
    EXPECT_EQ(image.row(1)[0] & 0xC0, 0b10000000);
}

TEST(ImageBufferResize, OneByOneFillsTheTargetAndFlatAreasStayFlat)
{
    ImageBuffer dot, big;
    ASSERT_TRUE(dot.create(StoreKind::Heap, 1, 1, ColorRgb48));
    for (int c = 0; c < 3; ++c)
        setWord(dot.row(0), c, static_cast<uint16_t>(1000 * (c + 1)));
    ASSERT_TRUE(big.create(StoreKind::TempFile, 3, 3, ColorRgb48));
    // A 1 × 1 source must spread its one pixel over the whole 3 × 3 target, which is held in a
    // temporary file. Sample i of each row holds 1000 × (i mod 3 + 1).
    ASSERT_TRUE(dot.resize(big));
    for (int y = 0; y < 3; ++y)
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(word(big.row(y), i), 1000 * (i % 3 + 1));

    ImageBuffer flat, smaller;
    ASSERT_TRUE(flat.create(StoreKind::Heap, 7, 5, ColorBgr24));
    for (int y = 0; y < 5; ++y)
        std::memset(flat.row(y), 200, 21);
    ASSERT_TRUE(smaller.create(StoreKind::Heap, 3, 3, ColorBgr24));
    // Shrinking 7 × 5 to 3 × 3 must give 200 everywhere, so a uniform area stays uniform after
    // blending.
    ASSERT_TRUE(flat.resize(smaller));
    for (int y = 0; y < 3; ++y)
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(smaller.row(y)[i], 200);
}

TEST(ImageBufferResize, BlendsWithIntegerWeights)
{
    // Row 0 → 4 across 2 pixels, to 4 outputs: x × 2 / 4 gives positions 0, 0.5, 1, 1.5
    // (the right neighbour clamps at the last column).
    ImageBuffer line, wide;
    ASSERT_TRUE(line.create(StoreKind::Heap, 2, 1, ColorGrey8));
    line.row(0)[0] = 0;
    line.row(0)[1] = 101;
    ASSERT_TRUE(wide.create(StoreKind::Heap, 4, 1, ColorGrey8));
    // At position 0.5 the equal weights give 101 / 2 = 50, with the fraction dropped. At 1.5 the
    // clamped neighbour is also 101.
    ASSERT_TRUE(line.resize(wide));
    EXPECT_EQ(std::vector<int>(wide.row(0), wide.row(0) + 4), (std::vector<int>{0, 50, 101, 101}));

    ImageBuffer other;
    ASSERT_TRUE(other.create(StoreKind::Heap, 4, 1, ColorBgr24));
    EXPECT_FALSE(line.resize(other));  // types differ
}

TEST(ImageBufferDib, SixteenBitColourGivesHighBytesInBgrOrder)
{
    // Both 48-bit channel orders must come out as 24-bit BGR made from the high byte of each
    // sample.
    for (int type : {ColorBgr48, ColorRgb48}) {
        ImageBuffer image;
        ASSERT_TRUE(image.create(StoreKind::Heap, 1, 2, type, true, nullptr, nullptr, 254, 127));
        // Logical row 0 (top): samples 0x11xx, 0x22xx, 0x33xx; row 1: 0x44.., 0x55.., 0x66...
        for (int y = 0; y < 2; ++y)
            for (int c = 0; c < 3; ++c)
                setWord(image.row(y), c, static_cast<uint16_t>((0x11 * (3 * y + c + 1)) << 8 | 0x7F));
        const std::vector<uint8_t> dib = image.toPackedDIB();
        // A 40-byte header, no colour table and two rows of 3 bytes, each padded to 4.
        ASSERT_EQ(dib.size(), 40u + 2 * 4);
        const uint8_t* h = dib.data();
        EXPECT_EQ(h[0], 40);
        EXPECT_EQ(h[4], 1);   // width
        EXPECT_EQ(h[8], 2);   // height, bottom-up
        EXPECT_EQ(h[12], 1);  // planes
        EXPECT_EQ(h[14], 24); // bit count
        EXPECT_EQ(h[20], 8);  // image size
        // 254 dpi × 39.37007874015747 = 9999.99... truncated to 9999; 127 dpi gives 4999.
        EXPECT_EQ(h[24] | h[25] << 8, 9999);
        EXPECT_EQ(h[28] | h[29] << 8, 4999);
        const uint8_t* bits = dib.data() + 40;
        const bool bgr = type == ColorBgr48;
        // First stored row is the bottom logical row.
        EXPECT_EQ(bits[0], bgr ? 0x44 : 0x66);
        EXPECT_EQ(bits[1], 0x55);
        EXPECT_EQ(bits[2], bgr ? 0x66 : 0x44);
        // bits[3] is row padding, so bits[4] opens the second stored row, which is the top logical
        // row. Its first output byte is blue: 0x11 for BGR and 0x33 for RGB.
        EXPECT_EQ(bits[4], bgr ? 0x11 : 0x33);
    }
}

TEST(ImageBufferDib, PerTypeRowsAndColourTables)
{
    struct Case {
        int type;
        std::vector<uint8_t> pixel;  // one pixel as stored
        int bitCount;
        size_t colours;
        std::vector<uint8_t> expected;  // first bytes of the DIB row
    };
    // Each case is one pixel, so the DIB is the header, a table of colours entries and one row
    // padded to 4 bytes. RGB24 comes out reversed, 16-bit grey keeps the second stored byte 0x12,
    // 15-bit colour passes its two bytes through at 16 bits, and the 4-bit type keeps its byte
    // with a 16-entry table.
    const Case cases[] = {
        {ColorRgb24, {1, 2, 3}, 24, 0, {3, 2, 1}},
        {ColorInk32, {0x00, 0x0F, 0xF0, 0x55}, 24, 0, {0xFF, 0xF0, 0x0F}},
        {ColorInk24, {0x00, 0x0F, 0xF0}, 24, 0, {0x0F, 0xF0, 0xFF}},
        {ColorGrey16, {0x34, 0x12}, 8, 256, {0x12}},
        {ColorGrey8, {0x77}, 8, 256, {0x77}},
        {ColorRgb15, {0x1F, 0x7C}, 16, 0, {0x1F, 0x7C}},
        {ColorIndexed4, {0xA0}, 4, 16, {0xA0}},
    };
    for (const Case& c : cases) {
        ImageBuffer image;
        ASSERT_TRUE(image.create(StoreKind::Heap, 1, 1, c.type));
        std::copy(c.pixel.begin(), c.pixel.end(), image.row(0));
        const std::vector<uint8_t> dib = image.toPackedDIB();
        ASSERT_FALSE(dib.empty());
        EXPECT_EQ(dib[14], c.bitCount) << c.type;
        // One row of a 1-pixel image is at most 3 bytes, padded to 4.
        ASSERT_EQ(dib.size(), 40 + 4 * c.colours + 4) << c.type;
        EXPECT_TRUE(std::equal(c.expected.begin(), c.expected.end(), dib.begin() + 40 + 4 * static_cast<long>(c.colours))) << c.type;
        if (c.colours == 256) {  // grey types get a grey ramp
            // Entry 200 of the grey ramp starts with 200.
            EXPECT_EQ(dib[40 + 4 * 200], 200);
        }
    }
}
