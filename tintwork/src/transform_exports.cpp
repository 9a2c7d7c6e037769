// The VCM* transform exports. Every failure ends the transform.
#include "builtin_spaces.h"
#include "byte_order.h"
#include "clut_interpolation.h"
#include "icc_status.h"
#include "transform_engine.h"

#include <algorithm>
#include <new>

using namespace tintwork;

namespace tintwork {

// One static transform is shared by every export in the process; it is not per thread.
Transform& currentTransform()
{
    static Transform transform;
    return transform;
}

} // namespace tintwork

namespace {

// A side counts as loaded only when its pcs is neither kPcsNone nor kPcsPending.
bool loaded(const DeviceSide& side)
{
    return side.pcs != kPcsNone && side.pcs != kPcsPending;
}

int endWith(int status)
{
    VCMEnd();
    return status;
}

// Runs `work`, ending the transform when it fails or runs out of memory.
template <class Work>
int guarded(Work&& work)
{
    // Only std::bad_alloc is caught and turned into kAllocFailed; any status other than kOk ends
    // the transform.
    int status;
    try {
        status = work();
    } catch (const std::bad_alloc&) {
        status = kAllocFailed;
    }
    return status == kOk ? kOk : endWith(status);
}

int supplyProfile(bool input, uint32_t size, const void* profile)
{
    Transform& t = currentTransform();
    const int kind = input ? t.setup.inputKind : t.setup.outputKind;
    const uint8_t* bytes = static_cast<const uint8_t*>(profile);
    // Only kind 1 takes a profile, and the block's first four bytes, big-endian, must equal
    // `size`, as in an ICC header.
    if (kind != 1 || bytes == nullptr || size < 4 || readBe32(bytes) != size)
        return endWith(1);
    return guarded([&] {
        DeviceSide& side = input ? t.in : t.out;
        // The bytes are kept only while the side is still pending; prepareTransform runs either
        // way.
        if (side.pcs == kPcsPending)
            side.profileBytes.assign(bytes, bytes + size);
        return prepareTransform(t);
    });
}

int sideProfile(bool input, uint32_t* size, void** bytes, const ProfileDescriptor* descriptor)
{
    if (size == nullptr || bytes == nullptr)
        return endWith(1);
    Transform& t = currentTransform();
    DeviceSide& side = input ? t.in : t.out;
    const int kind = input ? t.setup.inputKind : t.setup.outputKind;
    return guarded([&] {
        // A built-in kind writes its profile once into profileBytes; the pointer handed out stays
        // valid until the side is reset by VCMEnd or VCMInit.
        if (side.profileBytes.empty()) {
            if (!isBuiltInKind(kind) || !loaded(side))
                return 1;
            if (const int status = writeBuiltInProfile(kind, descriptor, side.profileBytes))
                return status;
        }
        *size = static_cast<uint32_t>(side.profileBytes.size());
        *bytes = side.profileBytes.data();
        return 0;
    });
}

uint32_t modelOf(const DeviceSide& side)
{
    // Reads the header field at offset 52, and returns 0 when fewer than 56 bytes are held.
    return side.profileBytes.size() >= 56 ? readBe32(side.profileBytes.data() + 52) : 0;
}

} // namespace

extern "C" {

int VCMInit(const TransformSetup* setup)
{
    Transform& t = currentTransform();
    // A call while a transform is active ends that transform and fails, so the next call can start
    // afresh; a null setup fails without ending anything.
    if (t.in.pcs != kPcsNone || t.out.pcs != kPcsNone)
        return endWith(1);
    if (setup == nullptr)
        return 1;
    return guarded([&] {
        t = Transform{};
        t.in = freshSide(true);
        t.out = freshSide(false);
        t.setup = *setup;
        const auto keepPath = [](int kind, const char* path, std::string& copy, bool& has) {
            // Paths are copied only for kinds 1 and 2, and the setup's own pointers are cleared so
            // none into caller memory is kept.
            has = (kind == 1 || kind == 2) && path != nullptr;
            if (has)
                copy = path;
        };
        keepPath(setup->inputKind, setup->inputPath, t.inputPath, t.hasInputPath);
        keepPath(setup->outputKind, setup->outputPath, t.outputPath, t.hasOutputPath);
        t.setup.inputPath = nullptr;
        t.setup.outputPath = nullptr;
        return prepareTransform(t);
    });
}

int VCMSetInIccProfile(uint32_t size, const void* profile)
{
    return supplyProfile(true, size, profile);
}

int VCMSetOutIccProfile(uint32_t size, const void* profile)
{
    return supplyProfile(false, size, profile);
}

int VCMExec(uint16_t* in, uint16_t* out)
{
    const Transform& t = currentTransform();
    if (!loaded(t.in) || !loaded(t.out) || in == nullptr || out == nullptr)
        return endWith(1);
    return guarded([&] {
        const uint32_t width = t.setup.width;
        // bits must be 1 to 16: 12 bits gives a shift of 4, so samples are raised to 16 bits and
        // the results lowered back.
        const int shift = 16 - int{t.setup.bits};
        if (shift < 0 || shift > 15)
            return 1;
        const bool scale = t.setup.preScaled != 1 && shift > 0;
        // The caller's input buffer is rewritten in place, width times the input channel count
        // samples.
        if (scale) {
            const size_t samples = size_t{width} * t.in.lutInChannels;
            for (size_t i = 0; i < samples; ++i)
                in[i] = static_cast<uint16_t>(in[i] << shift);
        }
        if (t.useCombined) {
            combinedMatrix(t, in, out, width);
        } else {
            if (const int status = throughPcs(t, in, out, width))
                return status;
        }
        if (scale) {
            const size_t samples = size_t{width} * t.out.lutOutChannels;
            for (size_t i = 0; i < samples; ++i)
                out[i] = static_cast<uint16_t>(out[i] >> shift);
        }
        return 0;
    });
}

int VCMDevice2PCS(uint16_t* in, uint16_t* pcs)
{
    const Transform& t = currentTransform();
    if (!loaded(t.in) || in == nullptr || pcs == nullptr)
        return endWith(1);
    return guarded([&] { return deviceToPcs(t.in, in, pcs, t.setup.width); });
}

int VCMPCS2Device(uint16_t* pcs, uint16_t* out)
{
    const Transform& t = currentTransform();
    if (!loaded(t.out) || pcs == nullptr || out == nullptr)
        return endWith(1);
    return guarded([&] { return pcsToDevice(t.out, pcs, out, t.setup.width); });
}

int VCMGetInputLut(const uint16_t* in, uint16_t* out)
{
    const Transform& t = currentTransform();
    if (!loaded(t.in) || !t.in.hasLut || in == nullptr || out == nullptr)
        return endWith(1);
    // Runs only the input side's CLUT over `width` pixels, with no curves or PCS step.
    const PreparedClut clut = prepareClut(t.in.lut, clutCell(t.in.lut.gridPoints));
    clut.run(in, out, t.setup.width);
    return 0;
}

int VCMEnd(void)
{
    Transform& t = currentTransform();
    // Reset everything else but keep the setup.
    const TransformSetup setup = t.setup; // the kinds stay known to later calls
    t = Transform{};
    t.setup = setup;
    return 0;
}

int VCMGetInIccProfile(uint32_t* size, void** bytes, const ProfileDescriptor* descriptor)
{
    return sideProfile(true, size, bytes, descriptor);
}

int VCMGetOutIccProfile(uint32_t* size, void** bytes, const ProfileDescriptor* descriptor)
{
    return sideProfile(false, size, bytes, descriptor);
}

uint32_t VCMWidth(void) { return currentTransform().setup.width; }
uint8_t VCMInputChannels(void) { return currentTransform().in.lutInChannels; }
uint8_t VCMOutputChannels(void) { return currentTransform().out.lutOutChannels; }
// The PCS channel counts are the input side's LUT outputs and the output side's LUT inputs.
uint8_t VCMInputPCSChannels(void) { return currentTransform().in.lutOutChannels; }
uint8_t VCMOutputPCSChannels(void) { return currentTransform().out.lutInChannels; }
uint32_t VCMInputPCS(void) { return currentTransform().in.pcs; }
uint32_t VCMOutputPCS(void) { return currentTransform().out.pcs; }
uint32_t VCMInputTechnology(void) { return currentTransform().in.technology; }
uint32_t VCMOutputTechnology(void) { return currentTransform().out.technology; }
uint32_t VCMInputModel(void) { return modelOf(currentTransform().in); }
uint32_t VCMOutputModel(void) { return modelOf(currentTransform().out); }

} // extern "C"
