#include <gtest/gtest.h>

#include "app/ZipDll.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/Zlib.h"
#include "tests/support/TestSupport.h"

namespace {

// One stored entry in a zip archive.
std::string OneEntryZip(const std::string& name, const std::string& data) {
    ByteWriter local, central, end;
    const uint32_t crc = zlib::Crc32(data);
    const auto size = static_cast<uint32_t>(data.size());
    local.U32(0x04034b50), local.U16(20), local.U16(0), local.U16(0), local.U16(0), local.U16(0);
    local.U32(crc), local.U32(size), local.U32(size), local.U16(static_cast<uint16_t>(name.size())), local.U16(0);
    local.Bytes(name.data(), name.size()), local.Bytes(data.data(), data.size());
    central.U32(0x02014b50), central.U16(20), central.U16(20);
    for (int i = 0; i < 4; ++i) central.U16(0);
    central.U32(crc), central.U32(size), central.U32(size), central.U16(static_cast<uint16_t>(name.size()));
    for (int i = 0; i < 4; ++i) central.U16(0);
    central.U32(0), central.U32(0), central.Bytes(name.data(), name.size());
    end.U32(0x06054b50), end.U16(0), end.U16(0), end.U16(1), end.U16(1);
    end.U32(static_cast<uint32_t>(central.size())), end.U32(static_cast<uint32_t>(local.size())), end.U16(0);
    return local.bytes() + central.bytes() + end.bytes();
}

TEST(ZipPluginTest, UnZipThroughThePluginKeepsToTheFolder) {
    CZipDll* zip = GetZipPlugin();
    ASSERT_NE(zip, nullptr);
    const std::string dir = testsupport::MakeScratchDir("zipplugin");
    testsupport::WriteFileBytes(dir + "good.zip", OneEntryZip("block/a.blk", "600000"));
    EXPECT_NE(zip->UnZip((dir + "good.zip").c_str(), (dir + "out").c_str()), 0);
    EXPECT_EQ(testsupport::ReadFileBytes(dir + "out/block/a.blk"), "600000");
    for (const char* bad : {"../x", "/tmp/x"}) {
        testsupport::WriteFileBytes(dir + "bad.zip", OneEntryZip(bad, "evil"));
        EXPECT_EQ(zip->UnZip((dir + "bad.zip").c_str(), (dir + "out2").c_str()), 0) << bad;
        EXPECT_FALSE(files::Exists(dir + "x")) << bad;
        EXPECT_FALSE(files::Exists(dir + "out2")) << bad;
    }
    ReleaseZipPlugin();
}

}  // namespace
