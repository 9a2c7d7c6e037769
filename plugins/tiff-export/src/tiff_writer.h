#pragma once
// Writes one export request as an uncompressed little-endian TIFF file.
#include "export_shared/export_request.h"

#include <cstdint>

namespace tiff_export {

// Where the Exif block goes: right after the 8-byte file header, before any strip.
inline constexpr uint32_t kExifBlockOffset = 8;

// Strips hold 8192 / row bytes rows, at least one.
int32_t rowsPerStripFor(int32_t rowBytes);

// 0 on success; 6 for a pixel kind it cannot write (or channels and bits per sample that
// do not make the format's pixel), 2 for arguments that describe no
// image (or a malformed Exif block) or when the file cannot be created, 0xFFFF when a row,
// the directory or memory fails. Nothing is left at the path after a failure.
int32_t writeTiff(const exporter::ExportRequest& request);

} // namespace tiff_export
