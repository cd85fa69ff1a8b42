/*
 * Checks which library files GetExternalProc agrees to load and what happens when they change. Put
 * writes a file into the extern library folder and, unless told otherwise, registers its bytes as
 * trusted; the test then asks for a function through the fixture's map and calls it. The two
 * sample libraries differ in their result, f(10) being 11 in the first and 12 in the second, so
 * the returned number tells which one was loaded. Refusals are read back from the run log, and the
 * temporary folder is checked for leftover copies.
 */
#include <gtest/gtest.h>

#include <thread>

#include "app/DirectoryTable.h"
#include "app/TrustedCodeLists.h"
#include "data/ExternalDllLoader.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/TrustedCode.h"
#include "tests/data/StoreFixtures.h"

namespace {
using SampleFn = int (*)(int);

// A failed read is reported with its path, but the caller goes on with whatever was read, since
// EXPECT does not leave the function.
std::string SampleBytes(const char* nativePath) {
    std::string bytes;
    EXPECT_TRUE(files::ReadAllNative(nativePath, bytes)) << nativePath;
    return bytes;
}

// Builds the wrapped form: eight tag bytes, filler up to offset 290, the library's length as an
// int32 at 290 and the library itself from 294. The tag's length is given as 8 so that its closing
// zero byte is kept.
std::string Container(const std::string& library) {
    std::string bytes("DllFile\0", 8);
    bytes.resize(290, 'x');
    const int32_t length = static_cast<int32_t>(library.size());
    bytes.append(reinterpret_cast<const char*>(&length), 4);
    return bytes + library;
}

class ExternalDllTest : public storefixtures::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        ASSERT_TRUE(files::CreateFolderTree(GetDirectory(DIR_SETTING).view()));
        ASSERT_TRUE(files::CreateFolderTree(GetDirectory(DIR_EXTERN_DLL).view()));
        LoadTrustedCodeLists();
    }
    void TearDown() override {
        // Trust is held outside the fixture, so entries made by Put would otherwise carry over
        // into the next test.
        trustedcode::Clear();
        StoreTest::TearDown();
    }
    // A library the trader installed (on the trader's list), or, with
    // trusted false, one that arrived any other way.
    void Put(const char* name, const std::string& bytes, bool trusted = true) {
        const CString path = GetDirectory(DIR_EXTERN_DLL) + name;
        ASSERT_TRUE(atomicfile::WriteFile(path.view(), bytes));
        if (trusted) {
            ASSERT_TRUE(trustedcode::Trust(path.view(), bytes));
        }
    }
    static std::string RunLog() {
        std::string log;
        files::ReadAll((GetDirectory(DIR_SETTING) + "runlog.dat").view(), log);
        return log;
    }
    // Counts the tm* files in the temporary folder; the tests expect 0 once their requests are
    // over, after refusals as well as after loads.
    size_t CopiesLeft() { return files::List(GetDirectory(DIR_TEMP_DATA).view(), "tm*").size(); }
    ExternalDllMap map;
};
}  // namespace

TEST_F(ExternalDllTest, PlainAndWrappedLibrariesLoad) {
    Put("Sample.so", SampleBytes(EXTERN_SAMPLE_ONE));
    auto fn = reinterpret_cast<SampleFn>(GetExternalProc(map, "Sample.DLL", "_f@4"));
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn(10), 11);
    // Another mix of upper and lower case must reach the library already mapped, hence the same
    // address.
    EXPECT_EQ(reinterpret_cast<SampleFn>(GetExternalProc(map, "SAMPLE.dll", "_f@4")), fn);
    EXPECT_EQ(GetExternalProc(map, "Sample.DLL", "_g@4"), nullptr);

    Put("Wrapped.DLL", Container(SampleBytes(EXTERN_SAMPLE_TWO)));
    auto wrapped = reinterpret_cast<SampleFn>(GetExternalProc(map, "Wrapped.DLL", "_f@4"));
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped(10), 12);
    EXPECT_EQ(CopiesLeft(), 0u);

    // The payload is five bytes of text, so there is a tag and a length but nothing that can be
    // loaded.
    Put("Broken.DLL", Container("short").substr(0, 300));
    EXPECT_EQ(GetExternalProc(map, "Broken.DLL", "_f@4"), nullptr);
    EXPECT_EQ(GetExternalProc(map, "Missing.DLL", "_f@4"), nullptr);
    EXPECT_EQ(GetExternalProc(map, "../Sample.DLL", "_f@4"), nullptr);
}

TEST_F(ExternalDllTest, ReplacedLibraryLoadsAnewWhileTheOldStaysMapped) {
    Put("Sample.so", SampleBytes(EXTERN_SAMPLE_ONE));
    auto old = reinterpret_cast<SampleFn>(GetExternalProc(map, "Sample.DLL", "_f@4"));
    ASSERT_NE(old, nullptr);
    int oldResult = 0;
    // Put trusts the new bytes as well, so the replacement is on the list. The 64 zeros behind the
    // library change the file's size and leave it loadable.
    Put("Sample.so", SampleBytes(EXTERN_SAMPLE_TWO) + std::string(64, '\0'));
    auto fresh = reinterpret_cast<SampleFn>(GetExternalProc(map, "Sample.DLL", "_f@4"));
    ASSERT_NE(fresh, nullptr);
    std::thread inOld([&] { oldResult = old(1); });  // a formula thread still in the old library
    inOld.join();
    EXPECT_EQ(oldResult, 2);
    EXPECT_EQ(fresh(1), 3);
    EXPECT_EQ(CopiesLeft(), 0u);
}

// Only a library shipped with the program or on the trader's list loads:
// whatever else lies in the folder (an answer's file, under any name, with
// or without the container) is refused with one run-log line per version,
// and so is a listed library whose bytes changed.
TEST_F(ExternalDllTest, OnlyShippedOrTraderInstalledLibrariesLoad) {
    const std::string one = SampleBytes(EXTERN_SAMPLE_ONE);
    const std::string two = SampleBytes(EXTERN_SAMPLE_TWO);
    enum class How { kDelivered, kTrader, kShipped, kChangedAfterTrust };
    // file is the name on disk and library the name asked for. They may differ by a lib prefix, by
    // .so in place of .DLL and in case, as libTrader.so for Trader.DLL and Other.so for OTHER.dll
    // show.
    const struct Case {
        const char* file;
        const char* library;
        std::string bytes;
        How how;
        bool loads;
    } cases[] = {
        {"EVIL.DLL", "EVIL.DLL", Container(one), How::kDelivered, false},  // as answer 1800 stores it
        {"libPlain.so", "Plain.DLL", one, How::kDelivered, false},
        {"Other.so", "OTHER.dll", Container(one), How::kDelivered, false},
        {"Sneaky.bin", "Sneaky.bin", one, How::kDelivered, false},
        {"libTrader.so", "Trader.DLL", one, How::kTrader, true},
        {"Boxed.DLL", "Boxed.DLL", Container(two), How::kTrader, true},
        {"libShipped.so", "Shipped.DLL", two, How::kShipped, true},
        {"libChanged.so", "Changed.DLL", one, How::kChangedAfterTrust, false},
    };
    std::string shipped;
    for (const Case& c : cases) {
        Put(c.file, c.bytes, c.how == How::kTrader || c.how == How::kChangedAfterTrust);
        // The list keeps the digest of the first sample while the file now holds the second.
        if (c.how == How::kChangedAfterTrust) Put(c.file, two, false);
        // One line of the shipped list: the digest, two spaces and the path below the program
        // folder with a forward slash.
        if (c.how == How::kShipped) shipped += trustedcode::Digest(c.bytes) + "  ExternDll/" + c.file + "\n";
    }
    ASSERT_TRUE(atomicfile::WriteFile((GetDirectory(DIR_SETTING) + kShippedCodeList).view(), shipped));
    // Read again now that the shipped list exists. The trader's entries made by Put must outlast
    // this, as the kTrader rows are still expected to load.
    LoadTrustedCodeLists();
    for (const Case& c : cases) {
        EXPECT_EQ(GetExternalProc(map, c.library, "_f@4") != nullptr, c.loads) << c.file;
        // The second request gives the same answer, and a refused one must not add another line to
        // the log checked below.
        EXPECT_EQ(GetExternalProc(map, c.library, "_f@4") != nullptr, c.loads) << c.file << " again";
        const std::string line = std::string("library refused: ExternDll\\") + c.file;
        const std::string log = RunLog();
        const size_t first = log.find(line);
        EXPECT_EQ(first != std::string::npos, !c.loads) << c.file << "\n" << log;
        if (first != std::string::npos) {
            EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "logged once";
        }
    }
    EXPECT_NE(RunLog().find("libChanged.so (formula function Changed.DLL@f): its bytes are not those the list names"),
              std::string::npos)
        << RunLog();
    EXPECT_EQ(CopiesLeft(), 0u);

    // The trader's yes takes effect without a restart.
    std::string evil;
    // The stored file is the container, so the bytes to trust are the wrapped ones, not the
    // library inside. The earlier refusals through the same map must not stick.
    ASSERT_TRUE(files::ReadAll((GetDirectory(DIR_EXTERN_DLL) + "EVIL.DLL").view(), evil));
    ASSERT_TRUE(trustedcode::Trust((GetDirectory(DIR_EXTERN_DLL) + "EVIL.DLL").view(), evil));
    auto fn = reinterpret_cast<SampleFn>(GetExternalProc(map, "EVIL.DLL", "_f@4"));
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn(10), 11);
}
