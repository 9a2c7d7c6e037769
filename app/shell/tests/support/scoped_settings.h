/*
 * Test helper that gives each test a private settings file and restores the environment
 * afterwards. The constructor creates a unique temporary folder, points ORVANE_SETTINGS at a file
 * two levels inside it and remembers any previous value. The destructor puts that value back or
 * unsets it, then deletes the folder with everything in it.
 */
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// Points ORVANE_SETTINGS at a fresh file under $TMPDIR for one test, and removes it after.
class ScopedSettings {
public:
    ScopedSettings()
    {
        const char* tmp = std::getenv("TMPDIR");
        // mkdtemp replaces the six X characters in place, which is why folder_ is handed over as a
        // writable buffer; an empty TMPDIR counts as unset.
        folder_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvane-settings-XXXXXX";
        if (!::mkdtemp(folder_.data()))
            std::abort();
        path_ = folder_ + "/velmora/orvane.settings";
        const char* old = std::getenv("ORVANE_SETTINGS");
        // hadOld_ tells an unset variable apart from one set to empty, so the destructor restores
        // either case exactly.
        hadOld_ = old != nullptr;
        if (old)
            old_ = old;
        ::setenv("ORVANE_SETTINGS", path_.c_str(), 1);
    }
    ~ScopedSettings()
    {
        if (hadOld_)
            ::setenv("ORVANE_SETTINGS", old_.c_str(), 1);
        else
            ::unsetenv("ORVANE_SETTINGS");
        // The error_code overload does not throw, which a destructor needs; a failed removal is
        // left as it is.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // Copying is deleted so two objects never restore the same variable or remove the same folder
    // twice.
    ScopedSettings(const ScopedSettings&) = delete;
    ScopedSettings& operator=(const ScopedSettings&) = delete;

    const std::string& path() const { return path_; }
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    std::string path_;
    std::string old_;
    bool hadOld_ = false;
};
