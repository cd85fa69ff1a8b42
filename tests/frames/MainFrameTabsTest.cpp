// The page tabs as the main frame answers them: a workspace tab whose
// layout is gone, closing the last page frame's tab, the layout menu of a
// system page and of a saved layout, and the workspace menu off the tabs->
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bars/tabs/TabManagerWnd.h"
#include "bars/tabs/NuvCoolTab.h"
#include "frames/FrameTabBar.h"
#include "chart/framework/PageFrames.h"
#include "platform/IniFile.h"
#include "platform/ui/Menu.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/PopupTexts.h"

using namespace mainframetest;

namespace {

// The page frames as the tabs use them: how many are open and which
// layouts open (none: every layout is missing).
struct TabPageFrames : IPageFrames {
    int frames = 1;
    CWnd* opens = nullptr;
    std::vector<std::string> opened;
    const PageRecord* ActivePageRecord() override { return nullptr; }
    bool IsPageOpen(const char*) override { return false; }
    int CountPageFrames() override { return frames; }
    bool IsProgramClosing() override { return false; }
    void ClosePage(const char*) override {}
    int SaveNewPage(const char*) override { return 0; }
    CWnd* ActiveFrame() override { return nullptr; }
    void AddPageCounter(int) override {}
    CWnd* ActivePageView() override { return nullptr; }
    CWnd* SelectedPane() override { return nullptr; }
    void SelectPane(CWnd*) override {}
    void ActivatePage(CWnd*) override {}
    CWnd* OpenLayout(const char* name) override {
        opened.emplace_back(name);
        return opens;
    }
};

struct MainFrameTabsTest : MainFrameFixture {
    TabPageFrames frames;
    IPageFrames* previousFrames = nullptr;
    CTabManagerWnd* manager = nullptr;
    CNuvCoolTab* tabs = nullptr;  // the manager's strip
    std::vector<std::vector<CString>> menus;  // the texts of each tracked popup
    UINT answer = 0;

    void SetUp() override {
        MainFrameFixture::SetUp();
        previousFrames = SetPageFrames(&frames);
        // The frame makes its page-tab manager when the tab settings ask for it.
        testsupport::WriteFileBytes(home + "Setting/AdvanceFile.cfg", "[Tab设置]\r\n页面管理是否显示=1\r\n");
        main->ApplyFrameStyleFlags(main->m_wFrameStyleFlags);
        manager = main->GetPageTabManager();
        ASSERT_NE(manager, nullptr);
        tabs = manager->GetTabStrip();
        ASSERT_NE(tabs, nullptr);
        SetPopupTracker([this](const PopupRequest& request) {
            menus.push_back(testsupport::PopupTexts(request));
            return answer;
        });
    }
    void TearDown() override {
        SetPopupTracker({});
        SetPageFrames(previousFrames);
        MainFrameFixture::TearDown();
    }
    LRESULT Click(int index, int code) {
        POINT pair{code, 0};
        return main->SendMessage(g_uMsgTabActivated, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&pair));
    }
    LRESULT RightClick(int index, int code) {
        POINT pair{code, 0};
        return main->SendMessage(g_uMsgTabRightButtonUp, static_cast<WPARAM>(index),
                                 reinterpret_cast<LPARAM>(&pair));
    }
    int AddTab(const char* name, CWnd* frame) {
        return tabs->InsertItem(0, tabs->GetItemCount(), name, -1, frame ? reinterpret_cast<LPARAM>(frame->GetSafeHwnd()) : 0);
    }
};

TEST_F(MainFrameTabsTest, AWorkspaceTabWhoseLayoutIsGoneSaysSoAndLeavesTabAndGroup) {
    RecordingChild* first = NewChild();
    AddTab("行情", first);
    AddTab("我的版面", nullptr);
    const std::string file = home + "Setting/WindowTab.ini";
    testsupport::WriteFileBytes(file, "[当前打开分组]\r\n行情=行情\r\n我的版面=我的版面\r\n");
    boxes.QueueResult(IDOK);
    EXPECT_EQ(0, Click(1, -1));
    EXPECT_EQ(frames.opened, std::vector<std::string>{"我的版面"});
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, " 抱歉！ \"我的版面\" 版面不存在或已经损坏,请重新建立。");
    EXPECT_EQ(tabs->GetItemCount(), 1);
    EXPECT_EQ(main->MDIGetActive(), first) << "the active frame stays";
    const std::string left = testsupport::ReadFileBytes(file);
    EXPECT_EQ(left.find("我的版面"), std::string::npos);
    EXPECT_NE(left.find("行情=行情"), std::string::npos);
    EXPECT_FALSE(manager->m_bUpdateLocked);
}

TEST_F(MainFrameTabsTest, AWorkspaceTabOpensItsLayoutOnceAndThenActivatesItsFrame) {
    RecordingChild* first = NewChild();
    RecordingChild* second = NewChild();
    main->MDIActivate(first);
    AddTab("行情", first);
    AddTab("我的版面", nullptr);
    frames.opens = second;
    EXPECT_EQ(0, Click(1, -1));
    EXPECT_EQ(tabs->GetItemAt(1)->data, reinterpret_cast<LPARAM>(second->GetSafeHwnd()));
    main->MDIActivate(first);
    EXPECT_EQ(1, Click(1, -1));
    EXPECT_EQ(main->MDIGetActive(), second);
    EXPECT_EQ(frames.opened.size(), 1u);
}

TEST_F(MainFrameTabsTest, TheOnlyPageFramesTabDoesNotClose) {
    RecordingChild* only = NewChild();
    AddTab("行情", only);
    frames.frames = 1;
    EXPECT_EQ(0, Click(0, -8));
    EXPECT_TRUE(only->IsWindowVisible());
    // With another frame open the tab's frame hides and the next one is active.
    RecordingChild* other = NewChild();
    main->MDIActivate(only);
    frames.frames = 2;
    EXPECT_EQ(1, Click(0, -8));
    EXPECT_FALSE(only->IsWindowVisible());
    EXPECT_EQ(main->MDIGetActive(), other);
}

TEST_F(MainFrameTabsTest, TheLayoutMenuOffersDesignAndSaveOnlyForSavedLayouts) {
    RecordingChild* child = NewChild();
    AddTab("技术分析", child);
    AddTab("我的版面.qte", child);
    RightClick(0, 0);
    RightClick(1, 1);
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0], std::vector<CString>{"版面另存为..."}) << "a system page is only saved as a new layout";
    EXPECT_EQ(menus[1], (std::vector<CString>{"开始设计版面", "版面保存", "版面另存为...", "", "版面设置..."}));
    // The chosen command goes to the active page frame.
    answer = 40504;
    EXPECT_EQ(1, main->ShowLayoutMenu(0, 0, 1));
}

TEST_F(MainFrameTabsTest, OffTheTabsTheWorkspaceMenuListsTheGroupsAndOpensTheChosenOne) {
    RightClick(-7, -7);
    EXPECT_TRUE(menus.empty()) << "no workspaces: no menu";
    testsupport::WriteFileBytes(home + "Setting/WindowTab.ini", "[甲]\r\na=a\r\n[乙]\r\nb=b\r\n");
    app.WriteProfileString("TAB页面分组", "TAB页面分组", "乙");
    answer = 2;
    EXPECT_EQ(1, RightClick(-7, -7));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0], (std::vector<CString>{"1、甲", "2、乙", "", "管理工作区..."}));
    // 乙 was opened: its line of a page the registry does not know went.
    EXPECT_EQ(testsupport::ReadFileBytes(home + "Setting/WindowTab.ini"), "[甲]\r\na=a\r\n[乙]\r\n");
}

}  // namespace

// The news plug-in mode's top page bar: the page-tab manager fills its tab
// control, and choosing a tab brings that tab's page frame forward.
TEST_F(MainFrameFixture, TheTopPageBarsTabsBringTheirPageFramesForward) {
    CFrameTabBar bar;
    ASSERT_TRUE(bar.CreateOnFrame(main));
    CTabManagerWnd manager;
    ASSERT_TRUE(manager.Attach(main, bar.GetTabCtrl(), FALSE));
    EXPECT_EQ(manager.GetSuppliedTabCtrl(), bar.GetTabCtrl());
    RecordingChild* first = NewChild();
    RecordingChild* second = NewChild();
    manager.AddPageTab("行情", "行情", first->GetSafeHwnd(), 0, FALSE);
    manager.AddPageTab("资讯", "资讯", second->GetSafeHwnd(), 0, FALSE);
    ASSERT_EQ(bar.GetTabCtrl()->GetItemCount(), 2);
    main->MDIActivate(first);
    bar.GetTabCtrl()->SetCurSel(1);
    NMHDR change{bar.GetTabCtrl()->GetSafeHwnd(), CFrameTabBar::kTabId, TCN_SELCHANGE};
    bar.SendMessage(WM_NOTIFY, CFrameTabBar::kTabId, reinterpret_cast<LPARAM>(&change));
    EXPECT_EQ(main->MDIGetActive(), second);
    manager.Detach();
    bar.DestroyWindow();
}
