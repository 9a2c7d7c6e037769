#pragma once
#include "develop.h"
#include "qnf_container.h"
#include "rawforge.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rawforge {

// Colour-matching choice of the session. The paths and profile bytes are copied, so the
// record stays valid after DSCQNFInit returns.
struct ColourMatchingChoice {
    bool enabled = false;
    DSCCMParam param{};
    std::string outputPath;
    std::string inputPath;
    std::vector<uint8_t> profile;
};

// Library-wide state of the one raw session. Parsed values persist across sessions where
// a file leaves them unset, as the container's rules ask.
struct SessionState {
    bool open = false;
    std::string workFolder; // with trailing '/'
    std::string sourcePath;
    uint64_t sourceLength = 0;
    QnfParsed parsed;
    CameraTables tables;
    ColourMatchingChoice colourMatching;
};

SessionState& sessionState();

// Full-resolution mosaic of a parsed file, as the development sees it.
MosaicInfo mosaicInfoOf(const QnfParsed& parsed);

// Number for the next pair of result files ("fulrgb8_tmp<n>.tmp"): starts at 0 when the
// library is loaded, never reset.
uint32_t takeResultNumber();

// Free bytes on the file system of a folder. Replaceable so tests can stage a nearly full
// disk; an empty function restores the real query.
using FreeSpaceQuery = std::function<std::optional<uint64_t>(const std::string& folder)>;
void setFreeSpaceQuery(FreeSpaceQuery query);
std::optional<uint64_t> queryFreeSpace(const std::string& folder);

// The settings a development can handle: steps -3..+3 (sharpness -1..+1) or 127,
// white balance 0..4, colour mode 0..6.
bool developSettingsInRange(const DevelopSettings& settings);
DevelopSettings developSettingsOf(const DSCQNFParam& settings);

} // namespace rawforge
