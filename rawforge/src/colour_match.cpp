// DSCColorMatchingExec: an RGB image converted row by row through the colour engine.
#include "colour_match.h"

#include "engine_codes.h"
#include "export_guard.h"
#include "pixel_layout.h"

#include "tintwork.h"

#include <vector>

namespace rawforge {

namespace {

constexpr uint32_t kDisplayClass = 0x6D6E7472; // 'mntr'
constexpr uint32_t kAdaptToOutputWhite = 2;
// Kind 1 means a profile file, both for the input and for the output side of a request.
constexpr int kProfileKind = 1;

// Ends the engine after a failed call and returns the mapped code.
int32_t endAfterFailure(int engineCode)
{
    // The result of VCMEnd is dropped; the engine code that failed is the one that gets mapped.
    VCMEnd();
    return mapEngineCode(engineCode);
}

// A display profile is the only output profile colour matching accepts.
int32_t checkDisplayProfile(const char* path)
{
    if (path == nullptr)
        return kProfileNotFound;
    uint32_t deviceClass = 0;
    // VICCEnd runs even when VICCInit failed, so the profile reader is released on every path.
    int status = VICCInit(path);
    if (status == 0)
        status = VICCDeviceClass(&deviceClass);
    VICCEnd();
    if (status != 0)
        return mapEngineCode(status);
    // A profile that reads correctly but has another device class is refused with
    // kNotDisplayProfile.
    return deviceClass == kDisplayClass ? kOk : kNotDisplayProfile;
}

TransformSetup matchingSetup(const DSCImage& image, const DSCCMParam& request)
{
    TransformSetup setup{};
    setup.inputKind = request.inputKind;
    setup.outputKind = request.outputKind;
    setup.inputPath = request.inputProfilePath;
    // An output path is passed only for kind 1, so a path given with a built-in space is ignored.
    setup.outputPath = request.outputKind == kProfileKind ? request.outputProfilePath : nullptr;
    setup.mode = kAdaptToOutputWhite;
    // Depth code to bits: 0 → 8, 2 → 12, 4 → 16.
    setup.bits = static_cast<uint8_t>(8 + 2 * image.depthCode);
    setup.preScaled = 1;
    setup.width = image.width;
    setup.keptLines = image.height;
    return setup;
}

// Hands the in-memory camera profile to the engine. A missing or truncated block is refused
// before the engine reads its size field.
int32_t supplyMemoryProfile(const DSCCMParam& request)
{
    // Engine code 1 stands for a block that is missing or shorter than its 4-byte size field.
    if (request.profileData == nullptr || request.profileSize < 4)
        return endAfterFailure(1);
    const int status = VCMSetInIccProfile(static_cast<uint32_t>(request.profileSize), request.profileData);
    return status == 0 ? kOk : endAfterFailure(status);
}

// Gathers one row into R,G,B 16-bit triples (8-bit samples in the high byte) and scatters
// it back.
template <typename Sample>
class RowConverter {
public:
    RowConverter(const PixelLayout& layout, int width) : layout_(layout), width_(width) {}

    void gather(const uint8_t* row, uint16_t* rgb) const
    {
        // Stepping by samplesPerPixel and indexing with per-channel offsets lets one loop read
        // R,G,B, B,G,R and 0,R,G,B pixels.
        const Sample* pixel = reinterpret_cast<const Sample*>(row);
        const int step = layout_.samplesPerPixel;
        const int red = layout_.offset[kRed], green = layout_.offset[kGreen], blue = layout_.offset[kBlue];
        for (int column = 0; column < width_; ++column, pixel += step, rgb += 3) {
            rgb[0] = widen(pixel[red]);
            rgb[1] = widen(pixel[green]);
            rgb[2] = widen(pixel[blue]);
        }
    }

    void scatter(const uint16_t* rgb, uint8_t* row) const
    {
        Sample* pixel = reinterpret_cast<Sample*>(row);
        const int step = layout_.samplesPerPixel;
        const int red = layout_.offset[kRed], green = layout_.offset[kGreen], blue = layout_.offset[kBlue];
        for (int column = 0; column < width_; ++column, pixel += step, rgb += 3) {
            pixel[red] = narrow(rgb[0]);
            pixel[green] = narrow(rgb[1]);
            pixel[blue] = narrow(rgb[2]);
        }
    }

private:
    // widen puts an 8-bit sample in the high byte (0xAB → 0xAB00), and narrow keeps only the high
    // byte. An unchanged 8-bit sample therefore comes back exactly.
    static uint16_t widen(Sample v) { return sizeof(Sample) == 1 ? static_cast<uint16_t>(v << 8) : v; }
    static Sample narrow(uint16_t v) { return sizeof(Sample) == 1 ? static_cast<Sample>(v >> 8) : v; }

    const PixelLayout& layout_;
    int width_;
};

template <typename Sample>
int32_t convertRows(const DSCImage& image, const PixelLayout& layout)
{
    const RowConverter<Sample> converter(layout, image.width);
    // One row buffer of width × 3 samples is reused for every row. VCMExec converts it in place,
    // since input and output are the same pointer.
    std::vector<uint16_t> line(size_t{image.width} * 3);
    for (int row = 0; row < image.height; ++row) {
        uint8_t* pixels = rowStart(image, row);
        converter.gather(pixels, line.data());
        // If a row fails, the rows before it are already converted in the image, and the engine is
        // ended before returning.
        if (const int status = VCMExec(line.data(), line.data()))
            return endAfterFailure(status);
        converter.scatter(line.data(), pixels);
    }
    return kOk;
}

} // namespace

int32_t colourMatchImage(DSCImage& image, const DSCCMParam& request)
{
    PixelLayout layout;
    // An unrecognised pixel layout is rejected before the profile reader or the engine is touched.
    if (!describePixels(image, layout))
        return kParameterError;
    // The display-profile check comes before the empty-image shortcut, so a bad output profile is
    // reported even for a 0 × 0 image.
    if (request.outputKind == kProfileKind) {
        if (const int32_t code = checkDisplayProfile(request.outputProfilePath))
            return code;
    }
    if (image.width == 0 || image.height == 0)
        return kOk;

    const TransformSetup setup = matchingSetup(image, request);
    // From here on every exit ends the engine: failures through endAfterFailure, a channel
    // mismatch directly, exceptions in the catch, and success through the final VCMEnd.
    if (const int status = VCMInit(&setup))
        return endAfterFailure(status);
    // A camera profile with no path is taken from the in-memory block.
    if (request.inputKind == kProfileKind && request.inputProfilePath == nullptr) {
        if (const int32_t code = supplyMemoryProfile(request))
            return code;
    }
    // The row buffer holds three samples per pixel on both sides.
    if (VCMInputChannels() != 3 || VCMOutputChannels() != 3) {
        VCMEnd();
        return kProfileError;
    }

    try {
        // One byte per sample takes the 8-bit path; anything else is treated as 16-bit words.
        const int32_t code = layout.bytesPerSample == 1 ? convertRows<uint8_t>(image, layout)
                                                         : convertRows<uint16_t>(image, layout);
        if (code != kOk)
            return code;
    } catch (...) {
        VCMEnd();
        throw;
    }
    // On success, the library code comes from the engine's own end call.
    return mapEngineCode(VCMEnd());
}

} // namespace rawforge

extern "C" int32_t DSCColorMatchingExec(int32_t /*ignored*/, DSCImage* image, DSCCMParam request)
{
    return rawforge::guardedExport([&]() -> int32_t {
        // A null image becomes a parameter error without reaching the engine.
        return image == nullptr ? rawforge::kParameterError : rawforge::colourMatchImage(*image, request);
    });
}
