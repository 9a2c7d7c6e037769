/*
 * Checks the production development (planStrips, StripDeveloper, developPreview, resampleInto,
 * ViewResampler) against the whole-image reference and against fixed numeric rules. Each test
 * turns a settings record into CameraTables and DevelopSettings, then into ToneSettings, and takes
 * white balance gains either from whiteBalanceGains or as literal CellGains. It then runs a
 * synthetic mosaic through a strip plan or the preview path. Outputs are compared value for value,
 * so any change in rounding, cropping or filter order shows up. Mosaics are copied into a work
 * vector before each develop call, so one call cannot pass altered samples to the next.
 */
#include "../src/develop.h"
#include "develop_fixtures.h"
#include "develop_reference.h"
#include "../src/develop_engine.h"

#include <gtest/gtest.h>

namespace rawforge {
namespace {

using fixtures::paramBytes;
using fixtures::syntheticMosaic;

// Both the camera tables and the develop settings come from the same record, combined with the
// given ISO and preview flag.
ToneSettings toneFor(const std::array<std::uint8_t, kQnfParamBytes>& p, int iso, bool preview)
{
    CameraTables tables = CameraTables::fromParam(p.data());
    return ToneSettings::build(tables, DevelopSettings::fromParam(p.data()), iso, preview);
}

// Copies mosaic rows [first, first + count) of a W-wide mosaic, the rows one strip reads.
std::vector<std::uint16_t> rows(const std::vector<std::uint16_t>& m, int W, int first, int count)
{
    return {m.begin() + static_cast<std::ptrdiff_t>(first) * W,
            m.begin() + static_cast<std::ptrdiff_t>(first + count) * W};
}

TEST(DevelopStrips, PlanSplitsTheSensorIntoEvenStrips)
{
    struct Case { int height, rowsPerStrip, strips, lastRead; };
    // The cases show the rule. A strip reads 8 more mosaic rows than it outputs, and the output is
    // height - 8 rows. Rows per strip is the output height divided by the first strip count from
    // 24 upward that gives an even quotient, with any remainder in one extra strip. For 1952 that
    // is 26 strips of 74 plus one of 20 output rows, which reads 28. The shortest case is the
    // exception and gets a single strip.
    const Case cases[] = {
        {1928, 80, 24, 88},   // 1920 rows in 24 strips, no remainder
        {4000, 166, 25, 16},  // 3992 = 24 * 166 + 8
        {1952, 74, 27, 8 + 1944 - 26 * 74}, // 1944 / 24 = 81 odd, / 25 = 77 odd, / 26 = 74
        {20, 12, 1, 20},      // too short to split: one strip
    };
    for (const Case& c : cases) {
        const StripPlan plan = planStrips(2568, c.height);
        EXPECT_EQ(plan.rowsPerStrip, c.rowsPerStrip) << c.height;
        EXPECT_EQ(plan.stripCount, c.strips) << c.height;
        EXPECT_EQ(plan.mosaicRowCount(plan.stripCount - 1), c.lastRead) << c.height;
        int outputRows = 0;
        for (int s = 0; s < plan.stripCount; ++s) {
            // An even first row keeps every strip on the same Bayer phase as the whole mosaic, so
            // one pattern number serves all strips.
            EXPECT_EQ(plan.firstMosaicRow(s) % 2, 0);
            EXPECT_EQ(plan.firstMosaicRow(s) + plan.mosaicRowCount(s) <= c.height, true);
            outputRows += plan.outputRowCount(s);
        }
        EXPECT_EQ(outputRows, c.height - 8);
        EXPECT_EQ(plan.outputHeight(), c.height - 8);
        EXPECT_EQ(plan.outputWidth(), 2560);
    }
    // A 9-row mosaic leaves one output row and an 8-wide one no output columns; both give zero
    // strips.
    EXPECT_EQ(planStrips(2568, 9).stripCount, 0);
    EXPECT_EQ(planStrips(8, 1928).stripCount, 0);
}

// One parameterised run: the Bayer pattern index 0..3, the five settings as written into the
// record, and the ISO.
struct StripCase {
    int pattern;
    int saturation, contrast, sharpness, whiteBalance, mode, iso;
};

class StripsAgainstReference : public testing::TestWithParam<StripCase> {};

// Each strip equals the plain reference run on the strip's rows, and away from the strip
// seams it equals the reference run on the whole mosaic.
TEST_P(StripsAgainstReference, StripsMatchTheWholeImageReference)
{
    const StripCase c = GetParam();
    const int W = 34, H = 110;
    const auto mosaic = syntheticMosaic(W, H, static_cast<std::uint32_t>(c.pattern + 7 * c.mode));
    const auto p = paramBytes(c.saturation, c.contrast, c.sharpness, c.whiteBalance, c.mode);
    CameraTables tables = CameraTables::fromParam(p.data());
    const ToneSettings tone = ToneSettings::build(tables, DevelopSettings::fromParam(p.data()), c.iso, false);
    const CellGains gains = whiteBalanceGains(fixtures::mosaicInfo(W, H, c.pattern), tables, c.whiteBalance);

    const StripPlan plan = planStrips(W, H);
    ASSERT_GT(plan.stripCount, 2);
    // Crop 2 trims the reference's (W - 4) x (H - 4) result to the plan's (W - 8) x (H - 8)
    // output.
    const reference::Image whole = reference::develop(mosaic, W, H, c.pattern, gains, tone, 2);
    ASSERT_EQ(whole.width, plan.outputWidth());
    ASSERT_EQ(whole.height, plan.outputHeight());

    // One developer is reused for every strip, since all strips of the image share width, pattern,
    // gains and tone.
    StripDeveloper developer(W, c.pattern, gains, tone);
    const std::size_t rowValues = static_cast<std::size_t>(plan.outputWidth()) * 3;
    int outRow = 0;
    for (int s = 0; s < plan.stripCount; ++s) {
        const int count = plan.mosaicRowCount(s);
        auto strip = rows(mosaic, W, plan.firstMosaicRow(s), count);
        // Running the reference on just the strip's rows gives what the strip must produce,
        // including its own edge handling.
        const reference::Image expected = reference::develop(strip, W, count, c.pattern, gains, tone, 2);
        std::vector<std::uint16_t> rgb16(rowValues * plan.outputRowCount(s));
        std::vector<std::uint8_t> rgb8(rgb16.size());
        ASSERT_TRUE(developer.develop(strip, count, rgb16.data(), rgb8.data()));
        ASSERT_EQ(rgb16, expected.rgb16) << "strip " << s;
        ASSERT_EQ(rgb8, expected.rgb8) << "strip " << s;

        for (int k = 0; k < plan.outputRowCount(s); ++k, ++outRow) {
            // Seam rows are the first output row of each strip after the first and the last output
            // row of each strip before the last. There the strip's zeroed border colour
            // differences reach the 5 x 5 sharpening, while the whole image has real differences.
            // These rows may therefore differ from the whole-image result and are skipped.
            const bool seam = (k == 0 && s > 0) || (k == plan.outputRowCount(s) - 1 && s < plan.stripCount - 1);
            if (seam)
                continue;
            for (std::size_t v = 0; v < rowValues; ++v) {
                ASSERT_EQ(rgb16[k * rowValues + v], whole.rgb16[outRow * rowValues + v])
                    << "strip " << s << " row " << k << " value " << v;
                ASSERT_EQ(rgb8[k * rowValues + v], whole.rgb8[outRow * rowValues + v]);
            }
        }
    }
    EXPECT_EQ(outRow, plan.outputHeight());
}

// Rows split between workers give the same bytes as one worker.
TEST(DevelopStrips, WorkerCountDoesNotChangeTheResult)
{
    const int W = 70, H = 100;
    const auto mosaic = syntheticMosaic(W, H, 11);
    const auto p = paramBytes(1, 1, 1, 0, 0);
    const ToneSettings tone = toneFor(p, 300, false);
    // Literal gains give each cell's numerator over 2 to the power of its shift, so the first cell
    // is 210 / 128.
    const CellGains gains{{210, 64, 70, 600}, {7, 6, 6, 8}};
    std::vector<std::uint16_t> first16;
    std::vector<std::uint8_t> first8, firstView;
    for (int workers : {1, 2, 3}) {
        StripDeveloper developer(W, 3, gains, tone, workers);
        std::vector<std::uint16_t> rgb16((W - 8) * (H - 8) * 3);
        std::vector<std::uint8_t> rgb8(rgb16.size());
        auto work = mosaic;
        ASSERT_TRUE(developer.develop(work, H, rgb16.data(), rgb8.data()));
        // The preview renders the whole 70 x 100 mosaic, developed to 66 x 96, into a 50 x 40 RGB
        // view with 150 bytes per row.
        std::vector<std::uint8_t> view(50 * 3 * 40);
        // Reset so the preview starts from the same samples as the strip run.
        work = mosaic;
        ASSERT_TRUE(developPreview(work, fixtures::mosaicInfo(W, H, 3), gains, tone, {view.data(), 50, 40, 0, 150}, workers));
        if (workers == 1) {
            first16 = rgb16;
            first8 = rgb8;
            firstView = view;
            continue;
        }
        EXPECT_EQ(rgb16, first16) << workers;
        EXPECT_EQ(rgb8, first8) << workers;
        EXPECT_EQ(view, firstView) << workers;
    }
}

// Covers every pattern, negative settings, 127 in each of the first three settings, and ISOs from
// 100 to 800.
INSTANTIATE_TEST_SUITE_P(
    Settings, StripsAgainstReference,
    testing::Values(StripCase{0, 0, 0, 0, 0, 0, 100}, StripCase{1, 3, -3, 1, 1, 6, 800},
                    StripCase{2, -2, 2, -1, 3, 1, 250}, StripCase{3, 1, 127, 127, 4, 3, 370},
                    StripCase{0, 127, 1, 1, 2, 2, 450}, StripCase{2, -3, 3, 0, 0, 5, 100}));

TEST(DevelopPreview, DevelopsTheQuarterMosaicLikeTheReference)
{
    const MosaicInfo full = fixtures::mosaicInfo(2568, 1928, 1, 200);
    // quarterInfo divides both sides by four and keeps the pattern: 2568 x 1928 becomes 642 x 482.
    const MosaicInfo q = quarterInfo(full);
    EXPECT_EQ(q.width, 642);
    EXPECT_EQ(q.height, 482);
    EXPECT_EQ(q.pattern, 1);

    const auto mosaic = syntheticMosaic(q.width, q.height, 3);
    const auto p = paramBytes(1, -1, 1, 0, 0);
    const ToneSettings tone = toneFor(p, q.iso, true);
    CameraTables tables = CameraTables::fromParam(p.data());
    const CellGains gains = whiteBalanceGains(q, tables, 0);
    // Crop 0: the preview keeps the reference's full (W - 4) x (H - 4) result, here 638 x 478.
    const reference::Image expected = reference::develop(mosaic, q.width, q.height, q.pattern, gains, tone, 0);
    EXPECT_EQ(expected.width, 638);
    EXPECT_EQ(expected.height, 478);

    // A view of exactly the developed size takes every pixel once.
    std::vector<std::uint8_t> view(638 * 3 * 478);
    auto work = mosaic;
    // The last field is bytes per row, 638 * 3 with no padding, so the view must equal the
    // reference's packed rgb8.
    ASSERT_TRUE(developPreview(work, q, gains, tone, {view.data(), 638, 478, 0, 638 * 3}));
    EXPECT_EQ(view, expected.rgb8);
}

TEST(DevelopPreview, TinyMosaicsMatchTheReference)
{
    const auto p = paramBytes(-1, 2, 1, 0, 6);
    const ToneSettings tone = toneFor(p, 900, true);
    const CellGains gains{{210, 64, 70, 600}, {7, 6, 6, 8}};
    // Sizes go down to 5 x 5, whose developed image is a single pixel, in all four pattern phases,
    // so edge handling on very small planes is compared too.
    for (auto [W, H] : {std::pair{5, 5}, {6, 7}, {9, 12}, {13, 6}, {40, 35}})
        for (int pattern = 0; pattern < 4; ++pattern) {
            const auto mosaic = syntheticMosaic(W, H, static_cast<std::uint32_t>(W * H + pattern));
            const reference::Image expected = reference::develop(mosaic, W, H, pattern, gains, tone, 0);
            std::vector<std::uint8_t> view(static_cast<std::size_t>((W - 4) * (H - 4) * 3));
            auto work = mosaic;
            ASSERT_TRUE(developPreview(work, fixtures::mosaicInfo(W, H, pattern), gains, tone,
                                       {view.data(), W - 4, H - 4, 0, (W - 4) * 3}));
            EXPECT_EQ(view, expected.rgb8) << W << " x " << H << " pattern " << pattern;
        }
}

TEST(DevelopPreview, QuarterMosaicTakesEveryFourthCell)
{
    const int W = 40, H = 36;
    std::vector<std::uint16_t> full(W * H);
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c)
            full[r * W + c] = static_cast<std::uint16_t>(r * 100 + c);
    // Output row i is source row 8 * (i / 2) + i % 2, so rows 0, 1, 8, 9, 16, 17 are kept, and
    // columns likewise. Keeping one 2 x 2 cell per 8 x 8 block preserves the pattern phase. For i
    // = 3, j = 2 that is source (9, 8), value 908.
    const auto q = quarterMosaic(full, W, H);
    ASSERT_EQ(q.size(), static_cast<std::size_t>((W / 4) * (H / 4)));
    for (int i = 0; i < H / 4; ++i)
        for (int j = 0; j < W / 4; ++j)
            EXPECT_EQ(q[i * (W / 4) + j], (8 * (i / 2) + i % 2) * 100 + 8 * (j / 2) + j % 2);
}

// Flat in, flat out: also at the image border (no frame) and in every pattern phase.
TEST(DevelopOutput, FlatMosaicGivesAFlatImage)
{
    const int W = 24, H = 20;
    const auto p = paramBytes(2, 1, 1, 0, 0);
    const ToneSettings tone = toneFor(p, 100, false);
    // Unit gains: 256 / 2^8 = 1 at each cell position, so the mosaic reaches the demosaic
    // unchanged.
    const CellGains unit{{256, 256, 256, 256}, {8, 8, 8, 8}};
    for (int pattern = 0; pattern < 4; ++pattern)
        for (int level : {0, 900, 2048, 4095}) {
            const std::vector<std::uint16_t> mosaic(W * H, static_cast<std::uint16_t>(level));
            StripDeveloper developer(W, pattern, unit, tone);
            std::vector<std::uint16_t> rgb16((W - 8) * (H - 8) * 3);
            std::vector<std::uint8_t> rgb8(rgb16.size());
            auto work = mosaic;
            ASSERT_TRUE(developer.develop(work, H, rgb16.data(), rgb8.data()));
            // i % 3 picks the first pixel's matching channel, so every pixel must equal the first.
            for (std::size_t i = 3; i < rgb16.size(); ++i)
                ASSERT_EQ(rgb16[i], rgb16[i % 3]) << "pattern " << pattern << " level " << level;

            std::vector<std::uint8_t> view((W - 4) * (H - 4) * 3);
            work = mosaic;
            ASSERT_TRUE(developPreview(work, fixtures::mosaicInfo(W, H, pattern), unit, tone,
                                       {view.data(), W - 4, H - 4, 0, (W - 4) * 3}));
            for (std::size_t i = 3; i < view.size(); ++i)
                ASSERT_EQ(view[i], view[i % 3]) << "preview, pattern " << pattern << " level " << level;
            // The strip output crops 4 from each side and the preview 2, but on a flat image their
            // first pixels must still agree.
            EXPECT_EQ(view[0], rgb8[0]);
        }
}

TEST(DevelopOutput, SaturatedSampleBecomes65520And254)
{
    EXPECT_EQ(to8Bit(65520), 254);
    EXPECT_EQ(to8Bit(65535), 254);
    // The constant is slightly below 255/65535: multiples of 4112 land one level low.
    for (int m = 1; m <= 15; ++m)
        EXPECT_EQ(to8Bit(static_cast<std::uint16_t>(4112 * m)), 16 * m - 1) << m;

    const int W = 20, H = 17;
    std::vector<std::uint16_t> mosaic(W * H, 3000);
    ToneSettings tone = toneFor(paramBytes(127, 127, 0, 0, 0), 100, false);
    // Only M[0] is non-zero, so red passes straight to luminance and both chroma planes stay zero.
    tone.matrix = {256, 0, 0, 0, 0, 0, 0, 0, 0};
    const CellGains doubled{{512, 512, 512, 512}, {8, 8, 8, 8}}; // clips at 4095
    StripDeveloper developer(W, 0, doubled, tone);
    std::vector<std::uint16_t> rgb16((W - 8) * (H - 8) * 3);
    std::vector<std::uint8_t> rgb8(rgb16.size());
    ASSERT_TRUE(developer.develop(mosaic, H, rgb16.data(), rgb8.data()));
    for (std::size_t i = 0; i < rgb16.size(); ++i) {
        // 4095 * 16 = 65520 is the largest 16-bit output, and it maps to 254, not 255.
        ASSERT_EQ(rgb16[i], 65520);
        ASSERT_EQ(rgb8[i], 254);
    }
}

TEST(DevelopOutput, SharpnessNeutralLeavesLuminanceUntouched)
{
    // Rows of one value each, rising irregularly: demosaic gives grey pixels, the standard
    // matrix no chroma, so the output is exactly the per-pixel luminance.
    const int W = 22, H = 30;
    auto level = [](int r) { return 600 + 40 * r + (r * r) % 7 * 5; };
    std::vector<std::uint16_t> mosaic(W * H);
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c)
            mosaic[r * W + c] = static_cast<std::uint16_t>(level(r));
    const CellGains unit{{256, 256, 256, 256}, {8, 8, 8, 8}};
    for (int sharpness : {127, 1}) {
        // Contrast is 127 in both runs; only sharpness changes, with 127 expected to leave
        // luminance alone and 1 to sharpen.
        const ToneSettings tone = toneFor(paramBytes(0, 127, sharpness, 0, 0), 100, false);
        StripDeveloper developer(W, 2, unit, tone);
        std::vector<std::uint16_t> rgb16((W - 8) * (H - 8) * 3);
        std::vector<std::uint8_t> rgb8(rgb16.size());
        auto work = mosaic;
        ASSERT_TRUE(developer.develop(work, H, rgb16.data(), rgb8.data()));
        int differing = 0;
        for (int i = 0; i < H - 8; ++i) {
            // Output row i comes from mosaic row i + 4, and its expected 16-bit value is that
            // row's luminance times 16.
            const int luminance = level(i + 4) * 255 / 256;
            for (int v = 0; v < (W - 8) * 3; ++v)
                differing += rgb16[i * (W - 8) * 3 + v] != luminance * 16;
        }
        if (sharpness == 127)
            EXPECT_EQ(differing, 0);
        else
            EXPECT_GT(differing, 0); // the check can see sharpening
    }
}

// min(4095, trunc(v * gain + 0.5)) per cell position, halves rounding up.
TEST(DevelopWhiteBalance, RoundsHalfUpAndClipsPerCellPosition)
{
    const CellGains gains{{96, 64, 300, 1023}, {6, 6, 8, 9}}; // 1.5, 1.0, 300/256, 1023/512
    std::vector<std::uint16_t> m = {1, 7, 3, 3000, // row 0: top-left, top-right cells
                                    128, 256, 4095, 2050}; // row 1: bottom-left, bottom-right
    // The cell position is 2 * (row % 2) + (column % 2), so in this 4 x 2 mosaic each gain applies
    // to two samples.
    detail::applyWhiteBalance(m.data(), 4, 2, gains);
    // 1.5 -> 2; 7; 4.5 -> 5; 3000 unchanged; 150; 511.5 -> 512; clipped; 4096.0 clipped.
    EXPECT_EQ(m, (std::vector<std::uint16_t>{2, 7, 5, 3000, 150, 512, 4095, 4095}));
}

TEST(DevelopView, ResamplesIntoEveryLayoutAndZeroesRowPadding)
{
    const int Ws = 7, Hs = 5;
    std::vector<std::uint8_t> src(Ws * Hs * 3);
    for (int r = 0; r < Hs; ++r)
        for (int c = 0; c < Ws; ++c) {
            src[(r * Ws + c) * 3] = static_cast<std::uint8_t>(10 * r);
            src[(r * Ws + c) * 3 + 1] = static_cast<std::uint8_t>(c);
            src[(r * Ws + c) * 3 + 2] = 200;
        }
    struct Case { int width, height, layout; };
    const Case cases[] = {{3, 2, 0}, {7, 5, 1}, {4, 3, 2}, {15, 16, 0}, {22, 11, 2}};
    for (const Case& c : cases) {
        const int bpp = c.layout == 2 ? 4 : 3;
        // Five padding bytes per row are pre-filled with 0xAA and must come back zeroed.
        const int rowBytes = c.width * bpp + 5;
        std::vector<std::uint8_t> view(rowBytes * c.height, 0xAA);
        ASSERT_TRUE(resampleInto({view.data(), c.width, c.height, c.layout, rowBytes}, src.data(), Ws, Hs));
        for (int i = 0; i < c.height; ++i) {
            // Nearest-source sampling: row i takes source row round(i * Hs / height), clamped to
            // the last row. For a 3 x 2 view, view row 1 takes source row 3 and view column 2
            // takes source column 5.
            const int sr = std::min(static_cast<int>(static_cast<double>(i) * Hs / c.height + 0.5), Hs - 1);
            for (int j = 0; j < c.width; ++j) {
                const int sc = std::min(static_cast<int>(static_cast<double>(j) * Ws / c.width + 0.5), Ws - 1);
                const std::uint8_t* px = &view[i * rowBytes + j * bpp];
                const std::uint8_t R = static_cast<std::uint8_t>(10 * sr), G = static_cast<std::uint8_t>(sc), B = 200;
                // Layout 0 is R, G, B; layout 1 is B, G, R; layout 2 is four bytes, a zero
                // followed by R, G, B.
                if (c.layout == 0)
                    EXPECT_TRUE(px[0] == R && px[1] == G && px[2] == B) << i << "," << j;
                else if (c.layout == 1)
                    EXPECT_TRUE(px[0] == B && px[1] == G && px[2] == R) << i << "," << j;
                else
                    EXPECT_TRUE(px[0] == 0 && px[1] == R && px[2] == G && px[3] == B) << i << "," << j;
            }
            for (int b = c.width * bpp; b < rowBytes; ++b)
                EXPECT_EQ(view[i * rowBytes + b], 0);
        }
    }
    std::vector<std::uint8_t> small(8);
    EXPECT_FALSE(resampleInto({small.data(), 2, 1, 2, 7}, src.data(), Ws, Hs)); // row too short
    EXPECT_FALSE(resampleInto({small.data(), 2, 1, 3, 8}, src.data(), Ws, Hs)); // no such layout
    EXPECT_FALSE(resampleInto({nullptr, 2, 1, 0, 8}, src.data(), Ws, Hs));
}

TEST(DevelopView, StreamedSourceRowsGiveTheSameView)
{
    const int Ws = 50, Hs = 37;
    std::vector<std::uint8_t> src(Ws * Hs * 3);
    for (std::size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<std::uint8_t>(i * 31);
    const ViewTarget shape{nullptr, 17, 13, 1, 17 * 3 + 3};
    // The streamed view is pre-filled with 0xFF, so any byte the resampler skips shows up against
    // the whole-image view.
    std::vector<std::uint8_t> whole(shape.rowBytes * shape.height), streamed(whole.size(), 0xFF);
    ViewTarget a = shape, b = shape;
    a.data = whole.data();
    b.data = streamed.data();
    ASSERT_TRUE(resampleInto(a, src.data(), Ws, Hs));
    ViewResampler resampler(b, Ws, Hs);
    // Source rows arrive in order, one call each; complete() must then report that the view is
    // done.
    for (int r = 0; r < Hs; ++r)
        resampler.addSourceRow(r, src.data() + r * Ws * 3);
    EXPECT_TRUE(resampler.complete());
    EXPECT_EQ(streamed, whole);
}

TEST(DevelopOutput, RefusesStripsTooSmallToDevelop)
{
    const ToneSettings tone = toneFor(paramBytes(0, 0, 0, 0, 0), 100, false);
    const CellGains unit{{256, 256, 256, 256}, {8, 8, 8, 8}};
    std::vector<std::uint16_t> mosaic(20 * 8, 100);
    std::vector<std::uint16_t> rgb16(20 * 3);
    std::vector<std::uint8_t> rgb8(20 * 3);
    StripDeveloper developer(20, 0, unit, tone);
    // Eight rows develop to no output rows. For the 9-row call the vector still holds only 8 rows,
    // so the developer must check the data size as well.
    EXPECT_FALSE(developer.develop(mosaic, 8, rgb16.data(), rgb8.data()));
    EXPECT_FALSE(developer.develop(mosaic, 9, rgb16.data(), rgb8.data())); // 9 rows not held
    std::vector<std::uint8_t> view(30);
    // A 4-row mosaic leaves no developed rows for the preview.
    EXPECT_FALSE(developPreview(mosaic, fixtures::mosaicInfo(20, 4, 0), unit, tone, {view.data(), 2, 2, 0, 6}));
}

} // namespace
} // namespace rawforge
