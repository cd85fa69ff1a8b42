// Layouts from the page-tab strip's own buttons: the main frame's layout
// menu of the selected tab, and a new layout made while no page is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/Environment.h"
#include "pages/PageTemplates.h"
#include "frames/VqMultiDocTemplate.h"
#include "bars/tabs/TabManagerWnd.h"
#include "bars/tabs/NuvCoolTab.h"
#include "bars/TopBarActions.h"
#include "frames/TopBarActions.h"
#include "pages/PageFileView.h"
#include "pages/PageDialogPrompt.h"
#include "pages/PageRegistry.h"
#include "pages/VqDoc.h"
#include "pages/VqDocManager.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/PopupTexts.h"

namespace mainframetest {

// A page frame that keeps the commands it is sent.
class CommandChild : public CVqChildFrame {
public:
    std::vector<UINT> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.push_back(LOWORD(wParam));
        return CVqChildFrame::OnCommand(wParam, lParam);
    }
};

// The view of a layout page: it takes the page file's record.
class LayoutPageView : public CView, public IPageFileView {
    DECLARE_DYNCREATE(LayoutPageView)
public:
    void StorePageRecord(PageFileRecord& out) override { out = PageFileRecord(); }
    void LoadPageRecord(const PageFileRecord&) override {}
};
IMPLEMENT_DYNCREATE(LayoutPageView, CView)

class PageLayoutMenusTest : public MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        for (int dir : {DIR_SELF_DIR, DIR_SETTING})
            std::filesystem::create_directories(path::ToNative(GetDirectory(dir).view()));
        ReleasePageRegistry();
        CVqDocManager::ClearPageTemplates();
        manager = new CVqDocManager;
        app.m_pDocManager = manager;
        auto* split = new CVqMultiDocTemplate(kPageResourceId, RUNTIME_CLASS(CVqDoc), RUNTIME_CLASS(CVqChildFrame),
                                              RUNTIME_CLASS(LayoutPageView));
        manager->AddDocTemplate(split);
        CVqDocManager::SetPageTemplate(kSplitPageId, split);
        // The frame makes its page-tab manager when the tab settings ask for it.
        // A bottom strip with the page and layout buttons (0x10 | 0x2000000).
        testsupport::WriteFileBytes(home + "Setting/AdvanceFile.cfg",
                                    "[Tab设置]\r\n页面管理是否显示=1\r\n页面页签管理排列=1\r\n页面页签管理项=33554448\r\n");
        main->ApplyFrameStyleFlags(main->m_wFrameStyleFlags);
        tabManager = main->GetPageTabManager();
        ASSERT_NE(tabManager, nullptr);
        pageTabs = tabManager->GetTabStrip();
        ASSERT_NE(pageTabs, nullptr);
        InstallPageTabHooks();
        previousPrompt = SetNewPagePrompt(nullptr);
    }
    void TearDown() override {
        SetNewPagePrompt(previousPrompt);
        SetCoolTabFrameHooks({});
        SetPopupTracker({});
        if (CEnvironment* env = GetEnvironment()) env->ClearOptionMask(0, 1);
        if (manager) manager->CloseAllDocuments(TRUE);
        CVqDocManager::ClearPageTemplates();
        ReleasePageRegistry();
        MainFrameFixture::TearDown();
    }
    // Answers every popup with the command and keeps what it showed.
    void Answer(UINT command) {
        SetPopupTracker([this, command](const PopupRequest& request) {
            shown = testsupport::PopupTexts(request);
            last = request;
            ++popups;
            return command;
        });
    }
    // The page dialog answered with name (or cancelled with nullptr); the
    // tab manager's lock is noted while it asks.
    void Prompt(const char* name) {
        SetNewPagePrompt([this, name](PageRecord& record) {
            lockedWhileAsked = GetTabManager() && GetTabManager()->m_bUpdateLocked;
            offered = record.m_strName;
            if (!name) return false;
            record.m_strName = name;
            record.m_strHotKey = "BM";
            return true;
        });
    }
    std::string WindowTab() const {
        return testsupport::ReadFileBytes(path::ToNative((GetDirectory(DIR_SETTING) + "WindowTab.ini").view()));
    }

    CVqDocManager* manager = nullptr;  // owned by the application
    CTabManagerWnd* tabManager = nullptr;  // the main frame's
    CNuvCoolTab* pageTabs = nullptr;  // the manager's strip
    NewPagePrompt previousPrompt;
    std::vector<CString> shown;
    PopupRequest last;
    int popups = 0;
    bool lockedWhileAsked = false;
    CString offered = "?";
};

TEST_F(PageLayoutMenusTest, PageButtonShowsTheLayoutMenuOfTheSelectedTabBelowItselfAndTheActivePageRunsTheChoice) {
    CommandChild* child = NewChild<CommandChild>();
    pageTabs->InsertItem(0, 0, "报价", -1, 0);
    pageTabs->InsertItem(0, 1, "我的版面.qte", -1, 0);
    pageTabs->SetCurSel(1);
    Answer(40505);
    pageTabs->SendMessage(WM_COMMAND, 1211, 0);
    EXPECT_EQ(shown, (std::vector<CString>{"开始设计版面", "版面保存", "版面另存为...", "", "版面设置..."}));
    CRect button;
    pageTabs->FindCompanionButton(1211)->GetWindowRect(&button);
    EXPECT_EQ(last.pt.x, button.left);
    EXPECT_EQ(last.pt.y, button.bottom);
    EXPECT_EQ(child->commands, std::vector<UINT>{40505});

    // In design mode the first entry leaves it.
    GetEnvironment()->SetOptionMask(0, 1);
    Answer(0);
    pageTabs->SendMessage(WM_COMMAND, 1211, 0);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], CString("退出设计版面"));
    EXPECT_EQ(child->commands.size(), 1u) << "a dismissed menu sends nothing";
}

TEST_F(PageLayoutMenusTest, NewLayoutWithoutAPageRegistersItOpensItAndGivesItATabInTheCurrentGroup) {
    ASSERT_EQ(GetActiveChildFrame(main), nullptr);
    Prompt("我的版面");
    Answer(40502);
    pageTabs->SendMessage(WM_COMMAND, 1204, 0);
    EXPECT_EQ(shown, (std::vector<CString>{"新建", "打开"}));
    EXPECT_TRUE(lockedWhileAsked);
    EXPECT_FALSE(tabManager->m_bUpdateLocked);
    EXPECT_EQ(offered, CString(""));

    PageRecord stored;
    ASSERT_EQ(GetPageRegistry()->ReadPage("我的版面", &stored), 1);
    EXPECT_EQ(stored.m_strHotKey, CString("BM"));
    EXPECT_TRUE(std::filesystem::exists(path::ToNative(GetPageFilePath("我的版面").view())));
    auto* frame = GetActiveChildFrame(main);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->PageRecordRef().m_strName, CString("我的版面"));
    const int tab = pageTabs->FindItemByData(reinterpret_cast<LPARAM>(frame->GetSafeHwnd()));
    ASSERT_GE(tab, 0);
    EXPECT_EQ(pageTabs->GetItemAt(tab)->caption, CString("我的版面"));
    EXPECT_NE(WindowTab().find("[当前打开分组]\r\n我的版面=我的版面"), std::string::npos) << WindowTab();
}

TEST_F(PageLayoutMenusTest, NewLayoutAsksBeforeOverwritingARegisteredPageAndStopsOnCancel) {
    PageRecord existing;
    existing.m_strName = "旧版面";
    existing.m_strDescription = "原来的说明";
    ASSERT_EQ(GetPageRegistry()->CreateUserPage(existing), 1);

    Prompt(nullptr);
    CString chosen = "unchanged";
    EXPECT_EQ(CVqChildFrame::SaveLayout(&chosen, "建议"), nullptr);
    EXPECT_EQ(offered, CString("建议"));
    EXPECT_EQ(chosen, CString("unchanged"));
    EXPECT_TRUE(boxes.calls.empty());

    Prompt("旧版面");
    boxes.QueueResult(IDNO);
    EXPECT_EQ(CVqChildFrame::SaveLayout(&chosen, ""), nullptr);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, CString("版面\" 旧版面 \"已经存在，是否覆盖？"));
    EXPECT_EQ(boxes.calls[0].type & (MB_TYPEMASK | MB_DEFMASK), UINT(MB_YESNO | MB_DEFBUTTON2));
    PageRecord kept;
    ASSERT_EQ(GetPageRegistry()->ReadPage("旧版面", &kept), 1);
    EXPECT_EQ(kept.m_strDescription, CString("原来的说明"));
    EXPECT_EQ(GetActiveChildFrame(main), nullptr);

    boxes.QueueResult(IDYES);
    CVqChildFrame* frame = CVqChildFrame::SaveLayout(&chosen, "");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(chosen, CString("旧版面"));
    EXPECT_EQ(frame->PageRecordRef().m_strHotKey, CString("BM"));
}

TEST_F(PageLayoutMenusTest, AStripsFixedItemsAndTheTopBarsFixedItemButtonsOpenTheQuoteTablesMenus) {
    CommandChild* child = NewChild<CommandChild>();
    // A plain strip, as the star field's: its 自定 item lists the user's
    // blocks and the chosen one goes to the page frame.
    CNuvCoolTab strip(kTabTop);
    ASSERT_TRUE(strip.Create(child, WS_CHILD | WS_VISIBLE, 7));
    strip.MoveWindow(0, 0, 400, 24);
    strip.AddFixedItems(0x20 | 0x40, nullptr);
    strip.Layout();
    ASSERT_EQ(strip.GetFixedItemCount(), 2);
    Answer(26237);
    SimulateClick(&strip, strip.GetFixedItem(1)->rect.CenterPoint());
    ProcessPendingEvents();
    ASSERT_EQ(popups, 1);
    EXPECT_NE(std::find(shown.begin(), shown.end(), CString("自选板块")), shown.end());
    EXPECT_EQ(child->commands, std::vector<UINT>{26237});

    // A top bar button of the fixed-item kind reaches the same menus; an id
    // without a menu shows nothing and answers 0.
    InstallTopBarActions();
    const auto menu = GetTopBarActionHooks().showFixedItemMenu;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu(0x40, CPoint(30, 40), child), 1);
    EXPECT_EQ(popups, 2);
    EXPECT_EQ(last.pt.x, 30);
    EXPECT_EQ(menu(0x4000, CPoint(30, 40), child), 0);
    EXPECT_EQ(popups, 2);
    SetTopBarActionHooks({});
    strip.DestroyWindow();
}

}  // namespace mainframetest
