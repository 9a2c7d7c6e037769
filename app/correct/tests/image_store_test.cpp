/*
 * Tests the temporary-file and mapped backing stores on their own, and ImageBuffer's use of the
 * temporary-file store under an address-space cap. The TempFileStore tests check three things.
 * First, access() maps a requested range onto a page-aligned window cut at the file size. Second,
 * only windows requested with write set are written back when the window moves or the store
 * closes. Third, the file is removed on close or on destruction. The MappedStore test checks
 * bounds and zeroing. The last test works a large image in a child process that cannot hold it in
 * memory.
 */
#include "correct/image_buffer.h"
#include "correct/mapped_store.h"
#include "correct/temp_file_store.h"

#include "memory_limit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Reads up to length bytes from offset and shrinks the vector to what was read, so a range past
// the end yields fewer bytes.
std::vector<uint8_t> fileBytes(const std::string& path, size_t offset, size_t length)
{
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    std::vector<uint8_t> bytes(length);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

} // namespace

TEST(TempFileStore, WindowsFollowThePagePolicy)
{
    TempFileStore store;
    ASSERT_TRUE(store.create(10000));
    // The file name starts with Raw, and the file is sized to the requested 10000 bytes at once.
    EXPECT_EQ(std::filesystem::path(store.path()).filename().string().rfind("Raw", 0), 0u);
    EXPECT_EQ(std::filesystem::file_size(store.path()), 10000u);

    struct Case {
        size_t offset, length, windowOffset, windowLength;
    };
    // A window starts at the page that holds offset and ends at the page boundary after offset +
    // length, cut at the file size. For 4000 + 200 = 4200 the end rounds up to 8192. For 9000 the
    // window runs from 8192 to 10000, which is 1808 bytes.
    const Case cases[] = {
        {0, 10, 0, 4096},          // inside the first page
        {4000, 200, 0, 8192},      // crosses into the second page
        {4096, 1, 4096, 4096},     // starts a page
        {9000, 1000, 8192, 1808},  // cut at the file size
        {100, 9900, 0, 10000},     // the whole file
    };
    for (const Case& c : cases) {
        ASSERT_NE(store.access(c.offset, c.length, false), nullptr) << c.offset;
        EXPECT_EQ(store.windowOffset(), c.windowOffset) << c.offset;
        EXPECT_EQ(store.windowLength(), c.windowLength) << c.offset;
    }
    EXPECT_EQ(store.bufferCapacity(), 10000u);  // the largest window asked for
    // 9000 + 1001 passes the end, and offset 10001 is past it even with length 0, so both give
    // null.
    EXPECT_EQ(store.access(9000, 1001, false), nullptr);
    EXPECT_EQ(store.access(10001, 0, false), nullptr);
}

TEST(TempFileStore, ChangedWindowIsWrittenBackAndCloseDeletesTheFile)
{
    std::string path;
    {
        TempFileStore store;
        ASSERT_TRUE(store.create(3 * 4096));
        path = store.path();
        // Writing through a window requested with write set changes only memory until the window
        // moves.
        std::memset(store.access(10, 5, true), 0xAB, 5);
        EXPECT_EQ(fileBytes(path, 10, 1)[0], 0);  // still only in the window
        const uint8_t* other = store.access(5000, 4, false);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other[0], 0);
        // Moving to the page at 5000 wrote the first window back to the file.
        EXPECT_EQ(fileBytes(path, 10, 5), std::vector<uint8_t>(5, 0xAB));
        // A window read without change is not written over the file.
        uint8_t* again = store.access(5000, 4, false);
        std::memset(again, 0x11, 4);  // a misuse: changed without asking to write
        store.access(0, 1, false);
        // Moving away did not write the 0x11 bytes, because that window was requested read-only.
        EXPECT_EQ(fileBytes(path, 5000, 1)[0], 0);
        // A change in the last window is flushed when the store closes.
        std::memset(store.access(8200, 2, true), 0x5A, 2);
        store.close();
        // close flushes the last window and removes the file.
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    {
        TempFileStore store;
        ASSERT_TRUE(store.create(100));
        path = store.path();
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    EXPECT_FALSE(std::filesystem::exists(path));  // destroyed without close
}

TEST(TempFileStore, CreationFailsCleanlyWithoutAFolder)
{
    // TMPDIR is saved and restored because setenv changes it for the whole test program.
    const char* saved = std::getenv("TMPDIR");
    const std::string keep = saved ? saved : "";
    // With TMPDIR pointing at a missing folder, the store cannot create its file, and an
    // ImageBuffer that asks for a temp-file store fails too.
    setenv("TMPDIR", "/nonexistent-folder-for-orvane", 1);
    TempFileStore store;
    EXPECT_FALSE(store.create(100));
    EXPECT_FALSE(store.isValid());
    ImageBuffer image;
    EXPECT_FALSE(image.create(StoreKind::TempFile, 10, 10, ColorBgr24));
    if (saved)
        setenv("TMPDIR", keep.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

TEST(MappedStore, WholeSizeIsMappedZeroedAndBounded)
{
    MappedStore store;
    // A zero size is refused.
    EXPECT_FALSE(store.create(0));
    ASSERT_TRUE(store.create(5000));
    EXPECT_EQ(store.access(4999, 1)[0], 0);
    // A full-range access returns the base pointer itself, and one byte past the end gives null.
    EXPECT_EQ(store.access(0, 5000), store.data());
    EXPECT_EQ(store.access(4999, 2), nullptr);
    store.close();
    EXPECT_FALSE(store.isValid());
}

TEST(ImageBufferMemoryLimit, TempFileImageLargerThanTheLimitIsWorkedRowByRow)
{
    if (!kMemoryLimitAvailable)
        GTEST_SKIP() << "an address-space limit cannot be set under the address sanitizer";
    // 6000 × 4000 × 3 = 72,000,000 bytes, more than twice the 32 MiB allowed above the child's
    // current size.
    constexpr int kWidth = 6000, kHeight = 4000;  // 72 MB of 24-bit pixels under a 32 MB margin
    const int status = runUnderMemoryLimit(size_t{32} << 20, [] {
        ImageBuffer tooBig;
        if (tooBig.create(StoreKind::Heap, kWidth, kHeight, ColorBgr24))
            return false;  // the limit would not prove anything
        ImageBuffer image;
        if (!image.create(StoreKind::TempFile, kWidth, kHeight, ColorBgr24))
            return false;
        // Each row is written, then read again and inverted in a second pass, so the store must
        // keep rows it has moved away from. The final check is sparse: every 7th row from the
        // bottom and every 97th byte.
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* line = image.row(y);
            if (!line)
                return false;
            for (int i = 0; i < image.rowBytes(); ++i)
                line[i] = static_cast<uint8_t>(y + i);
        }
        // Second pass in place, as a correction would: invert every byte.
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* line = image.row(y);
            for (int i = 0; i < image.rowBytes(); ++i)
                line[i] = static_cast<uint8_t>(~line[i]);
        }
        const ImageBuffer& done = image;
        for (int y = kHeight - 1; y >= 0; y -= 7) {
            const uint8_t* line = done.row(y);
            for (int i = 0; i < done.rowBytes(); i += 97)
                if (line[i] != static_cast<uint8_t>(~(y + i)))
                    return false;
        }
        return true;
    });
    // 0 means the check returned true, 1 that it failed, 3 that the cap could not be set, and
    // other values a crash.
    EXPECT_EQ(status, 0);
}
