// A working image larger than the memory the process may use is corrected row by row
// through the temporary-file store. Runs in a child process whose address space is capped.
#include "correct/correction_apply.h"
#include "correction_test_images.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <cstring>
#include <string>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_ASAN 1
#endif
#endif

namespace {

#ifndef ORVANE_ASAN
constexpr int kWidth = 4000;
constexpr int kHeight = 4000;   // 48 MB of 24-bit pixels
constexpr long kHeadroom = 24L << 20;

long addressSpaceInUse()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long kilobytes = 0;
    while (status >> key) {
        if (key == "VmSize:") {
            status >> kilobytes;
            return kilobytes * 1024;
        }
    }
    return -1;
}

uint8_t sampleAt(int x, int y, int k)
{
    return static_cast<uint8_t>(x * (k + 1) + y * 3);
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::fflush(stderr);
    _exit(1);
}

// Exits 0 when the image was corrected through the file store under the cap.
[[noreturn]] void correctUnderMemoryCap()
{
    const long inUse = addressSpaceInUse();
    if (inUse <= 0)
        fail("no VmSize");
    const rlimit cap{static_cast<rlim_t>(inUse + kHeadroom), static_cast<rlim_t>(inUse + kHeadroom)};
    if (setrlimit(RLIMIT_AS, &cap) != 0)
        fail("setrlimit failed");

    {
        ImageBuffer onHeap;
        if (onHeap.create(StoreKind::Heap, kWidth, kHeight, ColorBgr24))
            fail("the heap held the whole image: the cap is not effective");
    }
    ImageBuffer image;
    if (!image.create(StoreKind::TempFile, kWidth, kHeight, ColorBgr24))
        fail("temporary-file store refused the image");
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = image.row(y);
        if (row == nullptr)
            fail("row not available while filling");
        for (int x = 0; x < kWidth; ++x)
            for (int k = 0; k < 3; ++k)
                row[3 * x + k] = sampleAt(x, y, k);
    }

    CorrectionSettings s;
    s.balanceRed = 30;
    s.brightness = -12;
    s.saturation = 20;
    if (!applyToImage(image, image, 120, s))
        fail("applyToImage failed");

    // The expected pixels of a few rows come from the same settings on a small heap image.
    for (int y : {0, 1, 2047, kHeight - 1}) {
        ImageBuffer probe;
        if (!probe.create(StoreKind::Heap, kWidth, 1, ColorBgr24))
            fail("probe allocation failed");
        uint8_t* p = probe.row(0);
        for (int x = 0; x < kWidth; ++x)
            for (int k = 0; k < 3; ++k)
                p[3 * x + k] = sampleAt(x, y, k);
        applyToImage(probe, probe, 120, s);
        const uint8_t* expected = probe.row(0);
        const uint8_t* row = image.row(y);
        if (row == nullptr || std::memcmp(row, expected, static_cast<size_t>(kWidth) * 3) != 0)
            fail("a corrected row differs");
    }
    _exit(0);
}
#endif

TEST(LargeImageTest, CorrectedRowByRowThroughTempFileStore)
{
#ifdef ORVANE_ASAN
    GTEST_SKIP() << "address-space caps do not work under AddressSanitizer";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(correctUnderMemoryCap(), ::testing::ExitedWithCode(0), "");
#endif
}

} // namespace
