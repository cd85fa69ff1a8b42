#include "platform/ZipArchive.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/Zlib.h"
#include "tests/support/TestSupport.h"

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

}  // namespace
