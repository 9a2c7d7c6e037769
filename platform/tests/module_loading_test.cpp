/*
 * Tests PluginModule against prebuilt fixture modules. It covers resources by type and id,
 * exports, unloading on destruction, and files that do not load. Fixture paths start from an
 * environment variable, or "bin" when it is unset.
 */
#include "platform/plugin_module.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

std::string fixturePath(const char* name)
{
    const char* bin = std::getenv("ORVANE_BIN_DIR");
    return std::string(bin != nullptr ? bin : "bin") + "/../test-fixtures/modules/" + name;
}

// Mirrors the 40-byte record layout of the info resources, so records can be read straight from
// the returned bytes.
struct InfoRecord {
    char extension[8];
    char moduleName[32];
};
static_assert(sizeof(InfoRecord) == 40);

} // namespace

TEST(PluginModule, ReadsResourcesByTypeAndId)
{
    std::string error;
    const auto module = platform::PluginModule::load(fixturePath("resource_module.gex"), &error);
    ASSERT_TRUE(module) << error;

    // The size starts non-zero, so each check proves that resource() wrote it.
    uint32_t size = 99;
    const auto* records = static_cast<const InfoRecord*>(module->resource("EXPORTINFO", 1000, &size));
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(size, 120u); // three 40-byte records
    const char* expected[] = {".JPG", ".JPE", ".JPEG"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(records[i].extension, expected[i]);
        EXPECT_STREQ(records[i].moduleName, "FIXTURE.GEX");
    }

    const auto* name = static_cast<const char*>(module->resource("STRING", 2000, &size));
    ASSERT_NE(name, nullptr);
    // The size counts the text without its zero, so the string is built from the size.
    EXPECT_EQ(std::string(name, size), "FIXTURE");

    // Wrong type, wrong id, no type: nothing, with size 0.
    for (const auto& [type, id] : {std::pair<const char*, int>{"IMPORTINFO", 1000}, {"EXPORTINFO", 1001}, {nullptr, 1000}}) {
        size = 99;
        EXPECT_EQ(module->resource(type, id, &size), nullptr);
        EXPECT_EQ(size, 0u);
    }
}

TEST(PluginModule, FindsExportsByNameOnly)
{
    const auto module = platform::PluginModule::load(fixturePath("resource_module.gex"));
    ASSERT_TRUE(module);
    using InfoProc = int32_t (*)(int32_t);
    const auto info = module->function<InfoProc>("ExportInfoProc");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info(11), 1);
    EXPECT_EQ(info(14), 0);
    // An export that is not visible gives null like an unknown name, and a null name returns null
    // before dlsym is reached.
    EXPECT_EQ(module->symbol("HiddenProc"), nullptr);
    EXPECT_EQ(module->symbol("NoSuchProc"), nullptr);
    EXPECT_EQ(module->symbol(nullptr), nullptr);
}

TEST(PluginModule, ModuleWithoutResourceExportHasNoResources)
{
    const auto module = platform::PluginModule::load(fixturePath("bare_module.gex"));
    ASSERT_TRUE(module);
    uint32_t size = 99;
    EXPECT_EQ(module->resource("EXPORTINFO", 1000, &size), nullptr);
    EXPECT_EQ(size, 0u);
    // The bare module still has ExportInfoProc, so the empty resource result comes only from its
    // lack of a ModuleResource export.
    EXPECT_NE(module->symbol("ExportInfoProc"), nullptr);
}

TEST(PluginModule, UnloadsWhenDestroyed)
{
    const std::string path = fixturePath("bare_module.gex");
    // RTLD_NOLOAD only reports a module that is already loaded. Null before and after the block
    // therefore shows the module is loaded just while the PluginModule lives.
    ASSERT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    {
        const auto module = platform::PluginModule::load(path);
        ASSERT_TRUE(module);
        void* probe = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(probe, nullptr);
        // The probe holds its own reference, which must be released or the module would stay
        // loaded after the block.
        dlclose(probe);
    }
    EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST(PluginModule, FilesThatAreNotModulesDoNotLoad)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string text = std::string(tmp != nullptr ? tmp : "/tmp") + "/not_a_module.gex";
    std::ofstream(text) << "MZ this is no module";

    // Covers a text file that is not a module, a missing file, and a bare name, which load() looks
    // up only in the current folder.
    for (const std::string& path : {text, fixturePath("missing.gex"), std::string("bare_module.gex")}) {
        std::string error;
        EXPECT_EQ(platform::PluginModule::load(path, &error), nullptr) << path;
        EXPECT_FALSE(error.empty()) << path;
    }
}
