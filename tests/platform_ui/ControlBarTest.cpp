// Control bars docked by a frame's layout, the menu bar control and tool
// bars from resources.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/SysColors.h"
#include "platform/ui/BarPaintManager.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/ExtControlBar.h"
#include "platform/ui/FloatingBars.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Menu.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowShape.h"

namespace {

constexpr UINT kHandled = 41001;    // the frame has a handler
constexpr UINT kUnhandled = 41002;  // nobody handles it
constexpr UINT kToolBarId = 41100;

// A frame that counts its commands.
class BarFrame : public CMDIFrameWnd {
    DECLARE_MESSAGE_MAP()
public:
    std::vector<UINT> commands;
    void OnHandled() { commands.push_back(kHandled); }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (LOWORD(wParam) != kHandled) commands.push_back(LOWORD(wParam));
        return CMDIFrameWnd::OnCommand(wParam, lParam);
    }
};
BEGIN_MESSAGE_MAP(BarFrame, CMDIFrameWnd)
    ON_COMMAND(kHandled, OnHandled)
END_MESSAGE_MAP()

struct BarFixture : ::testing::Test {
    CWinApp app{"条测试"};
    BarFrame* frame = nullptr;
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        frame = new BarFrame;
        ASSERT_TRUE(frame->Create(nullptr, "条", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 400)));
        frame->EnableDocking(CBRS_ALIGN_ANY);
    }
    void TearDown() override {
        SetPopupTracker({});
        if (IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    }
    CRect ClientOf(CWnd* wnd) const {
        CRect r;
        wnd->GetWindowRect(&r);
        frame->ScreenToClient(&r);
        return r;
    }
    CRect PaneRect() const { return ClientOf(frame->GetDlgItem(AFX_IDW_PANE_FIRST)); }
};

CControlBar* MakeBar(CFrameWnd* frame, DWORD align, int height, UINT id) {
    auto* bar = new CControlBar;
    bar->CreateBar(frame, WS_CHILD | WS_VISIBLE | align, id);
    bar->SetBarHeight(height);
    bar->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(bar, align == CBRS_ALIGN_TOP ? AFX_IDW_DOCKBAR_TOP : AFX_IDW_DOCKBAR_BOTTOM);
    return bar;
}

}  // namespace

TEST_F(BarFixture, DockedBarsTakeTheirEdgeAndThePaneGetsTheRest) {
    CRect client;
    frame->GetClientRect(&client);
    std::unique_ptr<CControlBar> top1(MakeBar(frame, CBRS_ALIGN_TOP, 23, 1));
    std::unique_ptr<CControlBar> top2(MakeBar(frame, CBRS_ALIGN_TOP, 10, 2));
    std::unique_ptr<CControlBar> bottom(MakeBar(frame, CBRS_ALIGN_BOTTOM, 20, 3));
    // Top bars stack in creation order.
    EXPECT_EQ(CRect(0, 0, client.right, 23), ClientOf(top1.get()));
    EXPECT_EQ(CRect(0, 23, client.right, 33), ClientOf(top2.get()));
    EXPECT_EQ(CRect(0, client.bottom - 20, client.right, client.bottom), ClientOf(bottom.get()));
    EXPECT_EQ(CRect(0, 33, client.right, client.bottom - 20), PaneRect());

    // Hidden, a bar gives its space back; a new height is laid out at once.
    frame->ShowControlBar(top2.get(), FALSE, FALSE);
    EXPECT_EQ(23, PaneRect().top);
    bottom->SetBarHeight(30);
    EXPECT_EQ(client.bottom - 30, PaneRect().bottom);

    // A floating bar takes no space: it lives in a tool window of its own at
    // the point, and the frame still finds it by its id.
    const CRect docked = ClientOf(top1.get());
    frame->FloatControlBar(top1.get(), CPoint(100, 120));
    EXPECT_TRUE(top1->IsFloating());
    EXPECT_EQ(0, PaneRect().top);
    CWnd* floating = GetFloatingWindow(top1.get());
    ASSERT_NE(nullptr, floating);
    EXPECT_EQ(floating, top1->GetParent());
    EXPECT_TRUE(floating->GetExStyle() & WS_EX_TOOLWINDOW);
    // A click on a floating bar leaves the keyboard where it was.
    EXPECT_TRUE(floating->GetExStyle() & WS_EX_NOACTIVATE);
    EXPECT_EQ(CPoint(100, 120), ClientOf(floating).TopLeft());
    EXPECT_EQ(docked.Size(), ClientOf(top1.get()).Size());
    EXPECT_EQ(frame, top1->GetDockingFrame());
    EXPECT_EQ(top1.get(), FindControlBar(frame, top1->GetDlgCtrlID()));
    // What the bar sends its parent reaches the frame.
    frame->commands.clear();
    top1->GetParent()->SendMessage(WM_COMMAND, 4711, 0);
    EXPECT_EQ((std::vector<UINT>{4711}), frame->commands);
    // Closing the tool window hides the bar; showing the bar shows both.
    floating->SendMessage(WM_CLOSE);
    EXPECT_FALSE(top1->IsWindowVisible());
    frame->ShowControlBar(top1.get(), TRUE, FALSE);
    EXPECT_TRUE(floating->IsWindowVisible() && top1->IsWindowVisible());
    // Docked again, the bar is the frame's child and the tool window is gone.
    const HWND floatingHandle = floating->GetSafeHwnd();
    ASSERT_TRUE(frame->DockControlBar(top1.get(), AFX_IDW_DOCKBAR_TOP));
    EXPECT_EQ(frame, top1->GetParent());
    EXPECT_FALSE(::IsWindow(floatingHandle));
    EXPECT_EQ(nullptr, GetFloatingWindow(top1.get()));

    // Docking needs a side both the frame and the bar allow.
    top2->EnableDocking(CBRS_ALIGN_LEFT);
    frame->EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    EXPECT_FALSE(frame->DockControlBar(top2.get()));
    EXPECT_FALSE(frame->DockControlBar(nullptr));
}

namespace {
std::vector<int> g_windowManagerRequests;
void RecordWindowManagerRequest(HWND, int hitCode) { g_windowManagerRequests.push_back(hitCode); }

// The text the floating window's tip shows with the mouse at a client point.
CString TipAt(CWnd* floating, CPoint point) {
    floating->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
    return FloatingCaptionTipText(floating);
}
}  // namespace

// The floating bar's tool window draws its own caption band: the bar below
// it, a close box and an options button with their tips, the options menu
// listing the frame's bars, and a press elsewhere on the band moving the
// window as its caption.
TEST_F(BarFixture, AFloatingBarsCaptionBandClosesListsTheBarsAndMovesTheWindow) {
    std::unique_ptr<CControlBar> bar(MakeBar(frame, CBRS_ALIGN_TOP, 30, 0xE811));
    bar->SetWindowText("画线工具");
    frame->FloatControlBar(bar.get(), CPoint(100, 120));
    CWnd* floating = GetFloatingWindow(bar.get());
    ASSERT_NE(nullptr, floating);
    CRect client;
    floating->GetClientRect(&client);
    EXPECT_EQ(30 + kFloatingCaptionHeight, client.Height());
    CRect place;
    bar->GetWindowRect(&place);
    floating->ScreenToClient(&place);
    EXPECT_EQ(CRect(0, kFloatingCaptionHeight, client.right, client.bottom), place);

    const CRect close = FloatingCaptionButtonRect(client.Width(), BarCaptionButton::kClose);
    const CRect options = FloatingCaptionButtonRect(client.Width(), BarCaptionButton::kOptions);
    EXPECT_EQ(client.right - 2, close.right);
    EXPECT_LT(options.right, close.left);
    EXPECT_EQ(CString("关闭"), TipAt(floating, close.CenterPoint()));
    EXPECT_EQ(CString("配置..."), TipAt(floating, options.CenterPoint()));
    EXPECT_EQ(CString(""), TipAt(floating, CPoint(4, 4)));

    // The options button: "显示/隐藏" with the frame's titled bars, at the
    // button's centre; choosing the bar hides it.
    std::vector<CString> items;
    POINT shownAt{};
    SetPopupTracker([&](const PopupRequest& request) {
        shownAt = request.pt;
        CString text;
        request.menu->GetMenuString(0, text, MF_BYPOSITION);
        items.push_back(text);
        CMenu* list = request.menu->GetSubMenu(0);
        if (list) {
            list->GetMenuString(0, text, MF_BYPOSITION);
            items.push_back(text);
        }
        return list ? list->GetMenuItemID(0) : 0u;
    });
    const CPoint centre = options.CenterPoint();
    floating->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(centre.x), static_cast<WORD>(centre.y)));
    EXPECT_EQ((std::vector<CString>{"显示/隐藏", "画线工具"}), items);
    CPoint screenCentre = centre;
    floating->ClientToScreen(&screenCentre);
    EXPECT_EQ(screenCentre, CPoint(shownAt));
    EXPECT_FALSE(bar->IsWindowVisible());
    frame->ShowControlBar(bar.get(), TRUE, FALSE);

    // Without a titled bar the button shows no menu.
    bar->SetWindowText("");
    items.clear();
    floating->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(centre.x), static_cast<WORD>(centre.y)));
    EXPECT_TRUE(items.empty());

    // Elsewhere on the band the window manager is asked to move the window;
    // the close box hides the bar and its window.
    g_windowManagerRequests.clear();
    const WindowManagerRequestHandler previous = SetWindowManagerRequestHandler(&RecordWindowManagerRequest);
    floating->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SetWindowManagerRequestHandler(previous);
    EXPECT_EQ((std::vector<int>{HTCAPTION}), g_windowManagerRequests);
    EXPECT_TRUE(bar->IsWindowVisible());
    const CPoint closeCentre = close.CenterPoint();
    floating->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON,
                          MAKELPARAM(static_cast<WORD>(closeCentre.x), static_cast<WORD>(closeCentre.y)));
    EXPECT_FALSE(bar->IsWindowVisible());
    EXPECT_FALSE(floating->IsWindowVisible());
    frame->DockControlBar(bar.get(), AFX_IDW_DOCKBAR_TOP);
}

// A docking-kit bar docked in the frame shows the caption strip below its
// sizing edge: its title, the options button and the close box with their
// tips; its child lies below the strip; the options button lists the
// frame's bars and the close box hides the bar. A bar without caption
// buttons shows no strip.
TEST_F(BarFixture, ADockedKitBarsCaptionStripTipsListsTheBarsAndCloses) {
    auto bar = std::make_unique<CExtControlBar>();
    bar->EnableDocking(CBRS_ALIGN_BOTTOM);
    ASSERT_TRUE(bar->Create("交易", frame, 0xE830, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM));
    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), bar.get(), 1));
    bar->SetThickness(120);
    ASSERT_TRUE(bar->DockInto(frame));
    CRect client;
    bar->GetClientRect(&client);
    ASSERT_EQ(120, client.Height());
    // Below the 4-pixel sizing edge at the top of a bottom bar.
    const CRect band = bar->GetCaptionRect();
    EXPECT_EQ(CRect(0, CExtControlBar::kSizingEdge, client.right, CExtControlBar::kSizingEdge + kFloatingCaptionHeight), band);
    CRect childPlace;
    child.GetWindowRect(&childPlace);
    bar->ScreenToClient(&childPlace);
    EXPECT_EQ(CRect(0, band.bottom, client.right, client.bottom), childPlace);

    const CRect close = bar->GetCaptionButtonRect(BarCaptionButton::kClose);
    const CRect options = bar->GetCaptionButtonRect(BarCaptionButton::kOptions);
    EXPECT_EQ(client.right - 2, close.right);
    EXPECT_TRUE(band.PtInRect(close.TopLeft()) && band.PtInRect(options.TopLeft()));
    EXPECT_LT(options.right, close.left);
    const ImageData image = RenderWindowToImage(bar.get());
    ASSERT_FALSE(image.IsNull());
    EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), image.ColorAt(band.left + 1, band.bottom - 1));
    EXPECT_EQ(GetSysColor(COLOR_CAPTIONTEXT), image.ColorAt(options.CenterPoint().x, options.top + 5));

    auto tipAt = [&](CPoint point) {
        bar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
        return bar->GetCaptionTipText();
    };
    EXPECT_EQ(CString("关闭"), tipAt(close.CenterPoint()));
    EXPECT_EQ(CString("配置..."), tipAt(options.CenterPoint()));
    EXPECT_EQ(CString(""), tipAt(CPoint(4, band.top + 4)));

    // The options button: "显示/隐藏" with the frame's titled bars at the
    // button's centre; choosing the bar hides it and the pane takes its place.
    std::vector<CString> items;
    POINT shownAt{};
    SetPopupTracker([&](const PopupRequest& request) {
        shownAt = request.pt;
        CString text;
        request.menu->GetMenuString(0, text, MF_BYPOSITION);
        items.push_back(text);
        CMenu* list = request.menu->GetSubMenu(0);
        for (int i = 0; list && i < list->GetMenuItemCount(); ++i) {
            list->GetMenuString(i, text, MF_BYPOSITION);
            items.push_back(text);
        }
        return list ? list->GetMenuItemID(0) : 0u;
    });
    const CPoint centre = options.CenterPoint();
    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(centre.x), static_cast<WORD>(centre.y)));
    EXPECT_EQ((std::vector<CString>{"显示/隐藏", "交易"}), items);
    CRect around = options;
    around.InflateRect(1, 1);
    CPoint screenCentre = around.CenterPoint();
    bar->ClientToScreen(&screenCentre);
    EXPECT_EQ(screenCentre, CPoint(shownAt));
    EXPECT_FALSE(bar->IsWindowVisible());
    CRect frameClient;
    frame->GetClientRect(&frameClient);
    EXPECT_EQ(frameClient.bottom, PaneRect().bottom);
    frame->ShowControlBar(bar.get(), TRUE, FALSE);
    EXPECT_EQ(frameClient.bottom - 120, PaneRect().bottom);

    // The close box hides the bar; a press elsewhere on the strip does nothing.
    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, static_cast<WORD>(band.top + 5)));
    EXPECT_TRUE(bar->IsWindowVisible());
    const CPoint closeCentre = close.CenterPoint();
    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON,
                     MAKELPARAM(static_cast<WORD>(closeCentre.x), static_cast<WORD>(closeCentre.y)));
    EXPECT_FALSE(bar->IsWindowVisible());
    EXPECT_EQ(frameClient.bottom, PaneRect().bottom);

    // A plain control bar docked has no strip.
    std::unique_ptr<CControlBar> plain(MakeBar(frame, CBRS_ALIGN_TOP, 30, 0xE831));
    EXPECT_TRUE(plain->GetCaptionRect().IsRectEmpty());
    EXPECT_TRUE(plain->GetCaptionButtonRect(BarCaptionButton::kClose).IsRectEmpty());
}

namespace {

struct MenuBarFixture : BarFixture {
    CMenu menu;
    CMenuBarCtrl bar;
    std::vector<PopupRequest> shown;
    std::vector<UINT> popupStates;  // the states of the first popup's items when shown

    void SetUp() override {
        BarFixture::SetUp();
        RegisterMenuResource(41000, {{"系统(&S)", 0, MF_POPUP, {{"处理", kHandled, MF_STRING, {}},
                                                               {"无处理", kUnhandled, MF_STRING, {}}}},
                                     {"分析(&A)", 0, MF_POPUP, {{"日线", 41003, MF_STRING, {}}}},
                                     {"帮助", 41004, MF_STRING, {}}});
        ASSERT_TRUE(menu.LoadMenu(41000));
        bar.SetCellSize(40, 19);
        bar.SetLeadingWidth(18);
        bar.SetButtonAreaWidth(72);
        ASSERT_TRUE(bar.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xFFFF));
        bar.SetMenu(menu);
        bar.EnableDocking(CBRS_ALIGN_TOP);
        ASSERT_TRUE(frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP));
    }
    void Choose(UINT command) {
        SetPopupTracker([this, command](const PopupRequest& request) {
            shown.push_back(request);
            popupStates.clear();
            for (int i = 0; i < request.menu->GetMenuItemCount(); ++i)
                popupStates.push_back(request.menu->GetMenuState(i, MF_BYPOSITION));
            return command;
        });
    }
};

// Callbacks of the bar's owner, recording what reaches them.
std::vector<UINT> g_barMouse, g_buttonMouse;
int RecordBarMouse(CMenuBarCtrl*, int, int, int, int, UINT messageAndArea) {
    g_barMouse.push_back(messageAndArea);
    return 1;
}
int RecordButtonMouse(CMenuBarCtrl*, int, int, UINT, int, UINT message) {
    g_buttonMouse.push_back(message);
    return 1;
}

}  // namespace

TEST_F(MenuBarFixture, CellsFollowTheMenuAndTheBarSitsOnTop) {
    ASSERT_EQ(3, bar.GetCellCount());
    EXPECT_EQ(18, bar.GetCellRect(0).left);
    EXPECT_EQ(bar.GetCellRect(0).right, bar.GetCellRect(1).left);
    EXPECT_GE(bar.GetCellRect(0).Width(), 40);
    EXPECT_EQ(1, bar.HitTestCell(bar.GetCellRect(1).CenterPoint()));
    EXPECT_EQ(-1, bar.HitTestCell(CPoint(5, 5)));
    // Free caption space between the cells and the title buttons.
    EXPECT_EQ(bar.GetCellRect(2).right, bar.GetCaptionRect().left);
    EXPECT_EQ(bar.GetButtonAreaRect().left, bar.GetCaptionRect().right);
    EXPECT_EQ(19 + 4, bar.GetBarHeight());
    EXPECT_EQ(bar.GetBarHeight(), PaneRect().top);
}

TEST_F(MenuBarFixture, PressingACellShowsItsPopupBelowAndPostsTheChoice) {
    Choose(kHandled);
    SimulateClick(&bar, bar.GetCellRect(0).CenterPoint());
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(frame, shown[0].owner);
    CPoint below(bar.GetCellRect(0).left, bar.GetCellRect(0).bottom);
    bar.ClientToScreen(&below);
    EXPECT_EQ(below.x, shown[0].pt.x);
    EXPECT_EQ(below.y, shown[0].pt.y);
    // The frame's update pass ran first: an item nobody handles is grayed.
    ASSERT_EQ(2u, popupStates.size());
    EXPECT_EQ(0u, popupStates[0] & MF_GRAYED);
    EXPECT_NE(0u, popupStates[1] & MF_GRAYED);
    ProcessPendingEvents();
    EXPECT_EQ(std::vector<UINT>{kHandled}, frame->commands);

    // A plain top-level item is a command itself; a dismissed popup sends none.
    frame->commands.clear();
    EXPECT_EQ(41004u, bar.TrackCell(2));
    Choose(0);
    EXPECT_EQ(0u, bar.TrackCell(1));
    ProcessPendingEvents();
    EXPECT_EQ(std::vector<UINT>{41004}, frame->commands);
}

// The pop-up holds the mouse, so the bar never sees it leave: a menu
// dismissed (Esc) away from the bar leaves no title highlighted.
TEST_F(MenuBarFixture, ADismissedMenuLeavesNoTitleHighlighted) {
    const CRect cell = bar.GetCellRect(1);
    auto highlighted = [&] {
        const ImageData image = RenderWindowToImage(&bar);
        return !image.IsNull() && image.ColorAt(cell.left + 2, cell.top + 2) == GetSysColor(COLOR_HIGHLIGHT);
    };
    bar.OnMouseMove(0, cell.CenterPoint());
    EXPECT_TRUE(highlighted());
    CPoint away(cell.left, cell.bottom + 300);
    bar.ClientToScreen(&away);
    SetCursorPos(away.x, away.y);
    Choose(0);
    EXPECT_EQ(0u, bar.TrackCell(1));
    EXPECT_FALSE(highlighted());
}

// The frame's text goes into the caption space a few pixels clear of the
// cells and the buttons: whole where it fits, shortened with "..." where it
// does not, and not at all where not even "..." fits.
TEST_F(MenuBarFixture, TheWindowTextKeepsClearOfTheCellsAndButtons) {
    frame->SetWindowText("CorvelStar 行情分析终端");
    struct Case {
        int width;
        bool whole, shown;
    } cases[] = {{900, true, true}, {330, false, true}, {bar.GetCellRect(2).right + 72 + 14 - 40, false, false}};
    int wholeWidth = 0;
    for (const Case& c : cases) {
        frame->MoveWindow(0, 0, c.width, 400);
        ProcessPendingEvents();
        ASSERT_FALSE(RenderWindowToImage(&bar).IsNull());
        const CRect title = bar.GetTitleRect(), room = bar.GetTitleRoom(), caption = bar.GetCaptionRect();
        EXPECT_EQ(!title.IsRectEmpty(), c.shown) << c.width;
        if (!c.shown) continue;
        EXPECT_GT(room.left, caption.left) << c.width;
        EXPECT_LT(room.right, caption.right) << c.width;
        EXPECT_GE(title.left, room.left) << c.width;
        EXPECT_LE(title.right, room.right) << c.width;
        EXPECT_LE(std::abs((title.left - room.left) - (room.right - title.right)), 1) << "centred " << c.width;
        if (c.whole) wholeWidth = title.Width();
        else EXPECT_LT(title.Width(), wholeWidth) << c.width;
    }
}

// A window too narrow for its name beside the cells: the cells give up the
// room beside their texts (down to a few pixels) and the name stays whole.
TEST_F(MenuBarFixture, ANarrowWindowsCellsGiveWayToTheWindowsName) {
    frame->SetWindowText("CorvelStar");
    frame->MoveWindow(0, 0, 900, 400);
    ProcessPendingEvents();
    ASSERT_FALSE(RenderWindowToImage(&bar).IsNull());
    const int name = bar.GetTitleRect().Width(), cellsRight = bar.GetCellRect(2).right;
    ASSERT_GT(name, 20);
    frame->MoveWindow(0, 0, cellsRight + 72 + 12 + name - 10, 400);
    ProcessPendingEvents();
    ASSERT_FALSE(RenderWindowToImage(&bar).IsNull());
    EXPECT_EQ(bar.GetTitleRect().Width(), name) << "the name whole";
    EXPECT_LT(bar.GetCellRect(2).right, cellsRight) << "the cells narrower";
    EXPECT_EQ(bar.GetCellRect(0).right, bar.GetCellRect(1).left) << "side by side";
    EXPECT_GE(bar.HitTestCell(bar.GetCellRect(1).CenterPoint()), 1);
}

// Left with Esc while the pointer rests on the title it opened from, the
// title goes dark until the mouse moves.
TEST_F(MenuBarFixture, ATitleLeftWithEscIsDarkUntilTheMouseMoves) {
    const CRect cell = bar.GetCellRect(1);
    auto highlighted = [&] {
        const ImageData image = RenderWindowToImage(&bar);
        return !image.IsNull() && image.ColorAt(cell.left + 2, cell.top + 2) == GetSysColor(COLOR_HIGHLIGHT);
    };
    CPoint on = cell.CenterPoint();
    bar.OnMouseMove(0, on);
    ASSERT_TRUE(highlighted());
    CPoint screen = on;
    bar.ClientToScreen(&screen);
    SetCursorPos(screen.x, screen.y);
    Choose(0);
    EXPECT_EQ(0u, bar.TrackCell(1));
    EXPECT_FALSE(highlighted());
    bar.OnMouseMove(0, on);
    EXPECT_FALSE(highlighted()) << "the pointer has not moved";
    bar.OnMouseMove(0, on + CPoint(2, 0));
    EXPECT_TRUE(highlighted()) << "a move lights it again";
}

TEST_F(MenuBarFixture, AltWithAMnemonicOpensItsCellUnlessTheBarIsHidden) {
    Choose(41003);
    MSG msg{bar.GetSafeHwnd(), WM_SYSKEYDOWN, 'A', 0, 0, {0, 0}};
    EXPECT_TRUE(bar.TranslateMenuKey(&msg));
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(menu.GetSubMenu(1)->GetSafeHmenu(), shown[0].menu->GetSafeHmenu());
    EXPECT_TRUE(shown[0].firstItemCurrent) << "opened from the keyboard: Return chooses the first item";
    Choose(0);
    bar.TrackCell(1);
    ASSERT_EQ(2u, shown.size());
    EXPECT_FALSE(shown[1].firstItemCurrent) << "opened by the mouse";
    shown.pop_back();
    msg.wParam = 'Z';
    EXPECT_FALSE(bar.TranslateMenuKey(&msg));
    // Number-pad and function keys share codes with lower-case letters: no
    // mnemonic (0x61 is the pad's 1, not 'a'; 0x74 is F5, not 't').
    for (WPARAM key : {WPARAM{VK_NUMPAD1}, WPARAM{VK_F5}}) {
        msg.wParam = key;
        EXPECT_FALSE(bar.TranslateMenuKey(&msg)) << key;
    }
    EXPECT_EQ(1u, shown.size());
    bar.SetDisplayMode(CMenuBarCtrl::kModeHidden);
    msg.wParam = 'S';
    EXPECT_FALSE(bar.TranslateMenuKey(&msg));
    EXPECT_EQ(1u, shown.size());
}

TEST_F(MenuBarFixture, PressesOutsideTheCellsGoToTheOwnersCallbacks) {
    g_barMouse.clear();
    g_buttonMouse.clear();
    CMenuBarCtrl::Painters painters;
    painters.mouse = RecordBarMouse;
    painters.buttonMouse = RecordButtonMouse;
    bar.SetPainters(painters);
    SimulateDoubleClick(&bar, bar.GetCaptionRect().CenterPoint());
    SimulateClick(&bar, bar.GetButtonAreaRect().CenterPoint());
    ASSERT_FALSE(g_barMouse.empty());
    EXPECT_EQ(static_cast<UINT>(MAKELONG(WM_LBUTTONDOWN, 1)), g_barMouse.front());
    EXPECT_EQ(static_cast<UINT>(MAKELONG(WM_LBUTTONDBLCLK, 1)), g_barMouse.back());
    ASSERT_FALSE(g_buttonMouse.empty());
    EXPECT_EQ(static_cast<UINT>(WM_LBUTTONDOWN), g_buttonMouse.back());
    EXPECT_TRUE(shown.empty());
}

namespace {

// A paint manager that records what the bars ask of it: it declines the
// MDI faces, paints the cell faces of the captions it is told to (solid
// green) and writes the other captions red.
class RecordingPaintManager : public CBarPaintManager {
public:
    CSize size{0, 0};
    std::vector<MdiButton> faces;
    std::vector<CString> captions;
    CString picturedCaption;
    int backgrounds = 0;
    int dockAreas = 0;
    CSize MdiButtonSize(bool smallMetrics) const override {
        return size.cx ? size : CBarPaintManager::MdiButtonSize(smallMetrics);
    }
    bool PaintMdiButtonFace(CDC*, MdiButton button, const CRect&, bool, bool, const MdiButtonsLayout&) override {
        faces.push_back(button);
        return false;
    }
    bool PaintBarBackground(CControlBar*, CDC*, const CRect&) override { return ++backgrounds, true; }
    bool PaintCellFace(CDC* dc, const CRect& cell, const CString& caption, const BarCellState&) override {
        captions.push_back(caption);
        if (caption != picturedCaption) return false;
        dc->FillSolidRect(&cell, RGB(0, 255, 0));
        return true;
    }
    COLORREF CellTextColor(const BarCellState&) const override { return RGB(255, 0, 0); }
    void PaintDockArea(CControlBar*, CDC*, const CRect&) override { ++dockAreas; }
};

struct PaintManagerFixture : MenuBarFixture {
    RecordingPaintManager manager;
    void SetUp() override {
        MenuBarFixture::SetUp();
        SetBarPaintManager(&manager);
    }
    void TearDown() override {
        SetBarPaintManager(nullptr);
        MenuBarFixture::TearDown();
    }
    CMDIChildWnd* MaximisedChild(DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW) {
        auto* child = new CMDIChildWnd;
        EXPECT_TRUE(child->Create(nullptr, "页面", style, CRect(0, 0, 300, 200), frame));
        frame->MDIMaximize(child);
        return child;
    }
    bool HasColour(const CRect& area, COLORREF colour) {
        const ImageData image = RenderWindowToImage(&bar);
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (image.ColorAt(x, y) == colour) return true;
        return false;
    }
};

}  // namespace

TEST_F(PaintManagerFixture, AMaximisedPageFramesButtonsEndAtTheButtonAreaAndCommandIt) {
    EXPECT_EQ(nullptr, bar.GetMdiButtonsLayout().child);
    EXPECT_EQ(0, bar.GetMdiButtonsLayout().total.cx);
    CMDIChildWnd* child = MaximisedChild();
    const MdiButtonsLayout layout = bar.GetMdiButtonsLayout();
    ASSERT_EQ(child, layout.child);
    // The geometry types have byte alignment: the checks compare copies, as a
    // reference to a field after the flags would be misaligned.
    const CRect minimise = layout.minimiseRect, restore = layout.restoreRect, close = layout.closeRect;
    const CSize button = layout.button, total = layout.total;
    const CSize one(GetSystemMetrics(SM_CXSIZE) - 2, GetSystemMetrics(SM_CYSIZE) - 2);
    EXPECT_EQ(one, button);
    EXPECT_TRUE(layout.minimise && layout.close && layout.maximise && !layout.help);
    // Minimise, restore, close; 2 pixels apart, the last 0 before the area.
    EXPECT_EQ(one, minimise.Size());
    EXPECT_EQ(minimise.right + 2, restore.left);
    EXPECT_EQ(restore.right + 2, close.left);
    EXPECT_EQ(bar.GetButtonAreaRect().left, close.right + 2);
    EXPECT_TRUE(layout.maximiseRect.IsRectEmpty());
    EXPECT_EQ(CSize(2 + 3 * (one.cx + 2), one.cy), total);
    EXPECT_EQ(minimise.left - 2, bar.GetCaptionRect().right);
    // The buttons count in the bar's content, as its cells and the title
    // button area do.
    EXPECT_GT(bar.GetButtonAreaRect().Width(), 0);
    EXPECT_EQ(bar.GetCellRect(2).right - bar.GetCellRect(0).left + layout.total.cx + bar.GetButtonAreaRect().Width(),
              bar.GetContentSize().cx);
    // The manager is asked for each face and, declining, the plain buttons show.
    RenderWindowToImage(&bar);
    EXPECT_EQ((std::vector<MdiButton>{MdiButton::kMinimise, MdiButton::kRestore, MdiButton::kClose}), manager.faces);
    EXPECT_TRUE(HasColour(layout.closeRect, GetSysColor(COLOR_BTNTEXT)));
    // A larger size from the manager widens the group.
    manager.size = CSize(30, 20);
    EXPECT_EQ(CSize(2 + 3 * 32, 20), CSize(bar.GetMdiButtonsLayout().total));
    manager.size = CSize(0, 0);

    // Restore un-maximises the page frame (and the buttons go); close closes it.
    SimulateClick(&bar, layout.restoreRect.CenterPoint());
    BOOL maximised = TRUE;
    EXPECT_EQ(child, frame->MDIGetActive(&maximised));
    EXPECT_FALSE(maximised);
    EXPECT_EQ(nullptr, bar.GetMdiButtonsLayout().child);
    frame->MDIMaximize(child);
    const HWND page = child->GetSafeHwnd();
    SimulateClick(&bar, bar.GetMdiButtonsLayout().closeRect.CenterPoint());
    ProcessPendingEvents();
    EXPECT_FALSE(::IsWindow(page));
}

TEST_F(PaintManagerFixture, AChildWithOnlyAMaximiseBoxGetsAPlainMaximiseButton) {
    MaximisedChild(WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX);
    const MdiButtonsLayout layout = bar.GetMdiButtonsLayout();
    EXPECT_FALSE(layout.maximiseRect.IsRectEmpty());
    EXPECT_TRUE(layout.restoreRect.IsRectEmpty());
    EXPECT_TRUE(layout.minimiseRect.IsRectEmpty());
    RenderWindowToImage(&bar);
    EXPECT_EQ(std::vector<MdiButton>{MdiButton::kClose}, manager.faces) << "maximise alone is never offered";
}

TEST_F(PaintManagerFixture, CellsTakeTheManagersFaceElseTheirTextInItsColour) {
    manager.picturedCaption = "系统(&S)";
    const ImageData image = RenderWindowToImage(&bar);
    EXPECT_EQ((std::vector<CString>{"系统(&S)", "分析(&A)", "帮助"}), manager.captions);
    auto count = [&](const CRect& cell, COLORREF colour) {
        int n = 0;
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x) n += image.ColorAt(x, y) == colour;
        return n;
    };
    EXPECT_EQ(0, count(bar.GetCellRect(0), RGB(255, 0, 0))) << "a pictured cell writes no text";
    EXPECT_GT(count(bar.GetCellRect(0), RGB(0, 255, 0)), 0);
    EXPECT_GT(count(bar.GetCellRect(1), RGB(255, 0, 0)), 0);
}

TEST_F(PaintManagerFixture, AHiddenBarCollapsesAndAnEmbeddedOneAsksItsParentForLayout) {
    bar.SetDisplayMode(CMenuBarCtrl::kModeHidden);
    bar.MoveWindow(0, 0, 600, 23);
    RenderWindowToImage(&bar);
    CRect rect;
    bar.GetWindowRect(&rect);
    EXPECT_TRUE(rect.IsRectEmpty());

    // Embedded in a bar of its own: the manager's background, and a new menu
    // asks the holder to lay out again.
    CWnd holder;
    ASSERT_TRUE(holder.Create(nullptr, "holder", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 30), frame, 2));
    CMenuBarCtrl embedded;
    embedded.SetDisplayMode(CMenuBarCtrl::kModeHtmlBar);
    embedded.SetCellSize(40, 19);
    ASSERT_TRUE(embedded.CreateBar(&holder, WS_CHILD | WS_VISIBLE, 0xFFFE));
    embedded.MoveWindow(0, 0, 600, 23);
    MSG msg;
    while (PeekMessage(&msg, holder.GetSafeHwnd(), WM_SIZE, WM_SIZE, PM_REMOVE)) {
    }
    embedded.SetMenu(menu);
    EXPECT_TRUE(PeekMessage(&msg, holder.GetSafeHwnd(), WM_SIZE, WM_SIZE, PM_REMOVE));
    const CSize content = embedded.GetContentSize();
    EXPECT_EQ(embedded.GetCellRect(2).right - embedded.GetCellRect(0).left, content.cx);
    EXPECT_EQ(19, content.cy);
    RenderWindowToImage(&embedded);
    EXPECT_EQ(1, manager.backgrounds);
}

TEST_F(PaintManagerFixture, DockedBarsLetTheManagerPaintTheDockArea) {
    std::unique_ptr<CControlBar> docked(MakeBar(frame, CBRS_ALIGN_TOP, 20, 0xE810));
    docked->SetWindowText("条一");
    frame->RecalcLayout();
    RenderWindowToImage(docked.get());
    EXPECT_EQ(1, manager.dockAreas);

    // The bar list names the titled bars; a command shows or hides one.
    CMenu options;
    ASSERT_TRUE(options.CreatePopupMenu());
    ASSERT_TRUE(manager.AppendBarList(&options, frame));
    CString text;
    options.GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(CString("显示/隐藏"), text);
    CMenu* list = options.GetSubMenu(0);
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(1, list->GetMenuItemCount());
    EXPECT_TRUE(list->GetMenuState(0, MF_BYPOSITION) & MF_CHECKED);
    EXPECT_TRUE(RunBarListCommand(frame, kBarListFirst));
    EXPECT_FALSE(docked->IsWindowVisible());
    EXPECT_FALSE(RunBarListCommand(frame, kBarListFirst + 1));
    // Without titled bars there is nothing to list and no empty menu.
    CMenu none;
    ASSERT_TRUE(none.CreatePopupMenu());
    docked->SetWindowText("");
    EXPECT_FALSE(manager.AppendBarList(&none, frame));
    EXPECT_EQ(0, none.GetMenuItemCount());
    EXPECT_EQ(CString("关闭"), manager.CaptionButtonTip(BarCaptionButton::kClose));
    EXPECT_EQ(CString("配置..."), manager.CaptionButtonTip(BarCaptionButton::kOptions));
}

TEST_F(BarFixture, ToolBarButtonsComeFromTheResourceAndSendTheirCommand) {
    // Registrations last for the process: each run takes an id of its own.
    static UINT nextId = kToolBarId;
    const UINT toolBarId = nextId++;
    CToolBar toolBar;
    ASSERT_TRUE(toolBar.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP));
    EXPECT_FALSE(toolBar.LoadToolBar(toolBarId));  // not registered yet
    RegisterToolBarResource(toolBarId, {20, 18, {kHandled, 0, kUnhandled}});
    ASSERT_TRUE(toolBar.LoadToolBar(toolBarId));
    toolBar.EnableDocking(CBRS_ALIGN_TOP);
    frame->DockControlBar(&toolBar, AFX_IDW_DOCKBAR_TOP);
    ASSERT_EQ(3, toolBar.GetCount());
    EXPECT_EQ(2, toolBar.CommandToIndex(kUnhandled));
    EXPECT_EQ(static_cast<UINT>(TBBS_SEPARATOR), toolBar.GetButtonStyle(1));
    CRect first, third;
    toolBar.GetItemRect(0, &first);
    toolBar.GetItemRect(2, &third);
    EXPECT_EQ(CSize(20, 18), first.Size());
    EXPECT_GT(third.left, first.right);  // the separator lies between
    EXPECT_EQ(-1, toolBar.HitTest(CPoint(first.right + 2, first.top + 5)));

    SimulateClick(&toolBar, third.CenterPoint());
    EXPECT_EQ(std::vector<UINT>{kUnhandled}, frame->commands);
    toolBar.SetButtonStyle(2, TBBS_DISABLED);
    SimulateClick(&toolBar, third.CenterPoint());
    EXPECT_EQ(1u, frame->commands.size());

    // A bar narrower than its row wraps the buttons.
    toolBar.SetInLayout(FALSE);
    toolBar.MoveWindow(0, 0, 30, 100);
    toolBar.GetItemRect(2, &third);
    EXPECT_EQ(2, third.left);
    EXPECT_GT(third.top, first.top);
}
