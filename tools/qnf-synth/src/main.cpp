// qnf-synth: writes QNF raw files from a PPM image or from a built-in scene.
#include "qnf_synth/qnf_writer.h"
#include "qnf_synth/scenes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

const char* const kUsage =
    "usage: qnf-synth --out FILE [options]\n"
    "  --scene patches|gradient|stripes|noise   built-in scene (default patches)\n"
    "  --image FILE.ppm                          mosaic a P6 image instead (scaled to the sensor)\n"
    "  --width N --height N                      sensor size (default 2568 x 1928)\n"
    "  --bits 8|10|12|14|16  --storage L|R|Y  --pattern 0..3  --version 5180|5187\n"
    "  --camera K1|K2|K3  --date 'YYYY:MM:DD HH:MM:SS'  --iso CODE (0x30..0x48)\n"
    "  --saturation N --contrast N --sharpness N --wb N --mode N   recorded settings\n"
    "  --red-gain X --blue-gain X                camera white balance (WBG block)\n"
    "  --presets v1,...,v12  --matrix v1,...,v12  white-balance presets and matrix sources\n"
    "  --unknown-blocks N  --no-wbg  --no-rif  --no-ttw  --seed N\n";

// Returns exit status 2 after printing the message and usage; callers return it straight from
// main.
int fail(const std::string& message)
{
    std::fprintf(stderr, "qnf-synth: %s\n%s", message.c_str(), kUsage);
    return 2;
}

// Reads up to twelve comma-separated items with base auto-detection, so "0x30" is hex. Missing or
// unparsable items are 0, extras are ignored, and each item is cut to 16 bits, so -40 becomes
// 65496 (0xFFD8).
std::array<uint16_t, 12> twelveValues(const std::string& list)
{
    std::array<uint16_t, 12> values{};
    std::stringstream in(list);
    std::string item;
    for (size_t i = 0; i < 12 && std::getline(in, item, ','); ++i)
        values[i] = uint16_t(std::strtol(item.c_str(), nullptr, 0));
    return values;
}

// WBG gains are stored as value / 2^(6 + scale): red and blue with scale 1, green 64 / 64.
void placeCameraGains(qnfsynth::QnfRecipe& recipe, int pattern, double red, double blue)
{
    const auto gains = qnfsynth::cellGains(pattern, red, blue);
    for (size_t i = 0; i < 4; ++i) {
        // cellGains gives exactly 1.0 for green cells, which take scale 0 and store 64. Red and
        // blue take scale 1 and store gain × 128: 1.9 gives 243 and 1.5 gives 192. A red or blue
        // gain of exactly 1.0 is stored as green, which means the same gain.
        const bool green = gains[i] == 1.0;
        recipe.wbgScale[i] = green ? 0 : 1;
        recipe.wbgGain[i] = uint16_t(std::lround(gains[i] * (green ? 64 : 128)));
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::map<std::string, std::string> options;
    // --help and any --no-… key take no value; every other --key takes the next argument, and
    // repeats overwrite earlier ones. A bare word, or a --key with no value after it, fails.
    // Unknown keys are stored and ignored.
    for (int i = 1; i < argc; ++i) {
        const std::string key = argv[i];
        if (key.rfind("--no-", 0) == 0 || key == "--help") {
            options[key] = "1";
        } else if (key.rfind("--", 0) == 0 && i + 1 < argc) {
            options[key] = argv[++i];
        } else {
            return fail("unexpected argument " + key);
        }
    }
    if (options.count("--help"))
        return std::fputs(kUsage, stdout), 0;
    if (!options.count("--out"))
        return fail("--out is required");
    // strtol with base 0 accepts hex such as 0x30 and yields 0 for text. The fallback applies only
    // when the option is absent.
    auto number = [&](const char* key, long fallback) {
        return options.count(key) ? std::strtol(options[key].c_str(), nullptr, 0) : fallback;
    };

    qnfsynth::QnfRecipe recipe;
    // Sizes are cut to 16 bits, so 70000 becomes 4464; only zero is rejected below.
    recipe.width = uint16_t(number("--width", recipe.width));
    recipe.height = uint16_t(number("--height", recipe.height));
    recipe.bits = int(number("--bits", 12));
    // Only the first character counts; an empty value gives '\0'.
    recipe.storage = options.count("--storage") ? options["--storage"][0] : 'L';
    // Masking keeps the code in 0..3 (5 becomes 1); the PRD field stores code + 1.
    const int pattern = int(number("--pattern", 0)) & 3;
    recipe.patternField = uint32_t(pattern + 1);
    if (options.count("--version"))
        recipe.version = options["--version"];
    recipe.withWbg = !options.count("--no-wbg");
    recipe.withRif = !options.count("--no-rif");
    recipe.withTtw = !options.count("--no-ttw");
    recipe.unknownBlocks = int(number("--unknown-blocks", 1));
    // Text that is not a number gives a gain of 0. The same red and blue values feed both the WBG
    // block and mosaicOf, which keeps the recorded white balance consistent with the samples.
    const double red = options.count("--red-gain") ? std::atof(options["--red-gain"].c_str()) : 1.9;
    const double blue = options.count("--blue-gain") ? std::atof(options["--blue-gain"].c_str()) : 1.5;
    placeCameraGains(recipe, pattern, red, blue);
    // RIF head bytes are cut to 8 bits; the ISO code defaults to 0x30.
    recipe.rifHead[1] = uint8_t(number("--saturation", 0));
    recipe.rifHead[2] = uint8_t(number("--contrast", 0));
    recipe.rifHead[3] = uint8_t(number("--sharpness", 0));
    recipe.rifHead[4] = uint8_t(number("--wb", 0));
    recipe.rifHead[5] = uint8_t(number("--mode", 0));
    recipe.rifHead[6] = uint8_t(number("--iso", 0x30));
    if (options.count("--presets"))
        recipe.wbPresets = twelveValues(options["--presets"]);
    if (options.count("--matrix"))
        recipe.matrixSource = twelveValues(options["--matrix"]);
    recipe.exif.model = "Lumeta " + (options.count("--camera") ? options["--camera"] : std::string("K3"));
    if (options.count("--date"))
        recipe.exif.dateTimeOriginal = options["--date"];
    // Twenty-five ISO speeds for codes 0x30 to 0x48, so 0x38 gives 200.
    static constexpr uint16_t kIsoOfCode[] = {100, 109, 119, 130, 141, 154, 168, 183, 200, 218, 238, 259, 282,
                                              308, 335, 366, 400, 436, 475, 518, 565, 615, 671, 731, 800};
    const int isoCode = recipe.rifHead[6];
    // Codes outside that range record ISO 100 in Exif while the RIF head keeps the code as given.
    recipe.exif.isoSpeed = (isoCode >= 0x30 && isoCode <= 0x48) ? kIsoOfCode[isoCode - 0x30] : 100;
    if (recipe.width == 0 || recipe.height == 0)
        return fail("the sensor needs a size");

    qnfsynth::RgbImage image;
    // --image takes precedence over --scene when both are given.
    if (options.count("--image")) {
        const auto loaded = qnfsynth::readPpm(options["--image"]);
        if (!loaded)
            return fail("cannot read " + options["--image"] + " as a P6 image");
        image = qnfsynth::scaledTo(*loaded, recipe.width, recipe.height);
    } else {
        const auto scene = qnfsynth::sceneNamed(options.count("--scene") ? options["--scene"] : "patches");
        if (!scene)
            return fail("unknown scene");
        image = qnfsynth::renderScene(*scene, recipe.width, recipe.height, uint32_t(number("--seed", 1)));
    }
    // 'Y' storage is always mosaicked at 12 bits, whatever --bits says.
    const int bits = recipe.storage == 'Y' ? 12 : recipe.bits;
    const auto samples = qnfsynth::mosaicOf(image, pattern, red, blue, bits);
    const auto file = qnfsynth::buildQnf(recipe, samples);

    std::ofstream out(options["--out"], std::ios::binary);
    // A failed write or flush exits 2 with the usage.
    if (!out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size())) || !out.flush())
        return fail("cannot write " + options["--out"]);
    return 0;
}
