/*
 * Tests the spline, curve expansion and CLUT interpolation. The spline keeps state between calls:
 * VCMSpline_init builds it from the points, VCMSpline evaluates it for the same arrays, and
 * VCMSpline_end discards it. expandCurve turns a sampled curve into a 65536-entry table, forward
 * or inverted, and is compared against the spline through the same points. VCMInterpolate and the
 * prepared line kernel are both checked bit for bit against referenceInterpolation, and the rules
 * for addressing grid points are checked directly.
 */
#include "clut_interpolation.h"
#include "clut_kernel_avx2.h"
#include "cubic_spline.h"
#include "tintwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using tintwork::expandCurve;

TEST(Spline, ReproducesALine)
{
    const double x[3] = {0, 1, 2};
    const double y[3] = {0, 1, 2};
    ASSERT_EQ(VCMSpline_init(x, y, 3), 0);
    for (double t : {0.25, 0.5, 1.0, 1.5, 1.99})
        EXPECT_DOUBLE_EQ(VCMSpline(t, x, y, 3), t);
    // Inputs outside the points return the end values instead of extending the line.
    EXPECT_EQ(VCMSpline(-5.0, x, y, 3), 0.0);
    EXPECT_EQ(VCMSpline(7.0, x, y, 3), 2.0);
    EXPECT_EQ(VCMSpline_end(), 0);
}

TEST(Spline, EndsHoldTheirValues)
{
    const double x[4] = {10, 20, 25, 30};
    const double y[4] = {3, 5, 8, 9};
    ASSERT_EQ(VCMSpline_init(x, y, 4), 0);
    EXPECT_EQ(VCMSpline(10.0, x, y, 4), 3.0);
    EXPECT_EQ(VCMSpline(-1e300, x, y, 4), 3.0);
    EXPECT_EQ(VCMSpline(30.0, x, y, 4), 9.0);
    EXPECT_EQ(VCMSpline(20.0, x, y, 4), 5.0);
    VCMSpline_end();
    // A single point is refused with 1.
    EXPECT_EQ(VCMSpline_init(x, y, 1), 1);
    EXPECT_EQ(VCMSpline(12.0, x, y, 4), 0.0); // no spline any more
}

TEST(Spline, HermiteCoefficientsMatchTheSlopes)
{
    // Slopes: m0 = 1, m1 = (4 - 0)/2 = 2, m2 = 3. Interval 0: s = 1, H = 1 + 2 - 2 = 1,
    // c2 = (1 - 1 - 1)/1 = -1, c3 = 1, so at d = 0.5: 0.125 - 0.25 + 0.5 = 0.375.
    const double x[3] = {0, 1, 2};
    const double y[3] = {0, 1, 4};
    ASSERT_EQ(VCMSpline_init(x, y, 3), 0);
    EXPECT_DOUBLE_EQ(VCMSpline(0.5, x, y, 3), 0.375);
    VCMSpline_end();
}

TEST(CurveExpansion, TwoEntryIdentity)
{
    const uint16_t identity[2] = {0, 0xFFFF};
    std::vector<uint16_t> table(65536);
    for (bool inverse : {false, true}) {
        expandCurve(identity, 2, inverse, table.data());
        // In both directions, a two-point 0 to 0xFFFF curve must give the identity on every one of
        // the 65536 entries.
        for (uint32_t t = 0; t < 65536; ++t)
            ASSERT_EQ(table[t], t) << t << " inverse " << inverse;
    }
}

// Only entries 0, 8, ..., 248 and the last entry count; the others are ignored.
TEST(CurveExpansion, SamplesEveryEighthOf256Entries)
{
    std::vector<uint16_t> curve(256);
    for (int i = 0; i < 256; ++i)
        curve[i] = (i % 8 == 0 || i == 255) ? uint16_t(i * 257) : 0x1234;
    std::vector<uint16_t> table(65536);
    expandCurve(curve.data(), 256, false, table.data());
    for (uint32_t t = 0; t < 65536; t += 7)
        ASSERT_NEAR(table[t], t, 1) << t;

    // The same points through the exported spline give the same table.
    std::vector<double> x;
    std::vector<double> y;
    for (int j = 0; j < 256; j += 8) {
        // Entry j of a 256-entry curve sits at input j/255·65535; the 32 sampled entries plus the
        // last one make the 33 points.
        x.push_back(j / 255.0 * 65535);
        y.push_back(curve[j]);
    }
    x.push_back(65535);
    y.push_back(curve[255]);
    ASSERT_EQ(x.size(), 33u);
    ASSERT_EQ(VCMSpline_init(x.data(), y.data(), 33), 0);
    for (uint32_t t = 0; t < 65536; t += 97)
        EXPECT_EQ(table[t], uint16_t(std::trunc(VCMSpline(t, x.data(), y.data(), 33)))) << t;
    VCMSpline_end();
}

TEST(CurveExpansion, InverseUndoesForwardOfAGamma)
{
    std::vector<uint16_t> curve(1024);
    for (int i = 0; i < 1024; ++i)
        curve[i] = uint16_t(std::pow(i / 1023.0, 2.2) * 65535 + 0.5);
    std::vector<uint16_t> forward(65536);
    std::vector<uint16_t> inverse(65536);
    expandCurve(curve.data(), 1024, false, forward.data());
    expandCurve(curve.data(), 1024, true, inverse.data());
    // Starts at 4096 because below it the gamma is so flat that many inputs share one forward
    // value, which no inverse can tell apart; even at 4096 the forward value is under 150.
    for (uint32_t t = 4096; t < 65536; t += 1024)
        EXPECT_NEAR(inverse[forward[t]], t, 300) << t;
    EXPECT_EQ(forward[0], 0);
    EXPECT_EQ(forward[65535], 65535);
}

TEST(CurveExpansion, FlatStretchesAndConstantsStaySingleValued)
{
    const uint16_t steps[6] = {0, 0, 30000, 30000, 30000, 65535};
    std::vector<uint16_t> table(65536);
    // Inverting a curve with flat runs must still give a table that never drops by more than 2000
    // from one entry to the next.
    expandCurve(steps, 6, true, table.data());
    for (uint32_t t = 1; t < 65536; ++t)
        ASSERT_GE(table[t] + 2000, table[t - 1]) << t; // no collapse to 0 inside the range
    const uint16_t constant[4] = {500, 500, 500, 500};
    // A curve that holds one value throughout inverts to 0 at both ends.
    expandCurve(constant, 4, true, table.data());
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[65535], 0);
}

// Wraps values without copying: lut.clut points into the vector, which must outlive the returned
// lut and must not be resized.
IccLut16 clutOf(uint8_t inputs, uint8_t outputs, uint8_t grid, std::vector<uint16_t>& values)
{
    IccLut16 lut{};
    lut.inputChannels = inputs;
    lut.outputChannels = outputs;
    lut.gridPoints = grid;
    lut.clut = values.data();
    return lut;
}

TEST(ClutInterpolation, SeventeenPointGrid)
{
    const tintwork::ClutCell cell = tintwork::clutCell(17);
    // 17 points split 65536 into 16 cells of 4096 each, and 16 is 1/4096 written in 16.16 fixed
    // point.
    EXPECT_EQ(cell.width, 4096u);
    EXPECT_EQ(cell.reciprocal, 16u);
    // One input, one output: node i holds i * 1000.
    std::vector<uint16_t> values(17);
    for (int i = 0; i < 17; ++i)
        values[i] = uint16_t(i * 1000);
    const IccLut16 lut = clutOf(1, 1, 17, values);
    for (int node = 0; node < 16; ++node) {
        const uint16_t in = uint16_t(node * 4096);
        uint16_t out = 0;
        ASSERT_EQ(VCMInterpolate(&in, &out, &lut), 0);
        EXPECT_EQ(out, node * 1000) << node;
    }
    // 65535 lies in cell 15 with f = 4095: 15000 + 1000 * 4095 / 4096, truncated per step.
    const uint16_t top = 65535;
    uint16_t out = 0;
    ASSERT_EQ(VCMInterpolate(&top, &out, &lut), 0);
    EXPECT_NEAR(out, 15999, 1);
}

TEST(ClutInterpolation, TwoPointGridIsLinear)
{
    std::vector<uint16_t> values = {0, 65535};
    const IccLut16 lut = clutOf(1, 1, 2, values);
    // Two points make one cell that spans the whole range, so the output follows the input to
    // within one unit.
    EXPECT_EQ(tintwork::clutCell(2).width, 65536u);
    for (uint32_t v = 0; v < 65536; v += 111) {
        const uint16_t in = uint16_t(v);
        uint16_t out = 0;
        ASSERT_EQ(VCMInterpolate(&in, &out, &lut), 0);
        ASSERT_NEAR(out, v, 1) << v;
    }
}

TEST(ClutInterpolation, ConstantThreeInputClutOnlyLosesByTruncation)
{
    for (uint8_t grid : {2, 9, 17, 33}) {
        std::vector<uint16_t> values(size_t(grid) * grid * grid * 3, 0x8000);
        const IccLut16 lut = clutOf(3, 3, grid, values);
        for (uint32_t r = 0; r < 65536; r += 4099) {
            for (uint32_t g = 0; g < 65536; g += 7919) {
                const uint16_t in[3] = {uint16_t(r), uint16_t(g), uint16_t(65535 - r)};
                uint16_t out[3] = {};
                ASSERT_EQ(VCMInterpolate(in, out, &lut), 0);
                for (uint16_t o : out) {
                    ASSERT_LE(o, 0x8000);
                    // Each corner weight is truncated, so a constant table can only lose a little:
                    // never above 0x8000 and at most 7 below it.
                    ASSERT_GE(o, 0x8000 - 7) << int(grid);
                }
            }
        }
        const tintwork::ClutCell cell = tintwork::clutCell(grid);
        // Inputs exactly on nodes (0, one cell, the middle node) must return the stored value with
        // no loss; for grid 2 the middle term is 0.
        const uint16_t node[3] = {0, uint16_t(cell.width), uint16_t((grid - 1) / 2 * cell.width)};
        uint16_t out[3] = {};
        ASSERT_EQ(VCMInterpolate(node, out, &lut), 0);
        EXPECT_EQ(out[0], 0x8000) << int(grid);
    }
}

// The interpolation written out plainly from its definition, one corner and channel at a time.
std::vector<uint16_t> referenceInterpolation(const IccLut16& lut, const uint16_t* in)
{
    // x is the exact cell width and r is x rounded to an integer; a is 1/x in unsigned 16.16, so
    // for 17 points x = r = 4096 and a = 16.
    const double x = 65536.0 / (lut.gridPoints - 1);
    const uint32_t r = uint32_t(std::trunc(x + 0.5));
    const uint32_t a = VICCDoubleToFixed32(1 / x, VICC_UF32);
    std::vector<uint32_t> base(lut.inputChannels);
    std::vector<uint32_t> f(lut.inputChannels);
    for (int j = 0; j < lut.inputChannels; ++j) {
        // base is the cell index and f is the offset inside the cell, clamped to 0..r. For 17
        // points and input 65535, base = 16·65535 >> 16 = 15 and f = 65535 − 61440 = 4095.
        base[j] = (a * in[j]) >> 16;
        f[j] = uint32_t(std::clamp<int64_t>(int64_t(in[j]) - int64_t(r) * base[j], 0, r));
    }
    std::vector<uint16_t> out(lut.outputChannels);
    for (int k = 0; k < lut.outputChannels; ++k) {
        uint64_t sum = 0;
        // Bit j of c picks the upper node on axis j, so all 2^n corners are visited: 16 for four
        // inputs.
        for (uint32_t c = 0; c < (1u << lut.inputChannels); ++c) {
            std::vector<uint16_t> index(lut.inputChannels);
            for (int j = 0; j < lut.inputChannels; ++j)
                index[j] = uint16_t(base[j] + ((c >> j) & 1));
            uint32_t w = VCMGetCLUTdata(&lut, index.data())[k];
            for (int j = 0; j < lut.inputChannels; ++j)
                w = (a * (((c >> j) & 1) ? f[j] : r - f[j]) * w) >> 16;
            sum += w;
        }
        // The sum of truncated terms is capped at 0xFFFF before narrowing.
        out[k] = uint16_t(std::min<uint64_t>(sum, 0xFFFF));
    }
    return out;
}

TEST(ClutInterpolation, MatchesTheDefinitionBitForBit)
{
    struct Shape {
        uint8_t in, out, grid;
    };
    uint32_t state = 12345;
    // A fixed-seed linear congruential generator, so every run sees the same tables and inputs;
    // the top 16 bits are kept.
    const auto random16 = [&state] {
        state = state * 1664525u + 1013904223u;
        return uint16_t(state >> 16);
    };
    for (const Shape shape : {Shape{3, 3, 33}, Shape{3, 4, 17}, Shape{4, 3, 9}, Shape{1, 3, 255}, Shape{2, 5, 7},
                              Shape{3, 3, 7}, Shape{4, 4, 15}}) {
        size_t points = 1;
        for (int i = 0; i < shape.in; ++i)
            points *= shape.grid;
        std::vector<uint16_t> values(points * shape.out);
        for (uint16_t& v : values)
            v = random16();
        const IccLut16 lut = clutOf(shape.in, shape.out, shape.grid, values);
        for (int trial = 0; trial < 2000; ++trial) {
            uint16_t in[4];
            for (uint16_t& v : in)
                v = trial < 16 ? uint16_t(trial & 1 ? 0xFFFF : 0) : random16();
            // Eight outputs and four inputs leave room for the widest shape; only the first
            // shape.out outputs are compared.
            uint16_t out[8] = {};
            ASSERT_EQ(VCMInterpolate(in, out, &lut), 0);
            ASSERT_EQ(std::vector<uint16_t>(out, out + shape.out), referenceInterpolation(lut, in))
                << int(shape.in) << "x" << int(shape.out) << " grid " << int(shape.grid) << " trial " << trial;
        }
    }
}

// Whole lines through the prepared kernel, at lengths around its vector and block sizes,
// for each output count, on grids whose weights fit 16 bits (2^k + 1 points, 13, 15) and on
// others. Lines either hold random values only or also grid points, 0 and 0xFFFF, where a
// weight is 65536 on grids of 2^k + 1 points.
TEST(ClutInterpolation, LinesMatchTheDefinitionAtEveryLength)
{
    struct Shape {
        uint8_t in, out, grid;
        bool narrow; // weights fit 16 bits: the 16-bit kernel
    };
    uint32_t state = 777;
    const auto random32 = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (const Shape shape :
         {Shape{3, 1, 33, true}, Shape{3, 2, 17, true}, Shape{3, 3, 33, true}, Shape{3, 4, 33, true},
          Shape{3, 4, 5, true}, Shape{3, 2, 2, true}, Shape{3, 4, 13, true}, Shape{3, 3, 7, false},
          Shape{4, 1, 9, true}, Shape{4, 2, 5, true}, Shape{4, 3, 9, true}, Shape{4, 4, 15, true},
          Shape{4, 4, 11, false}, Shape{4, 3, 3, true}}) {
        size_t points = 1;
        for (int i = 0; i < shape.in; ++i)
            points *= shape.grid;
        std::vector<uint16_t> values(points * shape.out);
        for (uint16_t& v : values)
            v = uint16_t(random32());
        const IccLut16 lut = clutOf(shape.in, shape.out, shape.grid, values);
        const tintwork::ClutCell cell = tintwork::clutCell(shape.grid);
        // The shape's narrow flag must agree with the library's own test, so both kinds of grid
        // really appear in the list.
        ASSERT_EQ(tintwork::weightsFitSixteenBits(cell), shape.narrow) << int(shape.grid);
        // Prepared once per shape and reused for every line length and every mix of inputs.
        const tintwork::PreparedClut clut = tintwork::prepareClut(lut, cell);
        for (const bool gridPoints : {false, true}) {
            for (const uint32_t count : {1u, 7u, 9u, 63u, 64u, 65u, 1237u}) {
                std::vector<uint16_t> in(size_t(count) * shape.in);
                for (uint16_t& v : in) {
                    const uint32_t pick = random32();
                    // node is the input value at grid point pick % grid. It is capped because the
                    // last node lies at 65536 on grids of 2^k + 1 points: for 17 points, 16 ·
                    // 4096.
                    const uint32_t node = std::min<uint32_t>(pick % shape.grid * cell.width, 0xFFFF);
                    switch (gridPoints ? pick % 5 : 0) {
                    case 1: v = uint16_t(node); break;
                    // Ranges from one below a node to two above it, straddling the cell boundary.
                    case 2: v = uint16_t(std::min<uint32_t>(node + pick % 3, 0xFFFF) - pick % 2); break;
                    case 3: v = pick & 1 ? 0xFFFF : 0; break;
                    default: v = uint16_t(pick >> 4); break;
                    }
                }
                std::vector<uint16_t> out(size_t(count) * shape.out);
                clut.run(in.data(), out.data(), count);
                // Every pixel of the line is checked on its own against the reference, so a wrong
                // result anywhere in a long line is reported with its index.
                for (uint32_t x = 0; x < count; ++x)
                    ASSERT_EQ(std::vector<uint16_t>(out.begin() + x * shape.out, out.begin() + (x + 1) * shape.out),
                              referenceInterpolation(lut, in.data() + x * shape.in))
                        << int(shape.in) << "x" << int(shape.out) << " grid " << int(shape.grid) << " count " << count
                        << " pixel " << x << (gridPoints ? " with grid points" : "");
            }
        }
    }
}

TEST(ClutInterpolation, GridPointNumbering)
{
    std::vector<uint16_t> values(5 * 5 * 5 * 2);
    const IccLut16 lut = clutOf(3, 2, 5, values);
    const uint16_t index[3] = {1, 2, 3};
    // The first input varies slowest: index (1, 2, 3) on a 5-point grid is node 1·25 + 2·5 + 3 =
    // 38, which is offset 76 with 2 outputs.
    EXPECT_EQ(VCMGetCLUTdata(&lut, index), values.data() + (25 + 10 + 3) * 2);
    const uint16_t outside[3] = {0, 5, 0};
    // An index equal to the grid size is out of range and gives nullptr.
    EXPECT_EQ(VCMGetCLUTdata(&lut, outside), nullptr);
}

TEST(ClutInterpolation, UnaddressableLutsAreRefused)
{
    std::vector<uint16_t> values(8);
    uint16_t in[4] = {};
    uint16_t out[4] = {};
    const IccLut16 oneNode = clutOf(1, 1, 1, values);
    // For each refused LUT, VCMInterpolate returns 1.
    EXPECT_EQ(VCMInterpolate(in, out, &oneNode), 1);
    const IccLut16 tooManyPoints = clutOf(3, 1, 41, values); // 68921 grid points
    EXPECT_EQ(VCMInterpolate(in, out, &tooManyPoints), 1);
    const IccLut16 fourByFifteen = clutOf(4, 1, 16, values); // 65536 points: the most there can be
    EXPECT_TRUE(tintwork::isAddressableLut(fourByFifteen));
    EXPECT_FALSE(tintwork::isAddressableLut(clutOf(4, 1, 17, values)));
}

} // namespace
