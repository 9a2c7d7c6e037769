#pragma once
// Fixtures made by real tools (cjpeg, exiftool, libtiff's tools, qnf-synth) in the test
// program's own temporary folder.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fixtures {

inline bool haveTool(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

inline bool run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a command and returns what it printed.
inline std::string output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

inline std::filesystem::path scratchDir()
{
    const char* tmp = std::getenv("TMPDIR");
    std::filesystem::path dir = std::filesystem::path(tmp ? tmp : "/tmp") / "jpeg-fixtures";
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::vector<uint8_t> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A P6 image whose pixel (x, y) is (4x, 5y, 128): rows and channels are told apart.
inline std::filesystem::path writeGradientPpm(const std::string& name, int width, int height)
{
    std::string data = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            data.push_back(static_cast<char>(x * 4 % 256));
            data.push_back(static_cast<char>(y * 5 % 256));
            data.push_back(static_cast<char>(128));
        }
    const auto path = scratchDir() / name;
    std::ofstream(path, std::ios::binary) << data;
    return path;
}

inline std::string quoted(const std::filesystem::path& path)
{
    return "'" + path.string() + "'";
}

// A cjpeg-made baseline JPEG of the gradient (with its JFIF APP0 segment).
inline std::filesystem::path makeCjpegFile(const std::string& name, int width, int height)
{
    const auto ppm = writeGradientPpm(name + ".ppm", width, height);
    const auto jpeg = scratchDir() / name;
    run("cjpeg -quality 95 -outfile " + quoted(jpeg) + " " + quoted(ppm));
    return jpeg;
}

inline std::string exiftool(const std::string& arguments, const std::filesystem::path& file)
{
    return "exiftool -q -q -overwrite_original " + arguments + " " + quoted(file);
}

} // namespace fixtures
