/*
 * Tests of a store of typed values, each found by root, key path and value name, run against a
 * scratch folder. A typical test writes through the registry functions, points the store at the
 * same folder again to drop what is held in memory, and then reads back what reached the disk. The
 * folder and the scope are process-wide, so the fixtures undo both after each test. The later
 * tests add a scope, a program folder that gets a store file of its own beside the shared
 * CurrentUser.reg.
 */
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/support/TestSupport.h"

namespace {

using registry::Root;

// Gives each test a scratch folder as its store. The tests append file names straight to m_dir, so
// it has to end with a separator.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = testsupport::MakeScratchDir("registry");
        registry::SetStoreFolderForTesting(m_dir);
    }
    void TearDown() override { registry::SetStoreFolderForTesting(""); }
    std::string m_dir;
};

const char kKey[] = "Software\\Trevane\\VqNewQuote";

TEST_F(RegistryTest, ValuesOfEachTypeSurviveAReload) {
    // GBK with a 0x5C trail byte, '=' and line breaks must all come back.
    const std::string text = "淺 a=b\r\n[x]\\";
    // The explicit length keeps all five bytes; without it the string would end at the leading NUL
    // and be empty.
    const std::string blob("\0\x01\xff=\n", 5);
    ASSERT_TRUE(registry::SetString(Root::LocalMachine, kKey, "FileFullPath", text.c_str()));
    // 0xFFFFFFFE does not fit a signed 32-bit number, so a store that went through int would not
    // bring it back.
    ASSERT_TRUE(registry::SetDword(Root::CurrentUser, kKey, "Font Zoom", 0xFFFFFFFEu));
    ASSERT_TRUE(registry::SetBinary(Root::CurrentUser, kKey, "Blob", blob.data(), blob.size()));

    registry::SetStoreFolderForTesting(m_dir);  // forget what is in memory
    // The fallback "?" differs from the expected text, so a missing value fails the comparison
    // instead of throwing.
    EXPECT_EQ(registry::GetString(Root::LocalMachine, kKey, "FileFullPath").value_or("?"), text.c_str());
    EXPECT_EQ(registry::GetDword(Root::CurrentUser, kKey, "Font Zoom").value_or(0), 0xFFFFFFFEu);
    EXPECT_EQ(registry::GetBinary(Root::CurrentUser, kKey, "Blob").value_or(""), blob);
}

TEST_F(RegistryTest, AnyValueNameReadsBack) {
    // Unescaped in a line-based text file, these names would read as comments, section headers or
    // separators, or lose their outer blanks.
    const char* const names[] = {";note", "[section]", "#hash", "a=b", "=lead", "x]", " blank ", "名字\\"};
    for (const char* name : names) ASSERT_TRUE(registry::SetString(Root::CurrentUser, kKey, name, name)) << name;
    registry::SetStoreFolderForTesting(m_dir);  // forget what is in memory
    for (const char* name : names)
        EXPECT_EQ(registry::GetString(Root::CurrentUser, kKey, name).value_or("?"), name) << name;
    // Names with line breaks are refused and leave nothing behind.
    for (const char* name : {"a\nb", "a\r", "\r\n[x]"}) {
        // Written as it is, "\r\n[x]" would start a new line that looks like a section header, so
        // both setters have to refuse it.
        EXPECT_FALSE(registry::SetString(Root::CurrentUser, kKey, name, "v"));
        EXPECT_FALSE(registry::SetDword(Root::CurrentUser, kKey, name, 1));
        EXPECT_FALSE(registry::GetString(Root::CurrentUser, kKey, name));
    }
}

TEST_F(RegistryTest, NamesIgnoreCaseRootsAndTypesAreKeptApart) {
    ASSERT_TRUE(registry::SetString(Root::CurrentUser, kKey, "Title", "main"));
    // The key matches in spite of its case, the '/' between its parts and the backslash at its
    // end.
    EXPECT_EQ(registry::GetString(Root::CurrentUser, "software/trevane\\vqnewquote\\", "TITLE").value_or("?"), "main");
    EXPECT_FALSE(registry::GetString(Root::LocalMachine, kKey, "Title").has_value());
    // Reading with the wrong type gives no value; nothing is converted.
    EXPECT_FALSE(registry::GetDword(Root::CurrentUser, kKey, "Title").has_value());
    ASSERT_TRUE(registry::SetDword(Root::CurrentUser, kKey, "title", 3));  // same value, new type
    EXPECT_FALSE(registry::GetString(Root::CurrentUser, kKey, "Title").has_value());
    EXPECT_EQ(registry::GetDword(Root::CurrentUser, kKey, "Title").value_or(0), 3u);

    EXPECT_TRUE(registry::DeleteValue(Root::CurrentUser, kKey, "TITLE"));
    // The first call removed the value whatever its case, so a second one finds nothing and
    // reports false.
    EXPECT_FALSE(registry::DeleteValue(Root::CurrentUser, kKey, "Title"));
    EXPECT_FALSE(registry::GetDword(Root::CurrentUser, kKey, "Title").has_value());
    EXPECT_FALSE(registry::SetString(Root::CurrentUser, "", "x", "y"));
}

TEST_F(RegistryTest, DefaultFolderFollowsXdgConfigHome) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied because the setenv below may invalidate what getenv returned; old then only tells
    // whether the variable was set.
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
    registry::SetStoreFolderForTesting("");
    // A failed ASSERT would leave the test here, before the variable is put back, hence EXPECT.
    EXPECT_TRUE(registry::SetDword(Root::CurrentUser, kKey, "Handle", 42));
    EXPECT_TRUE(std::filesystem::exists(m_dir + "CorvelStar/CurrentUser.reg"));
    if (old) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
}

TEST_F(RegistryTest, ConcurrentWritersLoseNothing) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            // The names never collide: thread 0 writes v0 to v19 and thread 3 writes v300 to v319,
            // which makes 80 values in all.
            for (int i = 0; i < 20; ++i)
                registry::SetDword(Root::CurrentUser, kKey, ("v" + std::to_string(t * 100 + i)).c_str(), i);
        });
    for (auto& th : threads) th.join();
    // Reading again from disk shows whether one thread's save overwrote the file without another's
    // values.
    registry::SetStoreFolderForTesting(m_dir);
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(registry::GetDword(Root::CurrentUser, kKey, ("v" + std::to_string(t * 100 + i)).c_str()),
                      static_cast<DWORD>(i));
}

TEST_F(RegistryTest, FailedWriteKeepsThePreviousState) {
    ASSERT_TRUE(registry::SetString(Root::CurrentUser, kKey, "A", "1"));
    // A file where the store folder should be makes every write fail.
    const std::string blocked = m_dir + "blocked";
    testsupport::WriteFileBytes(blocked, "x");
    registry::SetStoreFolderForTesting(blocked);
    EXPECT_FALSE(registry::SetString(Root::CurrentUser, kKey, "A", "2"));
    // The refused "2" must not stay readable from memory when it never reached the disk.
    EXPECT_FALSE(registry::GetString(Root::CurrentUser, kKey, "A").has_value());
    registry::SetStoreFolderForTesting(m_dir);
    EXPECT_EQ(registry::GetString(Root::CurrentUser, kKey, "A").value_or("?"), "1");
}

}  // namespace

namespace {

// The current user's store files of the test folder.
std::vector<std::string> StoreFiles(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// Also drops the scope after each test. An override replaces the fixture's TearDown, so it has to
// call the base version itself or the folder would stay set.
class ScopedRegistryTest : public RegistryTest {
protected:
    void TearDown() override {
        registry::SetStoreScope("");
        RegistryTest::TearDown();
    }
};

}  // namespace

TEST_F(ScopedRegistryTest, TwoProgramFoldersKeepTheirOwnValues) {
    ASSERT_TRUE(registry::SetString(Root::CurrentUser, kKey, "Recent", "shared"));  // an earlier version's
    const std::string shared = testsupport::ReadFileBytes(m_dir + "CurrentUser.reg");
    registry::SetStoreScope("/home/trader/A");
    // A scope with no values of its own yet starts from those of the shared store.
    EXPECT_EQ(registry::GetString(Root::CurrentUser, kKey, "Recent").value_or("?"), "shared") << "taken over";
    ASSERT_TRUE(registry::SetDword(Root::CurrentUser, kKey, "Place", 1));
    registry::SetStoreScope("/home/trader/B");
    ASSERT_TRUE(registry::SetDword(Root::CurrentUser, kKey, "Place", 2));

    // The trailing slash must not make a third scope: the read below has to find A's 1.
    registry::SetStoreScope("/home/trader/A/");
    EXPECT_EQ(registry::GetDword(Root::CurrentUser, kKey, "Place").value_or(0), 1u);
    registry::SetStoreScope("/home/trader/B");
    EXPECT_EQ(registry::GetDword(Root::CurrentUser, kKey, "Place").value_or(0), 2u);
    EXPECT_EQ(testsupport::ReadFileBytes(m_dir + "CurrentUser.reg"), shared) << "the shared store as it was";
    // The shared file, A's and B's.
    EXPECT_EQ(StoreFiles(m_dir).size(), 3u);
}

TEST_F(ScopedRegistryTest, AValueSetAsItIsWritesNothing) {
    registry::SetStoreScope("/home/trader/A");
    ASSERT_TRUE(registry::SetDword(Root::CurrentUser, kKey, "Place", 1));
    const std::vector<std::string> files = StoreFiles(m_dir);
    ASSERT_EQ(files.size(), 1u);
    // Stamps the file with a marker time that a real write would replace, so an unchanged stamp
    // means that nothing was written.
    std::filesystem::last_write_time(m_dir + files[0], std::filesystem::file_time_type{});
    // Setting an equal value still reports success, though the file is left alone.
    ASSERT_TRUE(registry::SetDword(Root::CurrentUser, kKey, "Place", 1));
    EXPECT_EQ(std::filesystem::last_write_time(m_dir + files[0]), std::filesystem::file_time_type{});
    ASSERT_TRUE(registry::SetDword(Root::CurrentUser, kKey, "Place", 2));
    // The counter-check: a changed value does move the stamp.
    EXPECT_NE(std::filesystem::last_write_time(m_dir + files[0]), std::filesystem::file_time_type{});
}
