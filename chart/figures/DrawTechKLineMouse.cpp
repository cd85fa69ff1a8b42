// The indicator figure's own mouse handling: the zones of its strips (value
// labels, selection, title values, title buttons), its context menus and the
// commands it carries out itself. The figure reports what it did through its
// event kind (GetEventKind), which the page reads.
#include "app/Environment.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/figures/ContextPoint.h"
#include "chart/figures/FigureMenus.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartPainterEx.h"
#include "chart/regions/CutTechAnalysis.h"
#include "data/StockInfo.h"
#include "formula/CExpression.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr DWORD kOptionRightAxis = 0x100000;  // "日线图, 纵坐标右边显示"
constexpr DWORD kOptionDragLines = 0x1000;    // "日线图, 曲线任意拖放"
constexpr DWORD kOptionBackward = 0x80000;    // "日线图, 向后除权"
// kFormulaLocked and kForexClass have the same number, but each is tested on a different word:
// host flags, formula flags and the stock's market.
constexpr DWORD kHostPanMode = 0x8000;
constexpr DWORD kOverlayState = 0x40000;
constexpr DWORD kFormulaLocked = 0x8000;
constexpr DWORD kFormulaHandled = 0xE0000000;
constexpr UINT kFigureButtonCommand = 28741;
constexpr UINT kZoomCommand = 28714, kCopyIntervalCommand = 28739;
constexpr UINT kZoomKey = 0x401;
constexpr UINT kIntervalFlags = 38;
// Whole codes from the corner icon hit test, compared for equality and not as bits.
constexpr int kDeleteButton = 64, kRestoreButton = 512;
constexpr WORD kForexClass = 0x8000;
constexpr int kSelectionStripWidth = 6;
constexpr DWORD kHitWithoutSelecting = 0x4000;

// Without an environment every option reads as off.
DWORD Options() {
    CEnvironment* env = GetEnvironment();
    return env ? static_cast<DWORD>(env->GetOptionMask()) : 0;
}

// Only the top four bits of the market word count, and they must match exactly: 0x8100 is forex,
// 0x9000 is not. A missing stock is not forex.
bool IsForex(const StockInfo* stock) { return stock && (stock->m_code.m_wMarket & 0xF000) == kForexClass; }

void Remove(CMenu& menu, UINT id) { menu.DeleteMenu(id, MF_BYCOMMAND); }

// The indicator's bar style as one of the five style items, for the radio mark.
void MarkBarStyle(CMenu& menu, const CTechAnalysisObj* indicator) {
    // -1 lies outside the range of styles, so a missing indicator leaves the menu without a radio
    // mark.
    const int style = indicator ? indicator->GetStyle() : -1;
    if (style >= static_cast<int>(figmenu::kFirstBarStyle) && style <= static_cast<int>(figmenu::kLastBarStyle))
        menu.CheckMenuRadioItem(figmenu::kFirstBarStyle, figmenu::kLastBarStyle, static_cast<UINT>(style),
                                MF_BYCOMMAND);
}

}  // namespace

CRect CDrawTechKLine::ValueStripRect() const {
    CChartPainterEx* painter = GetPainterEx();
    // An empty rectangle contains no point, so callers can test the result without checking for a
    // painter themselves.
    if (!painter) return CRect();
    // The labels sit in the left strip unless the layout has none there.
    CRect strip(painter->GetMarginRect(painterflag::kLeftMargin));
    if (strip.Width() <= 0) strip = CRect(painter->GetMarginRect(painterflag::kRightMargin));
    return strip;
}

BOOL CDrawTechKLine::IsHostPanning() const {
    CVqView* host = GetOwnHost();
    return host && host->TestHostFlag(kHostPanMode) ? TRUE : FALSE;
}

BOOL CDrawTechKLine::IsFormulaLocked() const {
    const CExpression* formula = m_pIndicator ? m_pIndicator->GetFormula() : nullptr;
    return formula && formula->TestFlags(kFormulaLocked) ? TRUE : FALSE;
}

// The point goes from logical to device to screen coordinates, as the menu is placed on the
// screen. Without an explicit owner, the host's window is the one handed to the menu.
int CDrawTechKLine::ShowMenu(CMenu& menu, CPoint point, CWnd* owner) {
    CVqView* host = GetOwnHost();
    if (!host || !menu.GetSafeHmenu()) return 0;
    CPoint screen = host->LogicalToDevice(point);
    if (CWnd* window = host->GetWindowObject(); window && window->GetSafeHwnd()) window->ClientToScreen(&screen);
    return host->TrackMenu(TPM_LEFTALIGN, screen.x, screen.y, &menu, owner ? owner : host->GetWindowObject(), 0, 0);
}

CRect CDrawTechKLine::SelectionStripRect() const {
    CChartPainterEx* painter = GetPainterEx();
    if (!painter || !painter->TestFlags(painterflag::kSelection)) return CRect();
    const RECT selection = painter->GetSelectionRect();
    // Points are tested with the right edge excluded, so a selection starting at x 40 answers on
    // 40 to 45.
    return CRect(selection.left, selection.top, selection.left + kSelectionStripWidth, selection.bottom);
}

// Returns 1 whether or not a menu appears, so a click in the strip is always used up. The period
// box answers to both buttons, the rest of the strip only to the right one.
int CDrawTechKLine::ShowValueStripMenu(UINT flags, CPoint point) {
    CCutTechAnalysis* page = GetPage();
    const bool forex = page && IsForex(page->GetStockRecord());
    UINT id = 0;
    CWnd* owner = nullptr;
    if (page && page->GetPeriodBoxRect().PtInRect(point)) {
        id = figmenu::kPeriods;
        CFrameDataSinkBase* sink = GetFrameDataSink();
        owner = sink ? sink->GetSinkFrame() : nullptr;
    } else if (flags == 2) {
        SetFigureContextPoint(point);
        id = figmenu::kValueAxis;
    } else {
        return 1;  // a left click outside the period box shows nothing
    }
    RegisterFigureMenus();
    CMenu loaded;
    if (!loaded.LoadMenu(id)) return 1;
    CMenu* menu = &loaded;
    // A menu resource may hold its items in a single popup; that popup is then shown itself. It
    // belongs to the loaded menu, which must stay alive until ShowMenu returns.
    if (id == figmenu::kPeriods && loaded.GetMenuItemCount() == 1 && loaded.GetSubMenu(0)) menu = loaded.GetSubMenu(0);
    if (!forex) Remove(*menu, id == figmenu::kValueAxis ? 28734 : 29853);
    if (id == figmenu::kValueAxis) PrepareValueAxisMenu(*menu, page);
    ShowMenu(*menu, point, owner);
    return 1;
}

// Fits the menu to the figure first and sets the marks afterwards. On an indicator figure some of
// the items marked below are already gone, and marking those has no effect.
void CDrawTechKLine::PrepareValueAxisMenu(CMenu& menu, CCutTechAnalysis* page) {
    if (m_pIndicator) {
        if (m_pIndicator->IsKLineIndicator()) {
            Remove(menu, 28722);
        } else {
            // These go before the deletion by position that follows: the separator is at position
            // 0 only once the items ahead of it are removed.
            for (UINT item : {28732u, 28733u, 28744u, 28745u, 28746u, 28747u, 28734u}) Remove(menu, item);
            menu.DeleteMenu(0, MF_BYPOSITION);  // the separator now leading
        }
    }
    CChartPainterEx* painter = GetPainterEx();
    // Exactly one axis item is chosen. The axis types are tried in the order 8, 7, 5, 4, then
    // plain labels, and this value stands if none applies.
    UINT axis = 28733;
    if (painter && painter->IsAxisType(8)) axis = 28745;
    else if (painter && painter->IsAxisType(7)) axis = 28747;
    else if (painter && painter->IsAxisType(5)) axis = 28746;
    else if (painter && painter->IsAxisType(4)) axis = 28744;
    else if (painter && painter->TestFlags(painterflag::kPlainLabels)) axis = 28732;
    menu.CheckMenuItem(axis, MF_BYCOMMAND | MF_CHECKED);
    const DWORD options = Options();
    if (options & kOptionBackward) menu.CheckMenuItem(29926, MF_BYCOMMAND | MF_CHECKED);
    const UINT side = (options & kOptionRightAxis) ? 28738 : 28737;
    menu.CheckMenuItem(side, MF_BYCOMMAND | MF_CHECKED);
    if (m_wStyle & kFigureStyleFlipped) menu.CheckMenuItem(28736, MF_BYCOMMAND | MF_CHECKED);
    if (page && page->m_bInverseRate) menu.CheckMenuItem(28734, MF_BYCOMMAND | MF_CHECKED);
}

// Tries the zones in a fixed order: value strip, selection strip, title values, corner icons. The
// first that matches takes the click and returns 1, with the event kind telling the page which it
// was. A result of 0 leaves the caller's event kind alone.
int CDrawTechKLine::HandleTitleClick(UINT flags, int x, int y) {
    CVqView* host = GetOwnHost();
    CChartPainterEx* painter = GetPainterEx();
    if (!host || !painter) return 0;
    const CPoint point(x, y);
    // Exact values, not bits: a click with Shift or Ctrl held carries further flags and is not
    // taken by the value strip.
    if ((flags == 1 || flags == 2) && ValueStripRect().PtInRect(point)) {
        m_byEventKind = 14;
        // These layouts use up the click without opening a menu.
        if (host->IsHostMode(3) || IsCompactPage()) return 1;
        // A popup opened while the button is held would close as it is
        // released: the right button's menu opens at the release.
        if (flags == 2 && m_bRightButtonDown) {
            // OnContextMenu opens the menu and clears this mark; a new right press clears it as
            // well.
            m_bStripMenuPending = TRUE;
            return 1;
        }
        return ShowValueStripMenu(flags, point);
    }
    if (SelectionStripRect().PtInRect(point)) {
        m_byEventKind = 15;
        ShowFigureMenu(m_pIndicator && m_pIndicator->IsKLineIndicator() ? figmenu::kMainChart : figmenu::kIndicator,
                       point);
        return 1;
    }
    const CRect values = GetTitleValuesRect();
    // A click on the title values makes their rectangle the painter's selection, owned by this
    // figure.
    if (values.PtInRect(point)) {
        m_byEventKind = 14;
        painter->SetSelectionRect(values.left, values.top, values.right, values.bottom, this, 0);
        return 1;
    }
    if (!m_pIndicator) return 0;
    const int code = painter->HitTestCornerIcons(x, y, m_wStyle);
    if (code <= 0) return 0;
    const BYTE old = m_byEventKind;
    m_byEventKind = 19;
    if (code == kDeleteButton) {
        if (CCutTechAnalysis* page = GetPage()) page->DeleteFigure(GetId(), 0);
    } else if (code == kRestoreButton) {
        // The click is still used up, but the page sees the event kind it had before.
        m_byEventKind = old;
    } else {
        // The code itself travels in the pointer argument; the receiver must convert it back and
        // never dereference it.
        host->OnPageCommand(kFigureButtonCommand, reinterpret_cast<void*>(static_cast<intptr_t>(code)));
    }
    return 1;
}

int CDrawTechKLine::ShowFigureMenu(UINT id, CPoint point) {
    RegisterFigureMenus();
    CMenu menu;
    if (!menu.LoadMenu(id)) return 0;
    if (id == figmenu::kMainChart) MarkBarStyle(menu, m_pIndicator.get());
    // FALSE means that the number is a command id and not a position.
    if (id == figmenu::kDrawing) menu.SetDefaultItem(30105, FALSE);
    return ShowMenu(menu, point, nullptr);
}

// Lines can be hit only while the option to drag them is on, and not while the host is in mode 0.
// With select set, the test also changes the painter's selection.
BOOL CDrawTechKLine::HitsLine(int x, int y, BOOL select) {
    if (!m_pIndicator || !(Options() & kOptionDragLines)) return FALSE;
    CVqView* host = GetOwnHost();
    if (host && host->TestMode(0)) return FALSE;
    const int count = std::min(m_nVisibleCount, m_nBarCount - m_nFirstBar);
    COutputLine* line = nullptr;
    // A selecting test marks the line in the painter: the menu then acts on it.
    const DWORD flags = select ? 0 : kHitWithoutSelecting;
    return m_pIndicator->HitTest(this, POINT{x, y}, m_nFirstBar, count, flags, &line) >= 0 ? TRUE : FALSE;
}

// The figure's own zones come first, so they work even without an indicator. A line under the
// point takes the press next, except in pan mode or for kind 17, where the press goes on to mouse
// tracking.
int CDrawTechKLine::OnLButtonDown(UINT flags, int x, int y, int kind) {
    if (IsFixedMode()) return CVqMinuteFigure::OnLButtonDown(flags, x, y, kind);
    m_byEventKind = static_cast<BYTE>(kind);
    if (HandleTitleClick(flags, x, y)) return 1;
    if (!m_pIndicator) return 0;
    if (!IsHostPanning() && kind != 17 && HitsLine(x, y, FALSE)) return 1;
    if ((kind == 1 && IsHostPanning()) || kind == 17) {
        // Tracking works on a copy, so whatever it writes there does not reach m_byEventKind.
        BYTE event = static_cast<BYTE>(kind);
        if (TrackMouse(flags, x, y, &event)) return 1;
    }
    return 0;
}

int CDrawTechKLine::OnRButtonDown(UINT flags, int x, int y, int extra, int kind) {
    if (IsFixedMode()) return CVqMinuteFigure::OnRButtonDown(flags, x, y, extra, kind);
    m_byEventKind = static_cast<BYTE>(kind);
    // Clears a request left by an earlier press whose release never reached this figure.
    m_bStripMenuPending = FALSE;
    // Set only around this call: it tells HandleTitleClick to postpone the value strip's menu
    // until the button is released.
    m_bRightButtonDown = TRUE;
    const int taken = HandleTitleClick(flags, x, y);
    m_bRightButtonDown = FALSE;
    if (taken) return 1;
    CVqView* host = GetOwnHost();
    if (!host) return 0;
    // Drawings lie ahead of the indicator's lines: one under the point is selected and no line is
    // tested.
    if (SelectDrawingAt(x, y)) return 1;
    if (kind != 1 && kind != 18 && HitsLine(x, y, TRUE)) {
        m_byEventKind = 0;
        return 1;
    }
    if (kind == 1 || kind == 18) {
        BYTE event = static_cast<BYTE>(kind);
        if ((flags & 2) && TrackMouse(flags, x, y, &event)) {
            m_byEventKind = 16;
            return 1;
        }
        // Kind 1 is always taken and reported as 2. Kind 18 goes back to the caller as not handled
        // when tracking did not take it.
        if (kind != 18) {
            m_byEventKind = 2;
            return 1;
        }
    }
    return 0;
}

// 0 means no menu. On a compact page only an indicator that lists all its lines has one; elsewhere
// the overlay state comes before the price figure's menu.
UINT CDrawTechKLine::FigureMenuId() const {
    if (IsCompactPage() && m_pIndicator) {
        if (m_pIndicator->IsKLineIndicator()) return 0;
        return m_pIndicator->m_bListAll ? figmenu::kIndicator : 0;
    }
    if (m_dwState & kOverlayState) return figmenu::kOverlay;
    if (m_pIndicator && m_pIndicator->IsKLineIndicator()) return figmenu::kMainChart;
    return figmenu::kIndicator;
}

// Runs in stages: a postponed value strip menu, then a click in one of the zones, then the drawing
// selected at the press, and last the general figure menu.
int CDrawTechKLine::OnContextMenu(UINT flags, int x, int y, int extra, int kind) {
    if (IsFixedMode()) return CVqMinuteFigure::OnContextMenu(flags, x, y, extra, kind);
    CVqView* host = GetOwnHost();
    if (!host) return 0;
    m_byEventKind = static_cast<BYTE>(kind);
    const CPoint point(x, y);
    if (m_bStripMenuPending) {
        m_bStripMenuPending = FALSE;
        m_byEventKind = 14;
        return ShowValueStripMenu(2, point);
    }
    if (HandleTitleClick(flags, x, y)) {
        const UINT id = FigureMenuId();
        if (!id) return 1;
        FigureMenuRequest request;
        request.m_nLocked = IsFormulaLocked();
        request.m_point = point;
        request.m_pFigure = this;
        // The page is asked first, and only if it answers 0 does the figure show a menu of its
        // own. The request lives on the stack and is valid just for this call.
        if (host->OnPageCommand(id, &request)) return 1;
    } else if (m_pCurrentDrawing) {
        if (host) host->RedrawObject(m_pCurrentDrawing);
        ShowFigureMenu(figmenu::kDrawing, point);
        return 1;
    }
    // Without flags there is no general menu; the stages above have had their chance by now.
    if (flags == 0) return 0;
    UINT id = figmenu::kIndicator;
    // The exact interval value comes first, so it wins over the overlay and price figure menus.
    if (flags == kIntervalFlags) id = figmenu::kInterval;
    else if (m_dwState & kOverlayState) id = figmenu::kOverlay;
    else if (m_pIndicator && m_pIndicator->IsKLineIndicator()) id = figmenu::kMainChart;
    ShowFigureMenu(id, point);
    return 1;
}

int CDrawTechKLine::OnMouseMoveElsewhere(UINT flags, int x, int y, int extra) {
    if (IsFixedMode()) return CVqMinuteFigure::OnMouseMoveElsewhere(flags, x, y, extra);
    return GetTitleValuesRect().PtInRect(CPoint(x, y)) ? 1 : 0;
}

// Zoom needs no indicator and is handled first. Copying needs one but no selection. Other commands
// reach the indicator only when something is picked or its formula carries the handled flags.
int CDrawTechKLine::OnCommand(UINT id, LPARAM parameter) {
    if (IsFixedMode()) return CVqMinuteFigure::OnCommand(id, parameter);
    if (id == kZoomCommand) {
        CVqView* host = GetOwnHost();
        CWnd* window = host ? host->GetWindowObject() : nullptr;
        if (!window || !window->GetSafeHwnd()) return 0;
        // The message carries the address of a member. SendMessage waits for the answer, so the
        // record is valid throughout; a posted message would give no such guarantee.
        return static_cast<int>(
            window->SendMessage(WM_KEYDOWN, kZoomKey, reinterpret_cast<LPARAM>(&m_zoomRecord)));
    }
    if (!m_pIndicator) return 0;
    if (id == kCopyIntervalCommand) return m_pIndicator->CopyDataToClipboard(id, parameter);
    CChartPainterEx* painter = GetPainterEx();
    const CExpression* formula = m_pIndicator->GetFormula();
    const bool picked = painter && (painter->GetHitCode() != -1 || painter->TestFlags(painterflag::kSelection));
    if (picked || (formula && formula->TestFlags(kFormulaHandled))) return m_pIndicator->OnCommand(id, parameter);
    return 0;
}

// Drops the old selection and takes the first drawing hit, in the order of m_drawings. The old one
// is redrawn before its pointer is cleared and the new one after it is set, so both change their
// look on screen.
BOOL CDrawTechKLine::SelectDrawingAt(int x, int y) {
    CVqView* host = GetOwnHost();
    if (m_pCurrentDrawing && host) host->RedrawObject(m_pCurrentDrawing);
    m_pCurrentDrawing = nullptr;
    m_nDrawingHit = 0;
    // The drawing's own hit test, as for a left press: a segment's bounds
    // may be flipped (a rising line) and cover far more than the line.
    for (CUserDrawing* drawing : m_drawings) {
        const int hit = drawing ? drawing->MouseHit(CPoint(x, y), host, 1, 0) : 0;
        if (!hit) continue;
        m_nDrawingHit = hit;
        m_pCurrentDrawing = drawing;
        if (host) host->RedrawObject(m_pCurrentDrawing);
        return TRUE;
    }
    return FALSE;
}

// Tries in turn a mark under or over the bar, the title zones with the parameter dialog, and
// scrolling in pan mode.
int CDrawTechKLine::OnLButtonDblClk(UINT flags, int x, int y, int kind) {
    if (IsFixedMode()) return CVqMinuteFigure::OnLButtonDblClk(flags, x, y, kind);
    m_byEventKind = static_cast<BYTE>(kind);
    int bar = -1;
    // SelectDrawingAt also changes the selection. A drawing under the point leaves the bar at -1,
    // so the mark beneath it is not opened.
    if (m_pIndicator && m_pIndicator->IsKLineIndicator() && !SelectDrawingAt(x, y)) bar = HitTestBar(x, y, TRUE);
    if (bar >= 0 && OpenMarkAt(bar, x, y)) return 1;
    // If the dialog changes nothing the click is not finished: it goes on to the pan mode test.
    if (HandleTitleClick(flags, x, y) && m_pIndicator && m_pIndicator->EditParameters()) return 1;
    if (!IsHostPanning()) return 0;
    BYTE event = 7;
    // The same point is passed twice, so the drag starts and ends in one place.
    return DragScroll(flags, x, y, x, y, &event);
}

