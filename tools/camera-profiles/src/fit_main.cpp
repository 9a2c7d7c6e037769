// Fits the raw camera profiles to the developed patch scene of qnf-synth's raw files and prints
// the knots and matrix that tools/camera-profiles/src/camera_models.cpp keeps.
// Run by hand when the development or the synthetic camera changes.
#include "camera_profiles/patch_measure.h"
#include "camera_profiles/profile_math.h"
#include "qnf_synth/qnf_writer.h"
#include "qnf_synth/scenes.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace cameraprofiles;

namespace {

// Renders the patches scene at 1200 × 800 and encodes it as a QNF file at a fixed temporary path,
// which later runs overwrite. The default recipe has pattern field 1, which is pattern code 0, and
// WBG gains of red 1.9 and blue 1.5. Mosaicking with code 0 and those same gains lets the camera's
// white balance restore the scene. main removes the file once it has been developed.
std::string writePatchFile(const std::string& model)
{
    qnfsynth::QnfRecipe recipe;
    recipe.width = 1200;
    recipe.height = 800;
    recipe.exif.model = model;
    const auto scene = qnfsynth::renderScene(qnfsynth::Scene::patches, recipe.width, recipe.height, 1);
    const auto samples = qnfsynth::mosaicOf(scene, 0, 1.9, 1.5, recipe.bits);
    const auto bytes = qnfsynth::buildQnf(recipe, samples);
    const std::string path = (std::filesystem::temp_directory_path() / "camera-profile-fit.qnf").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// How fast the sRGB encoding changes at a linear value: errors count as they show.
double encodingSlope(double linear)
{
    // Derivative of the sRGB encoding 1.055·x^(1/2.4) − 0.055, or 12.92 on the linear toe. At
    // linear 0.18 it is about 1.20; near black it is 12.92, so dark targets weigh most.
    return linear <= 0.0031308 ? 12.92 : 1.055 / 2.4 * std::pow(linear, 1 / 2.4 - 1);
}

// Least squares for one matrix row with the row summing to 1 (greys stay grey).
Vec3 fitRow(const std::vector<Vec3>& device, const std::vector<double>& target)
{
    // Substituting m3 = 1 − m1 − m2 turns m·d into d2 + m1·(d0 − d2) + m2·(d1 − d2). Weighted
    // least squares over m1 and m2 then needs only these five sums of the 2 × 2 normal equations.
    double a11 = 0, a12 = 0, a22 = 0, b1 = 0, b2 = 0;
    for (size_t i = 0; i < device.size(); ++i) {
        const double x1 = device[i][0] - device[i][2], x2 = device[i][1] - device[i][2];
        const double y = target[i] - device[i][2];
        // An encoded error is roughly slope × linear error, so the squared error scales with the
        // slope squared, taken at the target value.
        const double w = encodingSlope(target[i]) * encodingSlope(target[i]); // error as sRGB values

        a11 += w * x1 * x1;
        a12 += w * x1 * x2;
        a22 += w * x2 * x2;
        b1 += w * x1 * y;
        b2 += w * x2 * y;
    }
    const double det = a11 * a22 - a12 * a12;
    // Cramer's rule on [a11 a12; a12 a22]·(m1, m2) = (b1, b2).
    const double m1 = (b1 * a22 - b2 * a12) / det, m2 = (a11 * b2 - a12 * b1) / det;
    return {m1, m2, 1 - m1 - m2};
}

} // namespace

// The developed patches run through a profile file to the built-in sRGB space.
void checkProfile(const char* path, const std::vector<Rgb>& developed)
{
    // Packs the patch means, on the 0..65535 scale main develops at, into a single row of 16-bit
    // pixels, three samples and six bytes per pixel. The printed result comes from reading
    // `pixels` back after the call, divided by 257 so that 65535 shows as 255.
    std::vector<uint16_t> pixels;
    for (const Rgb& patch : developed)
        for (double v : patch)
            pixels.push_back(uint16_t(std::lround(v)));
    DSCImage image{};
    image.data = pixels.data();
    image.depthCode = 4;
    image.width = uint16_t(developed.size());
    image.height = 1;
    // Six bytes per pixel: 24 patches give 144.
    image.rowBytes = uint16_t(developed.size() * 6);
    DSCCMParam request{};
    request.inputKind = 1;
    request.inputProfilePath = path;
    request.outputKind = 24;
    // The call runs as a printf argument, so its status is printed before the pixel rows are read.
    std::printf("// Through %s: %d\n", path, DSCColorMatchingExec(0, &image, request));
    for (size_t i = 0; i < developed.size(); ++i)
        std::printf("%6.1f %6.1f %6.1f\n", pixels[i * 3] / 257.0, pixels[i * 3 + 1] / 257.0, pixels[i * 3 + 2] / 257.0);
}

int main(int argc, char** argv)
{
    const std::string patchPath = writePatchFile("Lumeta K3");
    // Developed without colour matching and at 16 bits, so the means run from 0 to 65535 and are
    // divided by 65535 below.
    const auto developed = developedPatches(patchPath, false, DSCCMParam{}, true);
    std::filesystem::remove(patchPath);
    if (developed.size() != kPatchCount) {
        std::fprintf(stderr, "development failed\n");
        return 1;
    }
    const auto& chart = chartColours();
    // Curves through the six greys, per channel.
    std::printf("// Grey knots (device value, linear value), red, green, blue\n");
    std::array<std::vector<std::array<double, 2>>, 3> knots;
    for (int c = 0; c < 3; ++c) {
        std::printf("{");
        // Patches 18 to 23 are the bottom row of the six-by-four chart: its six greys.
        for (int patch = 18; patch < 24; ++patch) {
            const double d = developed[size_t(patch)][size_t(c)] / 65535.0;
            // The green chart component is the target for all three channels. For example, chart
            // 200 gives ((200/255 + 0.055) / 1.055)^2.4 ≈ 0.5776.
            const double t = linearFromSrgb(chart[size_t(patch)][1] / 255.0);
            knots[size_t(c)].push_back({d, t});
            std::printf("{%.5f, %.5f}, ", d, t);
        }
        std::printf("},\n");
    }
    std::array<std::vector<uint16_t>, 3> curves;
    for (int c = 0; c < 3; ++c)
        curves[size_t(c)] = curveThrough(knots[size_t(c)], 4096);
    std::vector<Vec3> device;
    std::array<std::vector<double>, 3> targets;
    for (int patch = 0; patch < kPatchCount; ++patch) {
        // Skipping patch 17 leaves 23 samples, so indices into device and targets no longer match
        // patch numbers after 16.
        if (patch == 17) // its red clips in the development
            continue;
        Vec3 linear{};
        for (int c = 0; c < 3; ++c) {
            const double d = developed[size_t(patch)][size_t(c)] / 65535.0;
            // The 4096-entry curve is looked up at the nearest entry: d·4095 rounded.
            linear[size_t(c)] = curves[size_t(c)][size_t(std::lround(d * 4095))] / 65535.0;
            targets[size_t(c)].push_back(linearFromSrgb(chart[size_t(patch)][size_t(c)] / 255.0));
        }
        device.push_back(linear);
    }
    std::printf("// Matrix from linearised camera RGB to linear sRGB\n");
    Mat3 matrix{};
    // Each output channel's row is fitted on its own against that channel's linear chart values.
    for (int c = 0; c < 3; ++c) {
        const Vec3 row = fitRow(device, targets[size_t(c)]);
        matrix[size_t(c)] = row;
        std::printf("{%.6f, %.6f, %.6f},\n", row[0], row[1], row[2]);
    }
    std::printf("// Fitted colours against the chart (sRGB values)\n");
    for (size_t i = 0; i < device.size(); ++i) {
        const Vec3 fitted = multiply(matrix, device[i]);
        for (size_t c = 0; c < 3; ++c) {
            // The fitted linear value is encoded without clamping, so out-of-gamut fits can print
            // below 0 or above 255.
            const double encoded = fitted[c] <= 0.0031308 ? 12.92 * fitted[c] : 1.055 * std::pow(fitted[c], 1 / 2.4) - 0.055;
            const double chartValue = std::pow(std::max(targets[c][i], 0.0), 1 / 2.4) * 1.055 - 0.055;
            std::printf("%6.1f/%-6.1f ", encoded * 255, std::max(chartValue, 0.0) * 255);
        }
        std::printf("\n");
    }
    std::printf("// Developed patches\n");
    // Raw means on the 0..65535 scale are printed beside the 8-bit chart values.
    for (int patch = 0; patch < kPatchCount; ++patch)
        std::printf("%2d: %7.1f %7.1f %7.1f   chart %3d %3d %3d\n", patch, developed[size_t(patch)][0],
                    developed[size_t(patch)][1], developed[size_t(patch)][2], chart[size_t(patch)][0],
                    chart[size_t(patch)][1], chart[size_t(patch)][2]);
    // An optional profile path is pushed through the engine as a check.
    if (argc > 1)
        checkProfile(argv[1], developed);
    return 0;
}
