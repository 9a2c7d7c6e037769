// Arbitrary bytes as both sides of a transform, then one line through it.
#include "tintwork.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void runLine()
{
    std::vector<uint16_t> in(size_t{VCMWidth()} * VCMInputChannels(), 0);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<uint16_t>(i * 8191);
    std::vector<uint16_t> out(size_t{VCMWidth()} * VCMOutputChannels() + 1);
    VCMExec(in.data(), out.data());
}

// The same bytes on both sides of one transform.
void asBothSides(const uint8_t* data, uint32_t size, uint32_t mode)
{
    TransformSetup setup{};
    setup.inputKind = 1;
    setup.outputKind = 1;
    setup.mode = mode;
    setup.bits = 16;
    setup.preScaled = 1;
    setup.width = 17;
    VCMEnd();
    if (VCMInit(&setup) == 0 && VCMSetInIccProfile(size, data) == 0 && VCMSetOutIccProfile(size, data) == 0)
        runLine();
    VCMEnd();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size > (1u << 22))
        return 0;
    // The size field must match for the engine to look further; mend it.
    std::vector<uint8_t> bytes(data, data + size);
    bytes[0] = uint8_t(size >> 24);
    bytes[1] = uint8_t(size >> 16);
    bytes[2] = uint8_t(size >> 8);
    bytes[3] = uint8_t(size);
    const uint32_t size32 = static_cast<uint32_t>(size);
    const uint32_t modes[4] = {0, 1, 2, 4};
    asBothSides(bytes.data(), size32, modes[size % 4]);
    return 0;
}
