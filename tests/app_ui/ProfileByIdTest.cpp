/*
 * Checks settings helpers that take section and key names as string-table ids, or the key directly
 * as text. The calls carry no file path: each test creates a CWinApp, points its m_pszProfileName
 * at a scratch file, and the helpers reach the file through that application object. Results are
 * checked both through the helpers and against the file itself.
 */
#include "app/ui/ProfileById.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/Profile.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(ProfileById, SectionAndKeyComeFromTheStringTable) {
    CWinApp app("表格测试");
    const std::string profile = testsupport::MakeScratchDir("profile-by-id") + "app.ini";
    testsupport::WriteFileBytes(profile, "[system]\r\n表格列宽度=61\r\n");
    // The field is a bare pointer, so the test makes a heap copy and frees it itself; it is then
    // set to null so that no freed address is left in app.
    app.m_pszProfileName = strdup(profile.c_str());
    // The default 49 differs from the stored 61, so getting 61 proves that the file was read.
    EXPECT_EQ(GetProfileIntById(kProfileSystemSectionId, kProfileColumnWidthKeyId, 49), 61);
    EXPECT_EQ(GetProfileIntById(kProfileSystemSectionId, kProfileRowHeightKeyId, 20), 20);  // missing: the default
    ASSERT_TRUE(WriteProfileIntById(kProfileSystemSectionId, kProfileHeaderHeightKeyId, 31));
    // Read back with literal names instead of ids, which shows that the ids stood for exactly this
    // section and key.
    EXPECT_EQ(GetPrivateProfileInt("system", "表格头高度", 0, profile.c_str()), 31u);
    // An id that names no string reads 0 and writes nothing.
    EXPECT_EQ(GetProfileIntById(kProfileSystemSectionId, 39999, 7), 0);
    // Here the section id is the unknown one; in the read above it was the key id.
    EXPECT_FALSE(WriteProfileIntById(39999, kProfileRowHeightKeyId, 5));
    free(const_cast<char*>(app.m_pszProfileName));
    app.m_pszProfileName = nullptr;
}


TEST(ProfileById, TextsAndKeysGivenAsText) {
    CWinApp app("表格测试");
    const std::string profile = testsupport::MakeScratchDir("profile-by-id-text") + "app.ini";
    app.m_pszProfileName = strdup(profile.c_str());
    EXPECT_TRUE(WriteProfileIntByKeyText(kProfileSystemSectionId, "FilePos", 12));
    EXPECT_EQ(GetProfileIntByKeyText(kProfileSystemSectionId, "FilePos", 5), 12);
    EXPECT_TRUE(WriteProfileStringById(kProfileSystemSectionId, "TimeStamp", "x"));
    EXPECT_TRUE(WriteProfileStringByIds(kProfileSystemSectionId, kProfileRowHeightKeyId, "高"));
    CString text;
    EXPECT_EQ(GetProfileStringById(text, kProfileSystemSectionId, "TimeStamp", ""), CString("x"));
    EXPECT_EQ(GetProfileStringByIds(text, kProfileSystemSectionId, kProfileRowHeightKeyId, ""), CString("高"));
    // This key was not written in this test, so the default comes back.
    EXPECT_EQ(GetProfileStringByIds(text, kProfileSystemSectionId, kProfileColumnWidthKeyId, "d"), CString("d"));
    // Comparing the whole file also pins the layout: one section header, keys in the order they
    // were written, and CR LF line ends.
    EXPECT_EQ(testsupport::ReadFileBytes(profile), "[system]\r\nFilePos=12\r\nTimeStamp=x\r\n表格行高度=高\r\n");
    // A missing string reads "" (not the default) and writes nothing.
    EXPECT_EQ(GetProfileStringByIds(text, kProfileSystemSectionId, 39999, "d"), CString());
    EXPECT_FALSE(WriteProfileStringByIds(39999, kProfileRowHeightKeyId, "v"));
    EXPECT_FALSE(WriteProfileIntByKeyText(kProfileSystemSectionId, "", 1));
    free(const_cast<char*>(app.m_pszProfileName));
    app.m_pszProfileName = nullptr;
}

}  // namespace
