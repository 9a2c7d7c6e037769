#pragma once
#include <cstdint>
#include <functional>

class DisplayBitmap;
class ImageBuffer;

// Runs work on every row of target, filled first from the matching row of source. The same
// buffer may be both (in place); otherwise the two must have the same type and size. Each
// row is finished before the next is fetched, so windowed stores work. False when the
// images do not match or a row cannot be had.
bool forEachImageRow(const ImageBuffer& source, ImageBuffer& target, const std::function<void(uint8_t* row)>& work);

// The same for two 24-bit bitmaps of one size; false (target untouched) otherwise.
bool forEachBitmapRow(const DisplayBitmap& source, DisplayBitmap& target,
                      const std::function<void(const uint8_t* sourceRow, uint8_t* targetRow)>& work);
