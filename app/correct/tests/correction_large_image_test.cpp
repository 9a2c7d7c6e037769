// A working image larger than the memory the process may use is corrected row by row
// through the temporary-file store.
#include "correct/correction_apply.h"
#include "correction_test_images.h"
#include "memory_limit.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 4000; // 48 MB of 24-bit pixels under a 24 MB margin

uint8_t sampleAt(int x, int y, int k)
{
    return static_cast<uint8_t>(x * (k + 1) + y * 3);
}

void fillRow(uint8_t* row, int y)
{
    for (int x = 0; x < kWidth; ++x)
        for (int k = 0; k < 3; ++k)
            row[3 * x + k] = sampleAt(x, y, k);
}

CorrectionSettings someCorrection()
{
    CorrectionSettings s;
    s.balanceRed = 30;
    s.brightness = -12;
    s.saturation = 20;
    return s;
}

bool correctThroughTempFile()
{
    ImageBuffer onHeap;
    if (onHeap.create(StoreKind::Heap, kWidth, kHeight, ColorBgr24))
        return false; // the cap would prove nothing
    ImageBuffer image;
    if (!image.create(StoreKind::TempFile, kWidth, kHeight, ColorBgr24))
        return false;
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = image.row(y);
        if (row == nullptr)
            return false;
        fillRow(row, y);
    }
    if (!applyToImage(image, image, 120, someCorrection()))
        return false;

    // Expected rows come from the same correction of a one-row heap image.
    const ImageBuffer& corrected = image;
    for (int y : {0, 1, 2047, kHeight - 1}) {
        ImageBuffer probe;
        if (!probe.create(StoreKind::Heap, kWidth, 1, ColorBgr24))
            return false;
        fillRow(probe.row(0), y);
        applyToImage(probe, probe, 120, someCorrection());
        const uint8_t* row = corrected.row(y);
        if (row == nullptr || std::memcmp(row, probe.row(0), static_cast<size_t>(kWidth) * 3) != 0)
            return false;
    }
    return true;
}

TEST(LargeImageTest, CorrectedRowByRowThroughTempFileStore)
{
    if (!kMemoryLimitAvailable)
        GTEST_SKIP() << "an address-space limit cannot be set under the address sanitizer";
    EXPECT_EQ(runUnderMemoryLimit(size_t{24} << 20, correctThroughTempFile), 0);
}

} // namespace
