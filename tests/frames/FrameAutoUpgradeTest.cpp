/*
 * Drives the upgrade check from its menu ids and looks at the message boxes and at the requests
 * that reach a loopback server. The check compares a version list, written by ServerList, with
 * what is installed; without a list it reports that there is no connection. When something is
 * missing it asks first and then fetches from the address in FilterMenu.cfg. The last test stands
 * apart and reads the version record of a built plugin.
 */
#include <gtest/gtest.h>

#include "app/ModuleVersions.h"
#include "comm/HttpSession.h"
#include "platform/GuiTask.h"
#include "platform/Path.h"
#include "frames/VqChildFrame.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/TestSupport.h"
#include "tools/httpserver/LoopbackHttpServer.h"

namespace {

// Fixture with a running loopback server and a page frame that takes the menu commands directly
// through Menu.
struct FrameAutoUpgradeTest : mainframetest::MainFrameFixture {
    void SetUp() override {
        mainframetest::MainFrameFixture::SetUp();
        // The pause between retries is a static setting of the session class: 20 keeps the tests
        // short, and TearDown sets 500 for the tests that follow.
        CHttpSession::SetRetryPauseForTesting(20);
        ASSERT_NE(server.Start(), 0);
        frame = new CVqChildFrame;
        ASSERT_TRUE(frame->Create(nullptr, "页面", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400), main));
    }
    void TearDown() override {
        frame->DestroyWindow();
        server.Stop();
        CHttpSession::SetRetryPauseForTesting(500);
        mainframetest::MainFrameFixture::TearDown();
    }
    // Writes the whole list anew, so a second call replaces the first. The lines must bring their
    // own "\r\n".
    void ServerList(const std::string& lines) {
        testsupport::WriteFileBytes(home + "Setting/clientversion.ini", "[version]\r\n" + lines);
    }
    void Menu(UINT id) { frame->OnMenuCommandRange(id); }

    httpserver::LoopbackHttpServer server;
    CVqChildFrame* frame = nullptr;
};

TEST_F(FrameAutoUpgradeTest, MenuAnswersWhenNothingIsToBeDone) {
    Menu(30021);
    ASSERT_EQ(boxes.calls.size(), 1u);
    // Offline: nothing was asked of a server, and the box says so.
    EXPECT_EQ(boxes.calls[0].text, "没有连接到主站，不能自动升级：请先连接主站再试。");
    EXPECT_EQ(boxes.calls[0].caption, "自动升级失败");

    ServerList("Communication.ini=9.00.00.00\r\n");
    Menu(30021);
    ASSERT_EQ(boxes.calls.size(), 2u);
    EXPECT_EQ(boxes.calls[1].text, "您的程序已经是最新版本，无需升级！");
    EXPECT_EQ(boxes.calls[1].caption, "自动升级提示");

    Menu(30016);  // the same check without boxes
    // The count is still 2: id 30016 came to the same result and opened no box.
    EXPECT_EQ(boxes.calls.size(), 2u);
}

TEST_F(FrameAutoUpgradeTest, AMissingModuleStartsTheUpdateCheck) {
    // A module that is listed but not installed is enough to call for an update.
    ServerList("NotInstalled.dll=1.00.00.00\r\n");
    testsupport::WriteFileBytes(home + "Setting/FilterMenu.cfg",
                                "[VersionInfo]\r\nVerURL=" + server.Url("/UpdateConfig.txt") + "\r\n");
    // The trader is asked, the question naming the address, before the
    // server's address is asked for anything.
    boxes.QueueResult(IDOK);
    Menu(30021);
    // The request may go out after the menu call has returned, so the wait serves the GUI for up
    // to 5 seconds until the server has seen one.
    EXPECT_TRUE(guitask::WaitServingGui([&] { return !server.Requests().empty(); }, std::chrono::milliseconds(5000)));
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_NE(boxes.calls[0].text.str().find(server.Url("/UpdateConfig.txt")), std::string::npos)
        << boxes.calls[0].text.str();
}

TEST(ModuleVersionRecordsTest, TheBuiltPluginsCarryTheirRecords) {
    std::string folder = path::ExecutableFolder();
    // The separator is added when it is not there yet; back() needs a folder that is not empty.
    if (folder.back() != '\\') folder += '\\';
    std::string name, version;
    ASSERT_TRUE(ReadModuleVersionRecord(folder + "libComp.so", name, version));
    // The record keeps the name Comp.dll although the file is libComp.so; its version is the
    // edition followed directly by the version text.
    EXPECT_EQ(name, "Comp.dll");
    EXPECT_EQ(version, std::string(CORVEL_VERSION_EDITION) + CORVEL_VERSION_TEXT);
}

}  // namespace
