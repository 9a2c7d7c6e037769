#pragma once
// Writes one export request as a baseline JPEG file.
#include "export_shared/export_request.h"

#include <cstdint>

namespace jpeg_export {

// Whether the exporter writes this (already derived) format code: 11, 14 and 16.
bool writesFormat(int32_t format);

// 0 on success; 7 for a format it does not write, 2 for arguments that describe no image,
// 6 when the file cannot be created, 4 when it was written short, 1 (3: memory) after a
// fatal compressor error. The file is removed on every failure.
int32_t writeJpeg(const exporter::ExportRequest& request);

} // namespace jpeg_export
