// DSCFilterExec: sharpening with one of the cross-shaped kernels.
#include "export_guard.h"
#include "filter_cross.h"

namespace rawforge {

namespace {

// channelSelect 0 to 2 filters a single channel; this value filters all three.
constexpr int kAllChannels = 3;

// Depth codes 1..3 are brought to their stated precision for filtering and back afterwards.
constexpr int kDepthShift[5] = {0, 6, 4, 2, 0};
// Example: depth code 2 shifts samples down 4 bits into 0..4095 and clamps results to 4095 before
// shifting them back.
constexpr int32_t kDepthMax[5] = {255, 1023, 4095, 16383, 65535};

int32_t filterImage(uint16_t kernelCode, uint16_t strength, int32_t channelSelect, DSCImage* image)
{
    if (image == nullptr)
        return kParameterError;
    // Zero strength or an empty image succeeds before any other parameter is checked.
    if (strength == 0 || image->height == 0 || image->width == 0)
        return kOk;
    PixelLayout layout;
    if (kernelCode >= kFilterKernelCount || strength >= kFilterStrengthCount || channelSelect < 0 ||
        channelSelect > kAllChannels || !describePixels(*image, layout))
        return kParameterError;

    CrossFilterTarget target;
    for (int channel = 0; channel < 3; ++channel)
        target.channels[channel] = channelSelect == kAllChannels || channelSelect == channel;
    target.shift = kDepthShift[image->depthCode];
    target.maxValue = kDepthMax[image->depthCode];
    // A memory shortage in the filter throws bad_alloc, which the guard in DSCFilterExec turns
    // into kNoMemory.
    applyCrossFilter(*image, layout, buildCrossKernel(kernelCode, strength), target);
    return kOk;
}

} // namespace

} // namespace rawforge

extern "C" int32_t DSCFilterExec(uint16_t kernelCode, uint16_t strength, int32_t channelSelect, DSCImage* image)
{
    return rawforge::guardedExport([&] { return rawforge::filterImage(kernelCode, strength, channelSelect, image); });
}
