/*
 * Loads the first `size` bytes of an open file: readFromStart learns the file's length by seeking
 * to its end, checks the request against that length before allocating, then seeks back to the
 * start and reads.
 */
#include "profile_file.h"

#include "icc_status.h"

#include <new>

namespace tintwork {

int readFromStart(std::FILE* file, uint32_t size, std::vector<uint8_t>& bytes)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return kBadProfile;
    const long length = std::ftell(file);
    if (length < 0)
        return kBadProfile;
    // An oversized request fails here, so no buffer is allocated for it.
    if (size > static_cast<unsigned long>(length))
        return kShortIo;
    try {
        bytes.assign(size, 0);
    } catch (const std::bad_alloc&) {
        return kAllocFailed;
    }
    if (std::fseek(file, 0, SEEK_SET) != 0)
        return kBadProfile;
    if (std::fread(bytes.data(), 1, size, file) != size)
        return kShortIo;
    return kOk;
}

} // namespace tintwork
