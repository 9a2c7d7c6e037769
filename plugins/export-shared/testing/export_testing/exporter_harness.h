/*
 * Test helpers that load an exporter module by its built path, call its richest entry point with
 * explicit arguments, and inspect the files it leaves. ExporterSuite loads the module once per
 * suite into a static shared by the suite's tests. ExportCall carries every argument with defaults
 * and runs them against that module. FileSizeLimit, commandOutput and toolAvailable support tests
 * of failing writes and checks of the output with external tools.
 */
#pragma once
// For the exporters' tests: a built exporter loaded through the module layer (as the host
// loads it), one call with every argument spelled out, and the file checks around it.
#include "platform/plugin_module.h"
#include "plugin_contract.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace export_testing {

inline std::string builtModulePath(const std::string& folder, const std::string& file)
{
    const char* bin = std::getenv("ORVANE_BIN_DIR");
    // ORVANE_BIN_DIR selects the build output root and defaults to a relative "bin"; folder
    // "Exporter" and file "JPEG.GEX" give "bin/Exporter/JPEG.GEX".
    return std::string(bin != nullptr ? bin : "bin") + "/" + folder + "/" + file;
}

inline std::string scratchPath(const std::string& name)
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr ? tmp : "/tmp") + "/" + name;
}

inline bool fileExists(const std::string& path)
{
    struct stat status {};
    // lstat does not follow links, so a dangling symbolic link still counts as existing.
    return ::lstat(path.c_str(), &status) == 0;
}

inline std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file gives an empty vector rather than an error.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::string& path, std::span<const uint8_t> bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// An exporter module with its entry points bound by name.
struct LoadedExporter {
    explicit LoadedExporter(const std::string& file)
    {
        std::string error;
        module = platform::PluginModule::load(builtModulePath("Exporter", file), &error);
        // A load failure throws with the loader's error text, which fails the suite's setup.
        if (!module)
            throw std::runtime_error("cannot load " + file + ": " + error);
        info = module->function<ExportInfoProcType>(plugin::kExportInfoProcName);
        withData = module->function<ImageExportWithDataProcType>(plugin::kImageExportWithDataProcName);
        exportEx = module->function<ImageExportExProcType>(plugin::kImageExportExProcName);
        exportPlain = module->function<ImageExportProcType>(plugin::kImageExportProcName);
    }

    std::unique_ptr<platform::PluginModule> module;
    ExportInfoProcType info = nullptr;
    ImageExportWithDataProcType withData = nullptr;
    ImageExportExProcType exportEx = nullptr;
    ImageExportProcType exportPlain = nullptr;
};

// The arguments of ImageExportWithDataProc, with the defaults a plain export uses.
struct ExportCall {
    std::string path;
    int32_t format = 0;
    const void* pixels = nullptr;
    int32_t bottomUp = 1;
    const void* palette = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    float xResolution = 72;
    float yResolution = 72;
    int32_t rowBytes = 0;
    int32_t channels = 0;
    int32_t bitsPerSample = 0;
    int32_t quality = 90;
    std::vector<uint8_t> exif;
    std::vector<uint8_t> iccProfile;
    std::vector<plugin::ExtraTagRecord> extraTags;
    int32_t jfif = 0;

    int32_t run(const LoadedExporter& exporter) const
    {
        // Empty vectors go out as null with size 0, which makeExportRequest treats as absent; the
        // progress callback is null and its data 0.
        return plugin::resultCode(exporter.withData(
            path.c_str(), format, pixels, bottomUp, palette, width, height, xResolution,
            yResolution, rowBytes, channels, bitsPerSample, quality,
            exif.empty() ? nullptr : exif.data(), static_cast<int32_t>(exif.size()),
            iccProfile.empty() ? nullptr : iccProfile.data(), static_cast<int32_t>(iccProfile.size()),
            extraTags.empty() ? nullptr : extraTags.data(),
            static_cast<int32_t>(extraTags.size() * sizeof(plugin::ExtraTagRecord)), jfif, nullptr, 0));
    }
};

// Caps the size of files this process writes, so a write fails part-way as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of the signal
        // ending the test process.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit is lowered; the hard limit stays, so the destructor can raise it
        // back.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

// Output of a shell command (stdout and stderr).
inline std::string commandOutput(const std::string& command)
{
    std::string output;
    // stderr is merged into stdout; when popen fails the result is an empty string.
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        ::pclose(pipe);
    }
    return output;
}

inline bool toolAvailable(const std::string& tool)
{
    // Uses the shell's `command -v`, so anything the shell can run, a builtin included, counts as
    // available.
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::vector<uint8_t> iccProfileFixture(const std::string& name)
{
    // Reads from the system's shared ICC directory; a missing profile gives an empty vector.
    return readFile("/usr/share/color/icc/" + name);
}

// Loads one exporter once per test suite and shares it between the suite's tests.
template <const char* ModuleFile, class Base = testing::Test>
class ExporterSuite : public Base {
protected:
    // Each ModuleFile gives a distinct class and so its own static exporter_; a throw here fails
    // every test in the suite.
    static void SetUpTestSuite() { exporter_ = std::make_unique<LoadedExporter>(ModuleFile); }
    static void TearDownTestSuite() { exporter_.reset(); }
    static inline std::unique_ptr<LoadedExporter> exporter_;
};

// Arrays with static storage, so they can be ExporterSuite's template argument.
inline constexpr char kJpegExporter[] = "JPEG.GEX";
inline constexpr char kTiffExporter[] = "TIFF.GEX";

} // namespace export_testing

// The do-while wrapper makes it a single statement; GTEST_SKIP returns from the enclosing
// function, so use it only in test bodies that return void.
#define SKIP_WITHOUT_TOOL(tool)                                                              \
    do {                                                                                     \
        if (!export_testing::toolAvailable(tool))                                            \
            GTEST_SKIP() << tool << " is not installed";                                     \
    } while (0)
