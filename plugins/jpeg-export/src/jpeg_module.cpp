// JPEG.GEX: the exporter's resources and entry points.
#include "export_shared/exporter_entry_points.h"
#include "jpeg_writer.h"
#include "plugin_resources.h"

namespace {

// Three extension records, stored as one info resource under the export info type.
constexpr plugin::InfoRecord kExtensions[] = {
    plugin::makeInfoRecord(".JPG", "JPEG.GEX"),
    plugin::makeInfoRecord(".JPE", "JPEG.GEX"),
    plugin::makeInfoRecord(".JPEG", "JPEG.GEX"),
};
constexpr char kFormatName[] = "JPEG";
constexpr plugin::Resource kResources[] = {
    plugin::infoResource(plugin::kExportInfoType, kExtensions),
    plugin::stringResource(plugin::kFormatNameStringId, kFormatName),
};

} // namespace

// An unknown type or id gives null with size 0.
ORVANE_PLUGIN_EXPORT const void* ModuleResource(const char* type, int id, uint32_t* size)
{
    return plugin::findResource(kResources, type, id, size);
}

ORVANE_PLUGIN_EXPORT int32_t ExportInfoProc(int32_t format)
{
    // Accepts exactly the formats writeJpeg writes.
    return jpeg_export::writesFormat(format) ? 1 : 0;
}

// Flag 1 makes both shorter entry points always ask for a JFIF header.
ORVANE_EXPORTER_ENTRY_POINTS(jpeg_export::writeJpeg, 1);
