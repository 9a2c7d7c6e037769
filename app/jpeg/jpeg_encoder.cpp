/*
 * Encodes an 8-bit pixel buffer into a JPEG stream appended to a GlobalBlock. encodeToJpeg checks
 * the request and prepares the APP2 payloads before libjpeg is involved. It then runs the whole
 * compression inside one runJpegStep, so any libjpeg error returns 0. The memory destination
 * appends the output to the block. writeRows feeds the buffer row by row, flipping bottom-up
 * buffers and reordering B, G, R to R, G, B through a scratch row.
 */
#include "icc_segments.h"
#include "jpeg_codec.h"
#include "jpeg_memory_destination.h"

#include <vector>

namespace {

struct InputKind {
    int components;
    J_COLOR_SPACE colorSpace;
    bool swapRedBlue;
};

bool inputKindFor(int bufferType, InputKind& kind)
{
    switch (bufferType) {
    // Type 11 rows are B, G, R and need swapping to the R, G, B order given to libjpeg; type 16 is
    // already R, G, B.
    case 11: kind = {3, JCS_RGB, true}; return true;
    case 16: kind = {3, JCS_RGB, false}; return true;
    case 14: kind = {1, JCS_GRAYSCALE, false}; return true;
    default: return false;
    }
}

// APP2 payloads to write: a profile too long for one segment is split into chunks.
bool app2Segments(std::span<const uint8_t> app2, std::vector<std::vector<uint8_t>>& segments)
{
    if (app2.empty())
        return true;
    // A payload that fits one marker is written as given, whatever it contains.
    if (app2.size() <= kMaxSegmentPayload) {
        segments.emplace_back(app2.begin(), app2.end());
        return true;
    }
    // Only an ICC payload may be longer: its 14-byte header is dropped and the profile is split
    // again with fresh numbering.
    if (!isIccPayload(app2) || app2.size() < kIccChunkHeaderSize)
        return false;
    segments = iccProfileSegments(app2.subspan(kIccChunkHeaderSize));
    return !segments.empty();
}

void writeRows(j_compress_ptr info, const JpegEncodeRequest& request, const InputKind& kind,
               uint8_t* scratch)
{
    const size_t rowBytes = encoderRowBytes(request.width, kind.components);
    const auto width = static_cast<size_t>(request.width);
    while (info->next_scanline < info->image_height) {
        const size_t line = info->next_scanline;
        // Bottom-up buffers map scanline 0 to stored row height − 1: with height 3, scanline 0
        // reads row 2.
        const size_t stored = request.bottomUp ? static_cast<size_t>(request.height) - 1 - line : line;
        const uint8_t* source = request.pixels + stored * rowBytes;
        // libjpeg's row type is not const; when no swap is needed, the source row is passed on as
        // it is.
        JSAMPROW row = const_cast<JSAMPROW>(source);
        if (kind.swapRedBlue) {
            for (size_t x = 0; x < width; ++x) {
                scratch[3 * x] = source[3 * x + 2];
                scratch[3 * x + 1] = source[3 * x + 1];
                scratch[3 * x + 2] = source[3 * x];
            }
            row = scratch;
        }
        jpeg_write_scanlines(info, &row, 1);
    }
}

} // namespace

size_t encoderRowBytes(int width, int components)
{
    // Bits are rounded up to a multiple of 32: width 5 with 3 components is 15 bytes, and (120 +
    // 31) / 32 × 4 = 16.
    return (static_cast<size_t>(components) * static_cast<size_t>(width) * 8 + 31) / 32 * 4;
}

size_t encodeToJpeg(const JpegEncodeRequest& request, GlobalBlock& block)
{
    InputKind kind{};
    std::vector<std::vector<uint8_t>> app2;
    if (!request.pixels || request.width <= 0 || request.height <= 0 || request.width > JPEG_MAX_DIMENSION ||
        request.height > JPEG_MAX_DIMENSION || !inputKindFor(request.bufferType, kind) ||
        request.app1.size() > kMaxSegmentPayload || !app2Segments(request.app2, app2))
        return 0;
    // Only B, G, R input needs a scratch row, three bytes for each column.
    std::vector<uint8_t> scratch(kind.swapRedBlue ? static_cast<size_t>(request.width) * 3 : 0);

    JpegErrorManager errors{};
    jpeg_compress_struct info{};
    info.err = useJpegErrorManager(errors);
    // Creation runs in its own step, so a failure there returns before jpeg_destroy_compress is
    // called on an object that was never created.
    if (!runJpegStep(errors, [&info] { jpeg_create_compress(&info); }))
        return 0;
    const bool encoded = runJpegStep(errors, [&] {
        useMemoryDestination(&info, block);
        info.image_width = static_cast<JDIMENSION>(request.width);
        info.image_height = static_cast<JDIMENSION>(request.height);
        info.input_components = kind.components;
        info.in_color_space = kind.colorSpace;
        // jpeg_set_defaults reads in_color_space, so the input description is set first. Density
        // unit 1 means dots per inch.
        jpeg_set_defaults(&info);
        info.data_precision = 8;
        info.density_unit = 1;
        info.X_density = static_cast<UINT16>(request.xDensity);
        info.Y_density = static_cast<UINT16>(request.yDensity);
        jpeg_set_quality(&info, request.quality, TRUE);
        jpeg_start_compress(&info, TRUE);
        // Markers are written after jpeg_start_compress and before the first scanline, as libjpeg
        // requires.
        if (!request.app1.empty())
            jpeg_write_marker(&info, JPEG_APP0 + 1, request.app1.data(), static_cast<unsigned>(request.app1.size()));
        for (const auto& segment : app2)
            jpeg_write_marker(&info, JPEG_APP0 + 2, segment.data(), static_cast<unsigned>(segment.size()));
        writeRows(&info, request, kind, scratch.data());
        jpeg_finish_compress(&info);
    });
    // Read before jpeg_destroy_compress frees the destination. On failure the result is 0, though
    // bytes flushed before the error stay in block.
    const size_t written = memoryDestinationWritten(&info);
    jpeg_destroy_compress(&info);
    return encoded ? written : 0;
}
