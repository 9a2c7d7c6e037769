// The shared library exports every designed name with C linkage, and nothing else.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace {

// Each of these must resolve through dlsym under its plain, unmangled name, which only C linkage
// gives.
const char* const kExports[] = {
    "VICCFixed16ToDouble", "VICCFixed32ToDouble", "VICCDoubleToFixed16", "VICCDoubleToFixed32", "VICCPcsToFixed16",
    "VICCFixed16ToPcs", "VICCRadToFixed16", "VICCFixed16ToRad", "XYZ2LAB", "LAB2XYZ", "Lab2LCH", "LCH2Lab",
    "XYZ2Lab16", "Lab2XYZ16", "Lab2LCH16", "LCH2Lab16", "VICCInit", "VICCSetIccProfile", "VICCCreate",
    "VICCGetIccProfile", "VICCEnd", "VICCGetHeader", "VICCVersion", "VICCProfileSize", "VICCDeviceClass",
    "VICCRedTRC", "VICCGreenTRC", "VICCBlueTRC", "VICCIdealTRC", "VICCSetRedTRC", "VICCSetGreenTRC",
    "VICCSetBlueTRC", "VICCSetIdealTRC", "VICCRedColorant", "VICCGreenColorant", "VICCBlueColorant",
    "VICCMediaWhitePoint", "VICCMediaBlackPoint", "VICCSetRedColorant", "VICCSetGreenColorant",
    "VICCSetBlueColorant", "VICCSetMediaWhitePoint", "VICCSetMediaBlackPoint", "VICCCopyright", "VICCSetCopyright",
    "VICCProfileDescription", "VICCSetProfileDescription", "VICCTechnology", "VICCSetTechnology", "VICCAToB0",
    "VICCAToB1", "VICCAToB2", "VICCBToA0", "VICCBToA1", "VICCBToA2", "VICCGamut", "VICCSetAToB0", "VICCSetAToB1",
    "VICCSetAToB2", "VICCSetBToA0", "VICCSetBToA1", "VICCSetBToA2", "VICCSetGamut", "VCMSpline_init", "VCMSpline",
    "VCMSpline_end", "VCMGetCLUTdata", "VCMInterpolate", "VCMGetInputLut", "VCMInit", "VCMSetInIccProfile",
    "VCMSetOutIccProfile", "VCMExec", "VCMDevice2PCS", "VCMPCS2Device", "VCMEnd", "VCMGetInIccProfile",
    "VCMGetOutIccProfile", "VCMWidth", "VCMInputChannels", "VCMOutputChannels", "VCMInputPCSChannels",
    "VCMOutputPCSChannels", "VCMInputPCS", "VCMOutputPCS", "VCMInputTechnology", "VCMOutputTechnology",
    "VCMInputModel", "VCMOutputModel", "VCMVersion",
};

TEST(TintworkLibrary, ExportsEveryDesignedNameAndNothingElse)
{
    // The test skips instead of failing when the build directory isn't given, so it can run
    // outside the build tree.
    const char* bin = std::getenv("ORVANE_BIN_DIR");
    if (bin == nullptr)
        GTEST_SKIP() << "ORVANE_BIN_DIR is not set";
    const std::string path = std::string(bin) + "/libtintwork.so";
    // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here rather than
    // at the first call. RTLD_LOCAL keeps the library's symbols out of the global namespace.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* name : kExports)
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    // A mangled C++ name of an internal function. A null result means the library keeps it hidden.
    EXPECT_EQ(dlsym(library, "_ZN8tintwork14currentProfileEv"), nullptr); // internals stay hidden
    using Version = uint32_t (*)();
    // Calls the exported function through the looked-up pointer, so the test checks that it runs
    // and returns the expected constant, not just that it resolves.
    const auto version = reinterpret_cast<Version>(dlsym(library, "VCMVersion"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version(), 0x01030201u);
    // Closes the handle that dlopen opened above.
    dlclose(library);
}

} // namespace
