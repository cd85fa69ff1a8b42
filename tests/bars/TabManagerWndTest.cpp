// The page-tab manager on a real MDI frame: the group's tabs, their links to
// the page frames as those come, activate and go, the strip's band in the
// frame's layout, the deferred refresh and the group file writes.
#include "bars/tabs/TabManagerWnd.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/PageRecord.h"
#include "app/ProfileHelpers.h"
#include "bars/tabs/NuvCoolTab.h"
#include "platform/IniFile.h"
#include "platform/ui/Frame.h"
#include "platform/ui/MdiClient.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

namespace {

// Carries its page name itself, so the pageNameOf hook can tell which page a frame shows without a
// real page registry.
class PageChild : public CMDIChildWnd {
public:
    CString page;
};

class TabManagerWndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    // The scratch program folder, the profile name and the page hooks are all in place before the
    // frame exists, since attaching a manager reads settings and asks the hooks.
    void SetUp() override {
        home = testsupport::MakeScratchDir("tab-manager");
        SetProgramFolder(home.c_str());
        ini::ClearCache();
        profile = home + "CorvelStar.ini";
        // The application keeps a bare pointer into this string, so profile must not be reassigned
        // while it is set; TearDown clears the pointer.
        app.m_pszProfileName = profile.c_str();
        TabManagerPageHooks hooks;
        // Counting the lookups lets a test measure how many frames one refresh pass visits. A
        // window that is not a PageChild gives an empty name.
        hooks.pageNameOf = [this](CWnd* child) {
            ++pageLookups;
            auto* page = dynamic_cast<PageChild*>(child);
            return page ? page->page : CString();
        };
        hooks.pageKnown = [this](const CString& name) { return known.count(std::string(name.GetString())) > 0; };
        hooks.openFirstPage = [this](const CString& name) { openedFirst.push_back(name); };
        SetTabManagerPageHooks(hooks);
        frame = new CMDIFrameWnd;  // deletes itself with its window
        ASSERT_TRUE(frame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
    }
    void TearDown() override {
        // The manager lets go of the client first, so that closing the windows below no longer
        // runs through it.
        manager.Detach();
        // Handles are kept rather than pointers because a test may have closed a page already;
        // IsWindow skips those.
        for (HWND child : children)
            if (CWnd* w = ::IsWindow(child) ? CWnd::FromHandle(child) : nullptr) w->DestroyWindow();
        if (::IsWindow(frame->GetSafeHwnd())) frame->DestroyWindow();
        // The hooks capture this fixture, so they must be gone before it is.
        SetTabManagerPageHooks({});
        app.m_pszProfileName = nullptr;
        SetProgramFolder("");
    }
    // Has to run before Attach, which builds the tabs from these two files.
    void Settings(const std::string& advance, const std::string& groups) {
        testsupport::WriteFileBytes(home + "Setting/AdvanceFile.cfg", advance);
        testsupport::WriteFileBytes(home + "Setting/WindowTab.ini", groups);
    }
    PageChild* Open(const char* page) {
        auto* child = new PageChild;
        child->page = page;
        EXPECT_TRUE(child->Create(nullptr, page, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, rectDefault, frame));
        children.push_back(child->GetSafeHwnd());
        return child;
    }
    CNuvCoolTab& Strip() { return *manager.GetTabStrip(); }
    std::vector<CString> Captions() {
        std::vector<CString> captions;
        for (int i = 0; i < Strip().GetItemCount(); ++i)
            if (const CoolTabItem* item = Strip().GetItemAt(i)) captions.push_back(item->caption);
        return captions;
    }
    // A tab holds the handle of its page frame, or 0 while it has none; -1 means there is no tab
    // at that index.
    LPARAM DataOf(int index) { return Strip().GetItemAt(index) ? Strip().GetItemAt(index)->data : -1; }
    static LPARAM Handle(CWnd* w) { return reinterpret_cast<LPARAM>(w->GetSafeHwnd()); }
    // Sends the timer message by hand, so no test waits for the real delay. The manager uses its
    // own address as the timer id, and a refresh must already be pending.
    void FireRefresh() {
        ASSERT_TRUE(manager.IsRefreshPending());
        manager.SendMessage(WM_TIMER, reinterpret_cast<WPARAM>(&manager), 0);
    }

    std::string home;
    std::string profile;
    CWinApp app;
    CMDIFrameWnd* frame = nullptr;
    CTabManagerWnd manager;
    std::vector<HWND> children;
    // The pages the pageKnown hook accepts. 旧页 is left out on purpose, to act as a page that is no
    // longer registered.
    std::set<std::string> known{"行情", "走势", "K线", "资讯"};
    std::vector<CString> openedFirst;
    int pageLookups = 0;
};

TEST_F(TabManagerWndTest, GroupTabsFollowThePageFramesAsTheyComeAndGo) {
    Settings("[Tab设置]\r\n页面管理是否显示=1\r\n", "[当前打开分组]\r\n行情=行情\r\n旧页=旧页\r\n走势=走势\r\n");
    ASSERT_TRUE(manager.Attach(frame, nullptr, TRUE));
    EXPECT_EQ(CWnd::FromHandle(frame->GetMDIClient()->GetSafeHwnd()), &manager) << "the client is taken over";
    EXPECT_EQ(Captions(), (std::vector<CString>{"行情", "走势"}));
    // Attaching also cleans the file: the tab list and the stored group lose the same entry.
    EXPECT_EQ(testsupport::ReadFileBytes(home + "Setting/WindowTab.ini"), "[当前打开分组]\r\n行情=行情\r\n走势=走势\r\n")
        << "the unregistered page's line goes";

    PageChild* quote = Open("行情");
    EXPECT_EQ(frame->MDIGetActive(), quote) << "children are made and activated through the taken-over client";
    FireRefresh();
    EXPECT_EQ(DataOf(0), Handle(quote));
    EXPECT_EQ(Strip().GetCurSel(), 0);

    // A second frame of the same page leaves the tab on the first.
    PageChild* again = Open("行情");
    // Each frame is matched to a tab by page name, but a tab whose frame is still open keeps it.
    FireRefresh();
    EXPECT_EQ(DataOf(0), Handle(quote));

    // A page outside the group: no tab, and while it is active none selected.
    PageChild* other = Open("K线");
    FireRefresh();
    // K线 is a known page, so it is absent only because the group does not list it.
    EXPECT_EQ(Captions().size(), 2u);
    EXPECT_EQ(Strip().GetCurSel(), -1);

    // A temporary tab is added once and goes with its window; a group tab
    // stays with no window.
    manager.AddPageTab("K线", "K线", other->GetSafeHwnd(), 0x1, TRUE);
    manager.AddPageTab("K线", "K线", other->GetSafeHwnd(), 0x1, TRUE);
    EXPECT_EQ(Captions(), (std::vector<CString>{"行情", "走势", "K线"}));
    // The temporary tab disappears at once, without a refresh.
    other->MDIDestroy();
    EXPECT_EQ(Captions(), (std::vector<CString>{"行情", "走势"}));
    quote->MDIDestroy();
    EXPECT_EQ(Captions(), (std::vector<CString>{"行情", "走势"}));
    // Closing the frame clears the link straight away; finding another frame of the same page
    // waits for the next refresh.
    EXPECT_EQ(DataOf(0), 0);
    FireRefresh();
    EXPECT_EQ(DataOf(0), Handle(again)) << "the other frame of the page takes the tab";
}

TEST_F(TabManagerWndTest, TheCurrentGroupComesFromTheProfileElseTheFirstSection) {
    const std::string groups = "[甲]\r\n资讯=资讯\r\n[当前打开分组]\r\n行情=行情\r\n";
    // Each group has a page the other lacks, so the captions show which was chosen: 行情 for 当前打开分组,
    // 资讯 for 甲. A missing profile entry and an empty one lead to different groups.
    struct Case {
        const char* profileText;
        std::vector<CString> tabs;
    } cases[] = {
        {"", {"行情"}},                                // no entry: 当前打开分组
        {"[TAB页面分组]\r\nTAB页面分组=\r\n", {"资讯"}},  // an empty one: the first section
        {"[TAB页面分组]\r\nTAB页面分组=甲\r\n", {"资讯"}},
    };
    for (const Case& c : cases) {
        Settings("[Tab设置]\r\n页面管理是否显示=1\r\n", groups);
        testsupport::WriteFileBytes(profile, c.profileText);
        CTabManagerWnd local;
        ASSERT_TRUE(local.Attach(frame, nullptr, TRUE));
        std::vector<CString> captions;
        for (int i = 0; i < local.GetTabStrip()->GetItemCount(); ++i) captions.push_back(local.GetTabStrip()->GetItemAt(i)->caption);
        EXPECT_EQ(captions, c.tabs) << c.profileText;
        // The client has to be given back before the next case attaches a new manager to the same
        // frame.
        local.Detach();
    }
}

// The group shown is written to the profile only when it differs from the
// one the profile gives: opening the default group writes nothing.
TEST_F(TabManagerWndTest, TheDefaultGroupIsNotWrittenToTheProfile) {
    Settings("[Tab设置]\r\n页面管理是否显示=1\r\n", "[甲]\r\n资讯=资讯\r\n[当前打开分组]\r\n行情=行情\r\n");
    testsupport::WriteFileBytes(profile, "");
    {
        CTabManagerWnd local;
        ASSERT_TRUE(local.Attach(frame, nullptr, TRUE));
        // Both attaching and detaching happen before the profile is read, so a write from either
        // would show.
        local.Detach();
    }
    EXPECT_EQ(testsupport::ReadFileBytes(profile), "");
}

TEST_F(TabManagerWndTest, TheStripTakesItsBandFromTheClientArea) {
    struct Case {
        int arrangement;
        char edge;  // t, b, l, r
        bool formulaItem;
    } cases[] = {{0, 't', true}, {1, 'b', false}, {2, 'l', true}, {3, 'r', false}};
    for (const Case& c : cases) {
        Settings("[Tab设置]\r\n页面管理是否显示=1\r\n是否显示公式树项=1\r\n页面页签管理排列=" +
                     std::to_string(c.arrangement) + "\r\n",
                 "[当前打开分组]\r\n行情=行情\r\n");
        CTabManagerWnd local;
        ASSERT_TRUE(local.Attach(frame, nullptr, TRUE));
        CNuvCoolTab* strip = local.GetTabStrip();
        ASSERT_NE(strip, nullptr);
        CRect whole, band, client;
        frame->GetClientRect(&whole);
        strip->GetWindowRect(&band);
        // Both rectangles are brought into the frame's client coordinates, so that they can be
        // compared with its whole area.
        frame->ScreenToClient(&band);
        frame->GetMDIClient()->GetWindowRect(&client);
        frame->ScreenToClient(&client);
        // A horizontal strip is 12 pixels higher than one of its items, whereas the vertical
        // strips have a fixed width of 24.
        const int height = strip->CalcItemSize().cy + 12;
        switch (c.edge) {
            case 't': EXPECT_EQ(band, CRect(0, 0, whole.right, height)); EXPECT_EQ(client.top, height); break;
            case 'b': EXPECT_EQ(band, CRect(0, whole.bottom - height, whole.right, whole.bottom)); EXPECT_EQ(client.bottom, band.top); break;
            case 'l': EXPECT_EQ(band, CRect(0, 0, 24, whole.bottom)); EXPECT_EQ(client.left, 24); break;
            case 'r': EXPECT_EQ(band, CRect(whole.right - 24, 0, whole.right, whole.bottom)); EXPECT_EQ(client.right, band.left); break;
        }
        EXPECT_EQ(strip->GetFixedItemCount() > 0, c.formulaItem) << c.arrangement;
        local.Detach();
        frame->GetMDIClient()->GetWindowRect(&client);
        frame->ScreenToClient(&client);
        EXPECT_EQ(client, whole) << "detached, the client has the whole area again";
    }
}

TEST_F(TabManagerWndTest, ActivationsWithinASecondCostOneRefreshAndALockedOneRunsAfterTheLock) {
    Settings("[Tab设置]\r\n页面管理是否显示=1\r\n", "[当前打开分组]\r\n行情=行情\r\n走势=走势\r\n");
    ASSERT_TRUE(manager.Attach(frame, nullptr, TRUE));
    PageChild* quote = Open("行情");
    PageChild* trend = Open("走势");
    // Clears the refresh left pending by opening the two pages, so that the next one comes from
    // the activations alone.
    FireRefresh();
    frame->MDIActivate(quote);
    frame->MDIActivate(trend);
    frame->MDIActivate(quote);
    // A false return means that a refresh was pending already and no second timer was started.
    EXPECT_FALSE(manager.ScheduleRefresh()) << "one timer for the three";
    // Reset just before firing, so that only the lookups of this one pass are counted.
    pageLookups = 0;
    FireRefresh();
    EXPECT_EQ(pageLookups, 2) << "one pass over the two frames";
    EXPECT_FALSE(manager.IsRefreshPending());
    EXPECT_EQ(Strip().GetCurSel(), 0);

    frame->MDIActivate(trend);
    // The activation has already set the timer, so the lock is in force when that timer fires. The
    // lock is static and not tied to one manager; a missing unlock would reach into later tests.
    CTabManagerWnd::LockUpdate();
    pageLookups = 0;
    FireRefresh();
    EXPECT_EQ(pageLookups, 0) << "no pass while locked";
    EXPECT_FALSE(manager.IsRefreshPending());
    // Unlocking schedules the skipped refresh again; without that, FireRefresh would fail on its
    // pending check and the selection would stay on the first tab.
    CTabManagerWnd::UnlockUpdate();
    FireRefresh();
    EXPECT_EQ(pageLookups, 2) << "the pass comes after the lock";
    EXPECT_EQ(Strip().GetCurSel(), 1);
}

TEST_F(TabManagerWndTest, GroupWritersAndOpeningAGroupWithItsFirstPage) {
    Settings("[Tab设置]\r\n页面管理是否显示=1\r\n", "[甲]\r\n旧页=旧页\r\n走势=走势\r\n行情=行情\r\n");
    ASSERT_TRUE(manager.Attach(frame, nullptr, TRUE));
    manager.OpenPageGroup("甲", TRUE);
    // 旧页 stands first in the group but is unknown to the hook, so the page after it is opened.
    EXPECT_EQ(openedFirst, (std::vector<CString>{"走势"})) << "the first page the registry knows";
    EXPECT_EQ(Captions(), (std::vector<CString>{"走势", "行情"}));
    EXPECT_EQ(CurrentPageGroupName(), CString("甲"));

    PageRecord record;
    record.m_strName = "资讯";
    EXPECT_TRUE(AddPageRecordToGroup(record));
    // Added pages go to the end: 走势, 行情 grows to 走势, 行情, 资讯, K线, and removing 走势 leaves the three
    // lines expected below.
    manager.RecordPageInGroup("K线");
    EXPECT_TRUE(RemovePageFromGroup("走势"));
    EXPECT_EQ(testsupport::ReadFileBytes(home + "Setting/WindowTab.ini"), "[甲]\r\n行情=行情\r\n资讯=资讯\r\nK线=K线\r\n");

    // An empty current group: nothing written anywhere.
    app.WriteProfileString("TAB页面分组", "TAB页面分组", "");
    EXPECT_FALSE(AddPageNameToGroup("行情"));
    EXPECT_FALSE(RemovePageFromGroup("行情"));
    manager.RecordPageInGroup("走势");
    EXPECT_EQ(testsupport::ReadFileBytes(home + "Setting/WindowTab.ini"), "[甲]\r\n行情=行情\r\n资讯=资讯\r\nK线=K线\r\n");
}

TEST_F(TabManagerWndTest, AManagerThatOnlyWatchesOrHasNoFrameRefuses) {
    EXPECT_FALSE(manager.Attach(nullptr, nullptr, TRUE));
    // A refused Attach leaves nothing to detach, and the manager can still be attached afterwards.
    EXPECT_FALSE(manager.Detach());
    // With FALSE the manager takes over the client but builds no tab strip.
    ASSERT_TRUE(manager.Attach(frame, nullptr, FALSE));
    EXPECT_EQ(manager.GetTabStrip(), nullptr);
    EXPECT_FALSE(manager.Attach(frame, nullptr, FALSE)) << "attached already";
    PageChild* quote = Open("行情");
    EXPECT_EQ(frame->MDIGetActive(), quote);
    // A maximised page stays inside the edge the manager paints, and fills
    // the client again once the client is given back.
    frame->MDIMaximize(quote);
    // Gives the page's window rectangle in the client's coordinates, read afresh at each call.
    auto placed = [&] {
        CRect r;
        quote->GetWindowRect(&r);
        frame->GetMDIClient()->ScreenToClient(&r);
        return r;
    };
    CRect area;
    frame->GetMDIClient()->GetClientRect(&area);
    // The painted edge is 2 pixels wide on each side.
    EXPECT_EQ(placed(), CRect(2, 2, area.right - 2, area.bottom - 2));
    EXPECT_TRUE(manager.Detach());
    // Nothing maximises the page again in between, so Detach itself must have laid it out anew.
    EXPECT_EQ(placed(), area);
    // The handle no longer maps to the manager, so messages for the client have stopped going
    // through it.
    EXPECT_NE(CWnd::FromHandle(frame->GetMDIClient()->GetSafeHwnd()), &manager);
    PageChild* trend = Open("走势");
    EXPECT_EQ(frame->MDIGetActive(), trend) << "the client works on after it is given back";
}

}  // namespace
