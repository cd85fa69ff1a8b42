// The intraday page's mouse operations: which figure takes a click, the
// right button's hand-back to the host window, drawing-tool commands, the
// view commands, the zoom, the interval and overlay context menus and the
// small accessors.
#include "IntradayPageFixture.h"

#include "ButtonFolder.h"
#include "chart/painter/ChartPainter.h"
#include "platform/ui/Menu.h"

using namespace trendtest;
using namespace trendstate;

namespace {

// A figure that records the calls the page hands it.
struct RecordingFigure : CVqMinuteFigure {
    // Sets the rectangle directly, so the figure can be hit at once without the page laying it
    // out. The order list belongs to the fixture and outlives the pages, which are local to the
    // tests.
    RecordingFigure(const CRect& rect, int answer, std::vector<RecordingFigure*>* order)
        : CVqMinuteFigure(rect, CRect()), answer(answer), order(order) {
        m_rect = rect;
    }
    // Logs itself before answering, so a figure that refuses the click still shows up in the
    // order.
    int OnRButtonDown(UINT, int, int, int, int resultByte) override {
        order->push_back(this);
        lastResultByte = resultByte;
        return answer;
    }
    CVqBase* DrawToolCommand(CVqView*, int, int) override {
        order->push_back(this);
        return answer ? this : nullptr;
    }
    // Kept in the figure's own list and not in the shared order, which holds only clicks and tool
    // commands.
    int OnCommand(UINT id, LPARAM) override {
        commands.push_back(id);
        return answer;
    }
    int answer = 0;
    int lastResultByte = -1;
    std::vector<UINT> commands;
    std::vector<RecordingFigure*>* order;
};

// The host's window keeps the button releases it is sent.
struct ReleaseWindow : charttest::TestWindow {
    // Notes the release and still lets the base window handle it.
    LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
        if (message == WM_RBUTTONUP) releases.push_back(l);
        return TestWindow::WindowProc(message, w, l);
    }
    std::vector<LPARAM> releases;
};

struct ReleaseHost : charttest::TestPageView {
    CWnd* GetWindowObject() const override { return &releaseWindow; }
    HWND GetWindow() const override { return releaseWindow.GetSafeHwnd(); }
    int OnObjectNotify(int code, void* object) override {
        if (code == kButtonPressedNotify) pressed.push_back(static_cast<CObjButton*>(object));
        return 0;
    }
    // The cast from void* is only right if the page passed itself as a CVqBase pointer, so the
    // test compares against the same cast.
    int OnPageCommand(UINT id, void* page) override {
        pageCommands.emplace_back(id, static_cast<CVqBase*>(page));
        return 1;
    }
    // Mutable because the const accessors above hand the window out as a non-const pointer.
    mutable ReleaseWindow releaseWindow;
    std::vector<std::pair<UINT, CVqBase*>> pageCommands;
    std::vector<CObjButton*> pressed;
};

class IntradayMouseTest : public TrendStocksFixture {
protected:
    // Like the fixture's Page, but on a host the test chooses. The tests declare the view before
    // the page, so the view is destroyed last.
    std::unique_ptr<CCutStockTrend> PageOn(CVqView& view) {
        auto page = std::make_unique<CCutStockTrend>(CRect(), &view, a, kPage);
        page->OnInitialUpdate(&view, 1);
        page->Resize(CRect(0, 0, 600, 400), &view, 0);
        return page;
    }
    // The page owns the figure, and the returned pointer is good only as long as the page keeps
    // it. The tests place these figures from x = 700 on, outside the 600 by 400 page, so they do
    // not cover its own figures.
    RecordingFigure* AddFigure(CCutStockTrend& page, const CRect& rect, int answer, bool shown = true) {
        auto figure = std::make_unique<RecordingFigure>(rect, answer, &order);
        figure->SetVisible(shown ? TRUE : FALSE, nullptr, FALSE);
        return static_cast<RecordingFigure*>(page.AdoptFigure(std::move(figure)));
    }
    std::vector<RecordingFigure*> order;
};

}  // namespace

TEST_F(IntradayMouseTest, ARightClickOutsideEveryFigureIsOfferedToTheShownFiguresInOrder) {
    ReleaseHost view;
    auto page = PageOn(view);
    RecordingFigure* hidden = AddFigure(*page, CRect(700, 0, 800, 100), 1, false);
    RecordingFigure* first = AddFigure(*page, CRect(700, 100, 800, 200), 0);
    RecordingFigure* taker = AddFigure(*page, CRect(700, 200, 800, 300), 1);
    RecordingFigure* after = AddFigure(*page, CRect(700, 300, 800, 400), 1);
    ASSERT_EQ(page->GetActiveFigure(), nullptr);
    // The point hits no figure and none is active, so the click goes round the shown figures.
    EXPECT_EQ(page->OnRButtonDown(0, 900, 900, 0, 0), 1);
    // The hidden figure and the last one would both have answered 1, so their absence proves the
    // skipping and the stopping.
    EXPECT_EQ(order, (std::vector<RecordingFigure*>{first, taker})) << "hidden skipped, the first taker ends it";
    (void)hidden;
    (void)after;
    EXPECT_TRUE(view.releaseWindow.releases.empty());
}

// A figure's answer has three meanings: 0 is not taken, 1 is taken, and 2 is taken with the button
// release passed on to the host window. The page itself returns 1 for both 1 and 2.
TEST_F(IntradayMouseTest, TheActiveFiguresResultKindTwoHandsTheReleaseToTheHostWindow) {
    ReleaseHost view;
    auto page = PageOn(view);
    struct Case {
        int kind;
        int result;
        size_t releases;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 1, 1}};
    for (const Case& c : cases) {
        RecordingFigure* figure = AddFigure(*page, CRect(700, 0, 800, 100), c.kind);
        view.releaseWindow.releases.clear();
        EXPECT_EQ(page->OnRButtonDown(0, 750, 40, 0, 0), c.result) << c.kind;
        EXPECT_EQ(page->GetActiveFigure(), figure);
        EXPECT_EQ(figure->lastResultByte, 1) << "the page prepares the value 1";
        ASSERT_EQ(view.releaseWindow.releases.size(), c.releases) << c.kind;
        if (c.releases) {
            // The release carries the position of the press.
            EXPECT_EQ(view.releaseWindow.releases[0], MAKELPARAM(750, 40));
        }
        // The figure stays in the page; hiding it lets the next round's figure on the same
        // rectangle get the click.
        figure->SetVisible(FALSE, nullptr, FALSE);
    }
}

TEST_F(IntradayMouseTest, ALeftClickMakesTheFigureUnderItActiveAndReturnsZero) {
    charttest::TestPageView view;
    auto page = PageOn(view);
    // The two clicks differ only in height: y = 100 falls on the price figure, y = 350 on the
    // volume figure below it.
    EXPECT_EQ(page->OnLButtonDown(0, 300, 100, 0), 0);
    EXPECT_EQ(page->GetActiveFigure(), page->m_pPriceFigure);
    EXPECT_EQ(page->OnLButtonDown(0, 300, 350, 0), 0);
    EXPECT_EQ(page->GetActiveFigure(), page->m_pVolumeFigure);
    page->OnLButtonDown(0, 2000, 2000, 0);
    EXPECT_EQ(page->GetActiveFigure(), page->m_pVolumeFigure) << "a point outside every figure keeps it";

    CRect area;
    // The area is the active figure's plot, not its whole rectangle.
    page->GetFigureArea(area);
    EXPECT_EQ(area, CRect(page->m_pVolumeFigure->GetPainter()->GetPlotRect()));
    auto fresh = PageOn(view);
    // The variable still holds the volume plot, so an empty result shows that the call clears it
    // when there is no active figure.
    fresh->GetFigureArea(area);
    EXPECT_TRUE(area.IsRectEmpty()) << "no active figure";
}

TEST_F(IntradayMouseTest, DrawingToolCommandsNeedAHostAndGoToTheActiveFigure) {
    charttest::TestPageView view;
    auto page = PageOn(view);
    RecordingFigure* figure = AddFigure(*page, CRect(700, 0, 800, 100), 1);
    EXPECT_EQ(page->DrawToolCommand(nullptr, 3, 1), nullptr);
    EXPECT_TRUE(order.empty()) << "without a host no figure is asked";
    EXPECT_EQ(page->DrawToolCommand(&view, 3, 1), figure) << "no active figure: the shown figures in order";
    page->OnLButtonDown(0, 300, 100, 0);
    order.clear();
    // The click made the price figure active, and then only that one is asked. The recording
    // figure would have accepted the command, but its empty log shows that there is no fallback.
    EXPECT_EQ(page->DrawToolCommand(&view, 3, 1), nullptr) << "the price figure takes no tool";
    EXPECT_TRUE(order.empty());
}

TEST_F(IntradayMouseTest, ViewCommandsChooseTheSubFigureAndCommandsEndAtTheActiveFigure) {
    ReleaseHost view;
    auto page = PageOn(view);
    // The modes are digit characters, not numbers, and the ids do not follow their order. The low
    // byte of the host's request must hold the same character.
    struct Case {
        UINT id;
        int mode;
    } cases[] = {{28405, '1'}, {28404, '2'}, {28406, '3'}, {28403, '0'}};
    for (const Case& c : cases) {
        page->OnCommand(c.id, 0);
        EXPECT_EQ(page->m_nSubMode, c.mode) << c.id;
        EXPECT_EQ(view.GetPageRequest().m_lKind & 0xFF, c.mode) << "the host's record keeps the mode";
    }
    page->OnCommand(trendcmd::kIntervalStats, 0);
    // Exactly one command shows that the four view commands before it were not passed to the host;
    // this one is, with the page as its record.
    ASSERT_EQ(view.pageCommands.size(), 1u);
    EXPECT_EQ(view.pageCommands[0], std::make_pair(static_cast<UINT>(trendcmd::kIntervalStats), static_cast<CVqBase*>(page.get())));

    RecordingFigure* figure = AddFigure(*page, CRect(700, 0, 800, 100), 1);
    // Unlike right clicks and tool commands, a command is not offered to the shown figures when
    // none is active, although this one would have answered 1.
    EXPECT_EQ(page->OnCommand(29999, 0), 0) << "no active figure";
    // The right click is here only to make the figure active.
    page->OnRButtonDown(0, 750, 50, 0, 0);
    EXPECT_EQ(page->OnCommand(29999, 0), 1) << "the active figure handled it";
    EXPECT_EQ(figure->commands, std::vector<UINT>{29999});
}

TEST_F(IntradayMouseTest, TheZoomAfterAResetShowsTheWholeCapacityAndStopsAtTheLastLevel) {
    charttest::TestPageView view;
    auto page = PageOn(view);
    ASSERT_EQ(page->m_nSlotCapacity, 241);
    // The level -1 is the state after a reset; applying a step of 0 turns it into level 0 with all
    // 241 slots visible.
    page->m_nZoomLevel = -1;
    page->ApplyZoom(0, &view);
    EXPECT_EQ(page->m_nZoomLevel, 0);
    EXPECT_EQ(page->m_pPriceFigure->m_nVisibleCount, 241);
    EXPECT_EQ(page->m_pVolumeFigure->m_nVisibleCount, 241);
    page->m_nZoomLevel = 8;
    page->ApplyZoom(1, &view);
    // 241 / 30 is a little over 8 and rounds up to 9 levels, numbered 0 to 8, so a step up from 8
    // has nowhere to go.
    EXPECT_EQ(page->m_nZoomLevel, 8) << "241 slots by 30 give 9 levels: level 9 changes nothing";
}

TEST_F(IntradayMouseTest, TheIntervalMenuLosesZoomAndCopyAndOverlayLabelsOfferTheirRemoval) {
    charttest::TestPageView view;
    view.window.MoveWindow(0, 0, 600, 400);
    auto page = PageOn(view);
    std::vector<std::vector<UINT>> shown;
    // Stands in for the popup: it records the ids of the items offered and returns 0, so no
    // command comes out of the menu.
    SetPopupTracker([&](const PopupRequest& r) {
        std::vector<UINT> ids;
        for (int i = 0; i < r.menu->GetMenuItemCount(); ++i) ids.push_back(r.menu->GetMenuItemID(i));
        shown.push_back(ids);
        return 0u;
    });
    RegisterIntradayMenus();
    EXPECT_EQ(page->OnContextMenu(0x26, 300, 100, 0, 0), 0) << "no active figure yet";
    page->OnLButtonDown(0, 300, 100, 0);
    EXPECT_EQ(page->OnContextMenu(0x26, 300, 100, 0, 0), 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], std::vector<UINT>{static_cast<UINT>(trendcmd::kIntervalStats)});

    EXPECT_EQ(page->OnContextMenu(0, 300, 100, 0, 0), 0) << "no overlays";
    CDrawTOverlayTrend* overlay = page->AddOverlay(b, &view);
    ASSERT_NE(overlay, nullptr);
    const int w = page->OverlayLabelWidth();
    ASSERT_GT(w, 0);
    // Nothing is drawn in this test, so the end of the legend is set by hand. The only label then
    // covers the w pixels from 400 - w to 400: labelX is its middle, and 400 - w - w / 2 further
    // down is half a label to its left.
    page->m_nLegendEnd = 400;
    const RECT title = overlay->GetPainter()->GetTitleRect();
    const int labelX = 400 - w / 2, labelY = title.top + 5;
    EXPECT_EQ(page->OnContextMenu(0, labelX, labelY, 0, 0), 1);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], std::vector<UINT>{static_cast<UINT>(trendcmd::kRemoveOverlay)});
    // The selection is shared by all overlays, so it is cleared to show that the left click alone
    // selects this one.
    CDrawTOverlayTrend::ClearSelection();
    EXPECT_EQ(page->OnLButtonDown(0, labelX, labelY, 0), 0) << "a label hit still returns 0";
    EXPECT_TRUE(overlay->IsSelected());
    EXPECT_EQ(page->OnContextMenu(0, 400 - w - w / 2, labelY, 0, 0), 0) << "left of the only label";
    // The tracker holds a reference to the local list, so it is removed before that list goes out
    // of scope.
    SetPopupTracker({});
}

TEST_F(IntradayMouseTest, SmallOperations) {
    charttest::TestPageView view;
    auto page = PageOn(view);
    // The fill pattern makes written bytes visible: all 1024 must survive the refused call.
    std::vector<BYTE> record(1024, 0xAB);
    EXPECT_EQ(page->SaveLayoutBlock(record.data(), record.size(), 1), 0);
    EXPECT_EQ(std::count(record.begin(), record.end(), 0xAB), 1024) << "a non-zero flag writes nothing";
    EXPECT_EQ(page->SaveLayoutBlock(record.data(), record.size(), 0), 1);
    DWORD state = 0;
    std::memcpy(&state, record.data() + 887, 4);
    EXPECT_EQ(state, page->GetState());
    // The 4-byte state at 887 ends at 891, so 890 bytes are one too few.
    EXPECT_EQ(page->SaveLayoutBlock(record.data(), 890, 0), 0) << "a record too short for the field";

    EXPECT_EQ(page->GetName(), CString()) << "no own name: none, even with an active figure";
    page->OnLButtonDown(0, 300, 100, 0);
    EXPECT_EQ(page->GetName(), CString());
    // The page's own name only switches the lookup on: with one set, the active figure's name is
    // returned.
    page->SetName("分时");
    EXPECT_EQ(page->GetName(), page->m_pPriceFigure->GetName());
    EXPECT_FALSE(page->HasTitle());
    EXPECT_EQ(page->HasOverlays(), nullptr);
    page->AddOverlay(b, &view);
    EXPECT_NE(page->HasOverlays(), nullptr);
}

TEST_F(IntradayMouseTest, TitleButtonsAndTheVolumeButtonTakeTheirPresses) {
    // The bitmap files have to exist before the page is built, since its toggle is expected to
    // have its image right away.
    charttest::WriteChartButtonBitmaps();
    ReleaseHost view;
    auto page = PageOn(view);
    const CObjButtonBar& bar = page->m_buttonBar;
    ASSERT_EQ(bar.GetButtonCount(), 1) << "no configured buttons: the right-panel toggle only";
    EXPECT_EQ(bar.GetButton(0)->key, kButtonRightPanel);
    EXPECT_NE(bar.GetButton(0)->bitmapAlt, nullptr) << "Left.bmp while the panel is hidden";
    ASSERT_NE(page->m_pVolumeFigure->m_pTitleButtons, nullptr);

    CRecordingDC dc(600, 400);
    // Drawing is what gives the buttons their rectangles, so both the figure and the page are
    // drawn before the clicks are aimed.
    page->m_pVolumeFigure->DrawContent(&dc, 0);
    page->DrawContent(&dc, 0);
    const CRect volumeButton = page->m_pVolumeFigure->m_pTitleButtons->GetButton(0)->rect;
    const CRect toggle = bar.GetButton(0)->rect;
    ASSERT_FALSE(volumeButton.IsRectEmpty());
    ASSERT_FALSE(toggle.IsRectEmpty());
    EXPECT_TRUE(page->m_pVolumeFigure->m_rect.PtInRect(volumeButton.CenterPoint()));
    EXPECT_TRUE(page->m_pPriceFigure->m_rect.PtInRect(toggle.CenterPoint()));

    EXPECT_EQ(page->OnLButtonDown(0, volumeButton.CenterPoint().x, volumeButton.CenterPoint().y, 0), 1);
    // The click lies inside the volume figure and would otherwise have made it active, so buttons
    // are tried before figures.
    EXPECT_EQ(page->GetActiveFigure(), nullptr) << "the button took the click";
    EXPECT_EQ(page->OnLButtonDown(0, toggle.CenterPoint().x, toggle.CenterPoint().y, 0), 1);
    ASSERT_EQ(view.pressed.size(), 2u);
    EXPECT_EQ(view.pressed[1]->key, kButtonRightPanel);

    auto history = std::make_unique<CCutStockTrend>(CRect(), &view, a, kPage | kHistory);
    EXPECT_EQ(history->m_buttonBar.GetButtonCount(), 0);
    EXPECT_EQ(history->m_pVolumeFigure->m_pTitleButtons, nullptr) << "no volume button on a past day";
}
