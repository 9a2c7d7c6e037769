/*
 * Decodes JPEG streams held in memory into display bitmaps. A Decompressor wraps one libjpeg
 * decompressor reading the stream, using the program's error manager so that a fatal error makes
 * runJpegStep return false. headerOf reads the stream header and turns it into a bitmap header.
 * decodeJpegToBitmap then checks the size limit, builds a bitmap of that shape and decodes into
 * it. It moves the bitmap into the target only after every step has succeeded.
 */
#include "jpeg_codec.h"
#include "jpeg_memory_source.h"

#include <array>
#include <climits>

namespace {

// Thumbnails and side-file previews are small; a header that claims more than this is
// refused before any pixel memory is taken.
constexpr uint64_t kMaxDecodedBytes = 256u << 20;

// Owns a decompressor reading from memory, with the program's error manager.
class Decompressor {
public:
    explicit Decompressor(std::span<const uint8_t> stream) : stream_(stream)
    {
        // The error manager goes in before jpeg_create_decompress, which already reports errors
        // through it. created_ stays false if creation fails, so the destructor skips
        // jpeg_destroy_decompress.
        info_.err = useJpegErrorManager(errors_);
        created_ = runJpegStep(errors_, [this] {
            jpeg_create_decompress(&info_);
            useMemorySource(&info_, stream_.data(), stream_.size());
        });
    }
    ~Decompressor()
    {
        if (created_)
            jpeg_destroy_decompress(&info_);
    }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    bool readHeader()
    {
        return created_ && runJpegStep(errors_, [this] { jpeg_read_header(&info_, TRUE); });
    }

    // 8 for greyscale, 24 for three-component colour, 0 otherwise.
    int bitsPerPixel() const
    {
        // One grey component gives 8 bits. Any three-component stream gives 24, whatever its
        // colour space, and is decoded as RGB.
        if (info_.jpeg_color_space == JCS_GRAYSCALE && info_.num_components == 1)
            return 8;
        return info_.num_components == 3 ? 24 : 0;
    }

    bool decodeInto(DisplayBitmap& bitmap)
    {
        const bool grey = bitmap.bitsPerPixel() == 8;
        // Set before jpeg_start_decompress so the output matches the bitmap: one grey sample or
        // three R, G, B samples a pixel.
        info_.out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
        DisplayBitmap* target = &bitmap;
        return runJpegStep(errors_, [this, target, grey] {
            jpeg_start_decompress(&info_);
            // A bitmap whose size or component count differs from the decoder's output raises a
            // libjpeg error, which jumps back and makes the step return false.
            if (info_.output_width != static_cast<JDIMENSION>(target->width()) ||
                info_.output_height != static_cast<JDIMENSION>(target->height()) ||
                info_.output_components != (grey ? 1 : 3))
                ERREXIT(&info_, JERR_BAD_IN_COLORSPACE);
            while (info_.output_scanline < info_.output_height) {
                // Each scanline is read straight into the bitmap row with the same index.
                JSAMPROW row = target->row(static_cast<int>(info_.output_scanline));
                jpeg_read_scanlines(&info_, &row, 1);
                // libjpeg yields R, G, B while the bitmap stores B, G, R, so each row is swapped
                // in place.
                if (!grey)
                    swapRedAndBlue(row, target->width());
            }
            jpeg_finish_decompress(&info_);
        });
    }

    const jpeg_decompress_struct& info() const { return info_; }

private:
    static void swapRedAndBlue(uint8_t* row, int width)
    {
        for (int x = 0; x < width; ++x, row += 3) {
            const uint8_t red = row[0];
            row[0] = row[2];
            row[2] = red;
        }
    }

    std::span<const uint8_t> stream_;
    JpegErrorManager errors_{};
    jpeg_decompress_struct info_{};
    bool created_ = false;
};

DibHeader headerFor(int width, int height, int bitsPerPixel)
{
    DibHeader header;
    header.width = width;
    header.height = height;
    header.bitCount = static_cast<uint16_t>(bitsPerPixel);
    const int64_t imageSize = dibRowBytes(width, bitsPerPixel) * height;
    // A size that does not fit a signed 32-bit value is stored as 0.
    header.imageSize = imageSize <= INT32_MAX ? static_cast<uint32_t>(imageSize) : 0;
    header.xPelsPerMeter = kDecodedPelsPerMeter;
    header.yPelsPerMeter = kDecodedPelsPerMeter;
    return header;
}

std::array<RgbQuad, 256> greyRamp()
{
    std::array<RgbQuad, 256> ramp;
    for (int i = 0; i < 256; ++i) {
        const auto level = static_cast<uint8_t>(i);
        // Entry i is grey level i, so an 8-bit pixel value is its own brightness.
        ramp[static_cast<size_t>(i)] = RgbQuad{level, level, level, 0};
    }
    return ramp;
}

bool headerOf(Decompressor& decompressor, DibHeader& header)
{
    if (!decompressor.readHeader())
        return false;
    const int bits = decompressor.bitsPerPixel();
    const uint64_t width = decompressor.info().image_width;
    const uint64_t height = decompressor.info().image_height;
    // A stream that is neither one-component grey nor three-component, or that has a zero
    // dimension, gets no bitmap header.
    if (bits == 0 || width == 0 || height == 0)
        return false;
    header = headerFor(static_cast<int>(width), static_cast<int>(height), bits);
    return true;
}

} // namespace

bool readJpegHeader(std::span<const uint8_t> stream, DibHeader& header)
{
    Decompressor decompressor(stream);
    return headerOf(decompressor, header);
}

bool decodeJpegToBitmap(std::span<const uint8_t> stream, DisplayBitmap& target)
{
    Decompressor decompressor(stream);
    DibHeader header;
    // Row bytes times height are multiplied in 64 bits, so large dimensions cannot wrap. Anything
    // over 256 MiB is refused before create takes memory.
    if (!headerOf(decompressor, header) ||
        static_cast<uint64_t>(dibRowBytes(header.width, header.bitCount)) * static_cast<uint64_t>(header.height) >
            kMaxDecodedBytes)
        return false;
    // Decoding goes into a local bitmap, so a failure at any later point leaves target as it was.
    DisplayBitmap decoded;
    if (!decoded.create(header.width, header.height, header.bitCount, 0))
        return false;
    if (header.bitCount == 8)
        decoded.setPalette(greyRamp());
    decoded.setPelsPerMeter(kDecodedPelsPerMeter, kDecodedPelsPerMeter);
    if (!decompressor.decodeInto(decoded))
        return false;
    target = std::move(decoded);
    return true;
}
