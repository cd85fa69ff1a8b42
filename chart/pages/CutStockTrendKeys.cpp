// The intraday page's sub-figure modes, keys, commands and menus.
#include "chart/framework/VqView.h"
#include "chart/pages/CutStockTrend.h"
#include "data/MarketType.h"
#include "chart/framework/FrameDataAccess.h"

using namespace trendstate;

namespace {

constexpr UINT kKeyTab = 9, kKeyPageUp = 33, kKeyPageDown = 34, kKeyEnd = 35, kKeyHome = 36, kKeyUp = 38,
               kKeyDown = 40, kKeyStar = 106, kKeySlashPad = 111, kKeyDot = 190, kKeySlash = 191, kKeyF1 = 112,
               kKeyF2 = 113, kDayCommandKey = 18;
constexpr int kMaxPastDays = 9;

// Going forward, the modes run '0', '1', '5', '2' and back to '0'; futures put '3' between '0' and
// '1'. A mode without a case here, such as '4', stays as it is.
int NextMode(int mode, bool forward, bool futures) {
    switch (mode) {
    case '0': return forward ? (futures ? '3' : '1') : '2';
    case '1': return '5';
    case '2': return forward ? '0' : '1';
    case '3': return forward ? '1' : '0';
    case '5': return forward ? '2' : (futures ? '3' : '0');
    default: return mode;
    }
}

}  // namespace

// Sets the mode and lays the page out for it. The alternate layout and the mini, history,
// multi-day and index-mini states allow only '0', and a request for '4' also ends as '0', so
// callers must read m_nSubMode to learn what was chosen.
void CCutStockTrend::SetSubFigureMode(int mode, int request) {
    CVqView* host = GetOwnHost();
    if (!host) return;
    const bool allowed = !host->IsAlternateLayout() && !TestState(kMini | kHistory | kMultiDay | kIndexMini);
    m_nSubMode = (allowed && mode != '4') ? mode : '0';
    CStockParam& record = host->GetPageRequest();
    // The mode takes only the low byte of the kind and the higher bits survive: 0x1230 with mode
    // '2' (0x32) becomes 0x1232.
    record.m_lKind = (record.m_lKind & ~0xFF) | (m_nSubMode & 0xFF);
    RelayoutInClient();
    // Callers that refresh the page themselves pass request 0, which avoids a second refresh here.
    if (m_nSubMode == '1' && request) Refresh();
}

int CCutStockTrend::OnPageKey(UINT key, UINT parameter, UINT) {
    // Without a data sink no key is handled, not even those that only change the layout.
    if (!GetFrameDataSink()) return 0;
    CVqView* host = GetOwnHost();
    switch (key) {
    case kKeyTab:
        if (TestState(kHistory)) return 1;
        // The multi-day view is left before the tick state is toggled, because the kToday command
        // also empties the day list and resets the page.
        if (TestState(kMultiDay)) OnCommand(trendcmd::kToday, 0);
        if (TestState(kTick)) ClearState(kTick);
        else SetState(kTick);
        // Request 0, since the refresh at the end of this case covers the new state after the
        // reset and the removal of the overlays.
        SetSubFigureMode('0', 0);
        ResetForStock();
        RemoveOverlays(-1, 1);
        Refresh();
        return 1;
    case kDayCommandKey:
        // The key's parameter carries the command here. Values other than kToday and the day range
        // are ignored, and the result is 0 in either case.
        if (parameter == trendcmd::kToday || (parameter >= trendcmd::kDaysFirst && parameter <= trendcmd::kDaysLast)) {
            if (parameter != trendcmd::kToday) SetState(kMultiDay);
            OnCommand(parameter, 0);
            ClearState(kTick);
            Refresh();
        }
        return 0;
    case kKeyPageUp:
    case kKeyPageDown: {
        if (!host) return 0;
        if (TestState(kHistory)) return 1;
        StockInfo* next = host->StepStock(m_pStock.get(), key == kKeyPageDown);
        if (TestState(kMultiDay)) {
            // The day count is read before the stock changes and replayed as a day command
            // afterwards, so the new stock opens with the same number of days whatever ChangeStock
            // does to m_nDays.
            const int days = m_nDays;
            if (next) ChangeStock(next);
            SetState(kMultiDay);
            OnCommand(trendcmd::kDaysBase + days, 0);
            m_bAlsoToday = 1;
            Refresh();
            return 1;
        }
        if (next) ChangeStock(next);
        // The alternate layout stops here; other pages go on to a delayed request.
        if (host->IsAlternateLayout()) return 1;
        RequestDelayed();
        return 1;
    }
    case kKeyEnd: case kKeyStar: case kKeyDot:
    case kKeyHome: case kKeySlashPad: case kKeySlash: {
        const MarketType cls = MarketClassOf(StockMarket());
        // The key is swallowed without effect on the tick chart and for forex and foreign markets,
        // whose sub-figure does not cycle.
        if (TestState(kTick) || cls == kMarketClassForex || cls == kMarketClassForeign) return 1;
        if (!host) return 1;
        const bool forward = key == kKeyEnd || key == kKeyStar || key == kKeyDot;
        m_nSubMode = NextMode(m_nSubMode, forward, cls == kMarketClassFutures);
        RelayoutInClient();
        if (m_nSubMode == '1' || m_nSubMode == '3') Refresh();
        return 1;
    }
    case kKeyUp:
        // Up takes one day away. When the reduced count would fall below the first day command,
        // the other branch leaves the multi-day view and returns to today.
        if (m_nDays >= 1 && trendcmd::kDaysBase - 1 + m_nDays >= trendcmd::kDaysFirst) {
            SetState(kMultiDay);
            OnCommand(trendcmd::kDaysBase - 1 + m_nDays, 0);
        } else if (TestState(kMultiDay)) {
            ClearState(kMultiDay);
            m_nDays = 0;
            if (host) host->RedrawObject(nullptr);
            OnCommand(trendcmd::kToday, 0);
            Refresh();
        }
        return 0;
    case kKeyDown: {
        // Outside the multi-day view a leftover day count means nothing, so counting starts from
        // 0. The first press then sends kDaysFirst, a count of 8 sends kDaysFirst + 8, and at 9
        // the key does nothing.
        if (!TestState(kMultiDay)) m_nDays = 0;
        if (m_nDays >= kMaxPastDays) return 0;
        SetState(kMultiDay);
        OnCommand(trendcmd::kDaysFirst + m_nDays, 0);
        Refresh();
        return 0;
    }
    case kKeyF1:
    case kKeyF2: {
        if (!host) return 1;
        // The static keeps the registered message number after the first use. The record below
        // lives on the stack and holds plain pointers, so the receiver may use it only during the
        // OnPageCommand call.
        static const UINT openDetailReport = RegisterWindowMessage("NUV_OPEN_DETAIL_REPORT");
        DetailReportRecord record;
        record.m_nKind = key == kKeyF1 ? 97 : 98;
        record.m_pPageState = &host->GetPageRequest();
        record.m_pStock = GetStockRecord();
        host->OnPageCommand(openDetailReport, &record);
        return 1;
    }
    default: return 0;
    }
}

// The scale mode and value belong to the page, and the price figure and the overlays are
// recalculated together so that all of them follow the same change. The volume and lower figures
// are left alone.
void CCutStockTrend::SwitchScaleMode(int requested) {
    CDrawTStockTrend::ToggleScaleMode(&m_dScaleValue, &m_nScaleMode, requested);
    if (m_pPriceFigure) m_pPriceFigure->RecalAxisScalePos(0);
    for (auto& overlay : m_overlays) overlay.second->RecalAxisScalePos(0);
    if (CVqView* host = GetOwnHost()) host->RedrawObject(nullptr);
}

// The view menu's items choose the sub-figure.
int CCutStockTrend::ViewCommandMode(UINT id) {
    switch (id) {
    case 28403: return '0';
    case 28404: return '2';
    case 28405: return '1';
    case 28406: return '3';
    case 28409: return '5';
    // OnCommand relies on 0 meaning that the id is not a view command; the modes are character
    // codes and so never 0.
    default: return 0;
    }
}

int CCutStockTrend::OnCommand(UINT id, LPARAM parameter) {
    switch (id) {
    case trendcmd::kRemoveOverlay: RemoveOverlays(1, 1); break;
    case trendcmd::kToday:
        m_nDays = 0;
        m_dayList.clear();
        ClearState(kMultiDay);
        ResetForStock();
        break;
    case trendcmd::kLimitAxis:
        // A parameter equal to the command's own id is a question, not an order: it reports
        // whether the limit scale is on and changes nothing.
        if (parameter == static_cast<LPARAM>(trendcmd::kLimitAxis)) return m_nScaleMode == kScaleLimit ? 1 : 0;
        SwitchScaleMode(kScaleLimit);
        break;
    case trendcmd::kIntervalStats:
        if (CVqView* host = GetOwnHost()) host->OnPageCommand(id, this);
        break;
    default:
        if (id >= trendcmd::kDaysFirst && id <= trendcmd::kDaysLast) ApplyDayCommand(id);
        else if (const int mode = ViewCommandMode(id)) SetSubFigureMode(mode, 1);
        break;
    }
    // The command then goes on to the visible active figure, even when the page has acted on it,
    // and the figure's answer becomes the result. Only the limit-scale question returns before
    // this point.
    if (m_pActiveFigure && m_pActiveFigure->IsVisible()) return m_pActiveFigure->OnCommand(id, parameter) ? 1 : 0;
    return 0;
}

int CCutStockTrend::GetContextMenuId(UINT, int, int) {
    // Mode '4' runs its own menu and passes on that result; the other modes use the overload
    // below, which picks an id from the page's state.
    if (m_nSubMode == '4') return RunEtfLineMenu();
    return GetContextMenuId();
}

int CCutStockTrend::GetContextMenuId() const {
    CVqView* host = GetOwnHost();
    // The alternate layout is tested first, so a mini page inside it gets a menu id and not the -1
    // below.
    if (host && host->IsAlternateLayout()) return host->TestHostFlag(0x1000000) ? 24310 : 31901;
    if (TestState(kIndexMini | kMini)) return -1;
    return 24300;
}
