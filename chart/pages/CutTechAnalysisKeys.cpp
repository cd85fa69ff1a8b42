// The K-line page's keys: the cursor keys move the bar cursor (switching the
// cross cursor on), Shift with them scrolls, Home and End jump, Escape
// cancels, Delete removes overlays and expert figures, Enter opens the
// cursor bar's day; the page view's keys zoom, step the stock and the
// period, and its zoom messages apply a zoom record to every figure.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

#include "app/BarInfoChain.h"
#include "app/BarTime.h"
#include "app/InfoService.h"
#include "app/PacketRecords.h"
#include "app/PendingKeyInput.h"
#include "app/Environment.h"
#include "chart/indicators/TechAnalysisObj.h"
#include "chart/painter/ChartPainter.h"
#include "app/RequestSerial.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/VqView.h"
#include "chart/regions/CutTechAnalysis.h"
#include "platform/HandleRegistry.h"
#include "chart/panels/DrawRSmallQuote.h"
#include "chart/special/DrawLabelBox.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "platform/ui/Cursor.h"
#include "data/MarketRegistry.h"
#include "chart/pages/HistoryDayRequest.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr UINT kKeyEnter = 13, kKeyEscape = 27, kKeyPageUp = 33, kKeyPageDown = 34, kKeyEnd = 35, kKeyHome = 36,
               kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40, kKeyDelete = 46, kKeyF1 = 112,
               kKeyF2 = 113, kKeyF8 = 119, kKeyAlt = 18, kKeyZoomIn = 107, kKeyZoomOut = 109;
constexpr UINT kZoomMessage = 1024, kZoomPushMessage = 1025, kSubFigureCountMessage = 1026;
constexpr UINT kOpenDayCommand = 40003;
constexpr UINT kShiftEnterCommand = 29875;
constexpr DWORD kDragInProgress = 0x8000, kDragPan = 0x20000;
constexpr int kDragEndEvent = 6;
constexpr int kOpenedDay = 40003, kNoDay = 2;
constexpr DWORD kMainChartFormula = 8;
constexpr DWORD kInfoMark = 0x01;

CDrawTechKLine* AsKLine(CVqBase* object) { return dynamic_cast<CDrawTechKLine*>(object); }
bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// A panel showing a system indicator (an expert, colouring or trading
// system formula): Delete takes it off.
bool ShowsSystemIndicator(CVqBase* object) {
    CDrawTechKLine* each = AsKLine(object);
    CTechAnalysisObj* indicator = each ? each->GetTechIndicator() : nullptr;
    if (!indicator || !indicator->GetFormula()) return false;
    const int kind = indicator->GetFormula()->GetKind();
    return kind == 2 || kind == 4 || kind == 8;
}

// The command that re-reads the custom period's settings.
UINT CustomPeriodMessage() {
    static const UINT id = RegisterWindowMessage("NUV_PARENT_MSG");
    return id;
}

}  // namespace

bool CCutTechAnalysis::HasItemsToDelete() {
    if (HasOverlays() || !m_pMainBuffer) return true;
    for (CVqDrawObj* object : m_figures)
        if (ShowsSystemIndicator(object)) return true;
    return false;
}

int CCutTechAnalysis::NextPeriodCode(int period) {
    if (period == 10) return 6;
    return period >= 1 && period < 9 ? period + 1 : 1;
}

void CCutTechAnalysis::RequestMoreBars() {
    if (GetRequestedCount() <= 0) return;
    if (BarsComeFromServer()) WidenBarWindow();
    m_bRequestsSent = FALSE;
    SendRequests(NextRequestSerial(0), TRUE);
}

BOOL CCutTechAnalysis::ShowsEveryHeldBar() const {
    auto* main = dynamic_cast<CDrawTechKLine*>(GetMainFigure());
    return main && main->m_nBarCount > 0 && main->m_nBarCount <= main->m_nVisibleCount;
}

// ---- the page's own keys ----

int CCutTechAnalysis::OnKey(UINT key, UINT repeat, UINT flags, CVqView* view) {
    if (key == kZoomMessage || key == kZoomPushMessage) {
        // A figure's zoom request: the record's handle in the repeat count
        // (low word) and the flags (high word).
        const auto* record = handles::ResolveAs<ZoomRecord>(repeat | (flags << 16), kZoomRecordHandleKind);
        if (!record) return 0;
        ApplyZoomMessage(*record, key == kZoomPushMessage);
        return 1;
    }
    if (m_pHotFigure)
        if (const int taken = m_pHotFigure->OnKey(key, repeat, flags, view)) return taken;
    int c = m_nCursorBar;
    CDrawTechKLine* figure = FindFigure(static_cast<DWORD>(-1));
    if (!figure) return 0;
    const int first = figure->m_nFirstBar;
    const int count = GetBarCount();
    const bool ctrl = KeyDown(VK_CONTROL);
    const bool shift = KeyDown(VK_SHIFT);
    const int quarter = std::max(figure->m_nVisibleCount / 4, 1);
    auto* main = dynamic_cast<CDrawTechKLine*>(GetMainFigure());
    // Up or Down put the cursor at the mouse point; the next Left or Right
    // starts from the bar there.
    auto takeMouseBar = [&] {
        if (m_bCursorFromMouse && main) {
            c = m_nCursorBar = main->HitTestBar(m_ptCursor.x, m_ptCursor.y, FALSE);
            m_bCursorFromMouse = 0;
        }
        // A packed bar number (repeat | flags << 16, negative) moves first.
        const int packed = static_cast<int>(repeat | (flags << 16));
        if (packed < 0 && (flags & 0xFFFF) != 0xFFFF) {
            OnCursorBarChanged(-packed, -1, view);
            c = m_nCursorBar;
        }
    };
    int handled = 1;
    switch (key) {
    case kKeyLeft:
    case kKeyRight: {
        const bool left = key == kKeyLeft;
        if (shift) {
            ScrollFigures(left ? -1 : 1, FALSE);
            break;
        }
        takeMouseBar();
        if (!m_nCursorMode || m_nCursorBar == -1) {
            SetCrossCursorOn(TRUE);
            c = left ? figure->LastVisibleBar() : first - 1;
            m_nCursorBar = -1;
            m_nCursorMode = 1;
            if ((left ? c > 0 : c >= 0) && !IsPageMode(1) && !IsPageMode(2)) Layout(1, CRect());
        }
        if (left) {
            c -= ctrl ? quarter : 1;
            if (c < 0) {
                c = 0;
                if (first <= 0) return 0;
            }
        } else if (m_nCursorMode) {
            SetCrossCursorOn(TRUE);
            c += ctrl ? quarter : 1;
        }
        c = std::clamp(c, 0, std::max(count - 1, 0));
        break;
    }
    case kKeyUp:
    case kKeyDown:
    case kKeyZoomIn:
    case kKeyZoomOut:
        // Up (or the keypad's +) shows fewer, wider bars; Down (-) more.
        takeMouseBar();
        return OnPageKey(key == kKeyUp || key == kKeyZoomIn ? kKeyUp : kKeyDown, repeat, flags);
    case kKeyHome:
        if (m_nCursorMode) c = ctrl ? 0 : first;
        break;
    case kKeyEnd:
        if (m_nCursorMode) c = ctrl ? count - 1 : figure->LastVisibleBar() - 1;
        break;
    case kKeyEscape:
        if (view && TestState(kDragInProgress)) {
            ClearState(kDragPan);
            for (CVqDrawObj* object : m_figures)
                if (CDrawTechKLine* each = AsKLine(object)) {
                    BYTE event[16] = {kDragEndEvent};
                    each->DragScroll(0, 0, 0, 0, 0, event);
                }
            ClearState(kDragInProgress);
            ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
            return 1;
        }
        SetCrossCursorOn(FALSE);
        if (!m_zoomHistory.empty()) ChangeZoom(-1, view, FALSE);
        else if (m_nCursorMode) c = -1;
        else handled = 0;
        break;
    case kKeyDelete: {
        m_pPending = nullptr;
        if (HasOverlays() || !m_pMainBuffer) {
            if (m_bCompare) return 1;
            DeleteOverlayFigures();
        }
        std::vector<DWORD> experts;
        for (CVqDrawObj* object : m_figures)
            if (ShowsSystemIndicator(object)) experts.push_back(object->GetId());
        for (DWORD id : experts) DeleteFigure(id, 0);
        return 1;
    }
    case 111:
    case 191: return StepSubFigureIndicator();
    case kKeyEnter: return OnEnterKey(repeat, flags, view);
    default: handled = 0; break;
    }
    if (view) FollowCursorKey(key, c, view);
    if (handled && (key == kKeyLeft || key == kKeyRight || key == kKeyHome || key == kKeyEnd || key == kKeyEscape) &&
        c == -1) {
        m_nCursorBar = -1;
        m_nCursorMode = 0;
    }
    if (figure->m_nFirstBar != first) OnFormulaUpdate(view, 0, nullptr);
    return handled;
}

// The end of a cursor key: the cursor goes to bar c (at its close) and the
// cross cursor and its labels are drawn there; Up and Down take the bar at
// the mouse point.
void CCutTechAnalysis::FollowCursorKey(UINT key, int c, CVqView* view) {
    auto* main = dynamic_cast<CDrawTechKLine*>(GetMainFigure());
    if (key == kKeyUp || key == kKeyDown) {
        if (!main || !IsCrossCursorOn()) return;
        OnCursorBarChanged(main->HitTestBar(m_ptCursor.x, m_ptCursor.y, FALSE), -1, view);
        m_bCursorFromMouse = 1;
        return;
    }
    if (key != kKeyLeft && key != kKeyRight && key != kKeyHome && key != kKeyEnd) return;
    if (!main || !m_pMainBuffer || c < 0 || c >= m_pMainBuffer->m_nBarCount) return;
    const int y = main->ValueToY(m_pMainBuffer->GetBars()[c].m_nClose);
    OnCursorBarChanged(c, y, view);
    // The figures scroll to keep the cursor in view; the point follows.
    const int x = static_cast<int>(main->GetBarPos(c));
    uint32_t date = 0;
    const bool data = main->GetCursorDataText(&m_cursorData, c, POINT{x, y}) != 0;
    m_tip.m_strTimeLabel = data && main->GetBarDate(c, date) ? FormatCursorDate(date) : CString();
    m_tip.m_strValueLabel = data ? FormatCursorValue(main, x, y) : CString();
    m_tip.m_strText.Empty();
    if (m_pTimeLabel) m_pTimeLabel->m_strText = m_tip.m_strTimeLabel;
    if (m_pPriceLabel) m_pPriceLabel->m_strText = m_tip.m_strValueLabel;
    DrawCursorAt(this, x, y, 0);
}

int CCutTechAnalysis::OnEnterKey(UINT repeat, UINT flags, CVqView* view) {
    if (!view) return 0;
    if (KeyDown(VK_SHIFT)) {
        CFrameDataSinkBase* sink = GetFrameDataSink();
        CWnd* frame = sink ? sink->GetSinkFrame() : nullptr;
        if (frame && frame->GetSafeHwnd()) frame->SendMessage(WM_COMMAND, kShiftEnterCommand, 0);
        return 1;
    }
    if (KeyDown(VK_CONTROL)) {
        ShowCursorBarInfo(view);
        return kNoDay;
    }
    if (!GetFrameDataSink()) return 1;
    const CString text = GetPendingKeyInput().GetText();
    auto formulaOf = [&](int kind) -> CExpression* {
        CExpValue* value = text.IsEmpty() ? nullptr : GetEnvironment()->FindFormulaValue(text, kind);
        return value ? value->GetFormula() : nullptr;
    };
    // A colour K-line formula goes to the page's command records.
    if (formulaOf(CExpression::kColourKLine)) {
        TypedNameCommand record;
        record.m_strName = text;
        OnCommandRecord(0, &record);
        ClearPendingKeyInput();
        return 1;
    }
    // A formula name becomes an indicator (one of the main chart's when its
    // formula says so); any other name may be a main chart kind.
    std::unique_ptr<CTechAnalysisObj> indicator;
    CDrawTechKLine* target = nullptr;
    if (CExpression* formula = formulaOf(CExpression::kIndicator)) {
        indicator = CreateTechAnalysisObj(text, 0);
        if (indicator) indicator->LoadIndicator(text, 1);
        if (formula->TestFlags(kMainChartFormula)) target = FindFigure(kMainKLineKey);
    } else if (!text.IsEmpty()) {
        indicator = CreateTechAnalysisObj(text, 1);
    }
    if (m_nCursorBar == -1 && !indicator) return 1;
    const int count = m_pMainBuffer ? m_pMainBuffer->m_nBarCount : 0;
    bool confirm = repeat == 13 && flags == 13;
    if (confirm && count <= 0) return 1;
    if (count == 1) confirm = false;
    if (m_nPeriodCode >= 6 && m_nPeriodCode <= 9 && count > 0 && (text.IsEmpty() || confirm))
        return OpenCursorDay(confirm ? count - 1 : m_nCursorBar, view);
    if (indicator) {
        SetFigureIndicator(std::move(indicator), view, target);
        ClearPendingKeyInput();
        return 1;
    }
    return ChangeToTypedStock(text);
}

int CCutTechAnalysis::OpenCursorDay(int chosen, CVqView* view) {
    const int count = m_pMainBuffer ? m_pMainBuffer->m_nBarCount : 0;
    if (m_nCursorBar < 0 || m_nCursorBar > count - 2) return kNoDay;
    const StockInfo* stock = GetStockRecord();
    MarketInfo* market = stock ? GetMarketInfo(static_cast<MarketType>(stock->m_code.m_wMarket & 0xFFF0)) : nullptr;
    if (!market) return kOpenedDay;
    const uint32_t date = m_pMainBuffer->GetBars()[chosen].m_dwDate;
    if (static_cast<int32_t>(date) == market->Head().m_lDate) return kOpenedDay;
    if (HWND window = view->GetWindow()) ::SendMessage(window, WM_COMMAND, kOpenDayCommand, 0);
    m_nCursorDate = static_cast<int>(date);
    HistoryDayRequest notice;
    notice.day = static_cast<int32_t>(date);
    notice.stock = stock;
    notice.bar = chosen;
    view->OnObjectNotify(kOpenDayCommand, &notice);
    return kOpenedDay;
}

// The typed text (or the stock the keyboard wizard chose) as the page's
// new stock; an index on a stock page, or the reverse, is left to
// another page kind (0).
int CCutTechAnalysis::ChangeToTypedStock(const CString& text) {
    PendingKeyInput& input = GetPendingKeyInput();
    StockInfo* found = input.HasCode() ? FindStock(&input.m_code, false) : nullptr;
    // A typed code, else initials, else a name.
    for (uint32_t index : {SEARCH_CODE, SEARCH_INITIALS, SEARCH_NAME})
        if (!found && !text.IsEmpty()) found = FindStockEx(text.GetString(), 0, index | SEARCH_NO_PLACEHOLDER, false);
    if (!found) return 1;
    const StockInfo* shown = GetStockRecord();
    if (shown && IsIndexKindCode(shown->m_code.m_wMarket) != IsIndexKindCode(found->m_code.m_wMarket)) return 0;
    m_barRequest.m_wCount = static_cast<uint16_t>(ChangeStock(found));
    Refresh();
    ClearPendingKeyInput();
    return 1;
}

// The information viewer opens the first item of the cursor bar (the list
// alone when the bar has none), while the page holds information.
void CCutTechAnalysis::ShowCursorBarInfo(CVqView* view) {
    if (m_infoGroups.empty()) return;
    const InfoItemGroup* group = nullptr;
    if (m_pMainBuffer && m_nCursorBar >= 0 && m_nCursorBar < m_pMainBuffer->m_nBarCount) {
        const BarRecord& bar = m_pMainBuffer->GetBars()[m_nCursorBar];
        // Node 0 holds information only on a bar marked for it.
        if (bar.m_dwFlags & kInfoMark)
            if (const BarInfoChain* chain = BarInfoChainList::Resolve(bar.m_dwExtraHandle))
                group = static_cast<const InfoItemGroup*>(chain->m_pValue);
    }
    InfoContentRequest request;
    request.owner = view->GetWindow();
    request.stock = GetStockRecord();
    request.item = group && !group->items.empty() ? &group->items.front() : nullptr;
    request.groups = &m_infoGroups;
    request.keyFormat = "%s盘后资讯路径";
    request.iniFile = "infopath.ini";
    ShowInfoContent(request);
}

// ---- the page view's keys and zoom messages ----

int CCutTechAnalysis::OnPageKey(UINT key, UINT a, UINT b) {
    CVqView* host = GetOwnHost();
    switch (key) {
    case kKeyAlt: return 0;
    case kKeyPageUp:
    case kKeyPageDown: {
        if (!host) return 0;
        StockInfo* next = host->StepStock(GetStockRecord(), key == kKeyPageDown);
        if (!next) return 1;
        m_barRequest.m_wCount = static_cast<uint16_t>(ChangeStock(next));
        if (!host->IsAlternateLayout()) Refresh();
        return 1;
    }
    case kKeyLeft: RequestMoreBars(); return 1;
    case kKeyUp:
    case kKeyDown: {
        if (key == kKeyUp && m_nZoomLevel < 0) m_nZoomLevel = 0;
        const int zoomed = ChangeZoom(key == kKeyUp ? 1 : -1, host, FALSE);
        if (m_nCursorBar > 0 && !IsPageMode(1) && !IsPageMode(2)) Layout(0, CRect());
        if (host) {
            m_rcPrev = m_rect;
            host->RedrawObject(this);
        }
        if (key == kKeyDown && (zoomed || ShowsEveryHeldBar())) RequestMoreBars();
        return 1;
    }
    case kKeyF1:
    case kKeyF2: {
        if (!host || !m_pMainBuffer) return 1;
        BarListRequest request{101, m_pMainBuffer->GetBars(), m_pMainBuffer->m_nBarCount, GetStockRecord()};
        static const UINT openDetail = RegisterWindowMessage("NUV_OPEN_DETAIL_REPORT");
        if (HWND window = host->GetWindow())
            ::SendMessage(window, openDetail, 0, reinterpret_cast<LPARAM>(&request));
        return 1;
    }
    case kKeyF8: {
        const int period = a == b && a >= 1 && a <= 10 ? static_cast<int>(a) : NextPeriodCode(m_nPeriodCode);
        // The custom period asks its multiple, unit, kind and title of the
        // settings; left alone it would keep the period it came from.
        if (period == 9) OnCommand(CustomPeriodMessage(), 9);
        m_barRequest.m_wCount = static_cast<uint16_t>(SetPeriod(period, nullptr, host, FALSE));
        if (host && !host->IsAlternateLayout()) Refresh();
        return 1;
    }
    case kZoomMessage:
    case kZoomPushMessage: {
        const auto address = static_cast<uintptr_t>(a) | (static_cast<uintptr_t>(b) << 16 << 16);
        const auto* record = reinterpret_cast<const ZoomRecord*>(address);
        if (!record) return 0;
        ApplyZoomMessage(*record, key == kZoomPushMessage);
        return 1;
    }
    case kSubFigureCountMessage:
        if (a != b) return 0;
        SetSubFigureCount(static_cast<int>(b));
        return 1;
    default: return 0;
    }
}

void CCutTechAnalysis::ApplyZoomMessage(const ZoomRecord& record, BOOL push) {
    CVqView* host = GetOwnHost();
    if (record.m_nKind == 5) {
        ClearZoomHistory();
        return;
    }
    // The view as it was, for Escape and the back item to restore: the
    // figure's record that undoes the zoom, else the main figure's view.
    auto* main = dynamic_cast<CDrawTechKLine*>(GetMainFigure());
    const auto* restore = record.m_dwRestore ? handles::ResolveAs<ZoomRecord>(record.m_dwRestore, kZoomRecordHandleKind)
                                             : nullptr;
    if (push && (restore || main)) {
        ZoomRecord before;
        if (restore) {
            before = *restore;
        } else {
            before.m_nKind = 2;
            before.m_fValue1 = main->m_fBarPitch;
            before.m_fValue2 = static_cast<float>(main->LastVisibleBar() - 1);
        }
        before.m_dwRestore = 0;
        std::array<BYTE, 16> saved{};
        std::memcpy(saved.data(), &before, sizeof before);
        m_zoomHistory.push_back(saved);
    }
    int level = -1;
    for (CVqDrawObj* object : m_figures)
        if (CDrawTechKLine* figure = AsKLine(object)) level = std::max(level, ApplyZoomRecord(*figure, record, host));
    if (host) {
        m_rcPrev = m_rect;
        host->RedrawObject(this);
    }
    if (level != -1) m_nZoomLevel = level;
}

int CCutTechAnalysis::ApplyZoomRecord(CDrawTechKLine& figure, const ZoomRecord& record, CVqView* host) {
    if (record.m_fValue1 == 0) return -1;
    float pitch = 0;
    switch (record.m_nKind) {
    case 1: {
        const CRect plot = figure.GetPainter() ? CRect(figure.GetPainter()->GetPlotRect()) : figure.GetBoundsRect();
        pitch = static_cast<float>(plot.Width() - 2) / record.m_fValue1;
        break;
    }
    case 2:
    case 4: pitch = record.m_fValue1; break;
    // These set the pitch as they compute it and report no zoom level.
    case 3: figure.ApplyRangeZoom(record); return -1;
    case kCountZoomKeepRight:
    case kCountZoomKeepLeft: figure.ApplyCountZoom(record); return -1;
    default: return -1;
    }
    const int level = CDrawTechKLine::ZoomLevelOfPitch(pitch);
    figure.SetVisibleRange(level, host, nullptr, -1);
    // The view ends at bar value2.
    const int last = static_cast<int>(record.m_fValue2);
    if (last >= 0) figure.ScrollTo(host, last - figure.m_nVisibleCount + 1, TRUE);
    if (record.m_nKind == 1 || record.m_nKind == 2) figure.m_nCursorBar = std::min(last, figure.m_nBarCount - 1);
    return level;
}

int CCutTechAnalysis::StepSubFigureIndicator() {
    CDrawTechKLine* figure = FirstSubFigure();
    CTechAnalysisObj* indicator = figure ? figure->GetTechIndicator() : nullptr;
    if (!indicator) return 0;
    CString next;
    GetEnvironment()->GetAdjacentSharedFormulaName(next, indicator->GetName().GetString(), TRUE);
    if (next.IsEmpty()) return 1;
    auto made = std::make_unique<CTechAnalysisObj>(next.GetString());
    if (made->LoadIndicator(next.GetString(), 1) && SetFigureIndicator(std::move(made), GetOwnHost(), figure))
        FeedFigure(figure, true);
    return 1;
}
