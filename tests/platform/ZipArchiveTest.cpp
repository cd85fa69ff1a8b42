#include "platform/ZipArchive.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <utility>
#include <vector>

#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Zlib.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ZipBytes.h"

namespace {

// A zip archive of stored (uncompressed) entries.
std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    ByteWriter body, central;
    for (const auto& [name, data] : entries) {
        const uint32_t offset = static_cast<uint32_t>(body.size());
        const uint32_t crc = zlib::Crc32(data);
        const auto size = static_cast<uint32_t>(data.size());
        body.U32(0x04034b50);
        body.U16(20), body.U16(0), body.U16(0), body.U16(0), body.U16(0);
        body.U32(crc), body.U32(size), body.U32(size);
        body.U16(static_cast<uint16_t>(name.size())), body.U16(0);
        body.Bytes(name.data(), name.size());
        body.Bytes(data.data(), data.size());
        central.U32(0x02014b50);
        central.U16(20), central.U16(20), central.U16(0), central.U16(0), central.U16(0), central.U16(0);
        central.U32(crc), central.U32(size), central.U32(size);
        central.U16(static_cast<uint16_t>(name.size())), central.U16(0), central.U16(0), central.U16(0), central.U16(0);
        central.U32(0), central.U32(offset);
        central.Bytes(name.data(), name.size());
    }
    std::string zip = body.bytes() + central.bytes();
    ByteWriter end;
    end.U32(0x06054b50);
    end.U16(0), end.U16(0);
    end.U16(static_cast<uint16_t>(entries.size())), end.U16(static_cast<uint16_t>(entries.size()));
    end.U32(static_cast<uint32_t>(central.size())), end.U32(static_cast<uint32_t>(body.size()));
    end.U16(0);
    return zip + end.bytes();
}

TEST(ZipArchiveTest, ExtractsIntoTheFolder) {
    const std::string dir = testsupport::MakeScratchDir("zip-good");
    testsupport::WriteFileBytes(dir + "a.zip", StoredZip({{"block/one.blk", "600000"}, {"top.txt", "hi"}}));
    std::string error;
    ASSERT_TRUE(ziparchive::ExtractZip(dir + "a.zip", dir + "out", error)) << error;
    EXPECT_EQ(testsupport::ReadFileBytes(dir + "out/block/one.blk"), "600000");
    EXPECT_EQ(testsupport::ReadFileBytes(dir + "out/top.txt"), "hi");
}

// The program names its files in system form: GBK, with '\' between the
// parts. Such an archive, folder and entry names reach the disk as UTF-8.
TEST(ZipArchiveTest, SystemPathsWithChineseNamesAndBackslashes) {
    const std::string dir = testsupport::MakeScratchDir("zip-system");
    const std::string system = path::FromNativeToSystem(dir);
    ASSERT_TRUE(files::CreateFolder(system + "数据"));
    testsupport::WriteFileBytes(path::ToNative(system + "数据\\data.zip"),
                                StoredZip({{"板块\\自选.blk", "600000"}, {"top.txt", "hi"}}));
    std::string error;
    ASSERT_TRUE(ziparchive::ExtractZip(system + "数据\\data.zip", system + "输出\\", error)) << error;
    EXPECT_EQ(testsupport::ReadFileBytes(dir + "\xE8\xBE\x93\xE5\x87\xBA/\xE6\x9D\xBF\xE5\x9D\x97/"
                                         "\xE8\x87\xAA\xE9\x80\x89.blk"),
              "600000");  // 输出/板块/自选.blk in UTF-8
    EXPECT_EQ(testsupport::ReadFileBytes(path::ToNative(system + "输出\\top.txt")), "hi");
}

TEST(ZipArchiveTest, AnEntryLeavingTheFolderRefusesTheWholeArchive) {
    const std::string dir = testsupport::MakeScratchDir("zip-bad");
    for (const char* bad : {"../x", "/tmp/corvel-zip-x", "sub/../../x", "C:\\x", "..\\x"}) {
        testsupport::WriteFileBytes(dir + "b.zip", StoredZip({{"first.txt", "1"}, {bad, "evil"}}));
        std::string error;
        EXPECT_FALSE(ziparchive::ExtractZip(dir + "b.zip", dir + "out", error)) << bad;
        EXPECT_FALSE(files::Exists(dir + "out/first.txt")) << bad;
        EXPECT_FALSE(files::Exists(dir + "x")) << bad;
    }
    EXPECT_FALSE(files::Exists("/tmp/corvel-zip-x"));
}

TEST(ZipArchiveTest, DamagedArchivesWriteNothing) {
    const std::string dir = testsupport::MakeScratchDir("zip-damaged");
    std::string zip = StoredZip({{"first.txt", "1"}, {"second.txt", "22"}});
    zip[zip.find("22")] = 'X';  // the stored CRC no longer matches
    testsupport::WriteFileBytes(dir + "c.zip", zip);
    std::string error;
    EXPECT_FALSE(ziparchive::ExtractZip(dir + "c.zip", dir + "out", error));
    EXPECT_FALSE(files::Exists(dir + "out/first.txt"));
    testsupport::WriteFileBytes(dir + "d.zip", "not a zip");
    EXPECT_FALSE(ziparchive::ExtractZip(dir + "d.zip", dir + "out", error));
}

// The process's data size now (VmData), in bytes; 0 when unknown.
size_t DataSegmentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmData:", 0) == 0) return static_cast<size_t>(std::stoull(line.substr(7))) * 1024;
    return 0;
}

// Extracts dir/claim.zip with the data limited to 64 MB more than in use;
// exits 0 when it was refused as damaged (run in a child process).
void ExtractWithDataLimit(const std::string& dir) {
    const size_t used = DataSegmentBytes();
    const rlim_t cap = used + 64u * 1024 * 1024;
    const rlimit limit{cap, cap};
    if (used == 0 || setrlimit(RLIMIT_DATA, &limit) != 0) _exit(2);
    std::string error;
    const bool extracted = ziparchive::ExtractZip(dir + "claim.zip", dir + "out", error);
    _exit(!extracted && error.find("damaged") != std::string::npos ? 0 : 1);
}

// An entry claiming 200 MB that holds five bytes is refused without the
// claimed memory ever being taken: with the data limited to 64 MB more than
// in use, the extraction still ends in an orderly refusal.
TEST(ZipArchiveTest, AClaimedSizeIsNotTakenOnTrust) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's own mappings count against the data limit";
#else
    const std::string dir = testsupport::MakeScratchDir("zip-claimed");
    std::string zip = StoredZip({{"big.txt", "12345"}});
    // The uncompressed size of the local and the central header.
    const uint32_t claimed = 200u * 1024 * 1024;
    for (size_t at : {size_t{22}, zip.find("PK\x01\x02") + 24}) std::memcpy(&zip[at], &claimed, 4);
    testsupport::WriteFileBytes(dir + "claim.zip", zip);
    EXPECT_EXIT(ExtractWithDataLimit(dir), ::testing::ExitedWithCode(0), "");
#endif
}

// Visiting inflates only what the caller admits: a damaged entry left out
// is never read, one admitted ends the visit with the entries before it
// visited.
TEST(ZipArchiveTest, VisitingInflatesOnlyTheAdmittedEntries) {
    const std::string dir = testsupport::MakeScratchDir("zip-visit");
    std::string zip = StoredZip({{"a.txt", "1"}, {"b.txt", "22"}, {"c.txt", "333"}});
    zip[zip.find("22")] = 'X';  // b's CRC no longer matches
    testsupport::WriteFileBytes(dir + "v.zip", zip);
    std::vector<std::pair<std::string, uint64_t>> asked;
    std::vector<std::string> visited;
    const auto visit = [&](ziparchive::Entry& entry) { visited.push_back(entry.name + "=" + entry.bytes); };
    std::string error;
    EXPECT_TRUE(ziparchive::VisitZip(
        dir + "v.zip",
        [&](const std::string& name, uint64_t size) {
            asked.emplace_back(name, size);
            return name != "b.txt";
        },
        visit, error))
        << error;
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, uint64_t>>{{"a.txt", 1}, {"b.txt", 2}, {"c.txt", 3}}));
    EXPECT_EQ(visited, (std::vector<std::string>{"a.txt=1", "c.txt=333"}));
    visited.clear();
    EXPECT_FALSE(ziparchive::VisitZip(dir + "v.zip", [](const std::string&, uint64_t) { return true; }, visit, error));
    EXPECT_EQ(error, "damaged entry: b.txt");
    EXPECT_EQ(visited, (std::vector<std::string>{"a.txt=1"}));
}

// Visits dir/zeros.zip (four 100 MiB entries) with the data limited to
// 260 MiB more than in use (one entry's buffer grows by doubling, so it
// takes up to twice its size for a moment; all four take 400 MiB); exits 0
// when all four were visited.
void VisitWithDataLimit(const std::string& dir) {
    const size_t used = DataSegmentBytes();
    const rlim_t cap = used + 260u * 1024 * 1024;
    const rlimit limit{cap, cap};
    if (used == 0 || setrlimit(RLIMIT_DATA, &limit) != 0) _exit(2);
    std::string error;
    int visited = 0;
    const bool read = ziparchive::VisitZip(
        dir + "zeros.zip", [](const std::string&, uint64_t) { return true; },
        [&](ziparchive::Entry& entry) { visited += entry.bytes.size() == (100u << 20) ? 1 : 0; }, error);
    _exit(read && visited == 4 ? 0 : 1);
}

// One small archive of four 100 MiB entries of zeros: a visit holds one
// entry at a time, never the 400 MiB together.
TEST(ZipArchiveTest, AVisitHoldsOneEntryAtATime) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's own mappings count against the data limit";
#else
    const std::string dir = testsupport::MakeScratchDir("zip-zeros");
    const testsupport::DeflatedEntry zeros = testsupport::Deflated("z", std::string(100u << 20, '\0'));
    std::vector<testsupport::DeflatedEntry> entries(4, zeros);
    for (int i = 0; i < 4; ++i) entries[i].name = "zero" + std::to_string(i);
    const std::string zip = testsupport::DeflatedZip(entries);
    EXPECT_LT(zip.size(), 1u << 20);
    testsupport::WriteFileBytes(dir + "zeros.zip", zip);
    EXPECT_EXIT(VisitWithDataLimit(dir), ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
