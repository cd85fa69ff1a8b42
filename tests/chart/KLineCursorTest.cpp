// The K-line page's bar cursor and cross cursor: the region's lines and
// label boxes, placing and hiding the cursor, the cursor keys, the page
// view's keys and zoom messages, the context menus and the quote panel's
// number texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "app/Environment.h"
#include "app/InfoService.h"
#include "app/PendingKeyInput.h"
#include "chart/figures/DragObjManager.h"
#include "chart/framework/CursorDataRecord.h"
#include "chart/indicators/TechAnalysisObj.h"
#include "formula/CExpression.h"
#include "chart/framework/RequestQuoteData.h"
#include "chart/painter/ChartPainter.h"
#include "chart/painter/MoveCostData.h"
#include "chart/panels/DrawRSmallQuote.h"
#include "chart/special/DrawLabelBox.h"
#include "chart/framework/VqView.h"
#include "data/PriceRules.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Dc.h"
#include "platform/ui/KeyStateOverride.h"
#include "KLinePageFixture.h"

namespace {

// Windows virtual-key codes as OnKey and OnPageKey take them. Enter (13) and the page's other keys
// are written as bare numbers in the tests that use them.
constexpr UINT kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kHome = 36, kEnd = 35, kEscape = 27;

// The cross-cursor switch is a static of CCutBase, so it outlives each test's page. It is
// therefore turned off on both sides of a test, and a case that leaves the cursor on cannot change
// how the next one starts.
class KLineCursorTest : public klinetest::KLinePageFixture {
protected:
    void SetUp() override {
        KLinePageFixture::SetUp();
        CCutBase::SetCrossCursorOn(FALSE);
    }
    void TearDown() override {
        CCutBase::SetCrossCursorOn(FALSE);
        // Pending requests are dropped before the base teardown runs, so none of this test's
        // requests is still queued by then.
        DiscardPendingRequests();
        KLinePageFixture::TearDown();
    }
    // Read from the page on each call instead of being cached, because several tests call MakePage
    // more than once and a stored pointer would belong to the earlier page.
    CDrawTechKLine* Main() { return page->m_pMainFigure; }
    int FirstShown() { return Main()->m_nFirstBar; }
    // LastVisibleBar is an exclusive end, one past the last bar shown, hence the minus one. The
    // zoom test shows the same rule: a view ending at bar 200 reports 201.
    int LastShown() { return Main()->LastVisibleBar() - 1; }
    // The x is the bar's position cut to a whole pixel, the same cast the click test expects of
    // m_ptCursor. The y is the middle of the main figure, so the point lies well inside it.
    CPoint BarPoint(int bar) { return CPoint(static_cast<int>(Main()->GetBarPos(bar)), Main()->GetBoundsRect().CenterPoint().y); }
    // A stroke is recorded as a MoveTo followed by a LineTo. The LineTo record holds the end point
    // and the raster mode, and the start has to be read from the MoveTo calls.
    static std::vector<DcRecord> Lines(const CRecordingDC& dc) { return dc.CallsOf("LineTo"); }
};

TEST_F(KLineCursorTest, FigureAreaSpansTheColumnBetweenTheMargins) {
    MakePage(100);
    const RECT m = Main()->GetPainter()->GetMargins();
    const RECT n = page->m_pBottomFigure->GetPainter()->GetMargins();
    // The CCutBase:: qualifier bypasses virtual dispatch, so the base version is what gets tested
    // even if the page's class overrides it. The expected area takes its side margins from the
    // main figure and its lower edge from the bottom figure, whose bottom margin is left out.
    const CRect area = page->CCutBase::GetFigureArea();
    EXPECT_EQ(area, CRect(m.left, 0, 800 - m.right, page->m_rect.bottom - n.bottom));
    CCutBase empty;
    EXPECT_TRUE(empty.GetFigureArea().IsRectEmpty()) << "no figures, no area";
}

TEST_F(KLineCursorTest, ClickTurnsTheCrossCursorOnAtTheBar) {
    MakePage(100);
    const int bar = FirstShown() + 5;
    // This click answers 0 because no mouse move has yet told the page which figure is under the
    // mouse. The same click after OnMouseMove answers 1 and turns the cursor on.
    const CPoint at = BarPoint(bar);
    // The figure under the mouse gives the area the cursor lives in.
    EXPECT_EQ(page->CCutBase::OnLButtonDown(0, at.x, at.y, 0), 0);
    page->OnMouseMove(0, at.x, at.y);
    EXPECT_EQ(page->CCutBase::OnLButtonDown(0, at.x, at.y, 0), 1);
    EXPECT_TRUE(CCutBase::IsCrossCursorOn());
    EXPECT_EQ(page->m_nCursorBar, bar);
    EXPECT_EQ(page->m_nCursorMode, 1);
    // The cursor's x snaps to the bar's own position while its y stays where the mouse was.
    EXPECT_EQ(page->m_ptCursor, CPoint(static_cast<int>(Main()->GetBarPos(bar)), at.y));
    // A second click goes to the children, the cursor stays.
    EXPECT_EQ(page->CCutBase::OnLButtonDown(0, at.x + 30, at.y, 0), 0);
    EXPECT_EQ(page->m_nCursorBar, bar);
}

TEST_F(KLineCursorTest, LinesAreXorDrawnBetweenTheFiguresEdges) {
    MakePage(100);
    CRecordingDC dc(800, 600);
    // A height below the floating quote panel's rows.
    const int y = page->m_pQuotePanel ? page->m_pQuotePanel->GetBoundsRect().bottom + 20 : 200;
    CPoint point(300, y);
    page->m_nCursorMode = 0;
    // Drawing needs both the static switch and a nonzero mode. With the switch on and mode 0
    // nothing is recorded, so the lines read further down all come from the second call.
    CCutBase::SetCrossCursorOn(TRUE);
    page->DrawCursorLine(&dc, point);
    EXPECT_TRUE(Lines(dc).empty()) << "no lines without a cursor mode";
    page->m_nCursorMode = 1;
    page->DrawCursorLine(&dc, point);
    // The page draws the vertical line through each figure's plot; the
    // horizontal one goes from the main figure's left margin.
    const auto lines = Lines(dc);
    ASSERT_GE(lines.size(), 2u);
    // XOR drawing lets a line be erased by drawing it again at the same place. A line in another
    // raster mode would leave its trace on the chart when the cursor moves.
    for (const DcRecord& line : lines) EXPECT_EQ(line.rop2, R2_XORPEN);
    const RECT m = Main()->GetPainter()->GetMargins();
    const RECT n = page->m_pBottomFigure->GetPainter()->GetMargins();
    // The horizontal line is drawn after the vertical ones, so the last LineTo and the last MoveTo
    // belong to it. It runs from one pixel inside the left margin to the start of the right
    // margin.
    const DcRecord& horizontal = lines.back();
    EXPECT_EQ(horizontal.args, (std::vector<LONG>{800 - n.right, y}));
    const auto moves = dc.CallsOf("MoveTo");
    EXPECT_EQ(moves.back().args, (std::vector<LONG>{m.left + 1, y}));
    // Below the bottom figure the line is lifted to its bottom.
    CPoint low(300, 5000);
    // DrawCursorLine takes the point by reference and writes the corrected height back, so the
    // 5000 passed in comes out as the bottom figure's lower edge.
    page->DrawCursorLine(&dc, low);
    EXPECT_EQ(low.y, page->m_pBottomFigure->GetBoundsRect().bottom);
}

// An overlay shares its group's plot: a second XOR line there would wipe
// the first, so each group gets one vertical line and the price figure's
// plot is crossed.
TEST_F(KLineCursorTest, EachGroupGetsOneVerticalLineWhateverItsOverlays) {
    MakePage(100);
    CDrawTechKLine* overlay = page->CreateFigure("KLINE", page->m_pMainBuffer, 0, FALSE, FALSE, FALSE);
    ASSERT_NE(overlay, nullptr);
    CDragObjManager* mainGroup = page->FindFigureGroup(nullptr);
    ASSERT_NE(mainGroup, nullptr);
    mainGroup->AddFigure(overlay->GetId(), FALSE);
    // The group must really hold two figures, or the count of one line per group would prove
    // nothing about overlays.
    ASSERT_GE(mainGroup->GetCount(), 2);
    page->m_nCursorMode = 1;
    CCutBase::SetCrossCursorOn(TRUE);
    CRecordingDC dc(800, 600);
    // With a y of -1 no horizontal line is drawn. That is why the number of lines can be compared
    // directly with the number of groups, and why each line must stand at x 300.
    CPoint point(300, -1);
    page->DrawCursorLine(&dc, point);
    const auto moves = dc.CallsOf("MoveTo");
    const auto lines = Lines(dc);
    ASSERT_EQ(moves.size(), lines.size());
    EXPECT_EQ(lines.size(), page->m_groups.size());
    std::vector<std::pair<LONG, LONG>> spans;
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(moves[i].args[0], 300);
        EXPECT_EQ(lines[i].args[0], 300);
        // A new span must end at or above the top of each earlier one, or start at or below its
        // bottom. After a span 10 to 100, one from 100 to 200 passes while one from 90 to 200
        // fails. Touching ends are fine because LineTo leaves out its end pixel.
        for (const auto& [top, bottom] : spans)
            EXPECT_TRUE(lines[i].args[1] <= top || moves[i].args[1] >= bottom) << "two XOR lines overlap";
        spans.emplace_back(moves[i].args[1], lines[i].args[1]);
    }
    // The price figure's line starts one pixel below the plot's top and ends at its bottom.
    // Finding that exact pair proves that the plot is crossed in full, overlay or not.
    const RECT plot = Main()->GetPainter()->GetPlotRect();
    EXPECT_NE(std::find(spans.begin(), spans.end(), std::make_pair(plot.top + 1, plot.bottom)), spans.end());
}

// With the option of the price axis on the right but the scale drawn on
// the left, the value label goes just inside the plot, not into the thin
// right margin.
TEST_F(KLineCursorTest, ValueLabelFollowsTheSideTheScaleIsDrawnOn) {
    MakePage(100);
    const CRect b = page->m_pBottomFigure->GetBoundsRect();
    const RECT n = page->m_pBottomFigure->GetPainter()->GetMargins();
    // The case rests on the scale being drawn on the left, which shows as a left margin wider than
    // the right one. Without that the expected label position would have no meaning.
    ASSERT_GT(n.left, n.right) << "the fixture's scale is on the left";
    CRecordingDC dc(800, 600);
    // The option mask belongs to the environment and not to the page, so the whole mask is saved
    // here and put back at the end for the tests that follow.
    const ULONGLONG saved = GetEnvironment()->GetOptionMask();
    // The label must land in the same place with the option off and on, because the side comes
    // from the margins and not from the option.
    for (bool optionOn : {false, true}) {
        if (optionOn) GetEnvironment()->SetOptionMask(0x100000, 0);
        else GetEnvironment()->ClearOptionMask(0x100000, 0);
        page->DrawCursorLabels(&dc, CPoint(300, 200), "12.34", 2);
        EXPECT_EQ(page->m_rcPriceLabel.left, b.left + n.left - 2) << optionOn;
        EXPECT_GT(page->m_rcPriceLabel.Width(), 10) << optionOn;
    }
    GetEnvironment()->ReplaceOptionMask(saved);
}

TEST_F(KLineCursorTest, LabelBoxesSitOnTheAxes) {
    MakePage(100);
    CRecordingDC dc(800, 600);
    const CRect b = page->m_pBottomFigure->GetBoundsRect();
    const RECT n = page->m_pBottomFigure->GetPainter()->GetMargins();
    // The last argument picks the box: 1 fills the time label, while 2 and 3 fill the price label
    // at the left and at the right side. An empty text leaves the rectangle empty.
    page->DrawCursorLabels(&dc, CPoint(100, 200), "", 1);
    EXPECT_TRUE(page->m_rcTimeLabel.IsRectEmpty()) << "an empty text draws nothing";

    page->DrawCursorLabels(&dc, CPoint(100, 200), "2020/01/05", 1);
    // The box starts four pixels left of the point, so a point at x 100 gives a left edge of 96.
    // In the mirrored case near the right edge the box ends four pixels right of the point.
    EXPECT_EQ(page->m_rcTimeLabel.left, 100 - 2 - 2);
    EXPECT_GE(page->m_rcTimeLabel.top, b.bottom - n.bottom - 2);
    // Near the right edge the time box ends at the point instead.
    const int x = b.right - n.right - 5;
    page->DrawCursorLabels(&dc, CPoint(x, 200), "2020/01/05", 1);
    EXPECT_EQ(page->m_rcTimeLabel.right, x + 2 + 2);

    page->DrawCursorLabels(&dc, CPoint(100, 200), "12.34", 3);
    // The right-hand price box reaches the figure's outer edge, and its top is two pixels above
    // the cursor's height: 200 gives 198.
    EXPECT_EQ(page->m_rcPriceLabel.right, b.right);
    EXPECT_EQ(page->m_rcPriceLabel.top, 198);
    const auto fills = dc.CallsOf("FillSolidRect");
    ASSERT_FALSE(fills.empty());
    // A COLORREF holds its bytes as blue, green, red from the top, so 0xFF0000 is pure blue. The
    // text on it is white.
    EXPECT_EQ(fills.back().color, 0xFF0000u);
    EXPECT_EQ(dc.CallsOf("DrawText").back().textColor, 0xFFFFFFu);

    CRect measured;
    EXPECT_EQ(page->MeasureCursorLabel(measured, &dc, CPoint(b.right - 10, 200), "0105", 1), 1);
    // Measuring does not use the text's real width here: a point 10 pixels from the right edge
    // gives a left edge of 10 + 90 + 2 = 102 pixels before that edge. The return value tells
    // whether there was a text to measure.
    EXPECT_EQ(measured.left, b.right - 10 - 90 - 2) << "measured boxes start 90 left near the edge";
    EXPECT_EQ(page->MeasureCursorLabel(measured, &dc, CPoint(10, 200), "", 1), 0);
}

TEST_F(KLineCursorTest, ACursorStepSendsTheHostOneNoticeAndMovesTheCostBar) {
    const ULONGLONG saved = GetEnvironment()->GetOptionMask();
    for (bool costShown : {false, true}) {
        if (costShown) GetEnvironment()->SetOptionMask(kMoveCostShown, 0);
        else GetEnvironment()->ClearOptionMask(kMoveCostShown, 0);
        // The page is built after the option is set, and the notices are cleared after that, so
        // the single notice counted below can come only from OnCursorBarChanged.
        MakePage(100);
        page->m_nMoveCostBar = -1;
        host.cursorNotices.clear();
        // Three bars past the first shown one, so a previous bar exists and bars[bar - 1] below
        // stays inside the buffer.
        const int bar = FirstShown() + 3;
        page->OnCursorBarChanged(bar, 100, &host);
        ASSERT_EQ(host.cursorNotices.size(), 1u) << costShown;
        const CursorBarNotice& notice = host.cursorNotices[0];
        EXPECT_EQ(notice.m_nBar, bar);
        EXPECT_EQ(notice.m_pPage, page.get());
        EXPECT_EQ(notice.m_pBuffer, page->m_pMainBuffer);
        const BarRecord* bars = page->m_pMainBuffer->GetBars();
        EXPECT_EQ(notice.m_info.m_dwDate, bars[bar].m_dwDate);
        EXPECT_EQ(notice.m_info.m_nClose, bars[bar].m_nClose);
        EXPECT_EQ(notice.m_info.m_nPrevClose, bars[bar - 1].m_nClose);
        // The cost bar follows the cursor only while its option is on. Otherwise it keeps the -1
        // set above.
        EXPECT_EQ(page->m_nMoveCostBar, costShown ? bar : -1);
    }
    GetEnvironment()->ReplaceOptionMask(saved);
}

TEST_F(KLineCursorTest, HideCursorAnswersByMode) {
    MakePage(100);
    // The answer is non-null for the odd modes 1 and 3 and null for 0 and 2. The clean-up checked
    // below is the same for the four modes, so even a call that answers null resets mode, switch,
    // text and box.
    struct Case {
        int mode;
        bool shown;
    } cases[] = {{0, false}, {1, true}, {2, false}, {3, true}};
    for (const Case& c : cases) {
        CCutBase::SetCrossCursorOn(TRUE);
        page->m_nCursorMode = c.mode;
        page->m_pTimeLabel->m_strText = "0105";
        // The box is set by hand so that its exact rectangle can be looked for afterwards.
        // HideCursor has to hand it to the host before emptying it, or the old label would stay on
        // the screen.
        page->m_rcTimeLabel = CRect(10, 10, 40, 20);
        host.copiedBack.clear();
        EXPECT_EQ(page->CCutBase::HideCursor() != nullptr, c.shown) << c.mode;
        EXPECT_EQ(page->m_nCursorMode, 0);
        EXPECT_FALSE(CCutBase::IsCrossCursorOn());
        EXPECT_TRUE(page->m_pTimeLabel->m_strText.IsEmpty());
        EXPECT_TRUE(page->m_rcTimeLabel.IsRectEmpty());
        EXPECT_NE(std::find(host.copiedBack.begin(), host.copiedBack.end(), CRect(10, 10, 40, 20)),
                  host.copiedBack.end())
            << "the old box is copied back";
    }
}

TEST_F(KLineCursorTest, MouseMovesTheCursorOnlyWhileTheCrossCursorIsOn) {
    MakePage(100);
    const int bar = FirstShown() + 3;
    const CPoint at = BarPoint(bar);
    page->OnMouseMove(0, at.x, at.y);
    // With the switch off a move still records the figure under the mouse and fills the tip's
    // labels, but the cursor bar stays at -1.
    EXPECT_EQ(page->m_nCursorBar, -1);
    EXPECT_EQ(page->m_pHotFigure, Main());
    EXPECT_FALSE(page->m_tip.m_strTimeLabel.IsEmpty()) << "the labels get the bar's time";
    EXPECT_FALSE(page->m_tip.m_strValueLabel.IsEmpty());

    CCutBase::SetCrossCursorOn(TRUE);
    // The mode is set by hand because no click has been made here. A real click sets the switch
    // and the mode together.
    page->m_nCursorMode = 1;
    page->OnMouseMove(0, at.x, at.y);
    EXPECT_EQ(page->m_nCursorBar, bar);
    EXPECT_EQ(Main()->m_nCursorBar, bar) << "the figures follow";
}

TEST_F(KLineCursorTest, CursorKeys) {
    MakePage(300);
    // The first Left shows the last visible bar, the first Right the first.
    EXPECT_EQ(page->OnKey(kLeft, 1, 0, &host), 1);
    EXPECT_TRUE(CCutBase::IsCrossCursorOn());
    EXPECT_EQ(page->m_nCursorBar, LastShown());
    // Back to no cursor bar while the switch stays on, so that Right is again a first key press
    // and starts from the left end of the view.
    page->m_nCursorBar = -1;
    EXPECT_EQ(page->OnKey(kRight, 1, 0, &host), 1);
    EXPECT_EQ(page->m_nCursorBar, FirstShown());
    page->OnKey(kRight, 1, 0, &host);
    EXPECT_EQ(page->m_nCursorBar, FirstShown() + 1);
    {
        // Ctrl counts as held until this block ends. The Home key after the block is therefore a
        // plain one.
        CKeyStateOverride ctrl(VK_CONTROL, true);
        const int before = page->m_nCursorBar;
        page->OnKey(kRight, 1, 0, &host);
        // Ctrl with an arrow jumps a quarter of the visible bars in whole numbers, so 90 visible
        // bars would give a jump of 22.
        EXPECT_EQ(page->m_nCursorBar, before + Main()->m_nVisibleCount / 4);
        // With Ctrl, Home and End go to the ends of the whole buffer, 0 and 299. Plain Home
        // further down goes to the first bar of the current view.
        page->OnKey(kHome, 1, 0, &host);
        EXPECT_EQ(page->m_nCursorBar, 0);
        page->OnKey(kEnd, 1, 0, &host);
        EXPECT_EQ(page->m_nCursorBar, 299);
    }
    page->OnKey(kHome, 1, 0, &host);
    EXPECT_EQ(page->m_nCursorBar, FirstShown());
    // Escape hides the cursor; the next is not taken.
    EXPECT_EQ(page->OnKey(kEscape, 1, 0, &host), 1);
    EXPECT_EQ(page->m_nCursorBar, -1);
    EXPECT_FALSE(CCutBase::IsCrossCursorOn());
    EXPECT_EQ(page->OnKey(kEscape, 1, 0, &host), 0);
}

// The body's lines as they are, "\r\n" cut.
std::vector<std::string> BodyLines(const CString& body) {
    std::vector<std::string> lines;
    std::string text = body.GetString();
    for (size_t at = 0;;) {
        const size_t next = text.find("\r\n", at);
        // At the last line next is npos, and substr cuts the oversized length to what is left. So
        // "ab\r\nc" gives "ab" and "c", a text ending in "\r\n" gives a final empty line, and an
        // empty text gives one empty line.
        lines.push_back(text.substr(at, next - at));
        if (next == std::string::npos) break;
        at = next + 2;
    }
    return lines;
}

TEST_F(KLineCursorTest, TheDataWindowOfThePriceFigureAtTheKeyboardCursor) {
    MakePage(30);
    BarRecord* bars = page->m_pMainBuffer->GetBars();
    bars[5].m_nAmount = 123456;  // thousands: 12345.6 万
    // The amount was written straight into the buffer, so the page has to be refreshed before its
    // figures are asked for the bar.
    page->RefreshBars(page->m_pMainBuffer, &host, TRUE, FALSE, FALSE);
    // The cursor is brought to bar 5 by keys alone: Left turns it on, Ctrl+Home moves it to bar 0
    // and five Rights step to 5. The data window's record is thus filled on the same path a user
    // takes.
    page->OnKey(kLeft, 1, 0, &host);
    {
        CKeyStateOverride ctrl(VK_CONTROL, true);
        page->OnKey(kHome, 1, 0, &host);
    }
    ASSERT_EQ(page->m_nCursorBar, 0);
    for (int i = 0; i < 5; ++i) page->OnKey(kRight, 1, 0, &host);
    ASSERT_EQ(page->m_nCursorBar, 5);
    const CursorDataRecord& data = page->m_cursorData;
    EXPECT_EQ(std::string(data.title.GetString()), "KLINE");
    EXPECT_EQ(std::string(data.dateLabel.GetString()), "20200106");
    // Bar 6 of the fixture: open 600, high 650, low 550, close 610, volume 6,
    // prices by the figure's divisor with its decimals; the amount in 万
    // undivided.
    auto price = [&](const char* caption, double value) {
        CString line;
        line.Format("%s%-10.*lf  ", caption, Main()->m_nDecimals, value / std::max(Main()->m_nPriceDivisor, 1));
        return std::string(line.GetString());
    };
    // The amount is multiplied by the divisor first, which cancels the division inside price(). It
    // shows 12345 because 123456 / 10 is cut to a whole number. The change compares the close of
    // 610 with the previous 510: 100 / 510 is 19.61 percent.
    const std::vector<std::string> expected = {
        "日   期:20200106 ",         price("开   盘: ", 600),   price("最   高: ", 650),
        price("最   低: ", 550),     price("收   盘: ", 610),   "成交量: 6  ",
        price("成交额(万): ", 12345.0 * std::max(Main()->m_nPriceDivisor, 1)), "涨跌幅: +19.61%  ", "换手率:   "};
    EXPECT_EQ(BodyLines(data.body), expected);
    EXPECT_EQ(data.first, -1);

    // Before any bar: the base's answer, the record reset.
    CursorDataRecord record;
    // A title is put in first so that the check below can tell a reset record from an untouched
    // one. The record is emptied even though the answer is 0.
    record.title = "x";
    EXPECT_EQ(Main()->GetCursorDataText(&record, -1, POINT{0, 0}), 0);
    EXPECT_TRUE(record.title.IsEmpty());
    // The first bar has no change.
    ASSERT_EQ(Main()->GetCursorDataText(&record, 0, POINT{0, 0}), 1);
    Main()->FillCursorData(record, 0, nullptr);
    // Index 7 is the change line, after the date, four prices, volume and amount. Bar 0 has no
    // previous close, so the line holds the text for an empty value.
    EXPECT_EQ(BodyLines(record.body)[7], "涨跌幅: " + std::string(GetEmptyValueText().GetString()) + "  ");
}

TEST_F(KLineCursorTest, TheDataWindowByIndicatorKind) {
    AddFormula("TS", "ENTERLONG:CLOSE>0;EXITLONG:CLOSE>0;", CExpression::kTradingSystem);
    AddFormula("TWO", "A:CLOSE;B:CLOSE*2;");
    MakePage(30);
    CDrawTechKLine* sub = page->FirstSubFigure();
    ASSERT_NE(sub, nullptr);
    CursorDataRecord record;
    // Gives the sub figure a new indicator and fills the record for bar 3 with that indicator's
    // second line. The line is fetched after the swap, since a pointer taken earlier would belong
    // to the replaced indicator.
    auto show = [&](const char* name, int type) {
        auto indicator = CreateTechAnalysisObj(name, 0);
        indicator->LoadIndicator(name, type);
        page->SetFigureIndicator(std::move(indicator), &host, sub);
        record.Reset();
        sub->FillCursorData(record, 3, sub->GetTechIndicator()->GetLine(1));
    };
    show("TS", CExpression::kTradingSystem);
    EXPECT_EQ(std::string(record.title.GetString()), "TS交易系统");
    // Both conditions, CLOSE>0, hold at this bar, so the result shows which signal wins when two
    // apply.
    EXPECT_EQ(std::string(record.body.GetString()), "多头/空头卖出") << "EXITLONG is the later line";
    show("TWO", CExpression::kIndicator);
    EXPECT_EQ(std::string(record.title.GetString()), "TWO 指标");
    CString expected;
    expected.Format("B:%-10.2lf ", sub->GetTechIndicator()->GetLine(1)->GetValues()[3].m_dValue);
    EXPECT_EQ(std::string(record.body.GetString()), expected.GetString()) << "the line under the point";

    // Minute bars show day, hour and minute.
    page->m_nPeriodCode = 1;
    BarRecord* bars = const_cast<BarRecord*>(Main()->GetBars());
    // The window keeps the last six digits of the stamp: 1903150930 gives 150930, which is day 15
    // at 09:30.
    bars[2].m_dwDate = 1903150930u;
    record.Reset();
    Main()->FillCursorData(record, 2, nullptr);
    EXPECT_EQ(BodyLines(record.body)[0], "日   期:150930 ");
    page->m_nPeriodCode = 6;
}

TEST_F(KLineCursorTest, LeftAtTheFirstBarOfAViewStartingThereIsNotTaken) {
    MakePage(20);
    // Twenty bars fit into the view, so it starts at bar 0 and there is nothing to step or scroll
    // to. The answer 0 reports the key as not taken.
    ASSERT_EQ(FirstShown(), 0);
    page->m_nCursorMode = 1;
    page->m_nCursorBar = 0;
    EXPECT_EQ(page->OnKey(kLeft, 1, 0, &host), 0);
}

TEST_F(KLineCursorTest, DoubleClickMaximisesThePanelUnderTheMouse) {
    MakePage(100);
    CDrawTechKLine* volume = page->FindFigure(kVolumeFigureId);
    const CPoint at = volume->GetBoundsRect().CenterPoint();
    // The double click acts on the figure the last mouse move recorded. The move is repeated
    // before the second double click for the same reason, as the layout has changed in between.
    page->OnMouseMove(0, at.x, at.y);
    ASSERT_EQ(page->m_pHotFigure, volume);
    EXPECT_EQ(page->OnLButtonDblClk(0, at.x, at.y, 0), 1);
    EXPECT_TRUE(page->IsMaximized());
    page->OnMouseMove(0, at.x, at.y);
    page->OnLButtonDblClk(0, at.x, at.y, 0);
    EXPECT_FALSE(page->IsMaximized()) << "the second double click restores the column";
}

TEST_F(KLineCursorTest, EnterOpensTheCursorBarsDay) {
    MakePage(30);
    page->m_nCursorBar = -1;
    EXPECT_EQ(page->OnKey(13, 1, 0, &host), 1) << "no cursor: nothing to open";
    page->m_nCursorBar = 29;
    // Index 29 is the last of the 30 bars. Of the four answers only 40003 opens a day, and it
    // leaves the bar's date in m_nCursorDate.
    EXPECT_EQ(page->OnKey(13, 1, 0, &host), 2) << "the last bar has no day to open";
    page->m_nCursorBar = 5;
    EXPECT_EQ(page->OnKey(13, 1, 0, &host), 40003);
    EXPECT_EQ(page->m_nCursorDate, static_cast<int>(page->m_pMainBuffer->GetBars()[5].m_dwDate));
    page->m_nPeriodCode = 2;
    EXPECT_EQ(page->OnKey(13, 1, 0, &host), 1) << "minute bars open no day";
}

// Typed text with Enter: a colour K-line formula is a command record, an
// indicator name goes onto a figure, a code changes the stock; none opens
// the cursor bar's day, and each clears the typed input.
TEST_F(KLineCursorTest, EnterWithTypedText) {
    AddFormula("MACD", "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);");
    AddFormula("MAINMA", "M:MA(CLOSE,3);", CExpression::kIndicator, 8);
    AddFormula("CKL", "C>O;", CExpression::kColourKLine);
    // This code exists in its market, yet the last row of the table expects answer 0, the typed
    // text kept and the stock unchanged. It is the one row in which Enter does not take the text.
    marketfixtures::AddMarket(0x1200, {marketfixtures::MakeCode(0x1200, "399001", "深证成指")});
    struct Case {
        const char* text;
        int answer;
        bool cleared;
        const char* mainIndicator;  // the main figure's indicator afterwards (null: unchanged)
        const char* anyIndicator;   // some figure's indicator afterwards
        const char* stock;          // the page's stock afterwards
    } cases[] = {
        {"CKL", 1, true, nullptr, nullptr, "600000"},
        {"MACD", 1, true, "", "MACD", "600000"},
        {"MAINMA", 1, true, "MAINMA", "MAINMA", "600000"},
        {"600036", 1, true, nullptr, nullptr, "600036"},
        {"399001", 0, false, nullptr, nullptr, "600000"},
    };
    for (const Case& c : cases) {
        // A new page for each row, so an indicator or stock set by one row cannot make the next
        // one pass.
        MakePage(30);
        page->m_nCursorBar = 5;
        // The cursor stands on bar 5, which alone would open that day. The date of -1 checked
        // below shows that typed text comes first.
        GetPendingKeyInput().SetText(c.text);
        const CString mainBefore = Main()->GetTechIndicator()->GetName();
        EXPECT_EQ(page->OnKey(13, 1, 0, &host), c.answer) << c.text;
        EXPECT_EQ(page->m_nCursorDate, -1) << c.text << ": no day opened";
        EXPECT_EQ(GetPendingKeyInput().GetText().IsEmpty(), c.cleared) << c.text;
        const CString mainAfter = page->FindFigure(kMainKLineKey)->GetTechIndicator()->GetName();
        // "" : whichever figure the page gives an indicator with lines.
        if (!c.mainIndicator || *c.mainIndicator) {
            EXPECT_EQ(mainAfter, c.mainIndicator ? CString(c.mainIndicator) : mainBefore) << c.text;
        }
        if (c.anyIndicator) {
            bool shown = false;
            for (CVqDrawObj* object : page->m_figures)
                if (auto* figure = dynamic_cast<CDrawTechKLine*>(object))
                    shown = shown || (figure->GetTechIndicator() && figure->GetTechIndicator()->GetName() == c.anyIndicator);
            EXPECT_TRUE(shown) << c.text;
        }
        EXPECT_STREQ(page->GetStockRecord()->GetCode().GetString(), c.stock) << c.text;
        // The last row leaves its text in place, so the shared input is cleared here and cannot
        // reach a later test.
        ClearPendingKeyInput();
    }
}

// The handler is a plain function without a context argument, so what it receives has to be kept
// in a global. The test empties it before use.
std::vector<InfoContentRequest> g_infoShown;
int RecordInfoShown(const InfoContentRequest& request) {
    g_infoShown.push_back(request);
    return 1;
}

TEST_F(KLineCursorTest, CtrlEnterShowsTheCursorBarsInformation) {
    g_infoShown.clear();
    // The previous handler is kept and set again at the end, because the registration lasts beyond
    // this test.
    InfoContentHandler previous = SetInfoContentHandler(&RecordInfoShown);
    CKeyStateOverride ctrl(VK_CONTROL, true);
    MakePage(30);
    page->m_nCursorBar = 5;
    EXPECT_EQ(page->OnKey(13, 1, 0, &host), 2);
    EXPECT_TRUE(g_infoShown.empty()) << "the page holds no information";
    InfoItem item{};
    item[0] = 'A';
    const auto date = static_cast<int32_t>(page->m_pMainBuffer->GetBars()[5].m_dwDate);
    // The group carries the date of bar 5, and that date ties the information to the bar. A page
    // without information calls no handler, bar 5 passes its item, and bar 6 calls the handler
    // with a null item.
    page->ShowInfoGroups({InfoItemGroup{date, {item}}}, &host);
    page->m_nCursorBar = 5;
    EXPECT_EQ(page->OnKey(13, 1, 0, &host), 2);
    ASSERT_EQ(g_infoShown.size(), 1u);
    ASSERT_NE(g_infoShown[0].item, nullptr);
    EXPECT_EQ((*g_infoShown[0].item)[0], 'A');
    EXPECT_STREQ(g_infoShown[0].keyFormat, "%s盘后资讯路径");
    page->m_nCursorBar = 6;
    EXPECT_EQ(page->OnKey(13, 1, 0, &host), 2);
    ASSERT_EQ(g_infoShown.size(), 2u);
    EXPECT_EQ(g_infoShown[1].item, nullptr) << "a bar without information opens the list alone";
    SetInfoContentHandler(previous);
}

TEST_F(KLineCursorTest, ZoomMessagesAndEscapeUndoTheIntervalZoom) {
    MakePage(300);
    const int pitchBefore = static_cast<int>(Main()->m_fBarPitch);
    const int lastBefore = Main()->LastVisibleBar();
    // 40 bars ending at bar 200 in the plot's width.
    ZoomRecord zoom;
    zoom.m_nKind = 1;
    zoom.m_fValue1 = 40;
    zoom.m_fValue2 = 200;
    // The record's address travels in the two 32-bit key arguments, low half first:
    // 0x00007FF612345678 goes as 0x12345678 and 0x00007FF6. The shift by 32 needs a 64-bit
    // uintptr_t, and the record must live until the call returns.
    const auto address = reinterpret_cast<uintptr_t>(&zoom);
    EXPECT_EQ(page->OnPageKey(1025, static_cast<UINT>(address & 0xFFFFFFFF), static_cast<UINT>(address >> 32)), 1);
    EXPECT_EQ(Main()->LastVisibleBar(), 201);
    EXPECT_GT(Main()->m_fBarPitch, pitchBefore);
    // The back menu's text shows from outside whether a zoom can be undone: it offers to cancel
    // the zoom while one is remembered and a plain return otherwise.
    EXPECT_EQ(page->GetBackMenuText(), CString("取消放大(&B)"));
    // Escape undoes it, and the next Escape has nothing to undo.
    page->m_nCursorMode = 1;
    // The cursor mode is 1 here, yet Escape goes to the remembered zoom and restores both the bar
    // width and the last visible bar.
    EXPECT_EQ(page->OnKey(kEscape, 1, 0, &host), 1);
    EXPECT_EQ(static_cast<int>(Main()->m_fBarPitch), pitchBefore);
    EXPECT_EQ(Main()->LastVisibleBar(), lastBefore);
    EXPECT_EQ(page->GetBackMenuText(), CString("返回(&B)"));

    // 1024 applies without remembering; kind 5 forgets the history.
    EXPECT_EQ(page->OnPageKey(1024, static_cast<UINT>(address & 0xFFFFFFFF), static_cast<UINT>(address >> 32)), 1);
    EXPECT_EQ(page->GetBackMenuText(), CString("返回(&B)"));
    // A remembered zoom is made first, so that the kind 5 record has a history to clear.
    page->OnPageKey(1025, static_cast<UINT>(address & 0xFFFFFFFF), static_cast<UINT>(address >> 32));
    ZoomRecord forget;
    forget.m_nKind = 5;
    const auto forgetAddress = reinterpret_cast<uintptr_t>(&forget);
    page->OnPageKey(1024, static_cast<UINT>(forgetAddress & 0xFFFFFFFF), static_cast<UINT>(forgetAddress >> 32));
    EXPECT_EQ(page->GetBackMenuText(), CString("返回(&B)"));
}

TEST_F(KLineCursorTest, ZoomRecordSnapsThePitchToALevel) {
    MakePage(300);
    ZoomRecord restore;
    // For kind 2 the first value is a bar width, not a number of bars as in kind 1. The result is
    // the index of the level chosen: 9.5 snaps to level 10 with width 10, 500 stops at the last
    // level, and 0 is refused with -1.
    restore.m_nKind = 2;
    restore.m_fValue1 = 0.005f;
    restore.m_fValue2 = 100;
    EXPECT_EQ(CCutTechAnalysis::ApplyZoomRecord(*Main(), restore, nullptr), 0) << "below the table";
    restore.m_fValue1 = 9.5f;
    EXPECT_EQ(CCutTechAnalysis::ApplyZoomRecord(*Main(), restore, nullptr), 10);
    EXPECT_FLOAT_EQ(Main()->m_fBarPitch, 10.0f);
    restore.m_fValue1 = 500.0f;
    EXPECT_EQ(CCutTechAnalysis::ApplyZoomRecord(*Main(), restore, nullptr), kZoomLevelCount - 1);
    restore.m_fValue1 = 0;
    EXPECT_EQ(CCutTechAnalysis::ApplyZoomRecord(*Main(), restore, nullptr), -1);
}

TEST_F(KLineCursorTest, PageKeysZoomStepPeriodsAndAskForMoreBars) {
    MakePage(300);
    page->m_nZoomLevel = 11;
    page->m_barRequest.m_wCount = 300;
    page->m_barRequest.m_nStart = 0;
    page->m_bRequestsSent = TRUE;
    EXPECT_EQ(page->OnPageKey(kDown, 0, 0), 1);
    EXPECT_EQ(page->m_nZoomLevel, 10);
    EXPECT_TRUE(page->m_bRequestsSent) << "zooming out asks for the bars the wider view needs";
    // The server has no further bars: nothing is sent.
    page->m_bRequestsSent = FALSE;
    page->m_barRequest.m_nStart = -1;
    EXPECT_EQ(page->OnPageKey(kLeft, 0, 0), 1);
    EXPECT_FALSE(page->m_bRequestsSent);
    EXPECT_EQ(page->OnPageKey(kUp, 0, 0), 1);
    EXPECT_EQ(page->m_nZoomLevel, 11);
    EXPECT_EQ(page->OnPageKey(18, 0, 0), 0) << "Alt is not the page's";

    // Each pair is a single step and not part of one chain: 9 wraps round to 1, and 10 goes to 6.
    struct Case {
        int from, to;
    } cycle[] = {{1, 2}, {8, 9}, {9, 1}, {10, 6}, {6, 7}};
    for (const Case& c : cycle) EXPECT_EQ(CCutTechAnalysis::NextPeriodCode(c.from), c.to) << c.from;
    // 119 is F8. Without arguments it steps to the next period, from 6 to 7 as in the table above.
    // With the same period in both arguments it goes straight to that one.
    page->OnPageKey(119, 0, 0);
    EXPECT_EQ(page->m_nPeriodCode, 7);
    page->OnPageKey(119, 3, 3);
    EXPECT_EQ(page->m_nPeriodCode, 3) << "a period given twice is taken";
}

TEST_F(KLineCursorTest, ContextMenuByPlace) {
    MakePage(100);
    const CRect b = page->m_pBottomFigure->GetBoundsRect();
    // Two pixels above the bottom figure's lower edge lies in the date axis, while a height of 100
    // is in the plot.
    EXPECT_EQ(page->GetContextMenuId(0, 300, b.bottom - 2), 26033) << "the date axis gives the period menu";
    EXPECT_EQ(page->GetContextMenuId(0, 300, 100), 24400);
    page->m_nPageMode = 1;
    EXPECT_EQ(page->GetContextMenuId(0, 300, 100), 26034);
    page->m_nPageMode = 0;
    host.SetHostFlag(0x1000000, FALSE);
    EXPECT_EQ(page->GetContextMenuId(0, 300, 100), 24410);
    // The first flag is cleared before the second is set, so each menu id can be put down to one
    // flag.
    host.ClearHostFlag(0x1000000, FALSE);
    host.SetHostFlag(0x2, FALSE);
    EXPECT_EQ(page->GetContextMenuId(0, 300, 100), 31900);
    // An id is of use only if a menu stands behind it, so two of the ids are also looked up as
    // resources.
    EXPECT_NE(FindMenuResource(26033), nullptr);
    EXPECT_NE(FindMenuResource(31900), nullptr);
}

TEST_F(KLineCursorTest, TheSmallQuoteBoxShowsTheCursorBarUnderItsLabels) {
    MakePage(100);
    const int bar = FirstShown() + 5;
    const CPoint at = BarPoint(bar);
    // The cursor comes on with the second click. The move between the two clicks records the
    // figure under the mouse, which the click needs.
    page->CCutBase::OnLButtonDown(0, at.x, at.y, 0);
    page->OnMouseMove(0, at.x, at.y);
    page->CCutBase::OnLButtonDown(0, at.x, at.y, 0);
    ASSERT_TRUE(CCutBase::IsCrossCursorOn());
    ASSERT_EQ(page->m_nCursorBar, bar);
    CDrawRSmallQuote* box = page->m_pQuotePanel;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_arrLabels, (std::vector<CString>{"日期", "开盘", "最高", "最低", "收盘", "成交", "金额", "涨跌",
                                                      "换手", "振幅"}));
    // Labels and values alternate in the cell numbering, so the value of label i is cell 2i + 1.
    // The close, label 4, is read from cell 9.
    auto value = [&](int i) {
        CString text;
        box->GetCellTextAt(0, 2 * i + 1, text);
        return text;
    };
    for (int i = 0; i < static_cast<int>(box->m_arrLabels.size()); ++i)
        EXPECT_FALSE(value(i).IsEmpty()) << box->m_arrLabels[i].GetString();
    // Bar i of the fixture closes at 100i + 10, the one before 100 lower.
    const BarRecord& shown = page->m_pMainBuffer->GetBars()[bar];
    CString date;
    // The date is shown without its century: 20200106 gives 200106. The padding to six digits
    // keeps a leading zero of the year.
    date.Format("%06u", shown.m_dwDate % 1000000u);
    // The first character of a value is a colour mark, so the text is compared from the second one
    // on. The last check reads that mark itself.
    EXPECT_EQ(value(0).Mid(1), date);
    const double unit = std::max(page->m_nPriceUnit, 1);
    CString close;
    close.Format("%.*f", GetPriceDecimalsEx(&stock.m_code), shown.m_nClose / unit);
    EXPECT_EQ(value(4).Mid(1), close);
    EXPECT_EQ(value(7).Left(1), "+") << "the change above the previous close: the rise colour";
}

TEST(KLineCursorTexts, VolumeAndAmountTexts) {
    struct Case {
        double value;
        const char* volume;
    } volumes[] = {{1234567, "123万"}, {1234567890, "12亿"}, {999999, "999999"}};
    for (const Case& c : volumes) EXPECT_EQ(FormatCursorVolume(c.value), CString(c.volume)) << c.value;
    struct AmountCase {
        double value;
        const char* text;
    } amounts[] = {{150000, "1.50亿"}, {50, "5万"}, {9, "9"}, {123456789, "1.23千亿"}};
    for (const AmountCase& c : amounts) EXPECT_EQ(FormatCursorAmount(c.value, 2), CString(c.text)) << c.value;
}

}  // namespace
