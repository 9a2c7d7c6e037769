/*
 * Row iteration shared by the correction code for images and display bitmaps. Each call checks the
 * buffers, then visits rows from 0 upward, handing the caller's work one row at a time. For two
 * distinct images, every row is first copied from source to target.
 */
#include "correct/correction_rows.h"

#include "correct/display_bitmap.h"
#include "correct/image_buffer.h"

#include <cstring>
#include <vector>

bool forEachImageRow(const ImageBuffer& source, ImageBuffer& target, const std::function<void(uint8_t* row)>& work)
{
    if (!source.isValid() || !target.isValid())
        return false;
    if (&source == &target) {
        for (int y = 0; y < target.height(); ++y) {
            uint8_t* row = target.row(y);
            // A missing row stops the walk; rows already handled keep their changes.
            if (row == nullptr)
                return false;
            work(row);
        }
        return true;
    }
    // The row byte counts must match because one scratch row is copied in full both ways.
    if (source.colorType() != target.colorType() || source.width() != target.width() ||
        source.height() != target.height() || source.rowBytes() != target.rowBytes())
        return false;
    // Each buffer's row pointer may be a store window that the next access replaces.
    std::vector<uint8_t> scratch(static_cast<size_t>(source.rowBytes()));
    for (int y = 0; y < source.height(); ++y) {
        const uint8_t* in = source.row(y);
        if (in == nullptr)
            return false;
        std::memcpy(scratch.data(), in, scratch.size());
        uint8_t* out = target.row(y);
        if (out == nullptr)
            return false;
        std::memcpy(out, scratch.data(), scratch.size());
        work(out);
    }
    return true;
}

bool forEachBitmapRow(const DisplayBitmap& source, DisplayBitmap& target,
                      const std::function<void(const uint8_t* sourceRow, uint8_t* targetRow)>& work)
{
    if (!source.isValid() || !target.isValid() || source.bitsPerPixel() != 24 || target.bitsPerPixel() != 24 ||
        source.width() != target.width() || source.height() != target.height())
        return false;
    // Unlike forEachImageRow, nothing is copied first: work must write each target row itself.
    for (int y = 0; y < target.height(); ++y)
        work(source.row(y), target.row(y));
    return true;
}
