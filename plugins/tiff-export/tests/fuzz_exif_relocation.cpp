// Arbitrary bytes as the host's Exif block: the relocation either refuses the block or
// returns one of the same size, never reading or writing outside it.
#include "exif_relocation.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto relocated = tiff_export::relocateExifBlock({data, size}, 8);
    if (relocated && relocated->size() != size)
        std::abort();
    return 0;
}
