#include "platform/LaunchPolicy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

void Touch(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "x";
}

// Clears the registered folders whatever the case left behind.
struct InstallFolders {
    InstallFolders() { launch::ClearInstallFolders(); }
    ~InstallFolders() { launch::ClearInstallFolders(); }
};

}  // namespace

TEST(LaunchPolicy, OnlyWebAndMailAddressesPass) {
    const struct Case {
        std::string address;
        bool allowed;
    } cases[] = {
        {"http://x/", true},
        {"HTTPS://x", true},
        {"mailto:a@b", true},
        {"  http://127.0.0.1/forum/", true},
        {"http://" + std::string(launch::kMaxAddressLength - 7, 'a'), true},
        {"file:///bin/sh", false},
        {"/bin/sh", false},
        {"..\\..\\x.exe", false},
        {"javascript:alert(1)", false},
        {"", false},
        {"http://", false},
        {"mailto:", false},
        {"http://x/ y", false},
        {"http://x/\n/bin/sh", false},
        {"ftp://x/", false},
        {"httpx://x/", false},
        {"p&工具条&34567", false},
        {"http://" + std::string(4000, 'a'), false},
        {std::string(4000, 'h'), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(launch::IsWebAddress(c.address), c.allowed) << c.address.substr(0, 60);
}

TEST(LaunchPolicy, ProgramsOnlyFromInstallFoldersByRealPath) {
    InstallFolders scope;
    const std::string home = testsupport::MakeScratchDir("launchpolicy");
    Touch(home + "corvelstar");
    Touch(home + "ExternDll/lib/tool.so");
    Touch(home + "DownloadDataTemp/evil.so");
    Touch(home + "Setting/run.sh");
    Touch(home + "Plugins/deep/x.so");
    fs::create_symlink(home + "DownloadDataTemp/evil.so", home + "ExternDll/link.so");
    // "X.dll" is loaded as "libX.so" beside it: that file is judged too.
    Touch(home + "ExternDll/good.dll");
    Touch(home + "ExternDll/libgood.so");
    Touch(home + "ExternDll/pair.dll");
    fs::create_symlink(home + "DownloadDataTemp/evil.so", home + "ExternDll/libpair.so");
    launch::AddInstallFolder(home, false);
    launch::AddInstallFolder(home + "ExternDll\\", true);

    const struct Case {
        std::string path;
        bool allowed;
    } cases[] = {
        {home + "corvelstar", true},
        {home + "ExternDll\\lib\\tool.so", true},
        {home + "ExternDll/../DownloadDataTemp/evil.so", false},
        {home + "DownloadDataTemp/evil.so", false},
        {home + "Setting/run.sh", false},
        {home + "Plugins/deep/x.so", false},
        {home + "ExternDll/link.so", false},
        {home + "ExternDll/good.dll", true},
        {home + "ExternDll/pair.dll", false},
        {home + "ExternDll/missing.so", false},
        {home + "ExternDll", false},
        {"/bin/sh", false},
        {"", false},
        {std::string(4000, 'a'), false},
    };
    for (const Case& c : cases) EXPECT_EQ(launch::IsInstalledProgram(c.path), c.allowed) << c.path;
}

TEST(LaunchPolicy, NothingIsInstalledWithoutFolders) {
    InstallFolders scope;
    const std::string home = testsupport::MakeScratchDir("launchpolicy-none");
    Touch(home + "corvelstar");
    EXPECT_FALSE(launch::IsInstalledProgram(home + "corvelstar"));
}
