/*
 * Checks that unzipping through the plugin returns non-zero and writes the entry below the target
 * folder, and that an archive whose entry name leads out of that folder is refused with 0.
 */
#include <gtest/gtest.h>

#include "app/ZipDll.h"
#include "platform/FileSystem.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ZipBytes.h"

namespace {


TEST(ZipPluginTest, UnZipThroughThePluginKeepsToTheFolder) {
    CZipDll* zip = GetZipPlugin();
    ASSERT_NE(zip, nullptr);
    const std::string dir = testsupport::MakeScratchDir("zipplugin");
    testsupport::WriteFileBytes(dir + "good.zip", testsupport::OneEntryZip("block/a.blk", "600000"));
    EXPECT_NE(zip->UnZip((dir + "good.zip").c_str(), (dir + "out").c_str()), 0);
    EXPECT_EQ(testsupport::ReadFileBytes(dir + "out/block/a.blk"), "600000");
    // One name climbs out with "..", the other is absolute. Neither attempt may even leave the
    // target folder behind.
    for (const char* bad : {"../x", "/tmp/x"}) {
        testsupport::WriteFileBytes(dir + "bad.zip", testsupport::OneEntryZip(bad, "evil"));
        EXPECT_EQ(zip->UnZip((dir + "bad.zip").c_str(), (dir + "out2").c_str()), 0) << bad;
        EXPECT_FALSE(files::Exists(dir + "x")) << bad;
        EXPECT_FALSE(files::Exists(dir + "out2")) << bad;
    }
    ReleaseZipPlugin();
}

}  // namespace
