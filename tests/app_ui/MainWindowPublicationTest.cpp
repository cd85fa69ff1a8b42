// The main window's publication in the registry store: which key takes the
// values, and an empty title keeping the stored one.
#include "app/ui/MainWindowPublication.h"

#include <gtest/gtest.h>

#include "platform/Process.h"
#include "platform/Registry.h"
#include "tests/support/TestSupport.h"

namespace {

using registry::Root;

class MainWindowPublicationTest : public ::testing::Test {
protected:
    void SetUp() override { registry::SetStoreFolderForTesting(testsupport::MakeScratchDir("publication")); }
    void TearDown() override { registry::SetStoreFolderForTesting(""); }
};

TEST_F(MainWindowPublicationTest, TheValuesGoUnderTheProgramsKeyWhenItExistsElseUnderTheFallback) {
    EXPECT_EQ(PublishedWindowKey(), CString(kPublishedWindowFallbackKey));
    EXPECT_TRUE(PublishMainWindowInRegistry(nullptr, "CorvelStar"));
    EXPECT_EQ(registry::GetString(Root::CurrentUser, kPublishedWindowFallbackKey, "Title"), CString("CorvelStar"));
    EXPECT_EQ(registry::GetString(Root::CurrentUser, kPublishedWindowFallbackKey, "Handle"), CString("0"));
    EXPECT_TRUE(registry::GetString(Root::CurrentUser, kPublishedWindowFallbackKey, "Name"));
    EXPECT_EQ(registry::GetDword(Root::CurrentUser, kPublishedWindowFallbackKey, "ProcessId"),
              static_cast<DWORD>(process::CurrentProcessId()));
    EXPECT_FALSE(registry::KeyExists(Root::CurrentUser, kPublishedWindowKey)) << "never made by the program";

    // A key below the program's key makes it exist.
    registry::SetString(Root::CurrentUser, "Software\\ZiDuro\\RedUvIzodoz\\Other", "x", "1");
    EXPECT_EQ(PublishedWindowKey(), CString(kPublishedWindowKey));
    EXPECT_TRUE(PublishMainWindowInRegistry(nullptr, "行情"));
    EXPECT_EQ(registry::GetString(Root::CurrentUser, kPublishedWindowKey, "Title"), CString("行情"));
    // An empty title answers FALSE and keeps the stored one.
    EXPECT_FALSE(PublishMainWindowInRegistry(nullptr, ""));
    EXPECT_EQ(registry::GetString(Root::CurrentUser, kPublishedWindowKey, "Title"), CString("行情"));
    EXPECT_FALSE(registry::KeyExists(Root::CurrentUser, "Software\\ZiDuro\\RedUv"));
}

}  // namespace
