#pragma once
#include "correct/correction_settings.h"
#include "correct/correction_table.h"

class DisplayBitmap;
class ImageBuffer;

// Integer mean of (307 * byte 0 + 604 * byte 1 + 113 * byte 2) >> 10 over the pixels of a
// 24-bit bitmap (blue carries the 307 weight on B, G, R storage); 0 for other depths.
int meanLuminance(const DisplayBitmap& bitmap);

// A table alone onto 24-bit bitmaps of one size (source and target may be the same).
// markClipping shows a channel whose entry falls outside 0..255 as the inverse of its input;
// without it entries are clamped. Other bitmaps are left alone (false).
bool applyTableToBitmap(const DisplayBitmap& source, DisplayBitmap& target, const CorrectionTable& table, bool markClipping);

// The whole correction of the settings for a preview: the table, then hue, saturation and
// lightness when any is set and the image is in colour.
bool applyToBitmap(bool isColour, const DisplayBitmap& source, DisplayBitmap& target, int pivot, const CorrectionSettings& settings);

// The full-resolution correction, row by row (windowed stores work). Grey types (10, 14)
// take the grey table and no hue step; types 12, 15 and 17 pass through untouched; other
// types fail. Settings that change nothing leave the image untouched.
bool applyToImage(const ImageBuffer& source, ImageBuffer& target, int pivot, const CorrectionSettings& settings);
