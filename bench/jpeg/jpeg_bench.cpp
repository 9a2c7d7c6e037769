// JPEG and Exif costs the program meets often: decoding an Exif thumbnail, reading the Exif
// of a camera JPEG, and encoding a full 24-megapixel picture at quality 90.
#include "jpeg/exif_reader.h"
#include "jpeg/exif_writer.h"
#include "jpeg/jpeg_codec.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

// A B, G, R buffer with smooth gradients and some noise, like a photograph.
std::vector<uint8_t> photoLikePixels(int width, int height)
{
    std::vector<uint8_t> pixels(encoderRowBytes(width, 3) * static_cast<size_t>(height));
    std::mt19937 random(11);
    // Rows are padded to encoderRowBytes, so pixel offsets use rowBytes, not 3 * width.
    const size_t rowBytes = encoderRowBytes(width, 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = pixels.data() + static_cast<size_t>(y) * rowBytes + 3 * static_cast<size_t>(x);
            // Noise from -4 to 4, from a fixed seed, so every run encodes the same picture.
            const int noise = static_cast<int>(random() % 9) - 4;
            // Byte 0 rises across the row, byte 1 down the image and byte 2 along the diagonal; at
            // x = 3000 of 6000, byte 0 is 127 plus noise, and the clamp keeps edge values within 0
            // to 255.
            p[0] = static_cast<uint8_t>(std::clamp(x * 255 / width + noise, 0, 255));
            p[1] = static_cast<uint8_t>(std::clamp(y * 255 / height + noise, 0, 255));
            p[2] = static_cast<uint8_t>(std::clamp((x + y) * 255 / (width + height) + noise, 0, 255));
        }
    return pixels;
}

std::vector<uint8_t> encode(const std::vector<uint8_t>& pixels, int width, int height, int quality,
                            std::span<const uint8_t> app1 = {})
{
    JpegEncodeRequest request;
    request.pixels = pixels.data();
    request.bufferType = 11;
    request.width = width;
    request.height = height;
    request.quality = quality;
    request.app1 = app1;
    GlobalBlock block;
    encodeToJpeg(request, block);
    // The stream is copied out of the block before the block goes out of scope.
    return std::vector<uint8_t>(block.bytes().begin(), block.bytes().end());
}

void DecodeExifThumbnail160x120(benchmark::State& state)
{
    // Encoded once outside the loop; each pass decodes it into a new bitmap.
    const auto stream = encode(photoLikePixels(160, 120), 160, 120, 90);
    for (auto _ : state) {
        DisplayBitmap bitmap;
        benchmark::DoNotOptimize(decodeJpegToBitmap(stream, bitmap));
    }
}
BENCHMARK(DecodeExifThumbnail160x120)->Unit(benchmark::kMicrosecond);

void ReadExifOfJpegFile(benchmark::State& state)
{
    // A 1600 x 1200 picture whose first segment is an Exif block with a 160 x 120 thumbnail.
    const auto thumbnail = encode(photoLikePixels(160, 120), 160, 120, 90);
    auto exif = writeExifBlock({}, {ExifDestination::Jpeg, 1600, 1200, thumbnail});
    const auto picture = encode(photoLikePixels(1600, 1200), 1600, 1200, 90);
    const char* tmp = std::getenv("TMPDIR");
    const auto path = std::filesystem::path(tmp ? tmp : "/tmp") / "orvane-bench-exif.jpg";
    {
        std::ofstream out(path, std::ios::binary);
        // The JPEG start marker, then the APP1 marker and its big-endian length, which counts its
        // own two bytes. A 1000-byte Exif block gives 1002, written as 0x03, 0xEA. The 16-bit
        // field keeps the block under 65534 bytes.
        const uint8_t head[] = {0xFF, 0xD8, 0xFF, 0xE1, static_cast<uint8_t>((exif.size() + 2) >> 8),
                                static_cast<uint8_t>(exif.size() + 2)};
        out.write(reinterpret_cast<const char*>(head), sizeof head);
        out.write(reinterpret_cast<const char*>(exif.data()), static_cast<std::streamsize>(exif.size()));
        // The picture's own start marker, its first two bytes, is skipped, so the file has just
        // one.
        out.write(reinterpret_cast<const char*>(picture.data() + 2), static_cast<std::streamsize>(picture.size() - 2));
    }
    for (auto _ : state) {
        ExifReader reader;
        if (reader.readFile(path.string()) != 0)
            state.SkipWithError("the file has no readable Exif");
        benchmark::DoNotOptimize(reader.entries().size());
    }
    // The temporary file is removed after all passes.
    std::filesystem::remove(path);
}
BENCHMARK(ReadExifOfJpegFile)->Unit(benchmark::kMicrosecond);

void Encode6000x4000Quality90(benchmark::State& state)
{
    const auto pixels = photoLikePixels(6000, 4000);
    size_t bytes = 0;
    for (auto _ : state)
        bytes = encode(pixels, 6000, 4000, 90).size();
    // Reports the size of the last stream encoded.
    state.counters["stream_bytes"] = static_cast<double>(bytes);
}
// Three passes only, each encoding 24 million pixels.
BENCHMARK(Encode6000x4000Quality90)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
