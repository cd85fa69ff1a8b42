/*
 * Checks how Windows library names are turned into shared objects and loaded, using copies of the
 * installed zlib. The first test copies it into a scratch folder under two name forms, then loads
 * it through LoadLibrary and CDynLib; the second checks the list of paths without loading.
 * SetLibraryFolder sets state that later LoadLibrary calls read, so it comes before them and is
 * cleared afterwards.
 */
#include "platform/DynLib.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <link.h>

#include "tests/support/TestSupport.h"

namespace {

// A real shared object to copy under the system's names: the zlib that the
// platform library uses.
std::string ZlibPath() {
    // Loads zlib just to ask the loader which file it came from. The name belongs to the loader's
    // map, so it is copied before dlclose; a failed step gives an empty path.
    void* h = dlopen("libz.so.1", RTLD_NOW);
    if (!h) return {};
    link_map* map = nullptr;
    std::string path;
    if (dlinfo(h, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) path = map->l_name;
    dlclose(h);
    return path;
}

}  // namespace

TEST(DynLib, DllNamesAreFoundAsSharedObjectsInTheFolder) {
    std::string zlib = ZlibPath();
    ASSERT_FALSE(zlib.empty());
    std::string dir = testsupport::MakeScratchDir("dynlib");
    namespace fs = std::filesystem;
    // One copy has the lib prefix, the other has none and differs in letter case from the name
    // asked for, so both forms are exercised.
    fs::copy_file(zlib, dir + "libZcopy.so");
    fs::create_directories(dir + "plugins");
    fs::copy_file(zlib, dir + "plugins/Download.so");

    dynlib::SetLibraryFolder(dir);
    struct Case {
        const char* name;
        bool found;
    } cases[] = {
        {"Zcopy.dll", true},
        {"ZCOPY.DLL", true},             // letter case as on Windows
        {"plugins\\download.dll", true},  // X.so form, folder part kept
        {"Missing.dll", false},
        {"PSAPI.DLL", false},
        {"", false},
    };
    for (const auto& c : cases) {
        HMODULE h = LoadLibrary(c.name);
        EXPECT_EQ(h != nullptr, c.found) << c.name;
        if (h) {
            EXPECT_NE(GetProcAddress(h, "crc32"), nullptr);
            EXPECT_EQ(GetProcAddress(h, "NoSuchExport"), nullptr);
            EXPECT_EQ(FreeLibrary(h), 1);
        }
    }
    EXPECT_FALSE(dynlib::LastError().empty());  // from the last failed load
    EXPECT_EQ(GetProcAddress(nullptr, "crc32"), nullptr);
    dynlib::SetLibraryFolder("");
    EXPECT_EQ(LoadLibrary("Zcopy.dll"), nullptr);  // not beside the executable

    // The folder now comes from the constructor, as the shared one was just cleared.
    CDynLib lib("Zcopy.dll", dir);
    ASSERT_TRUE(lib.IsLoaded());
    using Crc = unsigned long (*)(unsigned long, const unsigned char*, unsigned);
    auto crc = lib.Function<Crc>("crc32");
    ASSERT_NE(crc, nullptr);
    // 0xCBF43926 is the standard CRC-32 check value for these nine digits, so the call really
    // reached zlib.
    EXPECT_EQ(crc(0, reinterpret_cast<const unsigned char*>("123456789"), 9), 0xCBF43926ul);
}

TEST(DynLib, CandidatesPreferTheLibraryFolderThenTheExecutableFolder) {
    auto c = dynlib::CandidatePaths("Comp.dll", "/opt/home/");
    ASSERT_GE(c.size(), 4u);
    EXPECT_EQ(c[0], "/opt/home/libComp.so");
    EXPECT_EQ(c[1], "/opt/home/Comp.so");
    // The executable's folder differs between builds, so just the tail of the path is compared.
    EXPECT_NE(c[2].find("/libComp.so"), std::string::npos);
    auto so = dynlib::CandidatePaths("/usr/lib/libx.so", "/opt/home/");
    ASSERT_EQ(so.size(), 1u);
    EXPECT_EQ(so[0], "/usr/lib/libx.so");
    EXPECT_EQ(dynlib::CandidatePaths("VODazoded.ocx", "/h/")[0], "/h/libVODazoded.so");
}
