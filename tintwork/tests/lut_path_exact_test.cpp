// The LUT pixel path against a plain per-pixel reference of the same integer arithmetic:
// the engine's fast path must give identical bits for every input, on real LUT profiles
// as input and as output side, and end to end through VCMExec.
#include "exact_divider.h"
#include "lab_lut_entry.h"
#include "matrix_line.h"
#include "profile_fixture.h"
#include "relative_lab.h"
#include "transform_engine.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <random>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tintwork::DeviceSide;

constexpr uint32_t kXyz = 0x58595A20; // "XYZ "
constexpr uint32_t kLab = 0x4C616220; // "Lab "

// ---- Reference: one pixel at a time, every step written out ----

void referenceClut(const IccLut16& lut, const uint16_t* in, uint16_t* out)
{
    const double cellWidth = 65536.0 / (lut.gridPoints - 1);
    const uint32_t width = static_cast<uint32_t>(cellWidth + 0.5);
    const uint32_t reciprocal = VICCDoubleToFixed32(1.0 / cellWidth, VICC_UF32);
    const int n = lut.inputChannels;
    const int m = lut.outputChannels;
    uint32_t weight[16][2];
    size_t stride[16];
    size_t origin = 0;
    size_t step = static_cast<size_t>(m);
    for (int j = n - 1; j >= 0; --j) {
        stride[j] = step;
        step *= lut.gridPoints;
    }
    for (int j = 0; j < n; ++j) {
        const uint32_t base = (reciprocal * in[j]) >> 16;
        const int64_t f = std::clamp<int64_t>(int64_t{in[j]} - int64_t{width} * base, 0, width);
        weight[j][0] = reciprocal * (width - static_cast<uint32_t>(f));
        weight[j][1] = reciprocal * static_cast<uint32_t>(f);
        origin += base * stride[j];
    }
    std::vector<uint64_t> sums(m, 0);
    for (uint32_t c = 0; c < (1u << n); ++c) {
        size_t offset = origin;
        for (int j = 0; j < n; ++j)
            offset += ((c >> j) & 1) * stride[j];
        for (int k = 0; k < m; ++k) {
            uint32_t w = lut.clut[offset + k];
            for (int j = 0; j < n; ++j)
                w = (weight[j][(c >> j) & 1] * w) >> 16;
            sums[k] += w;
        }
    }
    for (int k = 0; k < m; ++k)
        out[k] = static_cast<uint16_t>(std::min<uint64_t>(sums[k], 0xFFFF));
}

void referenceLut(const DeviceSide& side, const uint16_t* in, uint16_t* out)
{
    uint16_t curved[16];
    for (int c = 0; c < side.lut.inputChannels; ++c)
        curved[c] = side.lutInputCurves[c].table[in[c]];
    referenceClut(side.lut, curved, out);
    for (int c = 0; c < side.lut.outputChannels; ++c)
        out[c] = side.lutOutputCurves[c].table[out[c]];
}

void referenceDeviceToPcs(const DeviceSide& side, const uint16_t* in, uint16_t* pcs)
{
    referenceLut(side, in, pcs);
    uint16_t xyz[3];
    if (side.pcs == kLab)
        Lab2XYZ16(pcs, xyz);
    else
        std::copy_n(pcs, 3, xyz);
    for (int i = 0; i < 3; ++i)
        xyz[i] = static_cast<uint16_t>(std::min<uint32_t>(0xFFFF, (uint32_t{xyz[i]} * side.white16[i]) >> 15));
    if (side.pcs == kLab)
        XYZ2Lab16(xyz, pcs);
    else
        std::copy_n(xyz, 3, pcs);
}

// A matrix input side: device curves, the ideal curve if any, then the s15Fixed16 matrix
// with its sum shifted by 17 and clamped.
void referenceMatrixDeviceToPcs(const DeviceSide& side, const uint16_t* in, uint16_t* pcs)
{
    int64_t rgb[3];
    for (int c = 0; c < 3; ++c) {
        uint16_t v = side.curve(c).table[in[c]];
        if (side.ideal.hasTable())
            v = side.ideal.table[v];
        rgb[c] = v;
    }
    for (int row = 0; row < 3; ++row) {
        const int32_t* m = side.matrix16.data() + 3 * row;
        const int64_t sum = m[0] * rgb[0] + m[1] * rgb[1] + m[2] * rgb[2];
        pcs[row] = sum < 0 ? 0 : (sum >= (int64_t{1} << 33) ? 0xFFFF : static_cast<uint16_t>(sum >> 17));
    }
}

// The output side's PCS value relative to its media white.
void referenceRelative(uint32_t pcs, const std::array<uint16_t, 3>& white16, const uint16_t* in, uint16_t* out)
{
    uint16_t xyz[3];
    if (pcs == kLab)
        Lab2XYZ16(in, xyz);
    else
        std::copy_n(in, 3, xyz);
    for (int i = 0; i < 3; ++i)
        xyz[i] = static_cast<uint16_t>(std::min<uint32_t>(0xFFFF, (uint32_t{xyz[i]} * 32768) / white16[i]));
    if (pcs == kLab)
        XYZ2Lab16(xyz, out);
    else
        std::copy_n(xyz, 3, out);
}

void referencePcsToDevice(const DeviceSide& side, const uint16_t* pcs, uint16_t* out)
{
    uint16_t relative[3];
    referenceRelative(side.pcs, side.white16, pcs, relative);
    referenceLut(side, relative, out);
}

// Modes 2 and 4: white-point adaptation of XYZ by the transform's s15Fixed16 matrix, mode 4
// then taking off the output black point.
void referenceAdapt(const tintwork::Transform& t, const uint16_t* from, uint16_t* to)
{
    uint16_t xyz[3];
    if (t.in.pcs == kLab)
        Lab2XYZ16(from, xyz);
    else
        std::copy_n(from, 3, xyz);
    const int32_t* m = t.adaptation16.data();
    uint16_t adapted[3];
    for (int row = 0; row < 3; ++row) {
        const int64_t sum = (int64_t{m[3 * row]} * xyz[0] + int64_t{m[3 * row + 1]} * xyz[1]
                             + int64_t{m[3 * row + 2]} * xyz[2])
            >> 16;
        adapted[row] = static_cast<uint16_t>(std::clamp<int64_t>(sum, 0, 0xFFFF));
    }
    if (t.out.pcs == kLab)
        XYZ2Lab16(adapted, to);
    else
        std::copy_n(adapted, 3, to);
    if (t.setup.mode == 4) {
        for (int i = 0; i < 3; ++i)
            to[i] = to[i] > t.out.black16[i] ? static_cast<uint16_t>(to[i] - t.out.black16[i]) : 0;
    }
}

// ---- Inputs: a dense grid, random pixels, and runs of repeated pixels ----

std::vector<uint16_t> sweep(int channels, int gridPoints, size_t randomPixels)
{
    std::vector<uint16_t> values;
    size_t gridSize = 1;
    for (int c = 0; c < channels; ++c)
        gridSize *= static_cast<size_t>(gridPoints);
    for (size_t i = 0; i < gridSize; ++i) {
        size_t rest = i;
        for (int c = 0; c < channels; ++c) {
            const uint32_t level = static_cast<uint32_t>(rest % gridPoints);
            rest /= gridPoints;
            values.push_back(static_cast<uint16_t>(std::min<uint32_t>(level * 65536 / (gridPoints - 1), 0xFFFF)));
        }
    }
    std::mt19937 random(20261212);
    std::uniform_int_distribution<uint32_t> sample(0, 0xFFFF);
    std::uniform_int_distribution<int> run(1, 6);
    while (values.size() < (gridSize + randomPixels) * channels) {
        std::vector<uint16_t> pixel(channels);
        for (auto& v : pixel)
            v = static_cast<uint16_t>(sample(random));
        for (int r = run(random); r > 0; --r)
            values.insert(values.end(), pixel.begin(), pixel.end());
    }
    values.resize((gridSize + randomPixels) * channels);
    return values;
}

// Widths that leave partial blocks and single pixels.
constexpr uint32_t kLineWidth = 1237;

const char* const kLutProfiles[] = {
    "/usr/share/color/icc/ghostscript/default_cmyk.icc", "/usr/share/color/icc/ghostscript/ps_cmyk.icc",
    "/usr/share/color/icc/ghostscript/lab.icc",          "/usr/share/color/icc/ghostscript/gray_to_k.icc",
    "/usr/share/color/icc/ITULab.icc",                   "/usr/share/color/icc/LCMSLABI.ICM",
};

class LutPathExact : public CurrentProfileTest {
protected:
    void TearDown() override
    {
        VCMEnd();
        CurrentProfileTest::TearDown();
    }

    static bool start(int inKind, const char* inPath, int outKind, const char* outPath, uint32_t mode = 2)
    {
        TransformSetup s{};
        s.inputKind = inKind;
        s.inputPath = inPath;
        s.outputKind = outKind;
        s.outputPath = outPath;
        s.mode = mode;
        s.bits = 16;
        s.preScaled = 1;
        s.width = kLineWidth;
        return VCMInit(&s) == 0;
    }

    // Runs `in` line by line through `exec`, which maps kLineWidth pixels (the last line
    // padded with its final pixel).
    template <class Exec>
    static std::vector<uint16_t> byLines(const std::vector<uint16_t>& in, uint32_t inChannels, uint32_t outChannels,
                                         Exec exec)
    {
        const size_t pixels = in.size() / inChannels;
        std::vector<uint16_t> out;
        std::vector<uint16_t> lineIn(size_t{kLineWidth} * inChannels);
        std::vector<uint16_t> lineOut(size_t{kLineWidth} * outChannels);
        for (size_t start = 0; start < pixels; start += kLineWidth) {
            for (size_t p = 0; p < kLineWidth; ++p) {
                const size_t source = std::min(start + p, pixels - 1);
                std::copy_n(in.begin() + source * inChannels, inChannels, lineIn.begin() + p * inChannels);
            }
            EXPECT_EQ(exec(lineIn.data(), lineOut.data()), 0);
            const size_t used = std::min<size_t>(kLineWidth, pixels - start);
            out.insert(out.end(), lineOut.begin(), lineOut.begin() + used * outChannels);
        }
        return out;
    }

    template <class Reference>
    static void expectSame(const std::vector<uint16_t>& in, const std::vector<uint16_t>& out, uint32_t inChannels,
                           uint32_t outChannels, Reference reference)
    {
        const size_t pixels = in.size() / inChannels;
        ASSERT_EQ(out.size(), pixels * outChannels);
        size_t mismatches = 0;
        for (size_t p = 0; p < pixels; ++p) {
            uint16_t expected[16];
            reference(&in[p * inChannels], expected);
            for (uint32_t k = 0; k < outChannels; ++k) {
                if (out[p * outChannels + k] != expected[k] && ++mismatches <= 5)
                    ADD_FAILURE() << "pixel " << p << " channel " << k << ": " << out[p * outChannels + k]
                                  << " instead of " << expected[k];
            }
        }
        EXPECT_EQ(mismatches, 0u);
    }
};

TEST_F(LutPathExact, OutputSideMatchesReferenceOnEveryProfile)
{
    int checked = 0;
    for (const char* path : kLutProfiles) {
        SCOPED_TRACE(path);
        if (!fs::exists(path) || !start(24, nullptr, 1, path))
            continue;
        const tintwork::Transform& t = tintwork::currentTransform();
        if (!t.out.hasLut)
            continue;
        const std::vector<uint16_t> pcs = sweep(3, 33, 60000);
        const uint32_t channels = t.out.lutOutChannels;
        const auto out = byLines(pcs, 3, channels, [](uint16_t* in, uint16_t* o) { return VCMPCS2Device(in, o); });
        expectSame(pcs, out, 3, channels,
                   [&t](const uint16_t* in, uint16_t* o) { referencePcsToDevice(t.out, in, o); });
        ++checked;
    }
    if (checked == 0)
        GTEST_SKIP() << "no LUT output profile installed";
}

TEST_F(LutPathExact, InputSideMatchesReferenceOnEveryProfile)
{
    int checked = 0;
    for (const char* path : kLutProfiles) {
        SCOPED_TRACE(path);
        if (!fs::exists(path) || !start(1, path, 24, nullptr))
            continue;
        const tintwork::Transform& t = tintwork::currentTransform();
        if (!t.in.hasLut)
            continue;
        const uint32_t channels = t.in.lutInChannels;
        const std::vector<uint16_t> device = sweep(channels, channels >= 4 ? 13 : 33, 60000);
        const auto pcs = byLines(device, channels, 3, [](uint16_t* in, uint16_t* o) { return VCMDevice2PCS(in, o); });
        expectSame(device, pcs, channels, 3,
                   [&t](const uint16_t* in, uint16_t* o) { referenceDeviceToPcs(t.in, in, o); });
        ++checked;
    }
    if (checked == 0)
        GTEST_SKIP() << "no LUT input profile installed";
}

// The matrix input side that feeds the LUT output in the usual chain: real matrix profiles
// and a built-in space, each also with an ideal curve.
TEST_F(LutPathExact, MatrixInputSideMatchesReference)
{
    struct Input {
        int kind;
        const char* path;
    };
    const Input inputs[] = {{1, "/usr/share/color/argyll/ref/sRGB.icm"},
                            {1, "/usr/share/color/argyll/ref/ClayRGB1998.icm"},
                            {24, nullptr}};
    int checked = 0;
    for (const Input& input : inputs) {
        SCOPED_TRACE(input.kind);
        if ((input.path != nullptr && !fs::exists(input.path)) || !start(input.kind, input.path, 24, nullptr))
            continue;
        const tintwork::Transform& t = tintwork::currentTransform();
        if (t.in.hasLut) {
            VCMEnd();
            continue;
        }
        const std::vector<uint16_t> rgb = sweep(3, 33, 60000);
        const auto pcs = byLines(rgb, 3, 3, [](uint16_t* in, uint16_t* o) { return VCMDevice2PCS(in, o); });
        expectSame(rgb, pcs, 3, 3,
                   [&t](const uint16_t* in, uint16_t* o) { referenceMatrixDeviceToPcs(t.in, in, o); });
        // The same side with an ideal curve inside the device curves (a camera's).
        DeviceSide withIdeal = t.in;
        withIdeal.ideal.table.resize(65536);
        for (uint32_t v = 0; v <= 0xFFFF; ++v)
            withIdeal.ideal.table[v] = static_cast<uint16_t>((v * v) >> 16);
        std::vector<uint16_t> idealPcs(rgb.size());
        ASSERT_EQ(tintwork::deviceToPcs(withIdeal, rgb.data(), idealPcs.data(), static_cast<uint32_t>(rgb.size() / 3)), 0);
        expectSame(rgb, idealPcs, 3, 3,
                   [&withIdeal](const uint16_t* in, uint16_t* o) { referenceMatrixDeviceToPcs(withIdeal, in, o); });
        VCMEnd();
        ++checked;
    }
    if (checked == 0)
        GTEST_SKIP() << "no matrix input available";
}

// The whole line, in modes 2 and 4: built-in RGB into a LUT profile, and a LUT profile back out.
TEST_F(LutPathExact, ExecMatchesReferenceChain)
{
    const char* cmyk = kLutProfiles[0];
    if (!fs::exists(cmyk))
        GTEST_SKIP() << cmyk << " is not installed";
    for (const uint32_t mode : {2u, 4u}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(start(24, nullptr, 1, cmyk, mode));
        {
            const tintwork::Transform& t = tintwork::currentTransform();
            ASSERT_TRUE(t.out.hasLut);
            ASSERT_FALSE(t.in.hasLut);
            const std::vector<uint16_t> rgb = sweep(3, 33, 60000);
            const auto out = byLines(rgb, 3, 4, [](uint16_t* in, uint16_t* o) { return VCMExec(in, o); });
            expectSame(rgb, out, 3, 4, [&t](const uint16_t* in, uint16_t* o) {
                uint16_t pcs[3];
                uint16_t adapted[3];
                ASSERT_EQ(tintwork::deviceToPcs(t.in, in, pcs, 1), 0); // the matrix side, not under test
                referenceAdapt(t, pcs, adapted);
                referencePcsToDevice(t.out, adapted, o);
            });
        }
        VCMEnd();
        ASSERT_TRUE(start(1, cmyk, 24, nullptr, mode));
        {
            const tintwork::Transform& t = tintwork::currentTransform();
            ASSERT_TRUE(t.in.hasLut);
            const std::vector<uint16_t> device = sweep(4, 9, 30000);
            const auto out = byLines(device, 4, 3, [](uint16_t* in, uint16_t* o) { return VCMExec(in, o); });
            expectSame(device, out, 4, 3, [&t](const uint16_t* in, uint16_t* o) {
                uint16_t pcs[3];
                uint16_t adapted[3];
                referenceDeviceToPcs(t.in, in, pcs);
                referenceAdapt(t, pcs, adapted);
                ASSERT_EQ(tintwork::pcsToDevice(t.out, adapted, o, 1), 0); // the matrix side, not under test
            });
        }
        VCMEnd();
    }
}

// The white division of the output side as multiply and shift: every numerator it meets
// (a u16 value times 32768) over divisors spread across the u16 range and its edges.
TEST(ExactDivider, MatchesIntegerDivisionForEveryWhiteScaledValue)
{
    std::vector<uint32_t> divisors = {1, 2, 3, 255, 256, 257, 0x7FFF, 0x8000, 0x8001, 0xFFFE, 0xFFFF};
    for (uint32_t d = 5; d < 0xFFFF; d += 97)
        divisors.push_back(d);
    for (const uint32_t d : divisors) {
        const tintwork::ExactDivider divider(static_cast<uint16_t>(d));
        uint32_t wrong = 0;
        for (uint32_t v = 0; v <= 0xFFFF; ++v)
            wrong += divider.divide(v * 32768) != v * 32768 / d;
        EXPECT_EQ(wrong, 0u) << "divisor " << d;
    }
}

// The matrix stage (four pixels at a time where the CPU allows, the rest one by one) against
// the two rules it stands for: the input side's (sum < 0: 0, sum >= 2^33: 0xFFFF, else
// sum >> 17) and mode 2's clamp of sum >> 16. Coefficients at the int32 extremes and real
// sizes, samples at the u16 edges and random, widths that leave 0 to 3 pixels over.
TEST(MatrixLine, MatchesThePixelRulesForEveryShapeOfLine)
{
    std::mt19937 random(11);
    const int32_t extremes[] = {INT32_MIN, INT32_MAX, 0, -1, 1, 65536, -65536, 0x7FFF, 140000};
    const uint16_t edges[] = {0, 1, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF};
    for (int round = 0; round < 400; ++round) {
        int32_t m[9];
        for (int32_t& c : m)
            c = round % 2 == 0 ? extremes[random() % 9] : static_cast<int32_t>(random() % 300000) - 150000;
        const uint32_t width = 1 + static_cast<uint32_t>(round % 67);
        std::vector<uint16_t> in(size_t{width} * 3);
        for (uint16_t& v : in)
            v = random() % 3 == 0 ? edges[random() % 6] : static_cast<uint16_t>(random());
        for (const int shift : {16, 17}) {
            std::vector<uint16_t> out(in.size());
            tintwork::matrixLine(m, shift, in.data(), out.data(), width);
            std::vector<uint16_t> inPlace = in;
            tintwork::matrixLine(m, shift, inPlace.data(), inPlace.data(), width);
            EXPECT_EQ(inPlace, out);
            // Two matrices in one go equal two lines in turn.
            std::vector<uint16_t> twice(in.size());
            tintwork::matrixLine(m, 16, out.data(), twice.data(), width);
            std::vector<uint16_t> paired(in.size());
            tintwork::matrixPairLine({m, shift}, {m, 16}, in.data(), paired.data(), width);
            EXPECT_EQ(paired, twice) << "round " << round;
            for (size_t p = 0; p < width; ++p)
                for (int row = 0; row < 3; ++row) {
                    int64_t sum = 0;
                    for (int c = 0; c < 3; ++c)
                        sum += int64_t{m[3 * row + c]} * in[3 * p + c];
                    const int64_t rule17 = sum < 0 ? 0 : (sum >= (int64_t{1} << 33) ? 0xFFFF : sum >> 17);
                    const int64_t rule16 = std::clamp<int64_t>(sum >> 16, 0, 0xFFFF);
                    ASSERT_EQ(out[3 * p + row], shift == 17 ? rule17 : rule16)
                        << "round " << round << " pixel " << p << " row " << row;
                }
        }
    }
}

// The relative-Lab tables against the chain they replace. L* out depends on L* in alone, a*
// out on (L*, a*), b* out on (L*, b*): every L* with a* and b* across their range, and every
// a* and b* with L* across its range, over whites of real profiles and the range's edges.
TEST(RelativeLab, TablesMatchTheChainForEveryComponentValue)
{
    const std::array<uint16_t, 3> whites[] = {{31595, 32768, 27030}, {32768, 32768, 32768}, {1, 1, 1},
                                              {0xFFFF, 0xFFFF, 0xFFFF}, {26000, 30000, 40000}};
    std::mt19937 random(7);
    std::vector<uint16_t> pixels;
    for (uint32_t v = 0; v <= 0xFFFF; ++v) {
        const uint16_t value = static_cast<uint16_t>(v);
        const auto other = [&random] { return static_cast<uint16_t>(random()); };
        const uint16_t line[] = {value, other(), other(), other(), value, value, value, other(), other()};
        pixels.insert(pixels.end(), std::begin(line), std::end(line));
    }
    for (const auto& white : whites) {
        SCOPED_TRACE(white[0]);
        std::vector<uint16_t> fast = pixels;
        tintwork::RelativeLab(white).apply(static_cast<uint32_t>(fast.size() / 3), fast.data());
        size_t mismatches = 0;
        for (size_t i = 0; i < pixels.size(); i += 3) {
            uint16_t expected[3];
            referenceRelative(kLab, white, &pixels[i], expected);
            for (int c = 0; c < 3; ++c)
                if (fast[i + c] != expected[c] && ++mismatches <= 5)
                    ADD_FAILURE() << "Lab " << pixels[i] << " " << pixels[i + 1] << " " << pixels[i + 2] << " channel "
                                  << c << ": " << fast[i + c] << " instead of " << expected[c];
        }
        EXPECT_EQ(mismatches, 0u);
    }
}

// The fused way into a Lab LUT: XYZ to Lab, relative to the white, the input curves, over
// every Y with X and Z at random, at the edges and equal to Y, in runs that leave both whole
// groups of eight and single pixels.
TEST(LabLutEntry, MatchesTheStagesForEveryY)
{
    std::vector<uint16_t> curves[3];
    for (int c = 0; c < 3; ++c) {
        curves[c].resize(65536);
        for (uint32_t v = 0; v <= 0xFFFF; ++v)
            curves[c][v] = static_cast<uint16_t>((v * (c + 1) + (v * v >> (18 + c))) & 0xFFFF);
    }
    const uint16_t* const curveData[3] = {curves[0].data(), curves[1].data(), curves[2].data()};
    std::mt19937 random(11);
    const auto any = [&random] { return static_cast<uint16_t>(random()); };
    std::vector<uint16_t> xyz;
    for (uint32_t v = 0; v <= 0xFFFF; ++v) {
        const uint16_t y = static_cast<uint16_t>(v);
        const uint16_t line[] = {any(), y, any(), 0, y, 0xFFFF, 0xFFFF, y, 0, y, y, y};
        xyz.insert(xyz.end(), std::begin(line), std::end(line));
    }
    for (const auto& white : {std::array<uint16_t, 3>{31595, 32768, 27030}, std::array<uint16_t, 3>{1, 1, 1},
                              std::array<uint16_t, 3>{0xFFFF, 0xFFFF, 0xFFFF}}) {
        SCOPED_TRACE(white[0]);
        const tintwork::LabLutEntry entry(white, curveData);
        std::vector<uint16_t> fast(xyz.size());
        for (size_t start = 0, run = 1; start < xyz.size() / 3; start += run, run = run % 29 + 1) {
            const size_t count = std::min(run, xyz.size() / 3 - start);
            entry.apply(static_cast<uint32_t>(count), &xyz[start * 3], &fast[start * 3]);
        }
        size_t mismatches = 0;
        for (size_t i = 0; i < xyz.size(); i += 3) {
            uint16_t lab[3];
            uint16_t relative[3];
            XYZ2Lab16(&xyz[i], lab);
            referenceRelative(kLab, white, lab, relative);
            for (int c = 0; c < 3; ++c)
                if (fast[i + c] != curves[c][relative[c]] && ++mismatches <= 5)
                    ADD_FAILURE() << "XYZ " << xyz[i] << " " << xyz[i + 1] << " " << xyz[i + 2] << " channel " << c
                                  << ": " << fast[i + c] << " instead of " << curves[c][relative[c]];
        }
        EXPECT_EQ(mismatches, 0u);
    }
}

} // namespace
