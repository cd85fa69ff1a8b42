// The main menu's commands that act on the chart of the active page: the
// analysis periods (29844-29853), the intraday day counts (29858,
// 29937-29947), the ex-rights modes (29925, 29926, 29928), 返回 (30009) and
// 沪深报价 (28768), with their update rules. The menu reaches the page
// through its frame's command routing (the active view first).
#include "app/Environment.h"
#include "app/StockParam.h"
#include "app/ExRightsChain.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/VqDrawObj.h"
#include "chart/regions/CutTechAnalysis.h"
#include "formula/CVqDataSource.h"
#include "chart/framework/PageFrames.h"
#include "chart/pages/CutStockTrend.h"
#include "pages/PageSwitching.h"
#include "pages/ViewCutPage.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr UINT kPeriodFirst = 29844, kPeriodLast = 29853;
constexpr UINT kToday = 29858, kDaysFirst = 29937, kDaysLast = 29947;
constexpr UINT kForwardExRights = 29925, kBackwardExRights = 29926, kNoExRights = 29928;
constexpr UINT kBack = 30009;
constexpr UINT kShanghaiShenzhenQuotes = 28768;
constexpr int kReportTemplate = 26201;
constexpr UINT kDayCountKey = 18;
constexpr LONG kNoStockPage = 144;
constexpr uint64_t kOptionExRights = 0x40000, kOptionBackward = 0x80000;

bool In(UINT id, UINT first, UINT last) { return id >= first && id <= last; }

// The chart kinds the periods and day counts act on (content kinds).
bool ShowsKLine(const CViewCutPage& page) { return page.m_nContentKind == 4 || page.m_nContentKind == 5; }
bool ShowsIntraday(const CViewCutPage& page) { return page.m_nContentKind == 3 || page.m_nContentKind == 15; }

// The day count an intraday page shows, as its command; 0 on other pages
// (and while the chart shows ticks or one past day).
UINT ShownDayCommand(CViewCutPage& page) {
    if (!ShowsIntraday(page)) return 0;
    CVqDrawObj* chart = page.GetCurrentCut();
    if (!chart) chart = page.GetActiveFigure();
    const int days = chart ? chart->ShownDays() : 0;
    if (days == 1) return kToday;
    return days > 1 ? kDaysFirst + static_cast<UINT>(days - 2) : 0;
}

// The K-line period the page shows (1 to 10), 0 on another chart.
int PagePeriod(CViewCutPage& page) {
    const CStockParam& request = page.GetPageRequest();
    if (request.m_lId != 105 && request.m_lId != 36) return 0;
    const int period = request.m_lKind & 0xFF;
    return period == 0 ? 6 : period;
}

}  // namespace

bool CViewCutPage::IsChartMenuCommand(UINT id) {
    return In(id, kPeriodFirst, kPeriodLast) || id == kToday || In(id, kDaysFirst, kDaysLast) ||
           id == kForwardExRights || id == kBackwardExRights || id == kNoExRights || id == kBack ||
           id == kShanghaiShenzhenQuotes;
}

void CViewCutPage::UpdateChartMenuCommand(CCmdUI& ui) {
    const UINT id = ui.m_nID;
    const CEnvironment* env = GetEnvironment();
    const uint64_t options = env ? env->GetOptionMask() : 0;
    if (In(id, kPeriodFirst, kPeriodLast)) {
        ui.SetRadio(PagePeriod(*this) == static_cast<int>(id - kPeriodFirst + 1));
    } else if (id == kToday || In(id, kDaysFirst, kDaysLast)) {
        // Another page opens its stock's intraday chart for the day count;
        // the intraday page marks the count it shows.
        ui.Enable((ShowsIntraday(*this) || HasStockForCharts()) && (id == kToday || CCutStockTrend::PastDaysReachable()));
        if (const UINT shown = ShownDayCommand(*this)) ui.SetRadio(id == shown);
    } else if (id == kForwardExRights || id == kBackwardExRights || id == kNoExRights) {
        // A quote table has no chart to take the mode.
        ui.Enable(!IsQuoteBoard());
        if (id == kForwardExRights) ui.SetCheck((options & kOptionExRights) && !(options & kOptionBackward) ? 1 : 0);
        else if (id == kBackwardExRights) ui.SetCheck(options & kOptionBackward ? 1 : 0);
        else ui.SetCheck(options & kOptionExRights ? 0 : 1);
    } else if (id == kBack) {
        // Greyed where it would change nothing; the status bar says why.
        ui.Enable(HasBackStep());
    }
}

void CViewCutPage::RunChartMenuCommand(UINT id) {
    if (In(id, kPeriodFirst, kPeriodLast)) return ShowPeriod(static_cast<int>(id - kPeriodFirst + 1));
    if (id == kToday || In(id, kDaysFirst, kDaysLast)) {
        CViewCutPage* page = ShowsIntraday(*this) ? this : IntradayPageOfStock();
        // The intraday chart itself takes the day count, not its sub-figure.
        CVqDrawObj* chart = page ? page->GetCurrentCut() : nullptr;
        if (!chart && page) chart = page->GetActiveFigure();
        if (chart) chart->OnPageKey(kDayCountKey, id, 0);
        return;
    }
    if (id == kForwardExRights || id == kBackwardExRights || id == kNoExRights) return SetExRightsMode(id);
    if (id == kBack) {
        OnBackKey(1);
        return;
    }
    if (id == kShanghaiShenzhenQuotes) {
        // The quote list of the Shanghai and Shenzhen markets in the report page.
        CStockParam list;
        list.Zero();
        list.m_lId = 130;
        list.m_lKind = 0x8100;
        list.m_code.m_wMarket = 0x1100;
        ShowRecordInReportPage(list, kReportTemplate, TRUE);
        // The board comes to the front.
        IPageFrames& frames = PageFrames();
        if (CWnd* board = frames.FindTemplateFrame(kReportTemplate)) frames.ShowFrame(board);
    }
}

bool CViewCutPage::ShowsKLineChart() { return ShowsKLine(*this); }

bool CViewCutPage::HasStockForCharts() {
    const StockInfo* stock = GetCurrentStock();
    return stock && StockCountsAsGiven(stock) && GetPageRequest().m_lId != kNoStockPage;
}

CViewCutPage* CViewCutPage::KLinePageOfStock() {
    if (ShowsKLine(*this)) return this;
    if (!HasStockForCharts() || !ShowStockInPage(nullptr, TRUE)) return nullptr;
    CPageHostFrame* active = GetActivePageHost(nullptr);
    auto* page = active ? dynamic_cast<CViewCutPage*>(active->GetActiveCutPage()) : nullptr;
    return page && ShowsKLine(*page) ? page : nullptr;
}

CViewCutPage* CViewCutPage::IntradayPageOfStock() {
    if (!HasStockForCharts()) return nullptr;
    OnIntraday();
    CPageHostFrame* active = GetActivePageHost(nullptr);
    auto* page = active ? dynamic_cast<CViewCutPage*>(active->GetActiveCutPage()) : nullptr;
    return page && page->m_nContentKind == 3 ? page : nullptr;
}

void CViewCutPage::ShowPeriod(int period) {
    // Another chart first shows its stock in technical analysis.
    CViewCutPage* page = KLinePageOfStock();
    if (!page) return;
    static const UINT parentMessage = RegisterWindowMessage("NUV_PARENT_MSG");
    // The custom period's settings may have changed since the K-line last
    // read them.
    if (period == 9)
        if (CVqDrawObj* kline = page->GetKLineCut(kPageKLine)) kline->OnCommand(parentMessage, 9);
    page->SendMessage(WM_KEYDOWN, VK_F8, static_cast<LPARAM>((period << 16) | (parentMessage & 0xFFFF)));
}

void CViewCutPage::SetExRightsMode(UINT id) {
    CEnvironment* env = GetEnvironment();
    if (!env) return;
    // -1 forward, 1 backward, 0 none: the environment's options and the
    // formula data sources.
    const int mode = id == kForwardExRights ? -1 : id == kBackwardExRights ? 1 : 0;
    env->ApplyExRightsMode(mode);
    ApplyExRightsModeToChain(mode);
    // The K-line takes the mode from the environment and shows its held
    // bars in it at once.
    if (auto* kline = dynamic_cast<CCutTechAnalysis*>(GetKLineCut(kPageKLine)); kline && kline->m_pDataSource)
        kline->ReapplyExRights();
    RequestPageData();
    Invalidate();
}
