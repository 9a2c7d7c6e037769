// Feeds arbitrary bytes to the bitmap readers: a BMP or compact stream, and a packed DIB.
// Whatever reads must also write and read back as the same bitmap.
#include "correct/display_bitmap.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

void roundTrip(const DisplayBitmap& bitmap)
{
    std::ostringstream out;
    if (!bitmap.write(out))
        std::abort();
    std::istringstream in(out.str());
    DisplayBitmap back;
    if (!back.read(in) || back.width() != bitmap.width() || back.height() != bitmap.height() ||
        back.bitsPerPixel() != bitmap.bitsPerPixel())
        std::abort();
    if (static_cast<int64_t>(bitmap.width()) * bitmap.height() <= 4096) {
        DisplayBitmap reduced;
        if (!bitmap.reduceTo8Bits(reduced))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
    DisplayBitmap bitmap;
    std::string error;
    if (bitmap.read(stream, &error))
        roundTrip(bitmap);
    else if (error.empty())
        std::abort();  // a failure always says why
    DisplayBitmap packed;
    if (packed.fromGlobal({data, size}))
        roundTrip(packed);
    return 0;
}
