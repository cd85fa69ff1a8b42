// The resizable side bar: its side and flags from the creation style, the
// bar menu, the size commands (zoom, close, open, move to another side), the
// sizing drag on its edge, the page-type updates and the keys it hands to
// the active page.
#include "bars/dock/DlgToolBarBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainFrameAccess.h"
#include "platform/ui/DocView.h"
#include "platform/ui/Frame.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"

namespace {

class CountingFrame : public CMDIChildWnd {
public:
    void RecalcLayout(BOOL bNotify = TRUE) override {
        ++layouts;
        CMDIChildWnd::RecalcLayout(bNotify);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.push_back(LOWORD(wParam));
        return CMDIChildWnd::OnCommand(wParam, lParam);
    }
    int layouts = 0;
    std::vector<UINT> commands;
};

class KeyView : public CView {
public:
    void OnDraw(CDC*) override {}
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        if (message == WM_CHAR || message == WM_KEYDOWN) received.push_back({message, static_cast<UINT>(wParam)});
        return CView::OnWndMsg(message, wParam, lParam, pResult);
    }
    void PostNcDestroy() override {}
    std::vector<std::pair<UINT, UINT>> received;
};

// A bar that opens at a fixed size, as the concrete bars do.
class TestBar : public CDlgToolBarBase {
public:
    explicit TestBar(CSize initial, CSize opened = CSize(120, 90)) : m_opened(opened) {
        m_sizeDefault = initial;
        m_sizeSaved = initial;
    }
    void GetDefaultSize(CSize& size) override { size = m_opened; }
    void OnUserResized() override { ++resized; }
    void LayoutContent() override { ++laidOut; }
    CSize m_opened;
    int resized = 0;
    int laidOut = 0;
};

class StatusLikeBar : public TestBar {
public:
    using TestBar::TestBar;
    BOOL OffersSideDocking() override { return FALSE; }
};

std::vector<std::string> Texts(const std::vector<CDlgToolBarBase::MenuEntry>& entries) {
    std::vector<std::string> texts;
    for (const auto& entry : entries) texts.push_back(entry.id ? entry.text.GetString() : "-");
    return texts;
}

class DlgToolBarBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        CDlgToolBarBase::ResetLastPageType();
        main = new CMDIFrameWnd;
        ASSERT_TRUE(main->Create(nullptr, "主窗口", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 700)));
        SetMainFrameWnd(main);
        frame = new CountingFrame;
        ASSERT_TRUE(frame->Create(nullptr, "页面", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 700, 540),
                                  main));
        frame->MDIActivate();
    }
    void TearDown() override {
        SetMainFrameWnd(nullptr);
        if (::IsWindow(main->GetSafeHwnd())) main->DestroyWindow();
    }
    // The frame's client area set to an exact size.
    void SizeClient(int cx, int cy) {
        CRect outer, client;
        frame->GetWindowRect(&outer);
        frame->GetClientRect(&client);
        frame->SetWindowPos(nullptr, 0, 0, cx + outer.Width() - client.Width(), cy + outer.Height() - client.Height(),
                            SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    }
    CRect BarRectInFrame(CWnd& bar) {
        CRect rect;
        bar.GetWindowRect(&rect);
        frame->ScreenToClient(&rect);
        return rect;
    }
    CMDIFrameWnd* main = nullptr;
    CountingFrame* frame = nullptr;
};

}  // namespace

TEST_F(DlgToolBarBaseTest, TheCreationStyleGivesTheSideTheFlagsAndTheMenu) {
    TestBar right(CSize(226, 200));
    ASSERT_TRUE(right.Create(frame, 103, WS_VISIBLE | 0x4108, 4096));
    EXPECT_EQ(right.GetSide(), CDlgToolBarBase::kSideRight);
    EXPECT_TRUE(right.TestBarFlags(CDlgToolBarBase::kResizable));
    EXPECT_EQ(Texts(right.BuildBarMenu()),
              (std::vector<std::string>{"关闭", "-", "放大到30%", "放大到50%", "放大到75%", "放大到100%", "-", "位于上部",
                                        "位于下部", "位于左边", "位于右边"}));
    // The side's entry is checked.
    for (const auto& entry : right.BuildBarMenu())
        EXPECT_EQ(entry.check, entry.id == CDlgToolBarBase::kCmdDockRight ? CDlgToolBarBase::kChecked : 0u)
            << entry.text.GetString();

    // Without 0x0008: no zoom entries and no zoom separator; a status bar
    // stays at the top or the bottom.
    StatusLikeBar status(CSize(20, 20));
    ASSERT_TRUE(status.Create(frame, 103, WS_VISIBLE | 0x8200, 4097));
    EXPECT_EQ(status.GetSide(), CDlgToolBarBase::kSideBottom);
    EXPECT_FALSE(status.TestBarFlags(CDlgToolBarBase::kResizable));
    EXPECT_EQ(Texts(status.BuildBarMenu()), (std::vector<std::string>{"关闭", "-", "位于上部", "位于下部"}));

    struct Case {
        UINT style;
        DWORD side;
    } cases[] = {{0x2830, CDlgToolBarBase::kSideTop}, {0x1400, CDlgToolBarBase::kSideLeft},
                 {0x0100, CDlgToolBarBase::kSideRight}, {0x0010, 0}};
    for (const Case& c : cases) {
        TestBar bar(CSize(30, 30));
        ASSERT_TRUE(bar.Create(frame, 103, c.style, 4100));
        EXPECT_EQ(bar.GetSide(), c.side) << std::hex << c.style;
        bar.DestroyWindow();
    }
}

TEST_F(DlgToolBarBaseTest, ZoomCloseAndOpenChangeTheSizeAcrossTheEdge) {
    SizeClient(640, 501);
    TestBar bar(CSize(200, 100), CSize(200, 150));
    ASSERT_TRUE(bar.Create(frame, 103, WS_VISIBLE | 0x8208, 4096));
    frame->RecalcLayout();
    bar.ExecuteBarCommand(CDlgToolBarBase::kCmdZoom50);
    EXPECT_EQ(bar.GetCurrentSize().cy, 250);
    EXPECT_EQ(bar.GetSavedSize().cy, 250);
    EXPECT_EQ(BarRectInFrame(bar).Height(), 250);
    EXPECT_EQ(bar.GetBarCommandCheck(CDlgToolBarBase::kCmdZoom50), CDlgToolBarBase::kChecked);
    // Again: nothing changes and nothing is laid out.
    const int layouts = frame->layouts;
    const int laidOut = bar.laidOut;
    bar.ExecuteBarCommand(CDlgToolBarBase::kCmdZoom50);
    EXPECT_EQ(frame->layouts, layouts);
    EXPECT_EQ(bar.laidOut, laidOut);

    // Closing leaves the resizable bar visible at 1 pixel.
    bar.ShowBar(0);
    EXPECT_EQ(bar.GetCurrentSize().cy, 1);
    EXPECT_TRUE(bar.IsWindowVisible());
    EXPECT_FALSE(bar.IsBarOpen());
    EXPECT_EQ(bar.BuildBarMenu().front().text, "打开");
    EXPECT_EQ(bar.BuildBarMenu().front().id, CDlgToolBarBase::kCmdOpen);
    bar.ShowBar(0);  // closing a closed bar does nothing
    EXPECT_EQ(bar.GetCurrentSize().cy, 1);
    // Opening takes the default size; the toggle closes again.
    bar.ShowBar(5);
    EXPECT_EQ(bar.GetCurrentSize().cy, 150);
    EXPECT_TRUE(bar.IsBarOpen());
    bar.ToggleBar();
    EXPECT_FALSE(bar.IsBarOpen());

    // A fixed bar closes to nothing.
    TestBar fixed(CSize(30, 30));
    ASSERT_TRUE(fixed.Create(frame, 103, WS_VISIBLE | 0x1400, 4097));
    fixed.ShowBar(-1);
    EXPECT_EQ(fixed.GetCurrentSize().cx, 0);
}

TEST_F(DlgToolBarBaseTest, MovingToAnotherSideKeepsOnlyTheAlignmentAndTakesTheDefaultSize) {
    TestBar bar(CSize(226, 200), CSize(180, 75));
    ASSERT_TRUE(bar.Create(frame, 103, WS_VISIBLE | 0x4108, 4096));
    bar.ExecuteBarCommand(CDlgToolBarBase::kCmdDockTop);
    EXPECT_EQ(bar.GetBarStyle(), 0x2000u);
    EXPECT_EQ(bar.GetSide(), CDlgToolBarBase::kSideTop);
    EXPECT_EQ(bar.GetCurrentSize().cy, 75);
    // At the top of the frame's layout, below the restored frame's 20-pixel caption band.
    EXPECT_EQ(BarRectInFrame(bar).top, 20);
    EXPECT_EQ(BarRectInFrame(bar).Height(), 75);
    EXPECT_EQ(bar.GetBarCommandCheck(CDlgToolBarBase::kCmdDockTop), CDlgToolBarBase::kChecked);
    EXPECT_TRUE(bar.TestBarFlags(CDlgToolBarBase::kResizable)) << "the bar flags keep the resizable flag";
}

TEST_F(DlgToolBarBaseTest, APageTypeUpdateReopensACollapsedBarOnceAndClosesItOnAChange) {
    TestBar bar(CSize(226, 200), CSize(160, 90));
    ASSERT_TRUE(bar.Create(frame, 103, WS_VISIBLE | 0x4108, 4096));
    bar.ShowBar(0);
    ASSERT_EQ(bar.GetCurrentSize().cx, 1);
    bar.UpdateDockSide(1, 7, nullptr);
    EXPECT_EQ(bar.GetCurrentSize().cx, 160) << "a collapsed bar opens at its default size";
    EXPECT_EQ(CDlgToolBarBase::LastPageType(), 7);
    bar.ExecuteBarCommand(CDlgToolBarBase::kCmdZoom30);
    const int zoomed = bar.GetCurrentSize().cx;
    bar.UpdateDockSide(1, 7, nullptr);
    EXPECT_EQ(bar.GetCurrentSize().cx, zoomed) << "the same type again changes nothing";
    // A new type re-docks an open bar at its saved size.
    bar.UpdateDockSide(1, 8, nullptr);
    EXPECT_EQ(bar.GetCurrentSize().cx, zoomed);
    EXPECT_FALSE(bar.TestBarFlags(CDlgToolBarBase::kRestoreSavedSize));
    // Hiding: the same type still closes an open bar; a closed one stays.
    bar.UpdateDockSide(0, 8, nullptr);
    EXPECT_EQ(bar.GetCurrentSize().cx, 1);
    const int layouts = frame->layouts;
    bar.UpdateDockSide(0, 8, nullptr);
    EXPECT_EQ(frame->layouts, layouts);
}

TEST_F(DlgToolBarBaseTest, DraggingTheSizingEdgeResizesTheBarAndClampsItAtOnePixel) {
    struct Case {
        UINT style;
        CPoint grab;  // in the bar's client area
        CPoint to;
        int expected;
    } cases[] = {
        {0x1408, CPoint(98, 50), CPoint(138, 50), 140},   // left bar, edge on its right: +40
        {0x4108, CPoint(2, 50), CPoint(60, 50), 42},      // right bar, edge on its left: -58
        {0x4108, CPoint(2, 50), CPoint(400, 50), 1},      // past its own width: 1
        {0x8208, CPoint(50, 2), CPoint(50, -28), 130},    // bottom bar dragged up: +30
    };
    for (const Case& c : cases) {
        TestBar bar(CSize(100, 100));
        ASSERT_TRUE(bar.Create(frame, 103, WS_VISIBLE | c.style, 4096));
        frame->RecalcLayout();
        SimulateMouseDown(&bar, c.grab);
        ASSERT_TRUE(bar.IsSizing()) << std::hex << c.style;
        SimulateMouseMove(&bar, c.to);
        SimulateMouseUp(&bar, c.to);
        EXPECT_FALSE(bar.IsSizing());
        EXPECT_EQ(bar.GetSizeAcross(), c.expected) << std::hex << c.style;
        EXPECT_EQ(bar.GetSavedSize(), bar.GetCurrentSize());
        EXPECT_EQ(bar.resized, 1);
        bar.DestroyWindow();
    }
    // Away from the edge, or with no page frame active, nothing is dragged.
    TestBar bar(CSize(100, 100));
    ASSERT_TRUE(bar.Create(frame, 103, WS_VISIBLE | 0x4108, 4096));
    frame->RecalcLayout();
    SimulateMouseDown(&bar, CPoint(50, 50));
    EXPECT_FALSE(bar.IsSizing());
    SimulateMouseUp(&bar, CPoint(50, 50));
}

TEST_F(DlgToolBarBaseTest, EscapeEndsTheDragAtTheOffsetReached) {
    TestBar bar(CSize(100, 100));
    ASSERT_TRUE(bar.Create(frame, 103, WS_VISIBLE | 0x4108, 4096));
    frame->RecalcLayout();
    SimulateMouseDown(&bar, CPoint(2, 40));
    ASSERT_TRUE(bar.IsSizing());
    SimulateKeyDown(&bar, VK_ESCAPE);
    SimulateKeyUp(&bar, VK_ESCAPE);
    EXPECT_FALSE(bar.IsSizing());
    EXPECT_EQ(bar.GetSizeAcross(), 100) << "the pointer had not moved";
    EXPECT_EQ(bar.resized, 0);
    SimulateMouseDown(&bar, CPoint(2, 40));
    SimulateMouseMove(&bar, CPoint(-18, 40));
    SimulateKeyDown(&bar, VK_ESCAPE);
    SimulateKeyUp(&bar, VK_ESCAPE);
    EXPECT_FALSE(bar.IsSizing());
    EXPECT_EQ(bar.GetSizeAcross(), 120);
    SimulateMouseUp(&bar, CPoint(-18, 40));
    EXPECT_EQ(bar.GetSizeAcross(), 120) << "the release after Escape does nothing more";
}

TEST_F(DlgToolBarBaseTest, KeysAndCharactersTypedInTheBarReachTheActivePage) {
    auto* page = new KeyView;
    ASSERT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), frame, AFX_IDW_PANE_FIRST));
    frame->SetActiveView(page, FALSE);
    TestBar bar(CSize(100, 100));
    ASSERT_TRUE(bar.Create(frame, 103, WS_VISIBLE | 0x4108, 4096));
    MSG character{bar.GetSafeHwnd(), WM_CHAR, '6', 0, 0, {}};
    EXPECT_TRUE(bar.PreTranslateMessage(&character));
    MSG enter{bar.GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    EXPECT_TRUE(bar.PreTranslateMessage(&enter));
    // The arrows stay with the bar, as do messages of other windows.
    MSG up{bar.GetSafeHwnd(), WM_KEYDOWN, VK_UP, 0, 0, {}};
    EXPECT_FALSE(bar.PreTranslateMessage(&up));
    MSG other{page->GetSafeHwnd(), WM_CHAR, '7', 0, 0, {}};
    EXPECT_FALSE(bar.PreTranslateMessage(&other));
    EXPECT_EQ(page->received, (std::vector<std::pair<UINT, UINT>>{{WM_CHAR, '6'}, {WM_KEYDOWN, VK_RETURN}}));
    page->DestroyWindow();
    delete page;
}

// The toggles of the frame's other bars: 111 without its bar becomes the page
// frame's command; the others without theirs do nothing.
TEST_F(DlgToolBarBaseTest, TheFirstBarsToggleWithoutItsBarGoesToThePageFrame) {
    TestBar bar(CSize(200, 100));
    ASSERT_TRUE(bar.Create(frame, 103, WS_VISIBLE | 0x8208, 4096));
    CDlgToolBarBase::SetKindLookup([](CDlgToolBarBase*, WORD) -> CDlgToolBarBase* { return nullptr; });
    frame->commands.clear();
    bar.ExecuteBarCommand(CDlgToolBarBase::kCmdToggleBar1001);
    bar.ExecuteBarCommand(CDlgToolBarBase::kCmdToggleBar1001 + 1);
    CDlgToolBarBase::SetKindLookup(nullptr);
    EXPECT_EQ(frame->commands, std::vector<UINT>{29875});
}
