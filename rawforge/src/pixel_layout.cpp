#include "pixel_layout.h"

namespace rawforge {

bool describePixels(const DSCImage& image, PixelLayout& layout)
{
    if (image.depthCode < 0 || image.depthCode > 4 || image.data == nullptr)
        return false;
    layout = PixelLayout{};
    layout.bytesPerSample = image.depthCode == 0 ? 1 : 2;
    switch (image.layout) {
    case 0:
        break;
    case 1:
        layout.offset[kRed] = 2;
        layout.offset[kBlue] = 0;
        break;
    case 2:
        // The padding byte leads each pixel; only 8-bit images come this way.
        if (layout.bytesPerSample != 1)
            return false;
        layout.samplesPerPixel = 4;
        layout.offset[kRed] = 1;
        layout.offset[kGreen] = 2;
        layout.offset[kBlue] = 3;
        break;
    default:
        return false;
    }
    // 16-bit samples are read as aligned words.
    if (layout.bytesPerSample == 2 &&
        (image.rowBytes % 2 != 0 || reinterpret_cast<uintptr_t>(image.data) % alignof(uint16_t) != 0))
        return false;
    const size_t pixelBytes = static_cast<size_t>(layout.samplesPerPixel) * layout.bytesPerSample;
    return image.rowBytes >= pixelBytes * image.width;
}

} // namespace rawforge
