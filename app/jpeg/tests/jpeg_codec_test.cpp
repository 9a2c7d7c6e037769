/*
 * Tests the JPEG encoder, decoder, header reader and ICC segment splitter with buffers whose pixel
 * values are known. gradientBuffer writes the pattern in the encoder's padded, bottom-up layout
 * for grey (14), BGR-ordered (11) and RGB-ordered (16) buffers. encode runs encodeToJpeg on it
 * with optional APP1/APP2 payloads. Decoded pixels are compared with a tolerance for lossy
 * compression. Other tests cover broken and truncated streams, an oversized claimed frame, refused
 * requests, how the output block grows and profiles split into numbered APP2 chunks.
 */
#include "jpeg/embedded_profile.h"
#include "jpeg/icc_segments.h"
#include "jpeg/jpeg_codec.h"
#include "support/tool_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>

namespace {

// A buffer of the encoder's layout (rows padded to 4 bytes, stored bottom-up) whose logical
// pixel (x, y) has the channels (4x, 5y, 128) in the type's own order.
std::vector<uint8_t> gradientBuffer(int type, int width, int height)
{
    // Type 14 is one byte per pixel; every other type here is three.
    const int components = type == 14 ? 1 : 3;
    const size_t rowBytes = encoderRowBytes(width, components);
    // Padding bytes keep 0xEE because the loop never writes them.
    std::vector<uint8_t> pixels(rowBytes * static_cast<size_t>(height), 0xEE);
    for (int y = 0; y < height; ++y) {
        // Bottom-up: logical row y is stored at height-1-y, e.g. y = 0 of a 30-row buffer is the
        // last stored row.
        uint8_t* row = pixels.data() + static_cast<size_t>(height - 1 - y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            // Values wrap in uint8_t, e.g. x = 64 gives red 0.
            const uint8_t r = static_cast<uint8_t>(x * 4), g = static_cast<uint8_t>(y * 5), b = 128;
            if (type == 14) {
                row[x] = g;
            } else if (type == 11) {
                row[3 * x] = b, row[3 * x + 1] = g, row[3 * x + 2] = r;
            } else {
                row[3 * x] = r, row[3 * x + 1] = g, row[3 * x + 2] = b;
            }
        }
    }
    return pixels;
}

std::vector<uint8_t> encode(int type, int width, int height, std::span<const uint8_t> app1 = {},
                            std::span<const uint8_t> app2 = {})
{
    const auto pixels = gradientBuffer(type, width, height);
    GlobalBlock block;
    JpegEncodeRequest request;
    request.pixels = pixels.data();
    request.bufferType = type;
    request.width = width;
    request.height = height;
    request.app1 = app1;
    request.app2 = app2;
    const size_t written = encodeToJpeg(request, block);
    // The returned byte count must equal the block's size.
    EXPECT_EQ(written, block.size());
    return std::vector<uint8_t>(block.bytes().begin(), block.bytes().end());
}

// Blue, green and red of a 24-bit bitmap's pixel.
std::array<int, 3> bgrAt(const DisplayBitmap& bitmap, int x, int y)
{
    // row(y) is addressed by logical y, as the expected green of 5y in the tests shows.
    const uint8_t* p = bitmap.row(y) + 3 * x;
    return {p[0], p[1], p[2]};
}

void expectNear(std::array<int, 3> actual, std::array<int, 3> expected, int tolerance)
{
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "channel " << i;
}

TEST(JpegCodec, ColourTypesRoundTripIntoBottomUpBgrBitmaps)
{
    // Types 11 and 16 differ only in channel order, so both must decode to the same colours.
    for (int type : {11, 16}) {
        SCOPED_TRACE(type);
        const auto stream = encode(type, 40, 30);
        DisplayBitmap bitmap;
        ASSERT_TRUE(decodeJpegToBitmap(stream, bitmap));
        EXPECT_EQ(bitmap.width(), 40);
        EXPECT_EQ(bitmap.height(), 30);
        EXPECT_EQ(bitmap.bitsPerPixel(), 24);
        EXPECT_EQ(bitmap.xPelsPerMeter(), 5668);
        EXPECT_EQ(bitmap.yPelsPerMeter(), 5668);
        // (x, y) = (30, 20) holds R 120, G 100, B 128 whatever the buffer order was.
        expectNear(bgrAt(bitmap, 30, 20), {128, 100, 120}, 6);
        // At (2, 1): red 8, green 5, blue 128.
        expectNear(bgrAt(bitmap, 2, 1), {128, 5, 8}, 6);
    }
}

TEST(JpegCodec, GreyRoundTripsWithAGreyRampPalette)
{
    const auto stream = encode(14, 33, 20);
    DibHeader header;
    ASSERT_TRUE(readJpegHeader(stream, header));
    EXPECT_EQ(header.bitCount, 8);
    DisplayBitmap bitmap;
    ASSERT_TRUE(decodeJpegToBitmap(stream, bitmap));
    EXPECT_EQ(bitmap.bitsPerPixel(), 8);
    // 33 one-byte pixels pad to 36, the next multiple of 4.
    EXPECT_EQ(bitmap.rowBytes(), 36);
    ASSERT_EQ(bitmap.palette().size(), 256u);
    EXPECT_EQ(bitmap.palette()[200], (RgbQuad{200, 200, 200, 0}));
    // Row 19 holds green 5 * 19 = 95; row 0 holds 0.
    EXPECT_NEAR(bitmap.row(19)[5], 95, 4);
    EXPECT_NEAR(bitmap.row(0)[5], 0, 4);
}

TEST(JpegCodec, DecodesCjpegFilesAndReadsTheirHeader)
{
    if (!fixtures::haveTool("cjpeg"))
        GTEST_SKIP() << "cjpeg is not installed";
    const auto stream = fixtures::readFile(fixtures::makeCjpegFile("codec.jpg", 50, 40));
    DibHeader header;
    ASSERT_TRUE(readJpegHeader(stream, header));
    EXPECT_EQ(header.width, 50);
    EXPECT_EQ(header.height, 40);
    EXPECT_EQ(header.bitCount, 24);
    EXPECT_EQ(header.xPelsPerMeter, 5668);
    DisplayBitmap bitmap;
    ASSERT_TRUE(decodeJpegToBitmap(stream, bitmap));
    // Red 4 * 45 = 180 and green 5 * 35 = 175 at (45, 35), the same gradient as gradientBuffer.
    expectNear(bgrAt(bitmap, 45, 35), {128, 175, 180}, 6);
}

TEST(JpegCodec, StreamWithoutEoiStillDecodes)
{
    auto stream = encode(16, 64, 64);
    // The encoder ends its stream with the EOI marker FF D9; both bytes are removed.
    ASSERT_EQ(stream[stream.size() - 2], 0xFF);
    ASSERT_EQ(stream[stream.size() - 1], 0xD9);
    stream.erase(stream.end() - 2, stream.end());
    DisplayBitmap bitmap;
    ASSERT_TRUE(decodeJpegToBitmap(stream, bitmap));
    // At (63, 63): red 4 * 63 = 252, and green 5 * 63 = 315 wraps to 59.
    expectNear(bgrAt(bitmap, 63, 63), {128, 59, 252}, 8);
}

TEST(JpegCodec, BrokenStreamsFailWithoutEndingTheProgram)
{
    const auto good = encode(16, 16, 16);
    const std::vector<std::vector<uint8_t>> broken = {
        {},                                         // empty input at the start of the file
        {0xFF, 0xD8},                               // SOI and nothing else
        {0x00, 0x11, 0x22, 0x33},                   // not a JPEG
        std::vector<uint8_t>(good.begin(), good.begin() + 20),  // cut inside the tables
    };
    // Each stream must fail both calls and leave the bitmap invalid.
    for (const auto& stream : broken) {
        DisplayBitmap bitmap;
        EXPECT_FALSE(decodeJpegToBitmap(stream, bitmap));
        EXPECT_FALSE(bitmap.isValid());
        DibHeader header;
        EXPECT_FALSE(readJpegHeader(stream, header));
    }
}

TEST(JpegCodec, HugeClaimedSizeIsReadButNotDecoded)
{
    auto stream = encode(16, 16, 16);
    // The frame header's height and width follow its length and precision.
    const uint8_t sof[] = {0xFF, 0xC0};
    auto frame = std::search(stream.begin(), stream.end(), std::begin(sof), std::end(sof));
    ASSERT_NE(frame, stream.end());
    // 0xEA60 is big-endian 60000, written into both the height and the width.
    frame[5] = 0xEA, frame[6] = 0x60, frame[7] = 0xEA, frame[8] = 0x60;  // 60000 x 60000
    DibHeader header;
    // The header reader accepts the claimed size; decoding such a frame is refused.
    ASSERT_TRUE(readJpegHeader(stream, header));
    EXPECT_EQ(header.width, 60000);
    EXPECT_EQ(header.height, 60000);
    DisplayBitmap bitmap;
    EXPECT_FALSE(decodeJpegToBitmap(stream, bitmap));
}

TEST(JpegCodec, EncoderRefusesWhatItCannotWrite)
{
    const auto pixels = gradientBuffer(16, 8, 8);
    const std::vector<uint8_t> longSegment(70000, 1);
    struct Case {
        int type;
        int width;
        std::span<const uint8_t> app1;
        std::span<const uint8_t> app2;
    } cases[] = {
        {13, 8, {}, {}},           // 16-bit buffers are not encoded here
        {16, 0, {}, {}},           // no pixels
        {16, 8, longSegment, {}},  // APP1 longer than a segment
        {16, 8, {}, longSegment},  // APP2 too long that is no ICC profile
    };
    // Each case changes one field from a valid 8 x 8 RGB request, and every case must write 0
    // bytes.
    for (const Case& c : cases) {
        GlobalBlock block;
        JpegEncodeRequest request;
        request.pixels = pixels.data();
        request.bufferType = c.type;
        request.width = c.width;
        request.height = 8;
        request.app1 = c.app1;
        request.app2 = c.app2;
        EXPECT_EQ(encodeToJpeg(request, block), 0u);
    }
}

TEST(JpegCodec, LargeEncodeGrowsTheBlockByWholeMebibytesThenTheRemainder)
{
    constexpr int kWidth = 3000, kHeight = 2000;
    // Noise of limited amplitude: the stream lands between 2 and 3 MiB at quality 90.
    std::vector<uint8_t> pixels(encoderRowBytes(kWidth, 3) * kHeight);
    // A fixed seed keeps the stream size reproducible between runs.
    std::mt19937 random(7);
    for (auto& p : pixels)
        p = static_cast<uint8_t>(80 + random() % 56);
    JpegEncodeRequest request;
    request.pixels = pixels.data();
    request.bufferType = 11;
    request.width = kWidth;
    request.height = kHeight;
    GlobalBlock block;
    const size_t written = encodeToJpeg(request, block);
    ASSERT_GT(written, 2u << 20);
    ASSERT_LT(written, 3u << 20);
    EXPECT_EQ(block.size(), written);
    // The block grows in whole mebibytes and then by the remainder, e.g. 2.4 MiB written gives
    // steps of 1, 1 and 0.4 MiB.
    EXPECT_EQ(block.growthSteps(), (std::vector<size_t>{0x100000, 0x100000, written - 0x200000}));
}

TEST(JpegCodec, SegmentsAreWrittenAndALongProfileGoesInNumberedChunks)
{
    std::vector<uint8_t> profile(150000);
    // Adding i / 256 keeps the pattern from repeating every 256 bytes, so a misordered chunk would
    // change the rebuilt profile.
    for (size_t i = 0; i < profile.size(); ++i)
        profile[i] = static_cast<uint8_t>(i * 7 + i / 256);
    // Given as one ICC_PROFILE chunk numbered 1 of 1. The output's first APP2 segment must read 1
    // of 3 (bytes 12 and 13) and the chunks must rebuild the profile.
    std::vector<uint8_t> app2 = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, 1, 1};
    app2.insert(app2.end(), profile.begin(), profile.end());
    // Only this header is given; the test just checks that these bytes appear in the output.
    const std::vector<uint8_t> app1 = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0};
    const auto stream = encode(16, 16, 16, app1, app2);

    std::istringstream in(std::string(stream.begin(), stream.end()));
    EmbeddedProfile found;
    ASSERT_TRUE(scanJpegProfile(in, found));
    EXPECT_EQ(found.profile, profile);
    ASSERT_GT(found.firstApp2.size(), 14u);
    EXPECT_EQ(found.firstApp2[12], 1);
    EXPECT_EQ(found.firstApp2[13], 3);
    EXPECT_NE(std::search(stream.begin(), stream.end(), app1.begin(), app1.end()), stream.end());
    DisplayBitmap bitmap;
    EXPECT_TRUE(decodeJpegToBitmap(stream, bitmap));
}

TEST(IccSegments, ChunksHoldAtMostOneSegmentAndAreNumberedFromOne)
{
    // An empty profile gives no segments. kMaxIccChunkData bytes exactly fill one segment of
    // kMaxSegmentPayload. One more byte spills into a 15-byte second segment, the 14-byte header
    // plus that byte, numbered 2 of 2.
    EXPECT_TRUE(iccProfileSegments({}).empty());
    const std::vector<uint8_t> exact(kMaxIccChunkData, 3);
    const auto one = iccProfileSegments(exact);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].size(), kMaxSegmentPayload);
    const std::vector<uint8_t> more(kMaxIccChunkData + 1, 3);
    const auto two = iccProfileSegments(more);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1][12], 2);
    EXPECT_EQ(two[1][13], 2);
    EXPECT_EQ(two[1].size(), 15u);
}

} // namespace
