/*
 * Wraps a dlopen handle. load() binds all symbols at once and keeps them local, and the destructor
 * closes the handle. symbol() and resource() both look up names with dlsym. Resources come from a
 * call to the module's exported ModuleResource function.
 */
#include "platform/plugin_module.h"

#include <dlfcn.h>

namespace platform {

namespace {
using ModuleResourceFunction = const void* (*)(const char* type, int id, uint32_t* size);
}

std::unique_ptr<PluginModule> PluginModule::load(const std::string& path, std::string* error)
{
    // A bare name would make dlopen search the library path; a module is always a file.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        if (error != nullptr) {
            const char* reason = dlerror();
            *error = reason != nullptr ? reason : "cannot load " + path;
        }
        return nullptr;
    }
    return std::unique_ptr<PluginModule>(new PluginModule(handle, path));
}

PluginModule::PluginModule(void* handle, std::string path)
    : handle_(handle), path_(std::move(path))
{
}

PluginModule::~PluginModule()
{
    dlclose(handle_);
}

void* PluginModule::symbol(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    return dlsym(handle_, name);
}

const void* PluginModule::resource(const char* type, int id, uint32_t* size) const
{
    uint32_t found = 0;
    const void* data = nullptr;
    if (const auto lookup = function<ModuleResourceFunction>("ModuleResource"))
        data = lookup(type, id, &found);
    // The size is forced to 0 whenever no data came back, even if the lookup wrote a size.
    if (data == nullptr)
        found = 0;
    if (size != nullptr)
        *size = found;
    return data;
}

} // namespace platform
