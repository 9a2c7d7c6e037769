#pragma once
#include "dib_types.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

// A screen image in DIB layout: 1, 4, 8 or 24 bits per pixel, rows bottom-up and padded
// to 4 bytes, 24-bit pixels B, G, R, and a colour table (the palette) for 8 bits and
// fewer. Coordinates are logical: y = 0 is the top row.
class DisplayBitmap {
public:
    DisplayBitmap() = default;
    DisplayBitmap(const DisplayBitmap&) = default;
    DisplayBitmap& operator=(const DisplayBitmap&) = default;
    DisplayBitmap(DisplayBitmap&&) noexcept = default;
    DisplayBitmap& operator=(DisplayBitmap&&) noexcept = default;

    // A bitmap of 1, 4, 8 or 24 bits with the system colour table of that size, every
    // pixel set to fillColour (0xRRGGBB; the nearest table entry below 24 bits).
    bool create(int width, int height, int bitsPerPixel, uint32_t fillColour = 0xFFFFFF);
    // From a header (bottom-up, uncompressed, 1/4/8/24 bits), its colour table (empty:
    // the system table) and the bits, which must hold the header's image.
    bool createFromBits(const DibHeader& header, std::span<const RgbQuad> colours,
                        std::span<const uint8_t> bits);
    // The same size, depth, palette and pixels as other.
    bool copyFrom(const DisplayBitmap& other);
    // Becomes a white bitmap of the given depth (the source's when 0) and destRect's size,
    // with sourceRect of source drawn over all of it: 1:1 when the sizes match, otherwise a
    // nearest-neighbour stretch. clip, in the new bitmap's coordinates, limits what is
    // drawn. A source of 8 bits or fewer passes its palette when the depth stays.
    bool copyRect(const DisplayBitmap& source, const Rect& destRect, const Rect& sourceRect,
                  int bitsPerPixel = 0, const Rect* clip = nullptr);

    // BMP files ("BM" header) and the compact non-DIB form (a 24-byte bitmap record then
    // the bits). On failure the bitmap is unchanged and error (when given) says why.
    bool read(std::istream& in, std::string* error = nullptr);
    bool write(std::ostream& out) const;
    // Reads the file only when its extension is "bmp" (any case) or force is set.
    bool loadFile(const std::string& path, bool force = false, std::string* error = nullptr);
    // A packed DIB (header, colour table, bits) as held in a global memory block.
    bool fromGlobal(std::span<const uint8_t> packedDib, std::string* error = nullptr);
    std::vector<uint8_t> toPackedDIB() const;

    // Becomes a 24-bit bitmap of destWidth × destHeight holding sourceRect of source
    // (the whole source when sourceRect is null), scaled with the cubic kernel.
    bool resampleFrom(const DisplayBitmap& source, int destWidth, int destHeight,
                      const Rect* sourceRect = nullptr);
    // Converts this bitmap to 1, 4, 8 or 24 bits (nearest table colour when reducing).
    bool convertDepth(int bitsPerPixel);
    // Floyd–Steinberg onto the 256-entry system table / onto black and white.
    bool reduceTo8Bits(DisplayBitmap& target) const;
    bool reduceTo1Bit(DisplayBitmap& target) const;

    // Clockwise on screen for a positive angle; multiples of 360 change nothing.
    bool rotate(int angleDegrees);
    bool flip(bool horizontal, bool vertical);
    // For each pixel of rect and each channel, with m the mask's channel value:
    // (255 - m) × source / 255 + m × this / 255. Pixels outside the mask are kept;
    // without a mask the rectangle is copied. 24-bit bitmaps of the same size.
    bool blend(const DisplayBitmap& source, const Rect& rect, const DisplayBitmap* mask);

    // 0xRRGGBB through the palette at 1 and 8 bits; -1 outside or at other depths.
    int32_t pixel(int x, int y) const;
    // Stores a palette index (8 bits) or a bit (1 bit); false otherwise.
    bool setPixel(int x, int y, uint32_t value);

    bool isValid() const { return width_ > 0 && height_ > 0 && bitsPerPixel_ != 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    int bitsPerPixel() const { return bitsPerPixel_; }
    int rowBytes() const { return rowBytes_; }
    size_t imageSize() const { return bits_.size(); }
    uint8_t* bits() { return bits_.data(); }
    const uint8_t* bits() const { return bits_.data(); }
    // Logical row y (0 on top) inside the bottom-up bits.
    uint8_t* row(int y) { return bits_.data() + storedOffset(y); }
    const uint8_t* row(int y) const { return bits_.data() + storedOffset(y); }
    std::span<const RgbQuad> palette() const { return palette_; }
    bool setPalette(std::span<const RgbQuad> colours);
    // Header of the bits as a DIB (what write and toPackedDIB put first).
    DibHeader dibHeader() const;
    int32_t xPelsPerMeter() const { return xPelsPerMeter_; }
    int32_t yPelsPerMeter() const { return yPelsPerMeter_; }
    void setPelsPerMeter(int32_t x, int32_t y) { xPelsPerMeter_ = x; yPelsPerMeter_ = y; }

private:
    size_t storedOffset(int y) const { return static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(rowBytes_); }
    bool allocate(int width, int height, int bitsPerPixel);

    int width_ = 0;
    int height_ = 0;
    int bitsPerPixel_ = 0;
    int rowBytes_ = 0;
    int32_t xPelsPerMeter_ = 0;
    int32_t yPelsPerMeter_ = 0;
    std::vector<uint8_t> bits_;
    std::vector<RgbQuad> palette_;
};

// The drawing arithmetic of the views, kept apart from any window system.
// The part of sourceRect that shows when it is drawn into destRect and the destination
// is clipped to clipBox: the visible destination mapped back proportionally.
Rect visibleSourceRect(const Rect& sourceRect, const Rect& destRect, const Rect& clipBox);
// A 24-bit bitmap whose size differs from the destination goes through resampleFrom
// before it is drawn; every other one is drawn directly.
bool needsCubicResample(const DisplayBitmap& bitmap, const Rect& sourceRect, const Rect& destRect);
// Depth a bitmap is reduced to before it is drawn on a display of displayBitsPerPixel:
// on a display of 8 bits or fewer a deeper bitmap goes to 8 bits (1 bit on a 1-bit
// display) unless noReduce is set; 0 when it is drawn as it is.
int reductionForDisplay(int displayBitsPerPixel, int bitmapBitsPerPixel, bool noReduce);
