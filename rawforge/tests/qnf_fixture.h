// Small synthetic QNF files and the session's working folder, for the raw library's tests.
#pragma once
#include "qnf_synth/qnf_writer.h"
#include "qnf_synth/scenes.h"

#include "platform/private_folder.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace rawtest {

namespace fs = std::filesystem;

inline qnfsynth::QnfRecipe smallRecipe(uint16_t width = 64, uint16_t height = 48)
{
    // Every field keeps its default except the size; callers change storage, pattern or other
    // fields before building bytes.
    qnfsynth::QnfRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    return recipe;
}

// Colour patches mosaicked by the recipe's pattern, at its bit depth.
inline std::vector<uint16_t> sceneSamples(const qnfsynth::QnfRecipe& recipe)
{
    const auto image = qnfsynth::renderScene(qnfsynth::Scene::patches, recipe.width, recipe.height, 1);
    // Storage 'Y' is mosaicked at 12 bits whatever recipe.bits holds.
    const int bits = recipe.storage == 'Y' ? 12 : recipe.bits;
    // patternField counts from 1, so subtracting 1 and masking with 3 gives pattern 0 to 3, e.g.
    // field 4 gives 3.
    return qnfsynth::mosaicOf(image, int(recipe.patternField - 1) & 3, 1.9, 1.5, bits);
}

inline std::vector<uint8_t> qnfBytes(const qnfsynth::QnfRecipe& recipe)
{
    return qnfsynth::buildQnf(recipe, sceneSamples(recipe));
}

inline fs::path scratchFolder()
{
    // One fixed folder under the system temp directory, created on demand; files with the same
    // name overwrite each other across tests.
    const fs::path folder = fs::temp_directory_path() / "rawforge-test-files";
    fs::create_directories(folder);
    return folder;
}

inline std::string writeScratchFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const fs::path path = scratchFolder() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
}

inline std::vector<uint8_t> readFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string workFolder()
{
    // The library's working folder, where the session tests look for the temp files and results it
    // leaves.
    return platform::privateTempFolder("VelmoraDSC");
}

inline bool inWorkFolder(const std::string& name)
{
    // Joined by plain concatenation; the full-development test shows the folder ends with a
    // separator.
    return fs::exists(workFolder() + name);
}

} // namespace rawtest
