// TIFF.GEX: the exporter's resources and entry points.
#include "export_shared/exporter_entry_points.h"
#include "plugin_resources.h"
#include "tiff_writer.h"

namespace {

constexpr plugin::InfoRecord kExtensions[] = {
    plugin::makeInfoRecord(".TIF", "TIFF.GEX"),
    plugin::makeInfoRecord(".TIFF", "TIFF.GEX"),
};
constexpr char kFormatName[] = "TIFF";
constexpr plugin::Resource kResources[] = {
    plugin::infoResource(plugin::kExportInfoType, kExtensions),
    plugin::stringResource(plugin::kFormatNameStringId, kFormatName),
};

} // namespace

ORVANE_PLUGIN_EXPORT const void* ModuleResource(const char* type, int id, uint32_t* size)
{
    return plugin::findResource(kResources, type, id, size);
}

// Claims every code from 1 to 18; ImageExport*Proc still refuses the ones it has no
// layout for (9 and the unassigned codes) with 6.
ORVANE_PLUGIN_EXPORT int32_t ExportInfoProc(int32_t format)
{
    return format >= 1 && format <= 18 ? 1 : 0;
}

ORVANE_EXPORTER_ENTRY_POINTS(tiff_export::writeTiff, 0);
