/*
 * Checks the version file at two levels: the text built from a list of module records, and the
 * page frame's command 26106, which writes the file and reports the outcome in a message box. The
 * text test needs no window. The command test runs on a real page frame and compares the bytes on
 * disk.
 */
#include "frames/VersionFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "frames/VqChildFrame.h"
#include "platform/Path.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/TestSupport.h"

namespace {

const std::string kHeader =
    ";说明\r\n;按Ctrl+Shift+Alt+F11快键产生此版本信息文件\r\n;如使用HTTP升级方式，那么请正确设置其URL路径\r\n"
    ";如果全用TCP方式下载，那么可直接将此文件内容使用到升级配置中\r\n\r\n;行情 8.0\r\n\r\n";

TEST(VersionFileTest, ListsEachModuleInThreeSections) {
    EXPECT_EQ(BuildVersionFileText({}, "行情 8.0"), kHeader);
    const std::vector<ModuleVersionRecord> modules = {
        {"corvelstar.exe", "E018.00.03.20"},
        {"Comp.dll", "E01"},                 // three characters: an empty value
        {"Bad.dll", "E01\r\n[TCP]"},         // would forge a line: left out
    };
    EXPECT_EQ(BuildVersionFileText(modules, "行情 8.0"),
              kHeader +
                  "[version]\r\ncorvelstar.exe=8.00.03.20\r\nComp.dll=\r\n"
                  "[HTTP]\r\ncorvelstar.exe=http://127.0.0.1/exe/corvelstar.exe\r\nComp.dll=http://127.0.0.1/exe/Comp.dll\r\n"
                  "[TCP]\r\ncorvelstar.exe=corvelstar.exe\r\nComp.dll=Comp.dll\r\n");
}

struct VersionFileCommandTest : mainframetest::MainFrameFixture {
    void SetUp() override {
        mainframetest::MainFrameFixture::SetUp();
        frame = new CVqChildFrame;
        ASSERT_TRUE(frame->Create(nullptr, "页面", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400), main));
    }
    void TearDown() override {
        // The page frame is a child of the main window, so it goes before the base fixture is torn
        // down.
        frame->DestroyWindow();
        mainframetest::MainFrameFixture::TearDown();
    }
    CVqChildFrame* frame = nullptr;
};

TEST_F(VersionFileCommandTest, TwoRunsWriteTheSameBytesAndAFailureIsTold) {
    const std::string file = home + "Setting/HqVersion.dat";
    frame->SendMessage(WM_COMMAND, 26106, 0);
    const std::string first = testsupport::ReadFileBytes(file);
    frame->SendMessage(WM_COMMAND, 26106, 0);
    // Equal bytes show that the second run replaces the file and does not append to it.
    EXPECT_EQ(testsupport::ReadFileBytes(file), first);
    EXPECT_NE(first.find("[version]\r\nComp.dll="), std::string::npos);  // the built plug-ins carry records
    ASSERT_EQ(boxes.calls.size(), 2u);
    // Six two-byte characters, a colon and a space make 14 bytes; the rest of the message is not
    // checked.
    EXPECT_EQ(boxes.calls[0].text.Left(14), "文件产生成功: ");

    // The file must go first, because a directory cannot be created over it.
    std::filesystem::remove(file);
    std::filesystem::create_directories(file);  // nothing can replace a folder
    frame->SendMessage(WM_COMMAND, 26106, 0);
    ASSERT_EQ(boxes.calls.size(), 3u);
    EXPECT_EQ(boxes.calls[2].text.Left(14), "文件产生失败: ");
}

}  // namespace
