// 8-bit conversion and nearest-neighbour resampling into a caller's view.
#include "develop.h"

#include <algorithm>
#include <cstring>

namespace rawforge {

namespace {

int bytesPerPixel(int layout)
{
    return layout == 2 ? 4 : 3;
}

// Nearest source index: trunc(i * srcSize / dstSize + 0.5) in real arithmetic. Enlarging by more
// than two would reach one past the last source line, so the index is kept inside the source.
int nearestSource(int i, int srcSize, int dstSize)
{
    const double q = static_cast<double>(i) * srcSize / dstSize;
    // Example: source 2 enlarged to 5 gives, at i = 4, 1.6 + 0.5, which truncates to 2 and is
    // clamped to 1.
    return std::min(static_cast<int>(q + 0.5), srcSize - 1);
}

} // namespace

std::uint8_t to8Bit(std::uint16_t v)
{
    // Scales by about 255 / 65535 and truncates without rounding.
    return static_cast<std::uint8_t>(v * 0.00389105);
}

bool isWritableView(const ViewTarget& view)
{
    // rowBytes must hold width pixels of the layout; writeRow zeroes any bytes beyond them.
    return view.data != nullptr && view.width > 0 && view.height > 0 && view.layout >= 0 &&
           view.layout <= 2 && view.rowBytes >= view.width * bytesPerPixel(view.layout);
}

ViewResampler::ViewResampler(const ViewTarget& view, int srcWidth, int srcHeight)
    : view_(view), srcWidth_(srcWidth), srcHeight_(srcHeight)
{
    // Each view column stores the byte offset of its nearest source pixel, at 3 bytes per source
    // pixel.
    columnOffset_.resize(static_cast<std::size_t>(std::max(view.width, 0)));
    for (int j = 0; j < view.width; ++j)
        columnOffset_[j] = 3 * nearestSource(j, srcWidth, view.width);
}

int ViewResampler::sourceRowOf(int viewRow) const
{
    return nearestSource(viewRow, srcHeight_, view_.height);
}

int ViewResampler::nextSourceRowNeeded() const
{
    // Once complete, returns srcHeight_, one past the last source row.
    return complete() ? srcHeight_ : sourceRowOf(nextViewRow_);
}

void ViewResampler::writeRow(std::uint8_t* dst, const std::uint8_t* rgb) const
{
    const int bpp = bytesPerPixel(view_.layout);
    for (int j = 0; j < view_.width; ++j) {
        const std::uint8_t* s = rgb + columnOffset_[j];
        std::uint8_t* d = dst + static_cast<std::ptrdiff_t>(j) * bpp;
        switch (view_.layout) {
        // Layout 0 keeps the RGB order, layout 1 swaps to BGR, and layout 2 writes a zero byte and
        // then RGB.
        case 0: d[0] = s[0]; d[1] = s[1]; d[2] = s[2]; break;
        case 1: d[0] = s[2]; d[1] = s[1]; d[2] = s[0]; break;
        default: d[0] = 0; d[1] = s[0]; d[2] = s[1]; d[3] = s[2]; break;
        }
    }
    const int used = view_.width * bpp;
    std::memset(dst + used, 0, static_cast<std::size_t>(view_.rowBytes - used));
}

void ViewResampler::addSourceRow(int srcRow, const std::uint8_t* rgb)
{
    // Rows must arrive in increasing order; one source row may fill several consecutive view rows
    // when enlarging, and a row no view row maps to writes nothing.
    while (!complete() && sourceRowOf(nextViewRow_) == srcRow) {
        writeRow(view_.data + static_cast<std::ptrdiff_t>(nextViewRow_) * view_.rowBytes, rgb);
        ++nextViewRow_;
    }
}

bool resampleInto(const ViewTarget& view, const std::uint8_t* rgb, int srcWidth, int srcHeight)
{
    if (!isWritableView(view) || rgb == nullptr || srcWidth <= 0 || srcHeight <= 0)
        return false;
    ViewResampler resampler(view, srcWidth, srcHeight);
    const std::ptrdiff_t stride = 3 * static_cast<std::ptrdiff_t>(srcWidth);
    // Only the source rows that some view row maps to are visited.
    while (!resampler.complete()) {
        const int row = resampler.nextSourceRowNeeded();
        resampler.addSourceRow(row, rgb + row * stride);
    }
    return true;
}

} // namespace rawforge
