// DSCGetProfileSize / DSCGetProfileData: the ICC profile of an output colour space, for
// embedding in saved files.
#include "engine_codes.h"
#include "export_guard.h"

#include "tintwork.h"

#include <cstring>

namespace rawforge {

namespace {

constexpr int32_t kSrgbKind = 24;

// Runs `use` on the output profile of a transform set up only to produce it. A failing
// engine call is reported (mapped), never a size or bytes that were not produced.
template <typename Use>
int32_t withOutputProfile(int32_t outputKind, const char* path, Use&& use)
{
    TransformSetup setup{};
    setup.inputKind = kSrgbKind;
    setup.outputKind = outputKind;
    setup.inputPath = nullptr;
    setup.outputPath = path;
    setup.mode = 2;
    setup.bits = 8;
    setup.preScaled = 1;
    setup.width = 100;
    setup.keptLines = 10;
    int status = VCMInit(&setup);
    uint32_t size = 0;
    void* bytes = nullptr;
    if (status == 0)
        status = VCMGetOutIccProfile(&size, &bytes, nullptr);
    if (status == 0 && bytes != nullptr)
        use(size, bytes);
    const int ended = VCMEnd();
    if (status == 0 && bytes == nullptr)
        return kGenericError;
    return mapEngineCode(status != 0 ? status : ended);
}

} // namespace

} // namespace rawforge

extern "C" {

int32_t DSCGetProfileSize(int32_t outputKind, const char* path, int32_t* size)
{
    return rawforge::guardedExport([&]() -> int32_t {
        if (size == nullptr)
            return rawforge::kParameterError;
        *size = 0;
        return rawforge::withOutputProfile(outputKind, path,
                                           [&](uint32_t bytes, const void*) { *size = static_cast<int32_t>(bytes); });
    });
}

int32_t DSCGetProfileData(int32_t outputKind, const char* path, void* destination)
{
    return rawforge::guardedExport([&]() -> int32_t {
        if (destination == nullptr)
            return rawforge::kParameterError;
        return rawforge::withOutputProfile(outputKind, path, [&](uint32_t bytes, const void* profile) {
            std::memcpy(destination, profile, bytes);
        });
    });
}

} // extern "C"
