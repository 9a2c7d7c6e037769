// A JPEG stream in memory: header, decoding and the marker scan for a profile.
#include "jpeg/embedded_profile.h"
#include "jpeg/jpeg_codec.h"

#include <sstream>
#include <string>

namespace {

// Larger pictures only make the fuzzer slow; the limits are tested elsewhere.
constexpr int64_t kMaxFuzzPixels = 1 << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> stream(data, size);
    DibHeader header;
    if (readJpegHeader(stream, header) && int64_t{header.width} * header.height <= kMaxFuzzPixels) {
        DisplayBitmap bitmap;
        decodeJpegToBitmap(stream, bitmap);
    }
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    EmbeddedProfile profile;
    scanJpegProfile(in, profile);
    return 0;
}
