// Loads arbitrary bytes as the current profile and asks every getter; then rebuilds what
// it could read through the setters, serialises it and asks the result again.
#include "tintwork.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using CurveGetter = int (*)(uint32_t*, const uint16_t**);
using XyzGetter = int (*)(XyzDouble*);
using LutGetter = int (*)(IccLut16*);

const CurveGetter kCurveGetters[4] = {VICCRedTRC, VICCGreenTRC, VICCBlueTRC, VICCIdealTRC};
const XyzGetter kXyzGetters[5] = {VICCRedColorant, VICCGreenColorant, VICCBlueColorant, VICCMediaWhitePoint,
                                  VICCMediaBlackPoint};
const LutGetter kLutGetters[7] = {VICCAToB0, VICCAToB1, VICCAToB2, VICCBToA0, VICCBToA1, VICCBToA2, VICCGamut};

uint32_t touch(const uint16_t* values, size_t count)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += values[i];
    return sum;
}

size_t clutValues(const IccLut16& lut)
{
    size_t points = 1;
    for (int i = 0; i < lut.inputChannels; ++i)
        points *= lut.gridPoints;
    return points * lut.outputChannels;
}

// Every getter, each on a fresh load (a refused tag resets the profile). Reads every value
// a getter hands out, so out-of-bounds pointers show up under the sanitizers.
volatile uint32_t sink;
volatile double sinkDouble;

void askEverything(const uint8_t* data, uint32_t size)
{
    const auto reload = [&] { return VICCSetIccProfile(size, data) == 0; };
    if (!reload())
        return;
    IccHeaderInfo info;
    VICCGetHeader(&info);
    uint32_t word = 0;
    VICCDeviceClass(&word);
    sink = VICCVersion() + VICCProfileSize();
    for (CurveGetter get : kCurveGetters) {
        uint32_t count = 0;
        const uint16_t* entries = nullptr;
        if (get(&count, &entries) == 0)
            sink = touch(entries, count);
        else if (!reload())
            return;
    }
    for (XyzGetter get : kXyzGetters) {
        XyzDouble xyz;
        if (get(&xyz) == 0)
            sinkDouble = xyz.X + xyz.Y + xyz.Z;
        else if (!reload())
            return;
    }
    const char* text = nullptr;
    if (VICCCopyright(&text) == 0)
        sink = static_cast<uint32_t>(std::strlen(text));
    else if (!reload())
        return;
    if (VICCProfileDescription(&text) == 0)
        sink = static_cast<uint32_t>(std::strlen(text));
    else if (!reload())
        return;
    if (VICCTechnology(&word) != 0 && !reload())
        return;
    for (LutGetter get : kLutGetters) {
        IccLut16 lut;
        if (get(&lut) == 0)
            sink = touch(lut.inputTables, size_t(lut.inputChannels) * lut.inputEntries)
                + touch(lut.clut, clutValues(lut)) + touch(lut.outputTables, size_t(lut.outputChannels) * lut.outputEntries);
        else if (!reload())
            return;
    }
}

// Copies the curves and LUTs the profile answers into a new profile through the setters,
// serialises it and asks the result everything again.
void rebuildWhatReads(const uint8_t* data, uint32_t size)
{
    std::vector<std::vector<uint16_t>> keep;
    IccHeaderTemplate tmpl{0x6D6E7472, 0x4D534654, 0, 0x52474220, 0x58595A20};
    std::vector<IccLut16> luts;
    std::vector<std::vector<uint16_t>> curves;
    for (CurveGetter get : kCurveGetters) {
        if (VICCSetIccProfile(size, data) != 0)
            return;
        uint32_t count = 0;
        const uint16_t* entries = nullptr;
        if (get(&count, &entries) == 0)
            curves.emplace_back(entries, entries + count);
    }
    for (int i = 0; i < 7; ++i) {
        if (VICCSetIccProfile(size, data) != 0)
            return;
        IccLut16 lut;
        if (kLutGetters[i](&lut) != 0)
            continue;
        // Keep copies: the getter's buffers go away with the next load.
        keep.emplace_back(lut.inputTables, lut.inputTables + size_t(lut.inputChannels) * lut.inputEntries);
        lut.inputTables = keep.back().data();
        keep.emplace_back(lut.clut, lut.clut + clutValues(lut));
        lut.clut = keep.back().data();
        keep.emplace_back(lut.outputTables, lut.outputTables + size_t(lut.outputChannels) * lut.outputEntries);
        lut.outputTables = keep.back().data();
        for (int32_t& m : lut.matrix)
            m >>= 16;
        luts.push_back(lut);
    }
    if (VICCCreate(nullptr, &tmpl) != 0)
        return;
    for (const std::vector<uint16_t>& curve : curves)
        VICCSetIdealTRC(static_cast<uint32_t>(curve.size()), curve.data());
    for (const IccLut16& lut : luts)
        VICCSetAToB0(&lut);
    uint32_t outSize = 0;
    const uint8_t* out = nullptr;
    if (VICCGetIccProfile(&outSize, &out) != 0 || out == nullptr)
        return;
    const std::vector<uint8_t> copy(out, out + outSize);
    askEverything(copy.data(), static_cast<uint32_t>(copy.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 24))
        return 0;
    const uint32_t size32 = static_cast<uint32_t>(size);
    askEverything(data, size32);
    // Most mutations break the size field; a copy with the size mended reaches the tags.
    if (size >= 4) {
        std::vector<uint8_t> mended(data, data + size);
        mended[0] = uint8_t(size >> 24);
        mended[1] = uint8_t(size >> 16);
        mended[2] = uint8_t(size >> 8);
        mended[3] = uint8_t(size);
        askEverything(mended.data(), size32);
        rebuildWhatReads(mended.data(), size32);
    }
    VICCEnd();
    return 0;
}
