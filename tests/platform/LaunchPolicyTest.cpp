/*
 * Checks the two gates in front of launching something: which addresses may be opened, and which
 * programs or libraries may start. The address test is a plain table; the program tests build a
 * scratch folder with real files and links, write lists of digests and paths, load them and then
 * ask about each path. The loaded lists are shared by the whole process, so both program tests
 * hold a TrustedLists for their full length. Files and lists have to be on disk before Load, and
 * Load has to come before the questions.
 */
#include "platform/LaunchPolicy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/TrustedCode.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The parent folder is made first because an ofstream creates no folders and would fail without a
// word.
void Touch(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "x";
}

// Binary mode keeps the bytes exactly as given, so a digest taken from the same string fits the
// file. The temporary stream closes at the end of the statement, so the file is complete for the
// next step.
void Write(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Clears the lists whatever the case left behind.
struct TrustedLists {
    TrustedLists() { trustedcode::Clear(); }
    // Runs also when a failed ASSERT leaves the test early, so the next test does not inherit
    // trusted entries.
    ~TrustedLists() { trustedcode::Clear(); }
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
    // The message is cut to 60 characters because some addresses are thousands long.
    for (const Case& c : cases)
        EXPECT_EQ(launch::IsWebAddress(c.address), c.allowed) << c.address.substr(0, 60);
}

// A program or library starts only when it is shipped (the shipped folder's
// own files, the shipped list) or on the trader's list with the same bytes,
// judged on its real path and on every file the loader opens for its name.
TEST(LaunchPolicy, ProgramsOnlyWhenShippedOrTrustedWithTheirBytes) {
    TrustedLists scope;
    const std::string home = testsupport::MakeScratchDir("launchpolicy");
    Touch(home + "bin/corvelstar");
    Touch(home + "bin/sub/x.so");
    Write(home + "ExternDll/tool.so", "tool");
    Write(home + "ExternDll/shipped.so", "shipped");
    Write(home + "ExternDll/changed.so", "before");
    // The length 8 is given because the text holds a zero byte, at which a plain C string would
    // end. No list names this file, so it has to be refused.
    Write(home + "ExternDll/EVIL.DLL", std::string("DllFile\0", 8) + "elf");
    // Same bytes as the trusted tool.so, so a refusal here shows that a matching digest does not
    // help a file in another place.
    Write(home + "DownloadDataTemp/evil.so", "tool");
    // Two links in the same folder: this one leads to the unlisted file and is refused, while
    // alias.so leads to tool.so and is allowed.
    fs::create_symlink(home + "DownloadDataTemp/evil.so", home + "ExternDll/link.so");
    fs::create_symlink(home + "ExternDll/tool.so", home + "ExternDll/alias.so");
    // "X.dll" is loaded as "libX.so" beside it: that file is judged too.
    Write(home + "ExternDll/good.dll", "good");
    Write(home + "ExternDll/libgood.so", "libgood");
    Write(home + "ExternDll/pair.dll", "pair");
    // Left out of the trusted list on purpose: pair.dll is listed with its right bytes and must
    // still be refused because of this file, whereas both files of the good pair are listed.
    Write(home + "ExternDll/libpair.so", "libpair");
    const auto line = [](const std::string& bytes, const std::string& where) {
        return trustedcode::Digest(bytes) + "  " + where + "\n";
    };
    Write(home + "Setting/shipped.lst", line("shipped", "ExternDll/shipped.so"));
    Write(home + "Setting/trusted.lst", line("tool", "ExternDll/tool.so") + line("before", "ExternDll/changed.so") +
                                            line("good", "ExternDll/good.dll") + line("libgood", "ExternDll/libgood.so") +
                                            line("pair", "ExternDll/pair.dll") + "not a line\n");
    trustedcode::AddShippedFolder(home + "bin");
    // One shipped entry and five trusted ones make 6; the text "not a line" is skipped and not
    // counted.
    EXPECT_EQ(trustedcode::Load(home + "Setting/shipped.lst", home + "Setting/trusted.lst", home), 6);
    // Rewritten after the lists were loaded, so the refusal below depends on the bytes on disk at
    // the time of asking.
    Write(home + "ExternDll/changed.so", "after");

    const struct Case {
        std::string path;
        bool allowed;
    } cases[] = {
        {home + "bin/corvelstar", true},
        {home + "bin/sub/x.so", false},
        {home + "ExternDll\\tool.so", true},
        {home + "ExternDll/alias.so", true},
        {home + "ExternDll/shipped.so", true},
        {home + "ExternDll/changed.so", false},
        {home + "ExternDll/EVIL.DLL", false},
        {home + "ExternDll/../DownloadDataTemp/evil.so", false},
        {home + "DownloadDataTemp/evil.so", false},
        {home + "ExternDll/link.so", false},
        {home + "ExternDll/good.dll", true},
        {home + "ExternDll/pair.dll", false},
        {home + "ExternDll/missing.so", false},
        {home + "ExternDll", false},
        {"/bin/sh", false},
        {"", false},
        {std::string(4000, 'a'), false},
    };
    for (const Case& c : cases) EXPECT_EQ(launch::IsTrustedProgram(c.path), c.allowed) << c.path;
    std::string why;
    EXPECT_FALSE(launch::IsTrustedProgram(home + "ExternDll/changed.so", &why));
    EXPECT_NE(why.find("bytes"), std::string::npos) << why;
    // The reason has to name the companion file that failed, not just the library that was asked
    // for.
    EXPECT_FALSE(launch::IsTrustedProgram(home + "ExternDll/pair.dll", &why));
    EXPECT_NE(why.find("libpair.so"), std::string::npos) << why;
}

// The trader's yes is kept: the list is written and read back, and a file
// trusted under one name lends nothing to another file with other bytes.
TEST(LaunchPolicy, TrustedFilesAreKeptInTheTradersList) {
    TrustedLists scope;
    const std::string home = testsupport::MakeScratchDir("launchpolicy-trust");
    Write(home + "ExternDll/lib.so", "library");
    Write(home + "ExternDll/other.so", "other");
    const std::string list = home + "Setting/trusted.lst";
    fs::create_directories(home + "Setting");
    EXPECT_FALSE(trustedcode::Trust(home + "ExternDll/lib.so", "library")) << "no list loaded";
    // Neither list file exists yet; the call still tells Trust where to write, as the read of the
    // list further down shows.
    trustedcode::Load(home + "Setting/none.lst", list, home);
    EXPECT_FALSE(launch::IsTrustedProgram(home + "ExternDll/lib.so"));
    // The test asks for a different number after a new entry, not for a particular step.
    const unsigned generation = trustedcode::Generation();
    ASSERT_TRUE(trustedcode::Trust(home + "ExternDll/lib.so", "library"));
    EXPECT_NE(trustedcode::Generation(), generation);
    EXPECT_TRUE(launch::IsTrustedProgram(home + "ExternDll/lib.so"));
    EXPECT_FALSE(launch::IsTrustedProgram(home + "ExternDll/other.so"));
    // The entry holds the digest, two blanks and the path relative to the home folder, the same
    // form that Load reads.
    EXPECT_EQ(testsupport::ReadFileBytes(list), trustedcode::Digest("library") + "  ExternDll/lib.so\n");
    EXPECT_EQ(fs::status(list).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // Empties the lists in memory but leaves the file, so the yes after the second Load can come
    // from disk alone.
    trustedcode::Clear();
    EXPECT_FALSE(launch::IsTrustedProgram(home + "ExternDll/lib.so"));
    trustedcode::Load(home + "Setting/none.lst", list, home);
    EXPECT_TRUE(launch::IsTrustedProgram(home + "ExternDll/lib.so"));
}
