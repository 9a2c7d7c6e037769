/*
 * Checks that create() refuses size 0 and that new memory reads as zero. It also checks that a
 * write shows through a second mapping of the descriptor and that close() resets the object.
 */
#include "platform/anonymous_shared_memory.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

TEST(AnonymousSharedMemory, MapsZeroedSharedPagesAndReleasesThem)
{
    platform::AnonymousSharedMemory memory;
    EXPECT_FALSE(memory.create(0, "test"));
    ASSERT_TRUE(memory.create(10000, "test"));
    EXPECT_EQ(memory.size(), 10000u);
    EXPECT_EQ(memory.data()[9999], 0);
    memory.data()[5] = 42;
    // Shared: a second view of the same descriptor sees the write.
    void* view = mmap(nullptr, 10000, PROT_READ, MAP_SHARED, memory.fileDescriptor(), 0);
    ASSERT_NE(view, MAP_FAILED);
    EXPECT_EQ(static_cast<const uint8_t*>(view)[5], 42);
    munmap(view, 10000);
    memory.close();
    EXPECT_FALSE(memory.isValid());
    EXPECT_EQ(memory.fileDescriptor(), -1);
}
