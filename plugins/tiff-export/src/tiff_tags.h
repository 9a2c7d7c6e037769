#pragma once
// The directory entries of an exported image, set on an open libtiff handle.
#include "export_shared/export_request.h"
#include "tiff_layout.h"

#include <string>

#include <tiffio.h>

namespace tiff_export {

// "YYYY:MM:DD hh:mm:ss" of the local time now.
std::string dateTimeNow();

// Sets every tag of the image: size, samples (extra ones declared), photometric, strips,
// resolution, DateTime, the colour map, the host's text tags and the ICC profile. False
// when libtiff refuses one.
bool setImageTags(TIFF* tiff, const exporter::ExportRequest& request, const TiffLayout& layout,
                  int32_t rowsPerStrip);

} // namespace tiff_export
