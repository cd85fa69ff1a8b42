#include <gtest/gtest.h>

#include <thread>

#include "app/DirectoryTable.h"
#include "data/ExternalDllLoader.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "tests/data/StoreFixtures.h"

namespace {
using SampleFn = int (*)(int);

std::string SampleBytes(const char* nativePath) {
    std::string bytes;
    EXPECT_TRUE(files::ReadAllNative(nativePath, bytes)) << nativePath;
    return bytes;
}

std::string Container(const std::string& library) {
    std::string bytes("DllFile\0", 8);
    bytes.resize(290, 'x');
    const int32_t length = static_cast<int32_t>(library.size());
    bytes.append(reinterpret_cast<const char*>(&length), 4);
    return bytes + library;
}

class ExternalDllTest : public storefixtures::StoreTest {
protected:
    void Put(const char* name, const std::string& bytes) {
        ASSERT_TRUE(atomicfile::WriteFile((GetDirectory(DIR_EXTERN_DLL) + name).view(), bytes));
    }
    size_t CopiesLeft() { return files::List(GetDirectory(DIR_TEMP_DATA).view(), "tm*").size(); }
    ExternalDllMap map;
};
}  // namespace

TEST_F(ExternalDllTest, PlainAndWrappedLibrariesLoad) {
    Put("Sample.so", SampleBytes(EXTERN_SAMPLE_ONE));
    auto fn = reinterpret_cast<SampleFn>(GetExternalProc(map, "Sample.DLL", "_f@4"));
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn(10), 11);
    EXPECT_EQ(reinterpret_cast<SampleFn>(GetExternalProc(map, "SAMPLE.dll", "_f@4")), fn);
    EXPECT_EQ(GetExternalProc(map, "Sample.DLL", "_g@4"), nullptr);

    Put("Wrapped.DLL", Container(SampleBytes(EXTERN_SAMPLE_TWO)));
    auto wrapped = reinterpret_cast<SampleFn>(GetExternalProc(map, "Wrapped.DLL", "_f@4"));
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped(10), 12);
    EXPECT_EQ(CopiesLeft(), 0u);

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
    Put("Sample.so", SampleBytes(EXTERN_SAMPLE_TWO) + std::string(64, '\0'));
    auto fresh = reinterpret_cast<SampleFn>(GetExternalProc(map, "Sample.DLL", "_f@4"));
    ASSERT_NE(fresh, nullptr);
    std::thread inOld([&] { oldResult = old(1); });  // a formula thread still in the old library
    inOld.join();
    EXPECT_EQ(oldResult, 2);
    EXPECT_EQ(fresh(1), 3);
    EXPECT_EQ(CopiesLeft(), 0u);
}
