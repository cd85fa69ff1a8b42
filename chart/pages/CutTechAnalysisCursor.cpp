// The K-line page's bar cursor: the figures follow the cursor bar, the small
// quote panel shows the bar, the cross cursor follows the mouse with the
// bar's time and the value at the mouse height in its label boxes; the
// page's context menus and the back item's text.
#include <algorithm>
#include <climits>
#include <cmath>

#include "app/NameTables.h"
#include "app/NumberFormat.h"
#include "chart/figures/DragObjManager.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainter.h"
#include "chart/painter/CostDistribution.h"
#include "chart/regions/CutTechAnalysis.h"
#include "chart/panels/DrawRSmallQuote.h"
#include "chart/special/DrawLabelBox.h"
#include "data/FinanceMap.h"
#include "data/FinanceRecord.h"
#include "data/PriceRules.h"
#include "formula/CVqDataSource.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Wnd.h"

namespace {

// A host flag that makes the next cursor move to a different bar be dropped. OnCursorBarChanged
// clears it when it does so.
constexpr DWORD kSwallowCursorMove = 0x10000;
constexpr DWORD kMainFigureId = 0x20000;
constexpr DWORD kMoveCostFigureId = 40008;
// Cost distribution is worked out for this period code alone; UpdateMoveCostAtBar tests it first.
constexpr int kDayPeriodCode = 6;
constexpr WORD kPercentStyle = kFmtPercent;

CDrawTechKLine* AsKLine(CVqBase* object) { return dynamic_cast<CDrawTechKLine*>(object); }

using Items = std::vector<MenuResourceItem>;
MenuResourceItem Cmd(const char* text, UINT id) { return {text, id, MF_STRING, {}}; }
MenuResourceItem Sep() { return {"", 0, MF_SEPARATOR, {}}; }
// The items are taken by value and moved into the entry, so a nested list can be written in place
// without a second copy.
MenuResourceItem Popup(const char* text, Items items) { return {text, 0, MF_POPUP, std::move(items)}; }

// The period menu of the date axis, the compact page's menu and the menu of
// a page inside another window.
void RegisterKLineMenus() {
    // A static local is initialised once, so the menus are registered on the first call and later
    // calls do nothing. GetContextMenuId can therefore call this each time.
    static const bool done = [] {
        RegisterMenuResource(26033, {Popup("周期", {Cmd("分时走势\tF5", 30013), Sep(), Cmd("TICK图(&0)", 30038),
                                                    Cmd("1分钟图(&1)", 29844), Cmd("5分钟图(&5)", 29845),
                                                    Cmd("15分钟图(&Q)", 29846), Cmd("30分钟图(&3)", 29847),
                                                    Cmd("60分钟图(&6)", 29848), Sep(), Cmd("180分钟线", 29853), Sep(),
                                                    Cmd("日线图(&D)", 29849), Cmd("周线图(&W)", 29850),
                                                    Cmd("月线图(&M)", 29851), Cmd("多日图(&U)", 29852)})});
        RegisterMenuResource(26034,
                             {Popup("技术分析", {Cmd("返回\tEsc", 30009), Sep(), Cmd("财务指标切换", 29898), Sep(),
                                                 Cmd("分时走势\tF5", 30013), Sep(), Cmd("个股资料\tF10", 30014),
                                                 Cmd("备忘录...", 29804), Sep(), Cmd("所属板块...\tCtrl+R", 30045),
                                                 Cmd("加入到板块...\tCtrl+Z", 29998), Sep(), Cmd("平移画面", 29981),
                                                 Cmd("画线工具条\tCtrl+X", 29797), Sep(),
                                                 Cmd("全屏显示\tALT+ENTER", 29996)})});
        const Items embedded = {Cmd("返回\tESC", 30009), Sep(), Cmd("分时走势\tF5", 30013), Sep(),
                                Cmd("个股资料\tF10", 30014), Cmd("备忘录...", 29804), Cmd("十字光标", 29801), Sep(),
                                Cmd("所属板块...", 30045), Cmd("加入到板块...", 29998)};
        // Id 31900 is registered unconditionally. The four market-class ids below get the same
        // items only if nobody has registered them yet, so an existing menu is kept.
        RegisterMenuResource(31900, {Popup("技术分析", embedded)});
        // The menu of a page inside another window, by market class.
        for (UINT id : {24411u, 24412u, 24413u, 24415u})
            if (!FindMenuResource(id)) RegisterMenuResource(id, {Popup("技术分析", embedded)});
        return true;
    }();
    (void)done;
}

// Index-like stocks on the week and month periods count volume and amount
// in hundreds.
bool CountsInHundreds(const StockInfo* stock, int period) {
    if (!stock || (period != 7 && period != 8)) return false;
    // The market word needs class 0x1000, a nonzero second hex digit, and kind 0 or 14. So 0x1100
    // and 0x110E qualify, while 0x1000 and 0x1101 do not.
    const WORD market = stock->m_code.m_wMarket;
    const int kind = market & 0xF;
    return (market & 0xF000) == 0x1000 && (market & 0x0F00) != 0 && (kind == 0 || kind == 14);
}

}  // namespace

// The shortened forms cut off the fraction: 1234567 becomes 123万 and 2500000000 becomes 25亿. A
// value of 999999 is still written in full.
CString FormatCursorVolume(double volume) {
    CString text;
    if (volume > 999999999.0) text.Format("%d亿", static_cast<int>(volume / 100000000.0));
    else if (volume > 999999.0) text.Format("%d万", static_cast<int>(volume / 10000.0));
    else text.Format("%.0f", volume);
    return text;
}

// The amount must come in thousands, as the divisors show: 100000 thousands make one 亿. With two
// decimals 250000 gives 2.50亿, and 1234 gives 123万 because that branch drops the fraction. Values
// up to 9 are printed without a unit.
CString FormatCursorAmount(double amount, int decimals) {
    CString text;
    if (amount > 99999999.0) text.Format("%.*f千亿", decimals, amount / 100000000.0);
    else if (amount > 99999.0) text.Format("%.*f亿", decimals, amount / 100000.0);
    else if (amount > 9.0) text.Format("%d万", static_cast<int>(amount / 10.0));
    else text.Format("%.0f", amount);
    return text;
}

// ---- the cursor bar ----

void CCutTechAnalysis::OnCursorBarChanged(int bar, int y, CVqView* host) {
    // One device context is opened here and shared by all figures in the loop below.
    std::unique_ptr<CDC> dc = OpenHostDC();
    const bool swallow = host && host->TestCutState(kSwallowCursorMove);
    if (bar != m_nCursorBar) {
        if (swallow) {
            // The move is dropped and the flag cleared at once, so exactly one change of bar is
            // ignored. The stored bar stays as it was, and the next move is still seen as a
            // change.
            host->ClearObjectState(kSwallowCursorMove, TRUE);
            return;
        }
        // The first real bar starts cursor mode from 0. Mode -1, which ToggleCrossCursor sets when
        // the cursor is switched off, is left alone.
        if (bar >= 0 && m_nCursorMode == 0) m_nCursorMode = 1;
        m_nCursorBar = bar;
        // A negative bar means no cursor: it is stored, but the figures and the quote panel are
        // not told here. The caller does the layout and redraw.
        if (bar < 0) return;
        for (CVqDrawObj* object : m_figures)
            if (CDrawTechKLine* figure = AsKLine(object)) figure->SetCursorBar(bar, host, dc.get());
        UpdateCursorInfo(host);
        return;
    }
    // On the same bar the figures need no update. The information is still refreshed while the
    // cross cursor is on, unless a move is waiting to be swallowed.
    if (!swallow && IsCrossCursorOn()) UpdateCursorInfo(host);
}

// Brings everything that shows the cursor bar into step: the quote panel's texts, the cost
// distribution if that option is on, and the host's listeners through a notice. It needs a valid
// bar in the main buffer and does nothing in page modes 1 and 2.
void CCutTechAnalysis::UpdateCursorInfo(CVqView* host) {
    if (IsPageMode(1) || IsPageMode(2) || m_nCursorBar < 0 || !m_pMainBuffer) return;
    const BarRecord* bars = m_pMainBuffer->GetBars();
    // The cursor index can outlive the data it was set for, so it is checked against the present
    // bar count before use.
    if (!bars || m_nCursorBar >= m_pMainBuffer->m_nBarCount) return;
    const BarRecord& bar = bars[m_nCursorBar];
    // Zero stands for no previous close on the first bar. BuildCursorTexts tests for it before
    // dividing.
    const int32_t prevClose = m_nCursorBar > 0 ? bars[m_nCursorBar - 1].m_nClose : 0;
    BuildCursorTexts(bar, prevClose);
    // Kept in a local so that the cost figure and the notice use the same bar as the texts, even
    // if a call in between moves the page cursor.
    const int cursor = m_nCursorBar;
    if (chartenv::TestOption(kMoveCostShown)) UpdateMoveCostAtBar(m_pMainBuffer, cursor);
    if (!host) return;
    // The notice lives on the stack, so receivers must copy what they need before returning.
    CursorBarNotice notice;
    notice.m_pBuffer = m_pMainBuffer;
    notice.m_nBar = cursor;
    notice.m_pPage = this;
    // The volume is divided as an integer, with a unit of at least 1 to avoid dividing by zero:
    // 12345 at a unit of 100 is reported as 123.
    notice.m_info = {bar.m_dwDate, bar.m_nOpen, bar.m_nHigh, bar.m_nLow, bar.m_nClose, bar.m_nAmount,
                     bar.m_dwVolume / static_cast<uint32_t>(std::max(m_nVolumeUnit, 1)), bar.m_nExtra, prevClose};
    host->OnObjectNotify(kCursorBarNotify, &notice);
}

// Builds the quote panel's texts in a fixed order and the flags that go with them. The texts carry
// no labels, so a text added, dropped or moved needs a matching change in the flags and in the
// panel.
void CCutTechAnalysis::BuildCursorTexts(const BarRecord& bar, int32_t prevClose) {
    const StockInfo* stock = GetStockRecord();
    CVqView* host = GetOwnHost();
    if (!stock || !GetFrameDataSink()) return;
    // Works on a copy with the layout bits removed; the ones this bar needs are set again below.
    // The page's own flags stay unchanged.
    DWORD flags = m_dwPanelFlags & ~(0x40u | 0x100u | 0x200u | 0x400u);
    const int cls = stock->m_code.m_wMarket & 0xF000;
    const bool compact = (flags & kRegionCompact) != 0;
    const SHORT decimals = static_cast<SHORT>(GetPriceDecimalsEx(&stock->m_code));
    const LONG unit = std::max(m_nPriceUnit, 1);
    const bool hundreds = CountsInHundreds(stock, m_nPeriodCode);
    std::vector<CString> texts;
    CString date;
    // Keeps the last six digits: 20240315 becomes 240315, with leading zeros preserved by the
    // format.
    date.Format(" %06u", bar.m_dwDate % 1000000u);
    texts.push_back(date);
    // Each price against the previous close (the first bar: itself).
    for (int32_t price : {bar.m_nOpen, bar.m_nHigh, bar.m_nLow, bar.m_nClose}) {
        // Without a previous close the price is compared with itself, so its difference is zero
        // and it shows as unchanged.
        const LONG reference = prevClose ? prevClose : price;
        texts.push_back(FormatSignedLongText(price, reference, unit, decimals, kFmtBlankPlus | kFmtBlankMinus));
    }
    // Calculated as a double, unlike the notice's integer volume, because turnover uses the
    // fraction as well: 12345 at a unit of 100 stays 123.45.
    const double volume = static_cast<double>(bar.m_dwVolume) / std::max(m_nVolumeUnit, 1) * (hundreds ? 100 : 1);
    if (cls != 0x8000) texts.push_back(" " + FormatCursorVolume(volume));
    const double amount = static_cast<double>(bar.m_nAmount) * (hundreds ? 100 : 1);
    // With a previous close of 1000 and a close of 1025 this is 25 * 100.0 / 1000, shown as 2.50%.
    // The first bar has nothing to divide by and gets the fixed zero text.
    const CString change = prevClose
                               ? FormatSignedDoubleText((bar.m_nClose - prevClose) * 100.0 / prevClose, 0, 1, 2,
                                                        kPercentStyle)
                               : CString(" 0.00%");
    const bool plainAmount = cls == 0x4000 || cls == 0x5000;
    // The compact panel puts the change before the amount and leaves plain amounts out; the full
    // panel puts the amount first and the change after it.
    if (compact) {
        texts.push_back(change);
        if (!plainAmount) texts.push_back(" " + FormatCursorAmount(amount, decimals));
    } else {
        if (cls == 0x2000) flags |= 0x200;
        // In the full panel this class has neither volume nor amount, and bit 0x40 says so. The
        // volume text was already left out above.
        if (cls == 0x8000) {
            flags |= 0x40;
        } else if (plainAmount) {
            flags |= 0x100;
            CString plain;
            plain.Format(" %.0f", amount);
            texts.push_back(plain);
        } else {
            texts.push_back(" " + FormatCursorAmount(amount, decimals));
        }
        texts.push_back(change);
    }
    if (cls == 0x1000) {
        // The turnover is volume as a percentage of this figure: 5000 of 1000000 gives 0.50%. A
        // value that is zero, negative or close to zero keeps the default text and avoids the
        // division.
        const double capital = GetFinanceRatioValue(GetFinanceRecord(&stock->m_code), &stock->m_code);
        CString turnover = " 0.00%";
        if (capital > 0.0001) turnover.Format("%.2f%%", volume / capital * 100.0);
        texts.push_back(turnover);
    }
    if (!compact && (HasNetValue() || IsKind3Stock())) {
        CString net;
        // The stored number is in thousandths, so 1234 is shown as 1.234. Negative values are
        // shown as zero.
        net.Format(" %.3f", std::max(bar.m_nExtra, 0) / 1000.0);
        texts.push_back(net);
        // The flags are replaced here, not combined, so the panel receives just 16 or 32 and none
        // of the bits gathered above.
        flags = HasNetValue() ? 16 : 32;
    }
    // The bar's range against the previous close: high 1050, low 990 and previous close 1000 give
    // 6.00%. It is the last text, and is left out for the first bar and for compact panels with
    // plain amounts.
    if (prevClose && !(compact && plainAmount))
        texts.push_back(
            FormatSignedDoubleText((bar.m_nHigh - bar.m_nLow) * 100.0 / prevClose, 0, 1, 2, kPercentStyle));
    ShowSmallQuote(texts, flags, host);
}

// ---- the mouse ----

CString CCutTechAnalysis::FormatCursorDate(uint32_t date) const {
    return FormatBarTime(date, m_nPeriodCode, m_nPeriodKind);
}

CString CCutTechAnalysis::FormatCursorValue(CDrawTechKLine* figure, int x, int y) const {
    if (!figure) return CString();
    const double value = figure->PointToValue(x, y, 0).y;
    // The painter's value is in raw price units. With a divisor of 1000 and two decimals, 12340 is
    // shown as 12.34. The lower limit of 1 guards the division, and the clamp keeps the precision
    // within 0 to 6.
    const int divisor = std::max(figure->m_nPriceDivisor, 1);
    CString text;
    text.Format("%.*f", std::clamp(figure->m_nDecimals, 0, 6), value / divisor);
    return text;
}

// Finds the figure under the mouse and returns its bar number plus one, so that 0 can mean no bar.
// It also moves the bar cursor and fills the label texts. TrackHandle and GetHandleCursor rely on
// the m_pHotFigure it leaves behind.
int CCutTechAnalysis::HitTestHandle(int x, int y, CVqView* host, int kind, int) {
    const CPoint point(x, y);
    // The last figure is kept while it is visible and still contains the point, which saves the
    // search on most moves. Otherwise the first visible figure in list order that contains the
    // point is taken.
    if (!m_pHotFigure || !m_pHotFigure->IsVisible() || !m_pHotFigure->GetBoundsRect().PtInRect(point)) {
        m_pHotFigure = nullptr;
        for (CVqDrawObj* object : m_figures) {
            CDrawTechKLine* figure = AsKLine(object);
            if (figure && figure->IsVisible() && figure->GetBoundsRect().PtInRect(point)) {
                m_pHotFigure = figure;
                break;
            }
        }
    }
    CDrawTechKLine* target = m_pHotFigure;
    if (!target || target->m_nBarCount <= 0) return 0;
    // LastVisibleBar is used as an exclusive end, limited to the data. With an end of 220 and 180
    // bars the last index is 179, so a mouse to the right of the data picks bar 179 and the result
    // is 180.
    const int last = std::min(target->LastVisibleBar(), target->m_nBarCount) - 1;
    const int bar = std::clamp(target->HitTestBar(x, y, FALSE), target->m_nFirstBar, std::max(last, 0));
    const int result = bar + 1;
    const bool swallow = host && host->TestCutState(kSwallowCursorMove);
    // The figure may have more bars than the page, so the result is checked against the page's
    // count before it becomes the page's cursor.
    if (IsCrossCursorOn() && !swallow && m_nCursorMode && result <= GetBarCount()) OnCursorBarChanged(bar, y, host);
    if (kind == 0 && GetFigureArea().PtInRect(point)) {
        uint32_t date = 0;
        // The labels are filled only if the figure has data at this point. Otherwise both become
        // empty, so no text from an earlier bar remains.
        const bool data = target->GetCursorDataText(&m_cursorData, bar, point) != 0;
        m_tip.m_strTimeLabel = data && target->GetBarDate(bar, date) ? FormatCursorDate(date) : CString();
        m_tip.m_strValueLabel = data ? FormatCursorValue(target, x, y) : CString();
        if (m_pTimeLabel) m_pTimeLabel->m_strText = m_tip.m_strTimeLabel;
        if (m_pPriceLabel) m_pPriceLabel->m_strText = m_tip.m_strValueLabel;
    } else {
        // Outside the figure area, or for another kind of test, the tip is emptied and (-1, -1)
        // marks both positions as unset.
        m_tip.m_strTitle.Empty();
        m_tip.m_strText.Empty();
        m_tip.m_ptPosition = CPoint(-1, -1);
        m_ptLabels = CPoint(-1, -1);
    }
    return result;
}

void CCutTechAnalysis::TrackHandle(int handle, int x, int y, CVqView* host) {
    if (!m_pHotFigure) return;
    // Negative handles belong to the figure itself and are passed on to it. The others are the bar
    // numbers from HitTestHandle.
    if (handle < 0) {
        m_pHotFigure->TrackHandle(handle, x, y, host);
        return;
    }
    // The bar is worked out again from the mouse position; of the handle only its sign has been
    // used.
    const int bar = m_pHotFigure->HitTestBar(x, y, FALSE);
    if (bar < 0 || !IsCrossCursorOn()) return;
    // OnCursorBarChanged would change nothing in this case, so returning here saves opening a
    // device context. The flag stays set until the mouse reaches a different bar.
    if (bar == m_nCursorBar && host && host->TestCutState(kSwallowCursorMove)) return;
    OnCursorBarChanged(bar, y, host);
}

HCURSOR CCutTechAnalysis::GetHandleCursor(int handle) const {
    if (handle < 0 && m_pHotFigure) return m_pHotFigure->GetHandleCursor(handle);
    return PageHandleCursor();
}

void CCutTechAnalysis::ToggleCrossCursor(int argument, CVqView* host) {
    // Below 1 the call is the figure's under the mouse, which has no cross
    // cursor of its own.
    if (argument < 1 && m_pHotFigure) return;
    // While the data-edit window is open and the cursor is on a bar, the command hands this page
    // to the window and leaves the cursor on.
    if (m_nCursorBar >= 0 && GetDataEditWindow()) {
        NotifyDataEditWindow(reinterpret_cast<LPARAM>(this));
        return;
    }
    if (IsCrossCursorOn()) {
        // The bar is cleared before the layout and before the cross cursor is switched off. Mode
        // -1 then keeps a later bar change from starting cursor mode again, which happens only
        // from mode 0.
        OnCursorBarChanged(-1, -1, host);
        m_nCursorMode = -1;
        Layout(0, CRect());
        SetCrossCursorOn(FALSE);
        if (m_pQuotePanel) m_rcPrev = m_pQuotePanel->GetBoundsRect();
        if (host) host->RedrawObject(this);
        return;
    }
    m_nCursorMode = 1;
    // With no bar stored, the first bar under the mouse counts as a change, so the nudge at the
    // end is enough to fill the panel.
    m_nCursorBar = -1;
    if (!IsPageMode(1) && !IsPageMode(2)) Layout(1, CRect());
    SetCrossCursorOn(TRUE);
    // One pixel down, so the cursor shows at once.
    POINT mouse{0, 0};
    if (GetCursorPos(&mouse)) SetCursorPos(mouse.x, mouse.y + 1);
}

int CCutTechAnalysis::OnMouseMoveElsewhere(UINT, int x, int y, int) { return DrawCursorAt(nullptr, x, y, 0); }

int CCutTechAnalysis::ResetCursor() {
    CCutBase::ResetCursor();
    ClearCursorTexts();
    return 0;
}

// Undoes one thing per call: first whatever ScrollFigures still handles, then one zoom step while
// there is zoom history, and last the cursor itself. Returning the page means that a scroll or
// zoom step was taken back.
CVqBase* CCutTechAnalysis::HideCursor() {
    if (ScrollFigures(0, TRUE)) return this;
    if (m_zoomHistory.empty()) {
        CVqBase* shown = CCutBase::HideCursor();
        ClearCursorTexts();
        m_nCursorMode = 0;
        CVqView* host = GetOwnHost();
        // A compact page keeps its quote texts filled, so the cursor returns to the last bar.
        // Other pages ask for a formula update, and only if their host is the active view.
        if (m_dwPanelFlags & kRegionCompact) {
            if (m_pMainBuffer && m_pMainBuffer->m_nBarCount > 0) m_nCursorBar = m_pMainBuffer->m_nBarCount - 1;
            UpdateCursorInfo(host);
            Layout(0, CRect());
            if (host) SetRectOnHost(m_rect, host);
        } else {
            Layout(0, CRect());
            if (host && host->IsActiveView()) OnFormulaUpdate(host, 0, nullptr);
        }
        return shown;
    }
    ChangeZoom(-1, GetOwnHost(), FALSE);
    return this;
}

// Gives one figure for each group, so a cursor line is not drawn several times over the same
// panel. Figures that belong to no group are each included.
std::vector<CDrawTechKLine*> CCutTechAnalysis::CursorLineFigures() const {
    std::vector<CDrawTechKLine*> figures;
    std::vector<const CDragObjManager*> groups;
    for (CVqDrawObj* object : m_figures) {
        CDrawTechKLine* figure = AsKLine(object);
        if (!figure || !figure->IsVisible() || !figure->GetTechIndicator() || !figure->GetPainter()) continue;
        if (const CDragObjManager* group = FindFigureGroup(figure)) {
            // Tested after the visibility checks, so a hidden first member does not use up its
            // group and the next visible member stands for it.
            if (std::find(groups.begin(), groups.end(), group) != groups.end()) continue;
            groups.push_back(group);
        }
        figures.push_back(figure);
    }
    return figures;
}

// The strip from x0 to x1 of each line figure, from its plot's top (less
// the panel's height) down; the gaps between the groups keep whatever is
// there.
int CCutTechAnalysis::EraseCursorOverlay(int x0, int x1, int extraHeight) {
    // Uses the same figure list as DrawCursorOverlay, so the strips cover the panels in which
    // lines are drawn, provided the figures have not changed in between.
    for (CDrawTechKLine* figure : CursorLineFigures()) {
        const RECT plot = figure->GetPainter()->GetPlotRect();
        InvalidateRegion(CRect(x0, plot.top + extraHeight, x1, plot.bottom));
    }
    return 1;
}

int CCutTechAnalysis::DrawCursorOverlay(CDC* dc, CPoint point, int extraHeight) {
    if (!dc) return 1;
    for (CDrawTechKLine* figure : CursorLineFigures()) {
        const RECT plot = figure->GetPainter()->GetPlotRect();
        // Starts one pixel below the erased strip's top, and LineTo leaves out its end point. With
        // top 50, extra height 20 and bottom 300 the line covers rows 71 to 299, and the strip 70
        // to 299.
        dc->MoveTo(point.x, plot.top + extraHeight + 1);
        dc->LineTo(point.x, plot.bottom);
    }
    return 1;
}

// ---- menus ----

CString CCutTechAnalysis::GetBackMenuText() const { return m_zoomHistory.empty() ? "返回(&B)" : "取消放大(&B)"; }

// Picks the menu from the most specific case to the general one: page mode 1, the date axis, a
// figure in the host's alternate layout, then the ordinary page menu. The registration comes first
// so that the ids returned from the table above exist.
int CCutTechAnalysis::GetContextMenuId(UINT, int x, int y) {
    RegisterKLineMenus();
    if (IsPageMode(1)) return 26034;
    const CPoint point(x, y);
    if (m_pBottomFigure && m_pBottomFigure->GetPainter()) {
        const CRect b = m_pBottomFigure->GetBoundsRect();
        const RECT margins = m_pBottomFigure->GetPainter()->GetMargins();
        // The date axis is the bottom margin of the lowest figure. With its lower edge at 600 and
        // a margin of 20, rows 580 to 599 open the period menu.
        if (CRect(b.left, b.bottom - margins.bottom, b.right, b.bottom).PtInRect(point)) return 26033;
    }
    CVqView* host = GetOwnHost();
    if (host && host->IsAlternateLayout() && FigureAtPoint(point))
        return host->TestHostFlag(0x1000000) ? 24410 : 31900;
    return 24400;
}

namespace {

// The right-hand panel's cost figure entered in the sink of the page's frame,
// else in the active frame's sink.
CDrawTechKLine* PanelMoveCostFigure(CVqView* host) {
    CFrameDataSinkBase* own = host ? GetFrameDataSink(host) : nullptr;
    // The page's own frame comes first, so with several frames open the figure beside this page is
    // preferred to the one in the active frame.
    if (own && own->GetSmallChartFigure()) return own->GetSmallChartFigure();
    CFrameDataSinkBase* active = GetFrameDataSink();
    return active ? active->GetSmallChartFigure() : nullptr;
}

}  // namespace

CDrawTechKLine* CCutTechAnalysis::FindMoveCostFigure() const {
    // A cost figure on the page itself takes precedence over the one in the right-hand panel.
    if (CDrawTechKLine* own = FindFigure(kMoveCostFigureId)) return own;
    return PanelMoveCostFigure(GetOwnHost());
}

void CCutTechAnalysis::ReleaseMoveCostFigure() {
    // The panel's figure is not part of this page but may still point into its bar buffers. This
    // must run before those buffers are freed, or the figure would draw from released memory.
    CDrawTechKLine* cost = PanelMoveCostFigure(GetOwnHost());
    if (!cost || !cost->m_pBarBuffer) return;
    for (const auto& buffer : m_barBuffers) {
        // The pointer is cleared only if it is one of this page's buffers, because another page
        // may have given the figure its own bars since.
        if (cost->m_pBarBuffer == buffer.get()) cost->m_pBarBuffer = nullptr;
    }
}

void CCutTechAnalysis::ShowMoveCostFigure(CBarBuffer* bars, CDrawTechKLine& main) {
    CDrawTechKLine* cost = FindMoveCostFigure();
    if (!cost) return;
    // The figure borrows the buffer and does not own it; ReleaseMoveCostFigure takes the pointer
    // back.
    cost->m_pBarBuffer = bars;
    // The price figure's range as last drawn: the rows meet its candles.
    if (CChartPainter* painter = cost->GetPainter())
        painter->SetValueRange(main.m_min.m_dValue, main.m_max.m_dValue, -1, -1, -1, -1, -1);
    // The figure may sit in a different view from the page, so its own host is asked to redraw it
    // and the page's host is the fallback.
    CVqView* host = cost->GetHost() ? cost->GetHost() : GetOwnHost();
    if (host) host->RedrawObject(cost);
}

// Shows the cost distribution up to one bar, either in a separate cost figure or as an overlay on
// the price figure, depending on the option. Null data means the main buffer, and a bar of -1
// means the page's cursor.
void CCutTechAnalysis::UpdateMoveCostAtBar(CBarBuffer* data, int bar) {
    CVqView* host = GetOwnHost();
    if (!host) return;
    if (GetPeriodCode() != kDayPeriodCode) {
        // The cost figure shows its day-chart-only notice.
        if (CDrawTechKLine* cost = FindMoveCostFigure()) {
            CVqView* target = cost->GetHost() ? cost->GetHost() : host;
            target->RedrawObject(cost);
        }
        return;
    }
    const CBarBuffer* bars = data ? data : m_pMainBuffer;
    const int count = bars ? bars->m_nBarCount : 0;
    if (bar == -1) bar = m_nCursorBar;
    // Anything out of range falls back to the last bar: with 250 bars and no cursor, bar 249 is
    // used. An empty buffer gives -1 here and is caught by the count test below.
    if (bar < 0 || bar >= count) bar = count - 1;
    m_nMoveCostBar = bar;
    MoveCostState* state = GetMoveCostState();
    CDrawTechKLine* main = FindFigure(kMainFigureId);
    if (!GetFrameDataSink() || !main || count <= 0) {
        // Marks the shared state as invalid, so a distribution from earlier data is not taken for
        // the present one.
        state->valid = 0;
        return;
    }
    // Without the overlay option a cost figure draws it on the price figure's
    // scale; with it the price figure's right third.
    if (!chartenv::TestOption(kMoveCostOverlay)) {
        // The cast is needed because the figure stores a non-const pointer, while this method
        // itself only reads the bars.
        ShowMoveCostFigure(const_cast<CBarBuffer*>(bars), *main);
        return;
    }
    CChartPainter* painter = main->GetPainter();
    if (!painter) return;
    // The painter gets the price figure's last drawn range before the calculation, so that the
    // distribution's rows line up with the candles.
    painter->SetValueRange(main->m_min.m_dValue, main->m_max.m_dValue, -1, -1, -1, -1, -1);
    // INT_MIN stands in for the share count when the page has no data source.
    const double shares = m_pDataSource ? m_pDataSource->GetStockInfoValue(kTotalSharesField).m_dValue : INT_MIN;
    // The figure is redrawn only if the calculation succeeded; otherwise what is on the screen
    // stays.
    if (painter->CalcCostDistribution(bars->GetDisplayBars(), count, state, bar, shares)) host->RedrawObject(main);
}
