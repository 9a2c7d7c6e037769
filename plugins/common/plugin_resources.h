#pragma once
// A plug-in's resources as a constant table, and the lookup its ModuleResource export
// forwards to. Header-only: each plug-in defines its table and one line of export.
//
//   constexpr plugin::InfoRecord kInfo[] = {plugin::makeInfoRecord(".TIF", "TIFF.GIM"), ...};
//   constexpr char kName[] = "TIFF";
//   constexpr plugin::Resource kResources[] = {
//       plugin::infoResource(plugin::kImportInfoType, kInfo), plugin::stringResource(2000, kName)};
//   ORVANE_PLUGIN_EXPORT const void* ModuleResource(const char* t, int id, uint32_t* size)
//   { return plugin::findResource(kResources, t, id, size); }
#include "plugin_contract.h"

#include <cstddef>
#include <cstring>

namespace plugin {

struct Resource {
    const char* type;
    int id;
    const void* data;
    uint32_t size;
};

template <size_t N>
constexpr Resource infoResource(const char* type, const InfoRecord (&records)[N])
{
    return {type, kInfoResourceId, records, static_cast<uint32_t>(N * sizeof(InfoRecord))};
}

template <size_t N>
constexpr Resource stringResource(int id, const char (&text)[N])
{
    return {kStringType, id, text, static_cast<uint32_t>(N - 1)};
}

// The resource of that type and id, or null (size 0) when there is none.
template <size_t N>
const void* findResource(const Resource (&table)[N], const char* type, int id, uint32_t* size)
{
    if (size != nullptr)
        *size = 0;
    if (type == nullptr)
        return nullptr;
    for (const Resource& r : table) {
        if (r.id == id && std::strcmp(r.type, type) == 0) {
            if (size != nullptr)
                *size = r.size;
            return r.data;
        }
    }
    return nullptr;
}

} // namespace plugin
