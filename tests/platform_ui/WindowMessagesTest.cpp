// Windows, handles and message dispatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/GuiTask.h"
#include "platform/ui/ButtonCaption.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/HeaderCtrl.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ShownButtons.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/Wnd.h"

namespace {

const UINT kTestRegistered = RegisterWindowMessage("h3a test registered");

// Records the messages it sees, in order, as "name:wParam".
class ProbeWnd : public CWnd {
public:
    std::vector<std::string> log;
    std::string tag;
    explicit ProbeWnd(std::string t = "w") : tag(std::move(t)) {}

    int OnCreate(LPCREATESTRUCT cs) override {
        log.push_back(tag + ":create");
        return CWnd::OnCreate(cs);
    }
    void OnDestroy() override { log.push_back(tag + ":destroy"); }
    void OnNcDestroy() override {
        log.push_back(tag + ":ncdestroy");
        CWnd::OnNcDestroy();
    }
    void OnSize(UINT, int cx, int cy) override { log.push_back(tag + ":size " + std::to_string(cx) + "x" + std::to_string(cy)); }
    void OnSetFocus(CWnd*) override { log.push_back(tag + ":setfocus"); }
    void OnKillFocus(CWnd*) override { log.push_back(tag + ":killfocus"); }
    void OnLButtonDown(UINT flags, CPoint pt) override {
        log.push_back(tag + ":lbuttondown " + std::to_string(pt.x) + "," + std::to_string(pt.y) +
                      ((flags & MK_LBUTTON) ? " L" : ""));
    }
    void OnLButtonDblClk(UINT, CPoint) override { log.push_back(tag + ":dblclk"); }
    void OnKeyDown(UINT ch, UINT, UINT) override { log.push_back(tag + ":keydown " + std::to_string(ch)); }
    void OnChar(UINT ch, UINT, UINT) override { log.push_back(tag + ":char " + std::to_string(ch)); }
    void OnContextMenu(CWnd*, CPoint) override { log.push_back(tag + ":contextmenu"); }
    LRESULT OnUser(WPARAM w, LPARAM l) {
        log.push_back(tag + ":user " + std::to_string(w));
        return static_cast<LRESULT>(w + l);
    }
    LRESULT OnRegistered(WPARAM w, LPARAM) {
        log.push_back(tag + ":registered " + std::to_string(w));
        return 77;
    }
    void OnCmd42() { log.push_back(tag + ":cmd42"); }
    void OnCmdRange(UINT id) { log.push_back(tag + ":range " + std::to_string(id)); }
    BOOL PreTranslateMessage(MSG* msg) override {
        // Swallows F12 key-ups, as an application filter would.
        return msg->message == WM_KEYUP && msg->wParam == VK_F12;
    }
    bool Has(const std::string& s) const { return std::find(log.begin(), log.end(), s) != log.end(); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ProbeWnd, CWnd)
    ON_WM_CREATE()
    ON_MESSAGE(WM_USER + 5, OnUser)
    ON_REGISTERED_MESSAGE(kTestRegistered, OnRegistered)
    ON_COMMAND(42, OnCmd42)
    ON_COMMAND_RANGE(100, 110, OnCmdRange)
END_MESSAGE_MAP()

bool CreateTop(CWnd& w, int cx = 200, int cy = 100) {
    return w.CreateEx(0, nullptr, "top", WS_OVERLAPPEDWINDOW, 10, 10, cx, cy, nullptr, nullptr) != FALSE;
}

}  // namespace

TEST(RegisterWindowMessage, OneIdPerNameForTheProcess) {
    const UINT a = RegisterWindowMessage("NUV_ALL_MENU_MSG");
    const UINT b = RegisterWindowMessage("NUV_ALL_MENU_MSG");
    const UINT tab = RegisterWindowMessage("算术\t");
    const UINT plain = RegisterWindowMessage("算术");
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_EQ(a, b);
    EXPECT_NE(tab, plain);  // the tab is part of the name
    EXPECT_EQ(tab, RegisterWindowMessage("算术\t"));
    EXPECT_NE(a, RegisterWindowMessage("nuv_all_menu_msg"));
    EXPECT_EQ(0u, RegisterWindowMessage(""));
    EXPECT_EQ(0u, RegisterWindowMessage(nullptr));

    // Threads registering the same new name at once get one id.
    std::vector<UINT> ids(8);
    std::vector<std::thread> threads;
    for (UINT& id : ids) threads.emplace_back([&id] { id = RegisterWindowMessage("registered from threads"); });
    for (std::thread& t : threads) t.join();
    for (UINT id : ids) EXPECT_EQ(ids[0], id);
    EXPECT_GE(ids[0], 0xC000u);
}

TEST(Window, HandlesResolveUntilTheWindowIsGone) {
    ProbeWnd w;
    ASSERT_TRUE(CreateTop(w));
    HWND h = w.m_hWnd;
    EXPECT_GE(HandleFromHwnd(h), 0x40000000u);
    EXPECT_EQ(&w, CWnd::FromHandle(h));
    EXPECT_TRUE(IsWindow(h));
    w.DestroyWindow();
    EXPECT_EQ(nullptr, w.m_hWnd);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(nullptr, CWnd::FromHandle(h));
    EXPECT_EQ(0, SendMessage(h, WM_USER + 5, 1, 2));
    EXPECT_FALSE(PostMessage(h, WM_USER + 5, 1, 2));
    EXPECT_FALSE(IsWindow(nullptr));
}

TEST(Window, CreationAndDestructionOrder) {
    ProbeWnd parent("p");
    ASSERT_TRUE(CreateTop(parent));
    ProbeWnd child("c");
    child.log.clear();
    ASSERT_TRUE(child.Create(nullptr, "child", WS_CHILD | WS_VISIBLE, CRect(5, 6, 55, 36), &parent, 7));
    EXPECT_EQ((std::vector<std::string>{"c:create", "c:size 50x30"}), child.log);
    EXPECT_EQ(&child, parent.GetDlgItem(7));
    EXPECT_EQ(&parent, child.GetParent());
    EXPECT_EQ(&child, parent.GetWindow(GW_CHILD));
    EXPECT_TRUE(parent.IsChild(&child));

    std::vector<std::string> order;
    parent.log.clear();
    child.log.clear();
    parent.DestroyWindow();
    EXPECT_EQ((std::vector<std::string>{"p:destroy"}), std::vector<std::string>(parent.log.begin(), parent.log.begin() + 1));
    EXPECT_EQ((std::vector<std::string>{"c:destroy", "c:ncdestroy"}), child.log);
    EXPECT_EQ("p:ncdestroy", parent.log.back());
    EXPECT_FALSE(IsWindow(child.m_hWnd));
}

TEST(Window, MapEntriesAndCommands) {
    ProbeWnd w;
    ASSERT_TRUE(CreateTop(w));
    EXPECT_EQ(5, w.SendMessage(WM_USER + 5, 2, 3));
    EXPECT_EQ(77, w.SendMessage(kTestRegistered, 9, 0));
    EXPECT_EQ(1, w.SendMessage(WM_COMMAND, MAKEWPARAM(42, 0), 0));
    EXPECT_EQ(1, w.SendMessage(WM_COMMAND, MAKEWPARAM(105, 0), 0));
    EXPECT_EQ(0, w.SendMessage(WM_COMMAND, MAKEWPARAM(111, 0), 0));  // outside the range: unhandled
    EXPECT_TRUE(w.Has("w:user 2"));
    EXPECT_TRUE(w.Has("w:registered 9"));
    EXPECT_TRUE(w.Has("w:cmd42"));
    EXPECT_TRUE(w.Has("w:range 105"));
    EXPECT_FALSE(w.Has("w:range 111"));

    CCmdUI ui;
    ui.m_nID = 999;
    ui.DoUpdate(&w, TRUE);
    EXPECT_FALSE(ui.m_bEnabled);  // no command and no update handler
    ui.m_nID = 42;
    ui.m_bEnabled = FALSE;
    ui.DoUpdate(&w, TRUE);
    EXPECT_TRUE(ui.m_bEnabled);  // a command handler enables it
}

TEST(Window, TextIsGbkAndCutOnWholeCharacters) {
    ProbeWnd w;
    ASSERT_TRUE(CreateTop(w));
    w.SetWindowText("行情分析");
    CString t;
    w.GetWindowText(t);
    EXPECT_EQ(CString("行情分析"), t);
    EXPECT_EQ(8, w.GetWindowTextLength());
    char buf[4];
    EXPECT_EQ(2, w.GetWindowText(buf, sizeof buf));  // 3 bytes would split the second character
    EXPECT_EQ(std::string("行"), std::string(buf));
}

TEST(Window, ShowEnableGeometryAndFocus) {
    ProbeWnd parent("p");
    ASSERT_TRUE(CreateTop(parent, 300, 200));
    ProbeWnd a("a"), b("b");
    ASSERT_TRUE(a.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 1));
    ASSERT_TRUE(b.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &parent, 2));
    EXPECT_FALSE(a.IsWindowVisible());  // the parent is still hidden
    parent.ShowWindow(SW_SHOW);
    EXPECT_TRUE(a.IsWindowVisible());
    EXPECT_FALSE(b.IsWindowVisible());
    EXPECT_FALSE(b.ShowWindow(SW_SHOW));  // was hidden
    EXPECT_TRUE(b.ShowWindow(SW_HIDE));   // was visible

    EXPECT_FALSE(a.EnableWindow(FALSE));  // was enabled
    EXPECT_FALSE(a.IsWindowEnabled());
    EXPECT_TRUE(a.EnableWindow(TRUE));

    b.log.clear();
    b.MoveWindow(20, 30, 40, 50);
    CRect rc;
    b.GetClientRect(&rc);
    EXPECT_EQ(CRect(0, 0, 40, 50), rc);
    EXPECT_TRUE(b.Has("b:size 40x50"));
    CPoint pt(0, 0);
    b.MapWindowPoints(&parent, &pt, 1);
    EXPECT_EQ(CPoint(20, 30), pt);

    a.log.clear();
    b.log.clear();
    a.SetFocus();
    EXPECT_EQ(&a, CWnd::GetFocus());
    b.SetFocus();
    EXPECT_EQ(&b, CWnd::GetFocus());
    EXPECT_EQ((std::vector<std::string>{"a:setfocus", "a:killfocus"}), a.log);
    EXPECT_EQ((std::vector<std::string>{"b:setfocus"}), b.log);

    EXPECT_EQ(nullptr, a.SetCapture());
    EXPECT_EQ(&a, CWnd::GetCapture());
    ReleaseCapture();
    EXPECT_EQ(nullptr, CWnd::GetCapture());
}

TEST(Window, InputGoesThroughPreTranslateToTheWindow) {
    ProbeWnd w;
    ASSERT_TRUE(CreateTop(w));
    w.ShowWindow(SW_SHOW);
    w.SetFocus();
    w.log.clear();
    SimulateClick(&w, POINT{12, 34});
    SimulateDoubleClick(&w, POINT{12, 34});
    SimulateKey(&w, 'A', "a");
    SimulateKey(&w, VK_F12);
    SimulateClick(&w, POINT{3, 3}, VK_RBUTTON);
    EXPECT_TRUE(w.Has("w:lbuttondown 12,34 L"));
    EXPECT_TRUE(w.Has("w:dblclk"));           // the default class takes double clicks
    EXPECT_TRUE(w.Has("w:keydown 65"));
    EXPECT_TRUE(w.Has("w:char 97"));
    EXPECT_TRUE(w.Has("w:keydown 123"));      // F12 down passes
    EXPECT_TRUE(w.Has("w:contextmenu"));      // from the right-button release
}

TEST(Window, CrossThreadSendRunsOnTheGuiThreadWhileItWaits) {
    ProbeWnd w;
    ASSERT_TRUE(CreateTop(w));
    HWND h = w.m_hWnd;
    LRESULT sent = 0;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        sent = SendMessage(h, WM_USER + 5, 40, 2);
        PostMessage(h, WM_USER + 5, 1, 0);
        PostMessage(h, WM_USER + 5, 2, 0);
        done = true;
    });
    // The GUI waits for the worker and serves its hand-over meanwhile.
    EXPECT_TRUE(guitask::WaitServingGui([&] { return done.load(); }, std::chrono::seconds(10)));
    worker.join();
    EXPECT_EQ(42, sent);
    ProcessPendingEvents(20);
    // Posted messages arrive later, in order.
    auto it = std::find(w.log.begin(), w.log.end(), "w:user 1");
    ASSERT_NE(w.log.end(), it);
    ASSERT_NE(w.log.end(), it + 1);
    EXPECT_EQ("w:user 2", *(it + 1));
}

TEST(Window, PostedMessageToDestroyedWindowIsDropped) {
    auto* w = new ProbeWnd;
    ASSERT_TRUE(CreateTop(*w));
    EXPECT_TRUE(w->PostMessage(WM_USER + 5, 1, 0));
    w->DestroyWindow();
    delete w;
    ProcessPendingEvents(10);  // must not reach the deleted object
    SUCCEED();
}

// A tab control reports the button that was pressed: a middle press is no
// left press (which would also pick a tab).
TEST(Window, TabControlPressReportsItsButton) {
    struct Tabs : CTabCtrl {
        std::vector<UINT> presses;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN)
                presses.push_back(message);
            return CTabCtrl::WindowProc(message, wParam, lParam);
        }
    };
    CWnd top;
    ASSERT_TRUE(CreateTop(top, 300, 100));
    top.ShowWindow(SW_SHOW);
    Tabs tabs;
    ASSERT_TRUE(tabs.Create(WS_VISIBLE, RECT{0, 0, 280, 30}, &top, 7));
    tabs.InsertItem(0, "a");
    tabs.InsertItem(1, "b");
    RECT second{};
    ASSERT_TRUE(tabs.GetItemRect(1, &second));
    const POINT at{(second.left + second.right) / 2, (second.top + second.bottom) / 2};
    for (int button : {VK_MBUTTON, VK_RBUTTON, VK_LBUTTON}) SimulateClick(&tabs, at, button);
    EXPECT_EQ(tabs.presses, (std::vector<UINT>{WM_MBUTTONDOWN, WM_RBUTTONDOWN, WM_LBUTTONDOWN}));
    EXPECT_EQ(tabs.GetCurSel(), 1);
}

namespace {
// A top-level window that asks for at least 300 x 200 pixels.
class MinimumSizeWnd : public CWnd {
public:
    int asked = 0;
    void OnGetMinMaxInfo(MINMAXINFO* info) override {
        ++asked;
        info->ptMinTrackSize = {300, 200};
    }
};
}  // namespace

TEST(Window, TopLevelTrackingLimitsBoundItsSize) {
    MinimumSizeWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "limits", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr));
    EXPECT_EQ(1, wnd.asked);  // asked once at creation
    wnd.SetWindowPos(nullptr, 0, 0, 100, 50, SWP_NOMOVE | SWP_NOZORDER);
    CRect rect;
    wnd.GetWindowRect(&rect);
    EXPECT_GE(rect.Width(), 300);
    EXPECT_GE(rect.Height(), 200);
    wnd.DestroyWindow();
}

namespace {

// Counts the activations it is told of.
class ActivationCounter : public CWnd {
public:
    int activations = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE) ++activations;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

}  // namespace

// Two activations asked for back to back reach the windowing system one after
// the other; echoing each back as a new request would swap the two windows for ever.
TEST(Window, ActivationsInFlightSettleOnTheLastWindowAsked) {
    ActivationCounter a, b;
    ASSERT_TRUE(CreateTop(a));
    ASSERT_TRUE(CreateTop(b));
    a.ShowWindow(SW_SHOW);
    b.ShowWindow(SW_SHOW);
    for (int round = 0; round < 3; ++round) {
        a.SetActiveWindow();
        b.SetActiveWindow();
    }
    for (int i = 0; i < 50; ++i) AfxPumpPendingMessages();
    const int settledA = a.activations, settledB = b.activations;
    for (int i = 0; i < 50; ++i) AfxPumpPendingMessages();
    EXPECT_EQ(settledA, a.activations);
    EXPECT_EQ(settledB, b.activations);
    EXPECT_LT(a.activations + b.activations, 20);
}

namespace {

// Logs the position messages it sees, and keeps its width at most 150 when
// asked for a new place.
class PositionLog : public CWnd {
public:
    std::vector<std::string> log;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_WINDOWPOSCHANGING || message == WM_WINDOWPOSCHANGED) {
            auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
            if (message == WM_WINDOWPOSCHANGING && !(pos->flags & SWP_NOSIZE)) pos->cx = std::min(pos->cx, 150);
            std::string entry = message == WM_WINDOWPOSCHANGING ? "changing" : "changed";
            if (message == WM_WINDOWPOSCHANGED)
                entry += " " + std::to_string(pos->x) + "," + std::to_string(pos->y) + " " + std::to_string(pos->cx) +
                         "x" + std::to_string(pos->cy);
            if (pos->flags & SWP_NOMOVE) entry += " nomove";
            if (pos->flags & SWP_NOSIZE) entry += " nosize";
            if (pos->flags & SWP_NOZORDER) entry += " nozorder";
            log.push_back(entry);
        }
        if (message == WM_SIZE) log.push_back("size");
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

}  // namespace

// Every move, size and restacking is announced before and after it is taken;
// a window may change the place it is asked to take.
TEST(Window, PositionChangesAreAnnouncedBeforeAndAfter) {
    CWnd parent;
    ASSERT_TRUE(CreateTop(parent, 300, 200));
    PositionLog a, b;
    ASSERT_TRUE(a.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 1));
    ASSERT_TRUE(b.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 2));
    parent.ShowWindow(SW_SHOW);
    struct Case {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"move", [&] { a.MoveWindow(5, 6, 10, 10); }, {"changing nozorder", "changed 5,6 10x10 nosize nozorder"}},
        {"size bounded by the window",
         [&] { a.SetWindowPos(nullptr, 0, 0, 400, 20, SWP_NOMOVE | SWP_NOZORDER); },
         {"changing nomove nozorder", "changed 5,6 150x20 nomove nozorder", "size"}},
        {"same place again", [&] { a.MoveWindow(5, 6, 150, 20); }, {"changing nozorder"}},
        {"to the bottom",
         [&] { a.SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); },
         {"changing nomove nosize", "changed 5,6 150x20 nomove nosize"}},
        {"to the top", [&] { a.BringWindowToTop(); }, {"changing nomove nosize", "changed 5,6 150x20 nomove nosize"}},
    };
    for (const Case& c : cases) {
        a.log.clear();
        c.act();
        EXPECT_EQ(c.expected, a.log) << c.name;
    }
    b.log.clear();
    parent.MoveWindow(40, 40, 300, 200);
    EXPECT_TRUE(b.log.empty());  // a child keeps its place in its parent
}

namespace {

// A child that answers a right click (button release or context-menu
// request) as the case says, then leaves the rest to the default handling.
class RightClickWnd : public CWnd {
public:
    bool menuOnRelease = false;
    bool menuOnRequest = false;
    CWnd* layoutOther = nullptr;  // a window whose size handler runs meanwhile
    int requests = 0;

    void OnRButtonUp(UINT flags, CPoint point) override {
        if (menuOnRelease) ShowMenu();
        if (layoutOther) layoutOther->CWnd::OnSize(0, 1, 1);
        CWnd::OnRButtonUp(flags, point);
    }
    void OnContextMenu(CWnd* window, CPoint point) override {
        ++requests;
        if (menuOnRequest) ShowMenu();
        CWnd::OnContextMenu(window, point);
    }

private:
    void ShowMenu() {
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, 1, "item");
        menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, this);
    }
};

}  // namespace

// The default of a right-button release asks for a context menu, which
// goes up to the parents while no window answers it; a window that showed
// its own menu for the click asks no parent for another, and a window whose
// handler merely runs during another window's click replays nothing.
TEST(Window, AContextMenuAWindowShowedIsNotOfferedToItsParents) {
    int shown = 0;
    SetPopupTracker([&](const PopupRequest&) {
        ++shown;
        return 0u;
    });
    struct Case {
        const char* name;
        bool menuOnRelease, menuOnRequest, layoutOther;
        int menus, childRequests, parentRequests, otherRequests;
    } cases[] = {
        {"no menu: the request reaches the parent", false, false, false, 0, 1, 1, 0},
        {"a menu on the release: no request at all", true, false, false, 1, 0, 0, 0},
        {"a menu on the request: the parent is not asked", false, true, false, 1, 1, 0, 0},
        {"another window laid out meanwhile: it replays nothing", false, false, true, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        ProbeWnd parent("p");
        ASSERT_TRUE(CreateTop(parent));
        RightClickWnd child;
        RightClickWnd other;
        ASSERT_TRUE(child.Create(nullptr, "child", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 30), &parent, 1));
        ASSERT_TRUE(other.Create(nullptr, "other", WS_CHILD | WS_VISIBLE, CRect(60, 0, 110, 30), &parent, 2));
        child.menuOnRelease = c.menuOnRelease;
        child.menuOnRequest = c.menuOnRequest;
        child.layoutOther = c.layoutOther ? &other : nullptr;
        shown = 0;
        parent.log.clear();
        child.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
        EXPECT_EQ(shown, c.menus) << c.name;
        EXPECT_EQ(child.requests, c.childRequests) << c.name;
        EXPECT_EQ(std::count(parent.log.begin(), parent.log.end(), "p:contextmenu"), c.parentRequests) << c.name;
        EXPECT_EQ(other.requests, c.otherRequests) << c.name;
        parent.DestroyWindow();
    }
    SetPopupTracker({});
}

namespace {

// A dialog that stands for one in its modal loop: the owner it blocks is
// disabled and the dialog carries the loop's flag.
class LoopingDialog : public CDialog {
public:
    LoopingDialog() { m_nFlags |= WF_MODALLOOP; }
};

}  // namespace

// Activating a window a modal dialog has disabled activates the modal
// dialog, not another window it owns that was made later (a modeless list
// beside the dialog would otherwise come up over the dialog it must wait for).
TEST(Window, ActivatingABlockedOwnerActivatesItsModalDialogBeforeItsOtherWindows) {
    CWnd owner;
    ASSERT_TRUE(CreateTop(owner));
    owner.ShowWindow(SW_SHOW);
    LoopingDialog sheet;
    ASSERT_TRUE(sheet.CreateEx(0, nullptr, "sheet", WS_POPUP | WS_CAPTION, 40, 40, 200, 100, owner.m_hWnd, nullptr));
    ActivationCounter list;
    ASSERT_TRUE(list.CreateEx(0, nullptr, "list", WS_POPUP | WS_CAPTION, 20, 20, 300, 200, owner.m_hWnd, nullptr));
    sheet.ShowWindow(SW_SHOW);
    list.ShowWindow(SW_SHOW);
    owner.EnableWindow(FALSE);
    sheet.SetActiveWindow();
    for (int i = 0; i < 20; ++i) AfxPumpPendingMessages();
    ASSERT_EQ(CWnd::GetActiveWindow(), &sheet);
    const int listActivations = list.activations;

    owner.SetActiveWindow();
    for (int i = 0; i < 50; ++i) AfxPumpPendingMessages();
    EXPECT_EQ(CWnd::GetActiveWindow(), &sheet);
    EXPECT_EQ(list.activations, listActivations);
    owner.EnableWindow(TRUE);
    list.DestroyWindow();
    sheet.DestroyWindow();
    owner.DestroyWindow();
}

namespace {

// A leading access key before a Chinese label reads after it, as Chinese
// buttons show it; other labels keep theirs (the probe drops every "&").
// The window text is unchanged.
TEST(Window, ButtonAccessKeysFollowChineseLabels) {
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "buttons", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
    top.ShowWindow(SW_SHOW);
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {{"&B开始", "开始(B)"}, {"开始(&C)", "开始(C)"}, {"&Open", "Open"}, {"&&B开始", "B开始"}, {"&", ""}};
    for (const auto& c : cases) {
        CButton button;
        ASSERT_TRUE(button.Create(c.text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(5, 5, 120, 30), &top, 100));
        std::vector<CString> shown = ShownButtonTexts();
        if (*c.shown) {
            EXPECT_NE(std::find(shown.begin(), shown.end(), CString(c.shown)), shown.end()) << c.text;
        }
        button.SetWindowText("&S终止");
        shown = ShownButtonTexts();
        EXPECT_NE(std::find(shown.begin(), shown.end(), CString("终止(S)")), shown.end()) << c.text;
        CString text;
        button.GetWindowText(text);
        EXPECT_EQ(text, "&S终止");
        button.DestroyWindow();
    }
    top.DestroyWindow();
}

// The same rule for buttons that draw their own caption.
TEST(Window, AButtonCaptionPutsALeadingAccessKeyAfterAChineseLabel) {
    const struct {
        const char* text;
        const char* caption;
    } cases[] = {{"&B开始", "开始(&B)"}, {"&S终止", "终止(&S)"}, {"开始(&C)", "开始(&C)"}, {"&Open", "&Open"},
                 {"&&B开始", "&&B开始"},   {"&", "&"},              {"&B", "&B"},            {"&-开始", "&-开始"}};
    for (const auto& c : cases) EXPECT_EQ(ButtonCaption(c.text), CString(c.caption)) << c.text;
}

}  // namespace
