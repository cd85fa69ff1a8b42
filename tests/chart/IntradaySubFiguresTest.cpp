// The intraday page's lower figures (buy/sell force, volume ratio, total
// holdings, news), their layout by sub-figure mode and their feeding by the page.
#include "IntradayPageFixture.h"

#include <algorithm>

#include "chart/figures/DrawTBuySellForce.h"
#include "chart/figures/DrawTNewsList.h"
#include "chart/figures/RSSListSink.h"
#include "chart/figures/TrendUpdate.h"
#include "chart/figures/DrawTVolumeRatio.h"
#include "chart/figures/DrawTotalHoldings.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainter.h"
#include "chart/special/DrawHSplitBar.h"
#include "platform/ui/Dc.h"

using namespace trendtest;
using namespace trendstate;

namespace {

using OwnerPage = TrendOwnerPage;

// A figure of 241 slots laid out in 400 x 200 pixels, fed with the series.
template <class Figure>
struct Laid {
    charttest::TestPageView host;
    OwnerPage page;
    Figure figure{CRect(), CRect()};
    // Host, owner, slot count and rectangle are set before the update, so the figure is fully laid
    // out when its values arrive. The arrays passed in must outlive this object, because figures
    // keep pointers to the values, not copies.
    Laid(std::initializer_list<const int32_t*> series, int count) {
        figure.SetHost(&host);
        figure.SetOwner(&page);
        figure.SetBarCount(241);
        figure.SetRectOnHost(CRect(0, 0, 400, 200), &host);
        std::vector<const void*> s(series.begin(), series.end());
        // The first member is the number of filled slots and the last two are the number of series
        // and their pointers. With count 3, slots 3 to 240 of the 241 stay unfilled.
        TrendUpdate u{count, 0, 0, 0, 0, static_cast<int>(s.size()), s.data()};
        figure.OnUpdate(&u, &host);
    }
};

std::vector<CString> Texts(const CRecordingDC& dc) {
    std::vector<CString> texts;
    for (const DcRecord& r : dc.Calls())
        if (!r.text.IsEmpty()) texts.push_back(r.text);
    return texts;
}

// Matches the part anywhere within a drawn text, so callers need not know the label or spacing
// around a number.
bool HasText(const CRecordingDC& dc, const char* part) {
    const std::vector<CString> texts = Texts(dc);
    return std::any_of(texts.begin(), texts.end(), [&](const CString& t) { return t.Find(part) >= 0; });
}

// Counts by the pen in use at each LineTo call; shapes drawn by other calls are not counted,
// whatever their colour.
int LinesInColour(const CRecordingDC& dc, COLORREF colour) {
    int n = 0;
    for (const DcRecord& r : dc.CallsOf("LineTo"))
        if (r.pen.lopnColor == colour) ++n;
    return n;
}

}  // namespace

TEST(TrendSubFigures, TheForceZeroLineCentresTheDifferencesInTheMiddleHalf) {
    EXPECT_EQ(CDrawTBuySellForce::ZeroLineOffset(200, -100, 500), 67) << "50 + 200 * 100 / 600 / 2 + 0.5";
    EXPECT_EQ(CDrawTBuySellForce::ZeroLineOffset(200, 0, 400), 50) << "only rising: the foot of the middle half";
    // Only falling: 50 + 200 * 400 / 400 / 2 + 0.5 = 150.5, cut to 150, the top of the middle
    // half. The leading 50 is a quarter of the height 200.
    EXPECT_EQ(CDrawTBuySellForce::ZeroLineOffset(200, -400, 0), 150);
}

TEST(TrendSubFigures, EqualBuyAndSellDrawAxesOnlyAndDifferencesDrawBarsLinesAndTitle) {
    const COLORREF buyColour = chartenv::ColorValue(38);
    const COLORREF rise = chartenv::ColorValue(chartenv::kRise);
    {
        // Every difference is 0 here, and the figure then leaves out the buy line and the title as
        // well as the bars.
        const int32_t buy[3] = {500, 600, 700}, sell[3] = {500, 600, 700};
        Laid<CDrawTBuySellForce> f({buy, sell}, 3);
        CRecordingDC dc(400, 200);
        f.figure.DrawContent(&dc, 0);
        EXPECT_EQ(LinesInColour(dc, buyColour), 0);
        EXPECT_FALSE(HasText(dc, "Buy"));
    }
    // The differences are 400, -100 and 1000, so there are both rising and falling slots, and the
    // last slot has the largest one.
    const int32_t buy[3] = {900, 600, 1200}, sell[3] = {500, 700, 200};
    Laid<CDrawTBuySellForce> f({buy, sell}, 3);
    // The unit of 100 turns the raw 1200 of the last slot into the 12 looked for in the title.
    f.figure.SetValueFormat(100, 0, FALSE);
    CRecordingDC dc(400, 200);
    f.figure.DrawContent(&dc, 0);
    EXPECT_GT(LinesInColour(dc, buyColour), 0);
    EXPECT_GT(LinesInColour(dc, rise), 0) << "rising difference bars";
    EXPECT_EQ(f.figure.m_difference[2], 1000);
    EXPECT_TRUE(HasText(dc, "Buy")) << "the title at the last slot";
    EXPECT_TRUE(HasText(dc, "12")) << "buy 1200 in lots of 100";
}

TEST(TrendSubFigures, TheRatioTitleShowsHundredthsAndFollowsTheCursorOrTheLastSlot) {
    const int32_t ratio[3] = {80, 125, 250};
    Laid<CDrawTVolumeRatio> f({ratio}, 3);
    // Slot 1 holds 125, which the title must show as 1.25. The cursor is set before painting
    // because the title text is drawn from the index it leaves behind.
    f.figure.SetCursorIndex(1, 0, nullptr);
    EXPECT_EQ(f.figure.m_nTitleIndex, 1);
    CRecordingDC dc(400, 200);
    f.figure.DrawContent(&dc, 0);
    EXPECT_TRUE(HasText(dc, "1.25"));
    f.figure.SetCursorIndex(-1, 0, nullptr);
    EXPECT_EQ(f.figure.m_nTitleIndex, 2) << "no cursor: the last filled slot";
    EXPECT_DOUBLE_EQ(f.figure.m_max.m_dValue, 250.0);
    // The range starts at 0 although the smallest ratio is 80, so heights are measured from zero.
    EXPECT_DOUBLE_EQ(f.figure.m_min.m_dValue, 0.0);

    const void* none[1] = {ratio};
    // The series pointer is still valid here; the count of 0 alone must make the figure forget it.
    TrendUpdate empty{0, 0, 0, 0, 0, 1, none};
    f.figure.OnUpdate(&empty, nullptr);
    EXPECT_EQ(f.figure.m_nTitleIndex, -1) << "count 0 clears the figure";
    EXPECT_EQ(f.figure.m_pSeries[0], nullptr);
}

TEST(TrendSubFigures, MissingValuesNeverWidenTheRange) {
    // The middle value, the largest 32-bit integer, marks a missing slot. Taken as a number it
    // would stretch the range to over two thousand million and flatten the other two values.
    const int32_t holdings[3] = {3000, 0x7FFFFFFF, 3200};
    Laid<CDrawTotalHoldings> f({holdings}, 3);
    EXPECT_DOUBLE_EQ(f.figure.m_max.m_dValue, 3200.0);
    // Index -1 means no cursor and gives the last filled slot, here slot 2.
    EXPECT_EQ(f.figure.GetCursorValue(-1), 3200);
    EXPECT_EQ(f.figure.GetCursorValue(0), 3000);
}

// ---- the page ----------------------------------------------------------------------------

using IntradaySubFigurePage = TrendStocksFixture;

TEST_F(IntradaySubFigurePage, EachModeShowsItsLowerFigureAndLinksTheSplitters) {
    auto page = Page(a);
    // The modes are characters, not numbers: '1' and not 1.
    struct Case {
        int mode;
        CVqMinuteFigure* lower;
        bool secondBarLinked;
    } cases[] = {
        {'0', page->m_pVolumeFigure, false},
        {'1', page->m_pForceFigure, true},
        {'2', page->m_pRatioFigure, true},
        {'3', page->m_pHoldFigure, false},
        {'5', page->m_pNewsFigure, true},
    };
    for (const Case& c : cases) {
        // The mode is written straight to the member, so it takes effect only through the Resize
        // that follows.
        page->m_nSubMode = c.mode;
        page->Resize(CRect(0, 0, 600, 400), &host, 0);
        EXPECT_EQ(page->GetBottomFigure(), c.lower) << static_cast<char>(c.mode);
        // In mode '0' the lower figure is the volume figure, which is not in this list, so all
        // five must be hidden. The second price figure is no case's lower figure and therefore
        // stays hidden throughout.
        for (CVqMinuteFigure* f : {static_cast<CVqMinuteFigure*>(page->m_pRatioFigure),
                                   static_cast<CVqMinuteFigure*>(page->m_pForceFigure),
                                   static_cast<CVqMinuteFigure*>(page->m_pHoldFigure),
                                   static_cast<CVqMinuteFigure*>(page->m_pNewsFigure),
                                   static_cast<CVqMinuteFigure*>(page->m_pSecondPriceFigure)})
            EXPECT_EQ(f->IsVisible() != 0, f == c.lower) << static_cast<char>(c.mode);
        EXPECT_TRUE(page->m_pPriceFigure->IsVisible() && page->m_pVolumeFigure->IsVisible());
        EXPECT_EQ(page->m_pSplitBars[1]->HasNeighbours() != 0, c.secondBarLinked) << static_cast<char>(c.mode);
        // Mode '3' is the one case in which the first bar has no neighbours either, so neither bar
        // is linked there.
        EXPECT_EQ(page->m_pSplitBars[0]->HasNeighbours() != 0, c.mode != '3') << static_cast<char>(c.mode);
    }
    page->m_nSubMode = '1';
    page->Resize(CRect(0, 0, 600, 400), &host, 0);
    EXPECT_EQ(page->m_pSplitBars[0]->m_rect, CRect(0, 200, 600, 205));
    EXPECT_EQ(page->m_pSplitBars[1]->m_rect, CRect(0, 300, 600, 305));
    // The figure starts one pixel below the top of the second bar, at 301 against 300, so the
    // five-pixel bar lies over its upper edge.
    EXPECT_EQ(page->m_pForceFigure->m_rect, CRect(0, 301, 600, 400));
}

// The news figure frames its place inside its side margins and takes no
// minute.
TEST_F(IntradaySubFigurePage, TheNewsFigureFramesItsPlace) {
    auto page = Page(a);
    page->SetSubFigureMode('5', 0);
    ASSERT_TRUE(page->m_pNewsFigure->IsVisible());
    auto* news = static_cast<CDrawTNewsList*>(page->m_pNewsFigure);
    CBitmap bitmap;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateBitmap(600, 400, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    news->DrawContent(&dc, 0);
    // The bitmap must leave the device context before either is destroyed, since GDI does not
    // delete a bitmap that is still selected.
    dc.SelectObject(old);
    const CRect bounds = news->GetBoundsRect();
    const RECT margins = news->GetPainter()->GetMargins();
    // The side margins narrow the rectangle, while top and bottom stay those of the bounds.
    EXPECT_EQ(news->GetListRect(), CRect(bounds.left + margins.left, bounds.top, bounds.right - margins.right, bounds.bottom));
    const CPoint inside = news->GetListRect().CenterPoint();
    EXPECT_EQ(news->HitTestBar(inside.x, inside.y, FALSE), -1);
}

// A news panel that writes down what the figure tells it.
class RecordingNewsPanel : public IRSSListSink {
public:
    explicit RecordingNewsPanel(CWnd* parent) {
        // Made without WS_VISIBLE, the window starts hidden, so a visible window later proves that
        // the figure showed it.
        window.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 0, 0, parent->GetSafeHwnd(), nullptr);
    }
    int SetStock(const StockInfo* stock) override {
        calls.push_back("stock " + std::string(stock->GetCode()));
        return 1;
    }
    void SetRect(const CRect& rect) override {
        placed = rect;
        window.MoveWindow(&rect, TRUE);
    }
    void AddItems(RSSItemList&) override {}
    void ShowText(const char* text) override { calls.push_back(std::string("text ") + text); }
    void JobFinished(CRSSFetchJob*) override {}
    CWnd* GetWindow() override { return &window; }

    CWnd window;
    CRect placed;
    // Texts and stock messages share one list, which lets a test compare their order as well as
    // their number.
    std::vector<std::string> calls;
    // Static because the functions that make and close panels capture nothing and have no other
    // way to report to the test. The count lasts beyond a single test, so a test that checks it
    // sets it to 0 first.
    static inline RecordingNewsPanel* last = nullptr;
    static inline int closed = 0;
};

// The news panel: made with the page's window as parent, placed over the
// framed rectangle, told the stock once, hidden with the figure and closed
// with its data.
TEST_F(IntradaySubFigurePage, TheNewsPanelLiesOverTheFigureAndIsToldTheStockOnce) {
    RecordingNewsPanel::closed = 0;
    SetRSSDataBrowserFunctions(
        [](CWnd* parent) -> IRSSListSink* { return RecordingNewsPanel::last = new RecordingNewsPanel(parent); },
        [](IRSSListSink* panel) {
            ++RecordingNewsPanel::closed;
            delete static_cast<RecordingNewsPanel*>(panel);
            return 1;
        });
    {
        // This figure lives only inside the block. Leaving the block destroys it, and that must
        // close its panel, which the count of 1 below checks.
        CDrawTNewsList empty{CRect(), CRect()};
        empty.SetHost(&host);
        CRecordingDC dc(600, 400);
        empty.DrawContent(&dc, 0);
        ASSERT_NE(empty.GetBrowser(), nullptr) << "made at the first paint with a host";
        EXPECT_FALSE(empty.GetBrowser()->GetWindow()->IsWindowVisible()) << "an empty rectangle never shows it";
    }
    EXPECT_EQ(RecordingNewsPanel::closed, 1) << "closed with the figure";

    auto page = Page(a);
    page->SetSubFigureMode('5', 0);
    auto* news = page->m_pNewsFigure;
    CRecordingDC dc(600, 400);
    news->DrawContent(&dc, 0);
    auto* panel = static_cast<RecordingNewsPanel*>(news->GetBrowser());
    ASSERT_EQ(panel, RecordingNewsPanel::last);
    EXPECT_TRUE(panel->window.IsWindowVisible());
    // Only the sizes are compared, so the test does not fix the origin of the rectangle handed to
    // the panel.
    EXPECT_EQ(panel->placed.Size(), news->GetListRect().Size());

    // For the news figure the single series is the stock record itself, not an array of values.
    const void* series[1] = {page->GetStockRecord()};
    const TrendUpdate update{1, 0, 0, 0, 0, 1, series};
    news->OnUpdate(&update, &host);
    // The same update again: the exact list compared below has no room for a second stock message.
    news->OnUpdate(&update, &host);
    const std::string code(page->GetStockRecord()->GetCode());
    EXPECT_EQ(panel->calls, (std::vector<std::string>{"text 数据下载中,请稍候...", "stock " + code}))
        << "told once of the stock, after the waiting line";

    // The host leaving the page for another page (its reset step tells its
    // current page) takes the panel away; the next paint brings it back.
    page->SetSignalDrawerHidden(1);
    EXPECT_FALSE(panel->window.IsWindowVisible()) << "the panel would stay over the next page";
    news->DrawContent(&dc, 0);
    EXPECT_TRUE(panel->window.IsWindowVisible());

    // Changing the mode hides the panel but keeps it; it is closed only by DeleteContents below.
    page->SetSubFigureMode('0', 0);
    EXPECT_FALSE(panel->window.IsWindowVisible()) << "another lower figure hides the panel";
    news->DeleteContents();
    // One close came from the figure with the empty rectangle and one from this figure.
    EXPECT_EQ(RecordingNewsPanel::closed, 2);
    EXPECT_EQ(news->GetBrowser(), nullptr);
    // Comes last because closing goes through the second function. The page is still alive here,
    // but its news figure no longer holds a panel that would need it.
    SetRSSDataBrowserFunctions(nullptr, nullptr);
}

TEST_F(IntradaySubFigurePage, WithoutAPanelMakerTheNewsFigureOnlyFramesItsRectangle) {
    // The functions are global, so they are cleared here rather than relying on what ran before.
    SetRSSDataBrowserFunctions(nullptr, nullptr);
    auto page = Page(a);
    page->SetSubFigureMode('5', 0);
    CRecordingDC dc(600, 400);
    page->m_pNewsFigure->DrawContent(&dc, 0);
    EXPECT_EQ(page->m_pNewsFigure->GetBrowser(), nullptr);
    EXPECT_FALSE(page->m_pNewsFigure->GetListRect().IsRectEmpty());
}

TEST_F(IntradaySubFigurePage, FuturesHoldingsLieOverTheVolumeFigureInModeZero) {
    auto page = Page(futures);
    page->Resize(CRect(0, 0, 600, 300), &host, 0);
    EXPECT_TRUE(page->m_pHoldFigure->IsVisible());
    // On a futures page the holdings share the volume figure's rectangle instead of taking a place
    // of their own, and the volume figure remains the bottom one.
    EXPECT_EQ(page->m_pHoldFigure->m_rect, page->m_pVolumeFigure->m_rect);
    EXPECT_EQ(page->m_pHoldFigure->m_bOverlay, 1);
    EXPECT_EQ(page->GetBottomFigure(), page->m_pVolumeFigure);

    auto stock = Page(a);
    stock->Resize(CRect(0, 0, 600, 300), &host, 0);
    EXPECT_FALSE(stock->m_pHoldFigure->IsVisible()) << "a stock has no holdings";
    auto mini = Page(futures, kMini);
    EXPECT_FALSE(mini->m_pHoldFigure->IsVisible()) << "never on a mini page";
}

TEST_F(IntradaySubFigurePage, AnswersFeedTheForceHoldingsAndRatioFigures) {
    auto page = Page(futures);
    // The values follow a head of 20 bytes as pairs of 4-byte numbers, so two slots give 20 + 8 *
    // 2 = 36 bytes. The page must split the pairs into two series: 700, 800 and 300, 900.
    std::vector<BYTE> buySell = Head(0x0303, page->GetKeyHandle(), futures->m_code, 20 + 8 * 2, 2);
    Put32(buySell, 20, 700);
    Put32(buySell, 24, 300);
    Put32(buySell, 28, 800);
    Put32(buySell, 32, 900);
    Deliver(*page, buySell);
    EXPECT_EQ(page->m_pForceFigure->m_nCount, 2);
    // Series 1, slot 1 is the second number of the second pair, written at offset 32.
    EXPECT_EQ(page->m_pForceFigure->m_pSeries[1][1], 900);
    // The maximum is taken over both series: the first alone would give 800.
    EXPECT_DOUBLE_EQ(page->m_pForceFigure->m_max.m_dValue, 900.0);

    std::vector<BYTE> holdings = Head(0x060B, page->GetKeyHandle(), futures->m_code, 20 + 4 * 3, 3);
    Put32(holdings, 20, 5000);
    // Offset 24, slot 1, is left unwritten, so the answer holds 5000, 0, 5100 and slot 1 must read
    // as 5000.
    Put32(holdings, 28, 5100);
    Deliver(*page, holdings);
    EXPECT_EQ(page->m_pHoldFigure->m_nCount, 3);
    EXPECT_EQ(page->m_pHoldFigure->GetCursorValue(1), 5000) << "a 0 after slot 0 repeats";

    auto stock = Page(a);
    Deliver(*stock, TrendAnswer(0x0E06, stock->GetKeyHandle(), a->m_code, {{10010, 100}, {10020, 300}}, 10000));
    EXPECT_EQ(stock->m_pRatioFigure->m_nCount, 2);
    // The figure points into the page's own vector, so whenever that vector is reallocated the
    // figure must be fed again before it draws.
    EXPECT_EQ(stock->m_pRatioFigure->m_pSeries[0], stock->m_volumeRatio.data());
}
