// 更改图标 on a scratch program folder and home folder: the program's icon
// exported as an icon file, the copy with the chosen icon's images, and the
// refusals of the copy and of icon files of another layout.
#include "dialogs/settings/DlgChangeIcon.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/IconResource.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RenderImage.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/TestSupport.h"

namespace {

class ChangeIconTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        if (const char* home = std::getenv("HOME")) savedHome = home;
        userHome = testsupport::MakeScratchDir("change-icon-home");
        setenv("HOME", userHome.c_str(), 1);
    }
    void TearDown() override {
        if (savedHome.empty()) unsetenv("HOME");
        else setenv("HOME", savedHome.c_str(), 1);
        MainFrameFixture::TearDown();
    }
    static std::string Read(const CString& systemPath) {
        std::string bytes;
        files::ReadAll(systemPath.view(), bytes);
        return bytes;
    }
    std::string savedHome, userHome;
};

TEST_F(ChangeIconTest, TheExportedIconMakesTheCopyAndOtherLayoutsAreRefused) {
    MessageBoxRecorder boxes;
    CDlgChangeIcon dialog(main);
    ASSERT_TRUE(dialog.Create(CDlgChangeIcon::IDD, main));
    const std::string model = CDlgChangeIcon::ProgramIconFile();
    ASSERT_FALSE(model.empty());
    // One 32 x 32 image of 256 colours.
    std::string copy = model;
    EXPECT_EQ(ReplaceIconFileImages(copy, model), ICONRES_OK);
    EXPECT_EQ(static_cast<uint8_t>(model[6]), 32);
    EXPECT_EQ(static_cast<uint8_t>(model[12]), 8) << "bits per pixel";

    // 导出 twice: both succeed, in the home folder.
    for (int i = 0; i < 2; ++i) dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgChangeIcon::IDC_EXPORT, BN_CLICKED), 0);
    ASSERT_EQ(boxes.calls.size(), 2u);
    const CString exported = CDlgChangeIcon::ExportPath();
    EXPECT_EQ(boxes.calls[1].text, CString::Formatted("成功导出图标到文件：%s!", exported.GetString()));
    EXPECT_EQ(boxes.calls[1].caption, "导出成功");
    EXPECT_EQ(Read(exported), model);
    EXPECT_EQ(path::ToNative(exported.view()), userHome + "hqicon.ico");
    RenderWindowToPng(&dialog, (home + "change-icon.png").c_str());

    // 更改 with the exported file: the copy, with the program's look.
    dialog.m_strIconPath = exported;
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    const CString target = CDlgChangeIcon::CopyPath();
    EXPECT_EQ(boxes.calls.back().text, CString::Formatted("更改成功，更改后的文件是：%s!", target.GetString()));
    EXPECT_EQ(boxes.calls.back().caption, "更改提示");
    EXPECT_EQ(Read(target), model);
    // A second 更改 finds the copy there.
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(boxes.calls.back().text.Find("不能将文件"), 0) << boxes.calls.back().text.GetString();
    EXPECT_EQ(boxes.calls.back().caption, "失败");

    // Two images where the model has one: refused, the copy kept as copied.
    std::string two = model.substr(0, 6) + model.substr(6, 16) + model.substr(6, 16) + model.substr(22) + model.substr(22);
    two[4] = 2;
    const uint32_t firstAt = 6 + 32, secondAt = firstAt + static_cast<uint32_t>(model.size() - 22);
    std::memcpy(two.data() + 6 + 12, &firstAt, 4);
    std::memcpy(two.data() + 22 + 12, &secondAt, 4);
    const CString other = GetAppDirectory() + "two.ico";
    ASSERT_TRUE(atomicfile::WriteFile(other.view(), two));
    files::DeleteFile(target.view());
    dialog.m_strIconPath = other;
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(boxes.calls.back().text,
              CString::Formatted("更改失败：%s文件不合法(与要求的组图标分类数不一对)!", other.GetString()));
    EXPECT_EQ(Read(target), model);
    // An image larger than the model's.
    std::string larger = model + std::string(64, '\0');
    const uint32_t size = static_cast<uint32_t>(model.size() - 22 + 64);
    std::memcpy(larger.data() + 6 + 8, &size, 4);
    ASSERT_TRUE(atomicfile::WriteFile(other.view(), larger));
    files::DeleteFile(target.view());
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(boxes.calls.back().text,
              CString::Formatted("更改失败：%s文件不合法(图标数据长度不一至)!", other.GetString()));
    // No icon chosen: the empty name.
    files::DeleteFile(target.view());
    dialog.m_strIconPath.Empty();
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(boxes.calls.back().text, "更改失败：文件不存在或不能打开!");
    dialog.DestroyWindow();
}

}  // namespace
