/*
 * Gives DisplayBitmap its storage, filling, loading and saving. allocate is the only place that
 * sizes the bits and installs the system colour table; create, createFromBits and rotate build on
 * it. Every builder fills a local bitmap and moves it into *this only after every step has
 * succeeded, so a failed call leaves the current image in place. read and fromGlobal decode
 * through the codec into a DecodedDib, which adopt then passes to createFromBits. write and
 * toPackedDIB serialise the bits together with dibHeader.
 */
#include "display_bitmap.h"

#include "bitmap_colour.h"
#include "bmp_codec.h"
#include "system_palettes.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <new>

namespace {

// Limit of 2 GiB on the pixel data, checked before anything is allocated.
constexpr uint64_t kMaxBitmapBytes = uint64_t{1} << 31;

bool supportedDepth(int bitsPerPixel)
{
    return bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 24;
}

} // namespace

bool DisplayBitmap::allocate(int width, int height, int bitsPerPixel)
{
    if (!supportedDepth(bitsPerPixel) || width <= 0 || height <= 0)
        return false;
    const int64_t rowBytes = dibRowBytes(width, bitsPerPixel);
    // The product is taken in 64 bits. Example: width 20000 at 24 bits gives 60000-byte rows; at
    // height 40000 that is 2.4e9 bytes, which is over the limit and refused.
    if (rowBytes <= 0 || static_cast<uint64_t>(rowBytes) * static_cast<uint64_t>(height) > kMaxBitmapBytes)
        return false;
    std::vector<uint8_t> bits;
    std::vector<RgbQuad> palette;
    // Both buffers go into locals first, so a bad_alloc returns false with the members still
    // intact.
    try {
        bits.assign(static_cast<size_t>(rowBytes) * static_cast<size_t>(height), 0);
        const auto table = systemColourTable(bitsPerPixel);
        palette.assign(table.begin(), table.end());
    } catch (const std::bad_alloc&) {
        return false;
    }
    bits_ = std::move(bits);
    palette_ = std::move(palette);
    width_ = width;
    height_ = height;
    bitsPerPixel_ = bitsPerPixel;
    rowBytes_ = static_cast<int>(rowBytes);
    // Resolution starts at 0; callers that know it call setPelsPerMeter afterwards.
    xPelsPerMeter_ = yPelsPerMeter_ = 0;
    return true;
}

bool DisplayBitmap::create(int width, int height, int bitsPerPixel, uint32_t fillColour)
{
    if (!allocate(width, height, bitsPerPixel))
        return false;
    const int red = colourRed(fillColour), green = colourGreen(fillColour), blue = colourBlue(fillColour);
    if (bitsPerPixel == 24) {
        for (int y = 0; y < height_; ++y) {
            uint8_t* line = row(y);
            for (int x = 0; x < width_; ++x) {
                line[3 * x] = static_cast<uint8_t>(blue);
                line[3 * x + 1] = static_cast<uint8_t>(green);
                line[3 * x + 2] = static_cast<uint8_t>(red);
            }
        }
        return true;
    }
    // The nearest table entry is looked up once and then packed into every pixel; bits are only
    // written below 24 bits.
    const int index = nearestColourIndex(palette_, red, green, blue);
    for (int y = 0; y < height_; ++y) {
        uint8_t* line = row(y);
        for (int x = 0; x < width_; ++x)
            setPackedIndex(line, x, bitsPerPixel_, index);
    }
    return true;
}

bool DisplayBitmap::createFromBits(const DibHeader& header, std::span<const RgbQuad> colours,
                                   std::span<const uint8_t> bits)
{
    // Only uncompressed data is accepted. INT32_MIN is refused because its negation overflows.
    if (header.compression != 0 || header.height == INT32_MIN)
        return false;
    const int height = header.height < 0 ? -header.height : header.height;
    DisplayBitmap made;
    // The span must hold every padded row; any extra bytes are ignored.
    if (!made.allocate(header.width, height, header.bitCount) || bits.size() < made.bits_.size())
        return false;
    // A positive height means the rows are stored bottom-up, the same layout as bits_, so a single
    // copy is enough.
    if (header.height > 0) {
        std::memcpy(made.bits_.data(), bits.data(), made.bits_.size());
    } else {
        // A negative height means the rows arrive top-down. Stored row y goes to row(y), which is
        // logical row y in the bottom-up buffer, and this reverses the order.
        for (int y = 0; y < height; ++y)
            std::memcpy(made.row(y), bits.data() + static_cast<size_t>(y) * static_cast<size_t>(made.rowBytes_),
                        static_cast<size_t>(made.rowBytes_));
    }
    // An empty table keeps the system table set by allocate. At 24 bits setPalette refuses, and
    // its result is ignored.
    if (!colours.empty())
        made.setPalette(colours);
    made.setPelsPerMeter(header.xPelsPerMeter, header.yPelsPerMeter);
    *this = std::move(made);
    return true;
}

bool DisplayBitmap::copyFrom(const DisplayBitmap& other)
{
    if (!other.isValid())
        return false;
    // Self-assignment is skipped. Resolution is copied along with the pixels.
    if (&other != this)
        *this = other;
    return true;
}

bool DisplayBitmap::setPalette(std::span<const RgbQuad> colours)
{
    if (!isValid() || bitsPerPixel_ > 8)
        return false;
    // Extra colours are dropped. Missing ones become zero: 16 colours on an 8-bit bitmap leave
    // entries 16 to 255 as black.
    const size_t n = std::min(colours.size(), palette_.size());
    std::copy_n(colours.begin(), n, palette_.begin());
    std::fill(palette_.begin() + static_cast<std::ptrdiff_t>(n), palette_.end(), RgbQuad{});
    return true;
}

DibHeader DisplayBitmap::dibHeader() const
{
    DibHeader header;
    if (!isValid())
        return header;
    header.width = width_;
    // Height stays positive to match the bottom-up storage; compression and colour counts keep
    // their defaults of 0.
    header.height = height_;
    header.bitCount = static_cast<uint16_t>(bitsPerPixel_);
    header.imageSize = static_cast<uint32_t>(bits_.size());
    header.xPelsPerMeter = xPelsPerMeter_;
    header.yPelsPerMeter = yPelsPerMeter_;
    return header;
}

int32_t DisplayBitmap::pixel(int x, int y) const
{
    if (!isValid() || x < 0 || y < 0 || x >= width_ || y >= height_)
        return -1;
    // A valid 4-bit bitmap also gets -1 here.
    if (bitsPerPixel_ != 1 && bitsPerPixel_ != 8 && bitsPerPixel_ != 24)
        return -1;
    return static_cast<int32_t>(bitmapColourAt(*this, row(y), x));
}

bool DisplayBitmap::setPixel(int x, int y, uint32_t value)
{
    if (!isValid() || x < 0 || y < 0 || x >= width_ || y >= height_)
        return false;
    // The value must fit the depth: 0 or 1 at 1 bit, 0 to 255 at 8 bits.
    if ((bitsPerPixel_ != 1 && bitsPerPixel_ != 8) || value >= (1u << bitsPerPixel_))
        return false;
    setPackedIndex(row(y), x, bitsPerPixel_, static_cast<int>(value));
    return true;
}

namespace {

// The decoded height keeps its sign, so top-down data is reordered by createFromBits.
bool adopt(DecodedDib& decoded, DisplayBitmap& target)
{
    DibHeader header;
    header.width = decoded.width;
    header.height = decoded.height;
    header.bitCount = static_cast<uint16_t>(decoded.bitsPerPixel);
    header.xPelsPerMeter = decoded.xPelsPerMeter;
    header.yPelsPerMeter = decoded.yPelsPerMeter;
    return target.createFromBits(header, decoded.colours, decoded.bits);
}

} // namespace

bool DisplayBitmap::read(std::istream& in, std::string* error)
{
    DecodedDib decoded;
    if (!readBitmapStream(in, decoded, error))
        return false;
    // A failure after a successful decode is reported with the memory message. The bitmap is
    // unchanged because createFromBits only assigns on success.
    if (!adopt(decoded, *this)) {
        if (error)
            *error = "Not enough memory for the bitmap.";
        return false;
    }
    return true;
}

bool DisplayBitmap::write(std::ostream& out) const
{
    return isValid() && writeBmpFile(out, dibHeader(), palette_, bits_);
}

bool DisplayBitmap::loadFile(const std::string& path, bool force, std::string* error)
{
    if (!force) {
        const size_t dot = path.find_last_of('.');
        const size_t slash = path.find_last_of('/');
        // A dot counts only after the last slash, so "dir.v/file" has no extension. A name that
        // ends in '.' gives an empty extension.
        std::string extension = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : path.substr(dot + 1);
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension != "bmp") {
            if (error)
                *error = "The file is not a BMP file.";
            return false;
        }
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error)
            *error = "The file cannot be opened.";
        return false;
    }
    return read(in, error);
}

bool DisplayBitmap::fromGlobal(std::span<const uint8_t> packedDib, std::string* error)
{
    DecodedDib decoded;
    if (!decodePackedDib(packedDib, decoded, error))
        return false;
    if (!adopt(decoded, *this)) {
        if (error)
            *error = "Not enough memory for the bitmap.";
        return false;
    }
    return true;
}

std::vector<uint8_t> DisplayBitmap::toPackedDIB() const
{
    if (!isValid())
        return {};
    // Allocation failure gives the same empty result as an invalid bitmap.
    try {
        return packDib(dibHeader(), palette_, bits_);
    } catch (const std::bad_alloc&) {
        return {};
    }
}
