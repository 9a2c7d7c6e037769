#pragma once
// Places the host's Exif block in a TIFF file. The block is a little-endian IFD whose value
// offsets count from the start of the block; in the file they must count from the start
// of the file.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tiff_export {

// The block with every out-of-line value offset moved by `fileOffset` (the block's place in
// the file), including the directory of a "QVX0"/"qvx0" maker note. Empty when the block is
// malformed: a directory or value outside the block, a loop of maker notes, or an offset
// that no longer fits 32 bits.
std::optional<std::vector<uint8_t>> relocateExifBlock(std::span<const uint8_t> block,
                                                      uint32_t fileOffset);

} // namespace tiff_export
