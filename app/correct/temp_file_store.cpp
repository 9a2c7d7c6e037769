/*
 * Keeps pixels in a temporary file and hands out pointers into a single in-memory window. access
 * reloads the window whenever the requested page-aligned range differs from the loaded one, first
 * writing back a window marked changed. A pointer from access is therefore good only until the
 * next call. close writes back, closes the file and frees the buffer.
 */
#include "temp_file_store.h"

#include <algorithm>
#include <new>

TempFileStore::~TempFileStore()
{
    close();
}

bool TempFileStore::create(size_t size)
{
    // Drops any previous file first; a size of 0 is refused.
    close();
    if (size == 0 || !file_.create(kPrefix))
        return false;
    if (!file_.reserve(size)) {
        file_.close();
        return false;
    }
    size_ = size;
    return true;
}

void TempFileStore::close()
{
    if (file_.isOpen())
        flush();
    file_.close();
    size_ = 0;
    window_.clear();
    window_.shrink_to_fit();
    windowOffset_ = windowLength_ = 0;
    windowLoaded_ = windowDirty_ = false;
}

bool TempFileStore::flush()
{
    if (!windowLoaded_ || !windowDirty_)
        return true;
    if (!file_.writeAt(windowOffset_, window_.data(), windowLength_))
        return false;
    windowDirty_ = false;
    return true;
}

uint8_t* TempFileStore::access(size_t offset, size_t length, bool forWrite)
{
    if (!isValid() || offset > size_ || length > size_ - offset)
        return nullptr;
    const size_t start = offset / kPageSize * kPageSize;
    // Offset 5000 with length 100 gives the window 4096..8192; the end is cut at size_ for the
    // last page.
    const size_t end = std::min((offset + length + kPageSize - 1) / kPageSize * kPageSize, size_);
    // The window is reused only for exactly the same start and length. A smaller request inside it
    // still reloads.
    if (!windowLoaded_ || start != windowOffset_ || end - start != windowLength_) {
        if (!flush())
            return nullptr;
        // Cleared before resizing and reading, so a failed load is never mistaken for a valid
        // window.
        windowLoaded_ = false;
        try {
            // The buffer only grows and is kept across windows.
            if (window_.size() < end - start)
                window_.resize(end - start);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        if (!file_.readAt(start, window_.data(), end - start))
            return nullptr;
        windowOffset_ = start;
        windowLength_ = end - start;
        windowLoaded_ = true;
    }
    // The dirty mark stays until flush writes the window back.
    if (forWrite)
        windowDirty_ = true;
    return window_.data() + (offset - start);
}
