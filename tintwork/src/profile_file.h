// Reading profile images and data files from disk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace tintwork {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Reads `size` bytes from the start of an open file. A size beyond the end of the file is a
// short read (19), found before allocating for it; 2 when out of memory, 16 when seeking fails.
int readFromStart(std::FILE* file, uint32_t size, std::vector<uint8_t>& bytes);

} // namespace tintwork
