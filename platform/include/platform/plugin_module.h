#pragma once
// Run-time modules (the plug-ins): load by path, read resources, find exports, unload.
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class PluginModule {
public:
    // Loads the module file at `path` (a name without '/' is taken from the current folder,
    // never searched for); null when it cannot be loaded (the reason in *error).
    static std::unique_ptr<PluginModule> load(const std::string& path, std::string* error = nullptr);

    ~PluginModule(); // unloads
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    const std::string& path() const { return path_; }

    // The module's resource of that type and id through its exported ModuleResource
    // function; null (and *size 0) when the module has no such resource or no such export.
    const void* resource(const char* type, int id, uint32_t* size) const;

    // The address of an exported function or object; null when absent.
    void* symbol(const char* name) const;

    // symbol() cast to a function pointer type.
    template <class Function>
    Function function(const char* name) const
    {
        return reinterpret_cast<Function>(symbol(name));
    }

private:
    PluginModule(void* handle, std::string path);

    void* handle_;
    std::string path_;
};

} // namespace platform
