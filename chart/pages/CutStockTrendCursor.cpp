// The intraday page's cursor: one slot of the day, followed by the figures
// and shown in the small quote panel; moved by the mouse (the figure under
// it takes the hit) and by the keys.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/Environment.h"
#include "app/InfoService.h"
#include "app/NumberFormat.h"
#include "app/StockLabel.h"
#include "chart/painter/ChartPainterEx.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/VqView.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/panels/DrawRSmallQuote.h"
#include "chart/special/DrawLabelBox.h"
#include "data/MarketRegistry.h"
#include "data/MarketType.h"
#include "data/PriceRules.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Wnd.h"

using namespace trendstate;

namespace {

// The values match the Windows virtual key codes that OnKey receives.
constexpr UINT kKeyEnter = 13, kKeyEscape = 27, kKeyEnd = 35, kKeyHome = 36, kKeyLeft = 37, kKeyRight = 39,
               kKeyDelete = 46;
// The frame's information-mine command.
constexpr UINT kInfoMineCommand = 29875;
constexpr DWORD kIntervalSelectionState = 0x100000;

// GetKeyState reports a held key in its high bit; the low bit only tells a toggle state, so it is
// masked out.
bool KeyIsDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// True only for the stocks class with a nonzero third hex digit and a last digit of 0 or 14.
// Within that class, low digits 0x10E pass, while 0x101 fails on its kind and 0x00E on its empty
// third digit. A null stock counts as no index.
bool IsExchangeIndex(const StockInfo* stock) {
    if (!stock) return false;
    const MarketType type = stock->m_code.m_wMarket;
    const int kind = type & 0xF;
    return MarketClassOf(type) == kMarketClassStocks && (type & 0xF00) != 0 && (kind == 0 || kind == 14);
}

}  // namespace

// ---- the cursor slot ----------------------------------------------------------------------

void CCutStockTrend::OnCursorBarChanged(int slot, int y, CVqView* host) {
    // Mouse and key moves both end here. A slot of 0 or more places the cursor in the panel, the
    // figures and the overlays; a negative slot takes it away. Mini pages keep no cursor, and
    // without a host nothing changes.
    if (TestState(kMini)) return;
    if (!host) host = GetOwnHost();
    if (!host) return;
    CWnd* window = host->GetWindowObject();
    // The device context stays null while the window has no handle, and is then passed on as null;
    // otherwise one context serves all the figures below.
    std::unique_ptr<CClientDC> dc;
    if (window && window->GetSafeHwnd()) {
        dc = std::make_unique<CClientDC>(window);
        host->PrepareClientDC(dc.get(), 0);
    }
    // Removal lays the page out again and redraws the area the quote panel covered. The first slot
    // of 0 or more switches the cursor mode on; a negative slot does not switch it off here.
    if (slot < 0) {
        host->LayoutCurrentCut(0);
        if (m_pQuotePanel) {
            m_rcPrev = m_pQuotePanel->GetBoundsRect();
            host->RedrawObject(this);
        }
    } else if (m_nCursorMode == 0) {
        m_nCursorMode = 1;
    }
    // Stored before RefreshCursorData, which takes its slot from this field and not from a
    // parameter.
    m_nCursorBar = slot;
    m_ptReserved2.y = y;
    if (slot < 0) return;
    // The panel first: its first showing lays the figures out again, which
    // puts their cursors back to the start.
    RefreshCursorData();
    // Only the figure of the current sub mode gets the cursor, next to the price and volume
    // figures, which always follow it.
    switch (m_nSubMode) {
    case '1': if (m_pForceFigure) m_pForceFigure->SetCursorIndex(slot, y, dc.get()); break;
    case '2': if (m_pRatioFigure) m_pRatioFigure->SetCursorIndex(slot, y, dc.get()); break;
    case '3': if (m_pHoldFigure) m_pHoldFigure->SetCursorIndex(slot, y, dc.get()); break;
    case '4': if (m_pSecondPriceFigure) m_pSecondPriceFigure->SetCursorBar(slot, host, dc.get()); break;
    default: break;
    }
    if (m_pPriceFigure) m_pPriceFigure->SetCursorBar(slot, host, dc.get());
    if (m_pVolumeFigure) m_pVolumeFigure->SetCursorBar(slot, host, dc.get());
    OverlayCursor(slot, host, dc.get());
}

void CCutStockTrend::OverlayCursor(int slot, CVqView* host, CDC* dc) {
    for (auto& overlay : m_overlays) overlay.second->SetCursorBar(slot, host, dc);
}

void CCutStockTrend::RefreshCursorData() {
    // Reads the figures of the cursor's slot into one record and shows them in the panel. The
    // range check protects all the per-slot arrays indexed below.
    if (m_priceSlots.empty() || !m_pStock || m_nCursorBar < 0 || m_nCursorBar >= m_nSlotCount) return;
    const size_t s = static_cast<size_t>(m_nCursorBar);
    // Fields that are not filled here stay zero.
    int32_t record[kCursorRecordFields] = {};
    CString time;
    GetBarTimeText(time, m_nCursorBar, 0);
    // The time text becomes one number that CursorDataTexts splits again: 3150935 gives 315 for
    // month and day and 0935 for the clock. Base 10 is named so that a leading zero is not read as
    // octal.
    record[0] = static_cast<int32_t>(std::strtol(time.GetString(), nullptr, 10));
    record[1] = m_priceSlots[s].price;
    record[2] = m_average[s];
    record[5] = m_holdings[s];
    // Exchange indexes count their volume as it is.
    const int lot = IsExchangeIndex(m_pStock.get()) ? 1 : std::max(m_nLotSize, 1);
    // Volume is shown in whole lots, the rest cut off: 12345 with a lot of 100 gives 123. The
    // lower limit of 1 above keeps an unset lot size from dividing by zero.
    record[6] = m_volume[s] / lot;
    ShowCursorData(record);
    OverlayCursorData();
}

// Turns the record into panel texts. Their number and order depend on the kind of market, and the
// flags tell the panel which set it gets, so the two must change together. Without a stock or
// record the list is empty and the flags are 0.
std::vector<CString> CCutStockTrend::CursorDataTexts(const int32_t* record, DWORD* flags) const {
    std::vector<CString> texts;
    if (flags) *flags = 0;
    const StockInfo* stock = GetStockRecord();
    if (!stock || !record) return texts;
    const LONG prevClose = stock->m_lPrevClose;
    const LONG unit = std::max<LONG>(static_cast<LONG>(m_fPriceUnit), 1);
    const SHORT decimals = static_cast<SHORT>(m_nPriceDecimals);
    const int32_t time = record[0], price = record[1];
    const int marketDate = MarketDate();
    // Both sides are reduced to month and day, so the year plays no part. A market date of 0 never
    // counts as the same day.
    const bool sameDay = marketDate != 0 && time / 10000 == marketDate % 10000;
    CString clock;
    clock.Format("+%02d:%02d", time / 100 % 100, time % 100);
    // Prices are formatted against the previous close. Plain numbers are given as their own
    // reference, so they never differ from it.
    auto priceText = [&](int32_t value) { return FormatSignedLongText(value, prevClose, unit, decimals, 0); };
    auto number = [](int32_t value, SHORT code) { return FormatSignedLongText(value, value, 1, code, 0); };
    // A slot without a price leaves the change empty; otherwise it would show a fall by the whole
    // previous close.
    const CString change = price < 1 ? CString() : FormatSignedLongText(price - prevClose, 0, unit, decimals, 0);
    const MarketType cls = MarketClassOf(stock->m_code.m_wMarket);
    if (IsExchangeIndex(stock)) {
        // An index gets four texts, without an average. Its first is the clock alone for the
        // market's current day, or else the date and time together.
        texts = {sameDay ? clock : number(time, -8), priceText(price), change, number(record[6], 0)};
        if (flags) *flags = 1;
        return texts;
    }
    // On a history page the date comes from the loaded day, not from the slot's time.
    const int32_t date = TestState(kHistory) ? m_historyDay.head.date % 10000 : time / 10000;
    texts = {number(date, -4), clock, priceText(price), change};
    // Forex stops after the volume and has no average; futures add the holdings as a last text.
    if (cls == kMarketClassForex) {
        texts.push_back(number(record[6], 0));
        if (flags) *flags = 0x40;
        return texts;
    }
    texts.push_back(priceText(record[2]));
    texts.push_back(number(record[6], 0));
    if (cls == kMarketClassFutures) {
        texts.push_back(number(record[5], 0));
        if (flags) *flags = 0x102;
    } else if (flags) {
        *flags = 2;
    }
    return texts;
}

void CCutStockTrend::ShowCursorData(const int32_t* record) {
    if (!record || !GetStockRecord() || !GetFrameDataSink()) return;
    DWORD flags = 0;
    const std::vector<CString> texts = CursorDataTexts(record, &flags);
    ShowSmallQuote(texts, flags, GetOwnHost());
}

// ---- the mouse ----------------------------------------------------------------------------

CString CCutStockTrend::SlotPriceText(int slot) const {
    // Gives an empty text for a slot out of range and for a price of 0, below 0 or 0x7FFFFFFF,
    // which all count as no price.
    if (slot < 0 || slot >= m_nSlotCount || static_cast<size_t>(slot) >= m_priceSlots.size()) return CString();
    const int32_t price = m_priceSlots[static_cast<size_t>(slot)].price;
    if (price <= 0 || price == 0x7FFFFFFF) return CString();
    CString text;
    // Prices are stored as scaled integers: 12340 with a unit of 1000 and 2 decimals gives 12.34.
    // The clamp keeps the precision within what the format should print.
    text.Format("%.*f", std::clamp(m_nPriceDecimals, 0, 6), price / std::max<double>(m_fPriceUnit, 1.0));
    return text;
}

int CCutStockTrend::SlotPriceY(int slot) const {
    // Returns -1 where SlotPriceText would be empty, and also without a price figure. Callers then
    // keep a height of their own.
    if (!m_pPriceFigure || slot < 0 || slot >= m_nSlotCount || static_cast<size_t>(slot) >= m_priceSlots.size())
        return -1;
    const int32_t price = m_priceSlots[static_cast<size_t>(slot)].price;
    if (price <= 0 || price == 0x7FFFFFFF) return -1;
    return m_pPriceFigure->PriceToY(price);
}

int CCutStockTrend::HitTestHandle(int x, int y, CVqView* host, int, int) {
    // The last active figure stays in charge when the point lies over none, so a hit can still be
    // worked out from it.
    if (CVqMinuteFigure* figure = FigureAt(x, y)) m_pActiveFigure = figure;
    auto* mouse = dynamic_cast<CDrawTechKLine*>(m_pActiveFigure);
    if (!mouse) return 0;
    const int hit = mouse->HitTestBar(x, y, FALSE);
    // Handles count from 1 because 0 means no hit: slot 0 is returned as 1. TrackHandle takes the
    // 1 off again.
    const int result = hit >= 0 ? hit + 1 : 0;
    // The hovered cursor sits on the hit slot itself.
    const int slot = result - 1;
    // Moving within the same slot is skipped, which spares the panel and figures a refresh on
    // every mouse message.
    if (IsCrossCursorOn() && slot >= 0 && slot < m_nSlotCount && slot != m_nCursorBar)
        OnCursorBarChanged(slot, y, host);
    if (!TestState(kMini | kIndexMini)) {
        // The value boxes show the price at the cursor's minute.
        const int valueSlot = IsCrossCursorOn() ? m_nCursorBar : slot;
        if (m_pPriceLabel) m_pPriceLabel->m_strText = SlotPriceText(valueSlot);
        int timeSlot = slot;
        // With the cross cursor on and no slot hit, the time label keeps the cursor's own minute.
        if (IsCrossCursorOn() && (slot < 0 || slot > m_nSlotCount)) timeSlot = m_nCursorBar;
        CString time;
        GetBarTimeText(time, timeSlot, 1);
        if (m_pTimeLabel) m_pTimeLabel->m_strText = time;
    }
    return result;
}

void CCutStockTrend::TrackHandle(int handle, int x, int y, CVqView* host) {
    if (!m_pActiveFigure) return;
    // Negative handles belong to the active figure itself and go to it unchanged, here as in
    // GetHandleCursor and EditProperties. The others drag the cursor.
    if (handle < 0) {
        m_pActiveFigure->TrackHandle(handle, x, y, host);
        return;
    }
    int s = m_pActiveFigure->HitTestHandle(x, y, host, 1, 0);
    if (s <= 0 || s > m_nDayMinutes) return;
    // A drag into the part of the day that has no data yet holds at the last filled slot: with 100
    // slots, a hit of 130 becomes 100, which is slot 99.
    s = std::min(s, m_nSlotCount);
    if (s == m_nCursorBar + 1) {
        OnCursorBarChanged(m_nCursorBar, y, host);
        return;
    }
    m_ptReserved1 = CPoint(x, y);
    OnCursorBarChanged(s - 1, y, host);
}

HCURSOR CCutStockTrend::GetHandleCursor(int handle) const {
    if (handle < 0 && m_pActiveFigure) return m_pActiveFigure->GetHandleCursor(handle);
    return PageHandleCursor();
}

void CCutStockTrend::EditProperties(int code, CVqView* host) {
    if (code < 0 && m_pActiveFigure) m_pActiveFigure->EditProperties(code, host);
}

int CCutStockTrend::OnMouseMove(UINT flags, int x, int y) {
    if (CCutBase::OnMouseMove(flags, x, y)) return 1;
    // The cursor follows the mouse; the page view then has it drawn
    // (OnMouseMoveElsewhere).
    HitTestHandle(x, y, GetOwnHost(), 0, 0);
    return 0;
}

// Passing this page as the object skips the base class's check for a mouse outside the figures, so
// a key can move the cursor wherever the mouse is.
void CCutStockTrend::MoveCrossCursor(CPoint point) { DrawCursorAt(this, point.x, point.y, 0); }

// ---- drawing the cross cursor -----------------------------------------------------------------

int CCutStockTrend::OnMouseMoveElsewhere(UINT flags, int x, int y, int) {
    if (m_pVolumeFigure && m_pVolumeFigure->m_pTitleButtons)
        m_pVolumeFigure->m_pTitleButtons->OnMouseMove(x, y, GetOwnHost());
    return DrawCursorAt(nullptr, x, y, static_cast<int>(flags));
}

int CCutStockTrend::DrawCursorAt(CVqBase* object, int x, int y, int flags) {
    // The region removes the cursor first when the mouse left the figures.
    if (object != this && CCutBase::OnMouseMoveElsewhere(static_cast<UINT>(flags), x, y, 0)) return 0;
    CVqView* host = GetOwnHost();
    std::unique_ptr<CDC> dc = OpenHostDC();
    if (!host || !dc) return 0;
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    // The old cross is erased while m_ptCursor still holds its position; the new point is set only
    // afterwards.
    EraseCrossCursor();
    // The vertical line snaps to the slot's position instead of the mouse, and is -1 without a
    // cursor slot or price figure.
    const int cursorX = m_pPriceFigure && m_nCursorBar >= 0 ? static_cast<int>(m_pPriceFigure->GetBarPos(m_nCursorBar)) : -1;
    // The horizontal line stands at the price of the cursor's minute.
    const int priceY = SlotPriceY(m_nCursorBar);
    m_ptCursor = CPoint(cursorX, priceY >= 0 ? priceY : y);
    DrawCursorLine(dc.get(), m_ptCursor);
    InvalidateRegion(m_rcTimeLabel);
    InvalidateRegion(m_rcPriceLabel);
    InvalidateRegion(m_rcLeftLabel);
    // Over another object without a cursor minute the labels follow the mouse.
    if (object != this && m_nCursorBar == -1) m_ptCursor = CPoint(x, y);
    if (m_pTimeLabel) DrawCursorLabels(dc.get(), m_ptCursor, m_pTimeLabel->m_strText, 1);
    if (m_pPriceLabel) {
        // The same price text is drawn twice, as kind 3 and as kind 4, which Draw pairs with
        // m_rcPriceLabel and m_rcLeftLabel.
        DrawCursorLabels(dc.get(), m_ptCursor, m_pPriceLabel->m_strText, 3);
        DrawCursorLabels(dc.get(), m_ptCursor, m_pPriceLabel->m_strText, 4);
    }
    dc->SetBkMode(oldMode);
    return 0;
}

void CCutStockTrend::Draw(CDC* dc, int) {
    if (!dc) return;
    EraseCrossCursor();
    DrawCursorLine(dc, m_ptCursor);
    const struct {
        CDrawLabelBox* label;
        CRect* box;
        int kind;
    } labels[] = {{m_pTimeLabel, &m_rcTimeLabel, 1}, {m_pPriceLabel, &m_rcPriceLabel, 3}, {m_pPriceLabel, &m_rcLeftLabel, 4}};
    // A box is invalidated when its label can't be measured or no longer fits it exactly. This
    // pass ends before any label is drawn.
    for (const auto& l : labels) {
        if (!l.label) continue;
        CRect measured;
        if (!MeasureCursorLabel(measured, dc, m_ptCursor, l.label->m_strText, l.kind) || measured != *l.box)
            InvalidateRegion(*l.box);
    }
    for (const auto& l : labels)
        if (l.label) DrawCursorLabels(dc, m_ptCursor, l.label->m_strText, l.kind);
}

// ---- paging and the selection ---------------------------------------------------------------

void CCutStockTrend::ScrollPage(int delta, CVqView* host) {
    const int step = StepLevel(m_nScrollStep, delta);
    // An unchanged level means there is nowhere further to step, so the figures keep their ranges.
    if (step == m_nScrollStep) return;
    m_nScrollStep = step;
    SetFigureRanges(step, host ? host : GetOwnHost(), false);
}

int CCutStockTrend::ClearSelection() {
    // Returns 1 when at least one figure carried a mark, either a painter hit code other than -1
    // or the interval state. One marked figure is enough to clear the marks of all.
    int cleared = 0;
    for (CVqDrawObj* object : m_figures) {
        auto* figure = dynamic_cast<CVqMinuteFigure*>(object);
        CChartPainterEx* painter = figure ? figure->GetPainterEx() : nullptr;
        if ((painter && painter->GetHitCode() != -1) || object->TestState(kIntervalSelectionState)) cleared = 1;
    }
    if (cleared) ClearFigureMarks();
    return cleared;
}

// ---- the keys -----------------------------------------------------------------------------

int CCutStockTrend::OnKey(UINT key, UINT repeat, UINT flags, CVqView* view) {
    // The active figure has first call on each key; a nonzero answer ends the handling here.
    if (m_pActiveFigure)
        if (const int taken = m_pActiveFigure->OnKey(key, repeat, flags, view)) return taken;
    CVqView* host = view ? view : GetOwnHost();
    const int first = m_pPriceFigure ? m_pPriceFigure->m_nFirstBar : 0;
    const int visible = m_pPriceFigure ? m_pPriceFigure->m_nVisibleCount : 0;
    // With a first bar of 60 and 120 visible, the last visible slot is 179. Without a price figure
    // this is -1, and the range check before the move then drops it.
    const int lastVisible = first + visible - 1;
    const int count = m_nSlotCount;
    const bool ctrl = KeyIsDown(VK_CONTROL), shift = KeyIsDown(VK_SHIFT);
    int cursor = m_nCursorBar;
    int handled = 1;
    switch (key) {
    case kKeyEnter: return OnEnterKey(ctrl, shift, host);
    case kKeyEscape:
        // Escape works in two stages: it first clears the marks and leaves the cursor on, and only
        // when nothing was marked does it turn the cross cursor off.
        if (ClearSelection()) {
            handled = 0;
        } else {
            SetCrossCursorOn(FALSE);
            handled = m_nCursorMode != 0;
        }
        break;
    case kKeyEnd:
        if (!m_nCursorMode) return 0;
        // Plain End and Home stay within the visible range; with Ctrl they go to the last filled
        // slot and to slot 0.
        cursor = ctrl ? count - 1 : std::min(lastVisible, count - 1);
        break;
    case kKeyHome:
        if (!m_nCursorMode) return 0;
        cursor = ctrl ? 0 : first;
        break;
    case kKeyLeft:
        if (shift) {
            ScrollPage(-1, host);
            break;
        }
        if (m_nCursorMode) {
            // Ctrl jumps a quarter of the visible range, 30 slots out of 120, and at least one.
            cursor -= ctrl ? std::max(visible / 4, 1) : 1;
            if (cursor < 0) {
                cursor = 0;
                // At the left edge the key is reported as unhandled only when the visible range
                // already starts at slot 0.
                if (first == 0) handled = 0;
            }
        } else if (count >= 1) {
            // Without a cursor, Left brings it in at the right edge of the visible range, and
            // Right brings it in at the left edge.
            cursor = std::min(lastVisible, count - 1);
            SetCrossCursorOn(TRUE);
        }
        break;
    case kKeyRight:
        if (shift) {
            ScrollPage(1, host);
            break;
        }
        if (m_nCursorMode) {
            cursor = std::min(cursor + (ctrl ? std::max(visible / 4, 1) : 1), count - 1);
        } else {
            SetCrossCursorOn(TRUE);
            if (count > 0) cursor = first;
        }
        break;
    case kKeyDelete:
        RemoveOverlays(-1, 1);
        if (host) host->RedrawObject(nullptr);
        return 1;
    default: return 0;
    }
    // Paging and Escape are left out because cursor still holds the old slot there; after Escape
    // it would put back the cross just removed.
    if (cursor >= 0 && cursor < count && m_pPriceFigure && (key != kKeyLeft || !shift) && (key != kKeyRight || !shift) &&
        key != kKeyEscape) {
        const int priceY = SlotPriceY(cursor);
        const CPoint point(static_cast<int>(m_pPriceFigure->GetBarPos(cursor)), priceY >= 0 ? priceY : m_ptCursor.y);
        // The slot and the label texts must be set before MoveCrossCursor, because the drawing
        // reads them from the members and not from its arguments.
        OnCursorBarChanged(cursor, point.y, host);
        if (!TestState(kMini | kIndexMini)) {
            if (m_pPriceLabel) m_pPriceLabel->m_strText = SlotPriceText(cursor);
            CString time;
            GetBarTimeText(time, cursor, 1);
            if (m_pTimeLabel) m_pTimeLabel->m_strText = time;
        }
        MoveCrossCursor(point);
    }
    // The visible range has shifted during this key, so the whole page is redrawn and not just the
    // cross.
    if (m_pPriceFigure && m_pPriceFigure->m_nFirstBar != first) {
        m_rcPrev = m_rect;
        if (host) host->RedrawObject(this);
    }
    return handled;
}

int CCutStockTrend::OnEnterKey(bool ctrl, bool shift, CVqView* host) {
    // Shift is tested first, so Shift with Ctrl acts as Shift alone.
    if (shift) {
        CFrameDataSinkBase* sink = GetFrameDataSink();
        CWnd* frame = sink ? sink->GetSinkFrame() : nullptr;
        if (frame && frame->GetSafeHwnd()) frame->SendMessage(WM_COMMAND, kInfoMineCommand, 0);
        return 1;
    }
    if (ctrl) {
        if (m_bInfoLoaded || !m_infoGroups.empty()) {
            const InfoItemGroup* group =
                m_nCursorBar >= 0 && m_nCursorBar < m_nSlotCount ? InfoGroupOfSlot(m_nCursorBar) : nullptr;
            InfoContentRequest request;
            request.owner = host ? host->GetWindow() : nullptr;
            request.stock = GetStockRecord();
            // Without information at the cursor's slot the item is null, but the groups are still
            // passed. Both pointers refer to this page's own list, which must not change while
            // ShowInfoContent uses it.
            request.item = group && !group->items.empty() ? &group->items.front() : nullptr;
            request.groups = &m_infoGroups;
            request.keyFormat = "%s分时资讯路径";
            request.iniFile = "infopath.ini";
            ShowInfoContent(request);
        }
        return 2;
    }
    if (!GetFrameDataSink()) return 1;
    CStockLabel& input = GetCurrentStockLabel();
    StockInfo* found = nullptr;
    // An exact code is tried first, then the typed text in two searches, the second only if the
    // first finds nothing.
    if (input.m_code.m_szCode[0]) found = FindStock(&input.m_code, false);
    if (!found && input.HasText()) {
        found = FindStockEx(input.m_szLabel, 0, 4, false);
        if (!found) found = FindStockEx(input.m_szLabel, 0, 2, false);
    }
    // The hosts keep no Enter handling and no pop-up of their own yet.
    if (!found) return 1;
    // An index and an ordinary stock do not replace each other here. The key then returns 0 and
    // the typed text stays, as it is cleared only after a change has gone through.
    if (IsExchangeIndex(GetStockRecord()) != IsExchangeIndex(found)) return 0;
    ChangeStock(found);
    Refresh();
    input.Clear();
    return 1;
}
