#pragma once

class DisplayBitmap;
class ImageBuffer;

// Hue, saturation and lightness over whole images. Bitmaps: 24-bit, B, G, R, source and
// target of one size. Buffers: types 11 and 16 (8-bit) and 13 and 18 (16-bit); other types
// are left alone (false). With all three values 0 the rows are copied unchanged.
bool applyHSL(const DisplayBitmap& source, DisplayBitmap& target, int hue, int saturation, int lightness, bool markLimit);
bool applyHSL(const ImageBuffer& source, ImageBuffer& target, int hue, int saturation, int lightness, bool markLimit);

// Hue, saturation and Y of every pixel into bytes 0, 1 and 2 of the target pixel.
bool toHueSatLum(const DisplayBitmap& source, DisplayBitmap& target);
