// Arbitrary text as a measurement-data file on the input side, then one line through it.
#include "tintwork.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built once per process and reused by every run; the process id in the name keeps fuzzing
    // processes running side by side from writing to the same file.
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir ? dir : "/tmp") + "/fuzz_measurement_" + std::to_string(getpid()) + ".txt";
    }();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    if (size > 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
    TransformSetup setup{};
    setup.inputKind = 2;
    setup.inputPath = path.c_str();
    setup.outputKind = 24;
    setup.mode = 2;
    setup.bits = 16;
    setup.preScaled = 1;
    setup.width = 9;
    // Ends any transform still open from an earlier run, so that VCMInit starts from nothing.
    VCMEnd();
    if (VCMInit(&setup) == 0) {
        std::vector<uint16_t> in(size_t{VCMWidth()} * VCMInputChannels());
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = static_cast<uint16_t>(i * 7919);
        std::vector<uint16_t> out(size_t{VCMWidth()} * VCMOutputChannels());
        VCMExec(in.data(), out.data());
    }
    VCMEnd();
    // Deletes the file, so the next run writes its own bytes to it.
    std::remove(path.c_str());
    return 0;
}
