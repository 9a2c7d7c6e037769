#pragma once
#include <cstdint>

// One colour-table entry as stored in DIB and BMP data.
struct RgbQuad {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t reserved = 0;

    bool operator==(const RgbQuad&) const = default;
};

// A rectangle in pixel coordinates, right and bottom exclusive, y down (logical rows).
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const Rect&) const = default;
};

// The 40-byte bitmap information header, field by field.
struct DibHeader {
    static constexpr uint32_t kSize = 40;

    uint32_t size = kSize;
    int32_t width = 0;
    int32_t height = 0;  // positive: bottom-up rows
    uint16_t planes = 1;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t clrUsed = 0;
    uint32_t clrImportant = 0;
};

// Bytes of one DIB row: width × bits, padded to 4 bytes; 0 when it does not fit.
int64_t dibRowBytes(int64_t width, int bitsPerPixel);

// Dots per inch to the header's pixels per metre (truncated).
int32_t pelsPerMeterFromDpi(float dotsPerInch);
