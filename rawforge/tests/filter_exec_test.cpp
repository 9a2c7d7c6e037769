/*
 * Checks DSCFilterExec, which filters an image record in place with a cross-shaped kernel from
 * buildCrossKernel. The kernel applies one weight profile along the column and along the row
 * through each pixel, counting the centre once. A direct reference filter computes each output
 * from an untouched copy, clamping coordinates at the borders, then dividing and clamping the sum.
 * The tests compare the whole storage, padding included. Other tests cover kernel shapes and
 * weights, flat images, single-channel runs, clipping at the sample range, and argument checks
 * that return 2 without touching the pixels.
 */
#include "../src/filter_kernels.h"
#include "pixel_image_fixture.h"
#include "rawforge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

using rawforge::buildCrossKernel;
using rawforge::CrossKernel;
using fixtures::sampleIndex;
using TestImage = fixtures::PixelImage;

namespace {

// The filter written out directly over the whole image: every output from the original
// pixels, clamped indices, 64-bit sums and C's truncating division.
void referenceFilter(TestImage& image, int kernelCode, int strength, int channelSelect)
{
    // Depth codes 1 to 3 keep 10-, 12- or 14-bit samples in 16-bit words. Shifting right by 6, 4
    // or 2 gives values up to 1023, 4095 or 16383; codes 0 and 4 use the full byte or word.
    static const int shifts[5] = {0, 6, 4, 2, 0};
    static const int64_t tops[5] = {255, 1023, 4095, 16383, 65535};
    const int shift = shifts[image.record.depthCode];
    const int64_t top = tops[image.record.depthCode];
    const CrossKernel kernel = buildCrossKernel(kernelCode, strength);
    // A copy, so every tap reads original pixels and never an output already written in this pass.
    const TestImage original = image;
    const int height = image.record.height;
    const int width = image.record.width;
    const int radius = kernel.radius;
    for (int channel = 0; channel < 3; ++channel) {
        if (channelSelect != 3 && channelSelect != channel)
            continue;
        const int index = sampleIndex(image.record.layout, channel);
        auto at = [&](int row, int column) {
            // Taps outside the image take the nearest edge pixel, e.g. row -2 reads row 0 and
            // column width + 1 reads the last column.
            return int64_t{original.get(std::clamp(row, 0, height - 1), std::clamp(column, 0, width - 1), index) >> shift};
        };
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                int64_t sum = 0;
                for (int tap = -radius; tap <= radius; ++tap) {
                    // The index radius + tap walks the profile from one end to the other; the
                    // centre weight is used once because the row term skips tap 0.
                    const int64_t weight = kernel.profile[static_cast<size_t>(radius + tap)];
                    sum += weight * at(row + tap, column);
                    if (tap != 0)
                        sum += weight * at(row, column + tap);
                }
                // C division truncates toward zero before the clamp. For example, 25 / 10 gives 2,
                // and -25 / 10 gives -2, which the clamp then lifts to 0.
                const int64_t value = std::clamp<int64_t>(sum / kernel.divisor, 0, top);
                // Shifted back up so the stored word keeps the layout the library reads.
                image.set(row, column, index, static_cast<int32_t>(value << shift));
            }
        }
    }
}

} // namespace

TEST(FilterKernels, SizesCentreWeightsAndSums)
{
    // Expected profile lengths for codes 0 to 7. Each profile must read the same backwards and
    // have a positive weight sum.
    const int sizes[8] = {19, 15, 11, 9, 5, 7, 7, 5};
    for (int code = 0; code < 8; ++code) {
        const CrossKernel kernel = buildCrossKernel(code, 20);
        EXPECT_EQ(static_cast<int>(kernel.profile.size()), sizes[code]) << code;
        EXPECT_TRUE(std::equal(kernel.profile.begin(), kernel.profile.end(), kernel.profile.rbegin())) << code;
        EXPECT_GT(kernel.weightSum, 0) << code;
    }
    const CrossKernel six = buildCrossKernel(6, 20);
    EXPECT_EQ(six.profile[3], 50);
    EXPECT_EQ(six.weightSum, 10);
    // For this kernel the divisor equals the weight sum.
    EXPECT_EQ(six.divisor, 10);
    // W = trunc(f × base): 9.89 × 265 = 2620.85, 1.3 × 260 = 338, 10 × 96.
    EXPECT_EQ(buildCrossKernel(0, 1).profile[9], 2620);
    EXPECT_EQ(buildCrossKernel(2, 13).profile[5], 338);
    EXPECT_EQ(buildCrossKernel(7, 0).profile[2], 960);
    EXPECT_EQ(buildCrossKernel(0, 20).weightSum, 265 - 40);
}

TEST(FilterExec, FlatImageStaysFlatUnderEveryKernelAndStrength)
{
    // Tried with 8-bit and 16-bit samples, at levels well inside each range.
    for (const int depthCode : {0, 4}) {
        const int32_t level = depthCode == 0 ? 137 : 40000;
        for (int code = 0; code < 8; ++code) {
            for (int strength = 1; strength <= 20; ++strength) {
                TestImage image(13, 11, depthCode, 1);
                image.fill(level);
                // A constant image must map back to the same constant for every kernel and
                // strength 1 to 20, after division and truncation.
                ASSERT_EQ(DSCFilterExec(static_cast<uint16_t>(code), static_cast<uint16_t>(strength), 3, &image.record), 0);
                for (int row = 0; row < 11; ++row)
                    for (int column = 0; column < 13; ++column)
                        for (int index = 0; index < 3; ++index)
                            ASSERT_EQ(image.get(row, column, index), level)
                                << "kernel " << code << " strength " << strength << " depth " << depthCode;
            }
        }
    }
}

TEST(FilterExec, MatchesWholeImageFilteringAcrossBandBorders)
{
    struct Case {
        int width, height, depthCode, layout, kernel, strength, channel;
    };
    const Case cases[] = {
        {37, 650, 0, 1, 0, 1, 3},  // taller than two bands, widest kernel
        {41, 610, 0, 0, 7, 20, 3},
        {29, 301, 0, 2, 3, 9, 0},
        {1, 23, 0, 0, 1, 5, 3},    // one column: every row tap clamps
        {17, 1, 0, 1, 2, 14, 3},   // one row: every column tap clamps
        {23, 620, 4, 0, 5, 20, 3}, // 16-bit, clamps at both ends
        {19, 340, 4, 1, 0, 3, 2},
        {21, 33, 1, 0, 6, 20, 3},  // 10-, 12- and 14-bit samples in words
        {21, 33, 2, 1, 4, 12, 1},
        {21, 33, 3, 0, 7, 17, 3},
    };
    for (const Case& c : cases) {
        // Byte images get 3 padding bytes per row and word images 4, so every row ends with bytes
        // the filter must leave alone.
        TestImage image(c.width, c.height, c.depthCode, c.layout, c.depthCode == 0 ? 3 : 4);
        // A seed per case makes each random image repeatable.
        image.fillRandom(static_cast<uint32_t>(c.width * 1000 + c.kernel));
        TestImage expected = image;
        referenceFilter(expected, c.kernel, c.strength, c.channel);
        ASSERT_EQ(DSCFilterExec(static_cast<uint16_t>(c.kernel), static_cast<uint16_t>(c.strength), c.channel, &image.record), 0);
        // Padding bytes at the row ends stay as they were, too.
        EXPECT_EQ(image.storage, expected.storage)
            << c.width << "x" << c.height << " depth " << c.depthCode << " kernel " << c.kernel;
    }
}

TEST(FilterExec, GreenOnlyOnBgrChangesOnlyTheMiddleByte)
{
    // Layout 1 keeps blue, green and red at sample indices 2, 1 and 0, so channel 1 is the middle
    // byte.
    TestImage image(31, 27, 0, 1);
    image.fillRandom(7);
    const TestImage original = image;
    ASSERT_EQ(DSCFilterExec(3, 15, 1, &image.record), 0);
    bool greenChanged = false;
    for (int row = 0; row < 27; ++row) {
        for (int column = 0; column < 31; ++column) {
            EXPECT_EQ(image.get(row, column, 0), original.get(row, column, 0));
            EXPECT_EQ(image.get(row, column, 2), original.get(row, column, 2));
            greenChanged |= image.get(row, column, 1) != original.get(row, column, 1);
        }
    }
    // At least one green sample must change, so a call that does nothing cannot pass.
    EXPECT_TRUE(greenChanged);
}

TEST(FilterExec, SharpenedEdgesClampToTheSampleRange)
{
    for (const int depthCode : {0, 4}) {
        const int32_t top = depthCode == 0 ? 255 : 65535;
        TestImage image(9, 9, depthCode, 0);
        // A mid-level image with a one-pixel step from top to 0 at columns 4 and 5. Kernel 7 at
        // strength 20 must leave those pixels clipped to exactly top and 0, without wrapping.
        image.fill(top / 2);
        for (int index = 0; index < 3; ++index) {
            image.set(4, 4, index, top);
            image.set(4, 5, index, 0);
        }
        ASSERT_EQ(DSCFilterExec(7, 20, 3, &image.record), 0);
        for (int index = 0; index < 3; ++index) {
            EXPECT_EQ(image.get(4, 4, index), top) << depthCode;
            EXPECT_EQ(image.get(4, 5, index), 0) << depthCode;
        }
    }
}

TEST(FilterExec, NothingToDoAndRefusedRequests)
{
    TestImage image(8, 6, 0, 0);
    image.fillRandom(3);
    const std::vector<uint16_t> original = image.storage;

    // Strength 0 and zero width or height count as nothing to do and return 0.
    EXPECT_EQ(DSCFilterExec(0, 0, 3, &image.record), 0); // strength 0: nothing to do
    DSCImage empty = image.record;
    empty.height = 0;
    EXPECT_EQ(DSCFilterExec(0, 5, 3, &empty), 0);
    empty = image.record;
    empty.width = 0;
    EXPECT_EQ(DSCFilterExec(0, 5, 3, &empty), 0);

    // Every refused request returns 2: a bad kernel, strength or channel, a null record or data,
    // overlapping rows, depth code 5 or layout 3. The storage check afterwards shows none of these
    // calls wrote pixels.
    EXPECT_EQ(DSCFilterExec(8, 5, 3, &image.record), 2);  // no kernel 8
    EXPECT_EQ(DSCFilterExec(0, 21, 3, &image.record), 2); // no strength 21
    EXPECT_EQ(DSCFilterExec(0, 5, 4, &image.record), 2);
    EXPECT_EQ(DSCFilterExec(0, 5, -1, &image.record), 2);
    EXPECT_EQ(DSCFilterExec(0, 5, 3, nullptr), 2);
    DSCImage bad = image.record;
    // 8 pixels × 3 bytes need 24 bytes per row.
    bad.rowBytes = 23; // rows would overlap
    EXPECT_EQ(DSCFilterExec(0, 5, 3, &bad), 2);
    bad = image.record;
    bad.depthCode = 5;
    EXPECT_EQ(DSCFilterExec(0, 5, 3, &bad), 2);
    bad = image.record;
    bad.layout = 3;
    EXPECT_EQ(DSCFilterExec(0, 5, 3, &bad), 2);
    bad = image.record;
    bad.data = nullptr;
    EXPECT_EQ(DSCFilterExec(0, 5, 3, &bad), 2);
    EXPECT_EQ(image.storage, original);

    TestImage wide(4, 4, 4, 2); // the padded layout carries 8-bit samples only
    EXPECT_EQ(DSCFilterExec(0, 5, 3, &wide.record), 2);
}
