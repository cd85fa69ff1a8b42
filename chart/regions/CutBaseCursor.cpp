// The cut region's cross cursor: a vertical line through the cursor bar from
// the main figure's top to the bottom figure's axis, a horizontal line at the
// mouse height, and two label boxes on the axes (the bar's time, the value
// at the mouse height). Lines are XOR-drawn onto the window and erased by
// copying their strips back from the host's back buffer.
#include <algorithm>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainter.h"
#include "chart/regions/CutBase.h"
#include "chart/panels/DrawRSmallQuote.h"
#include "chart/special/DrawLabelBox.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr DWORD kCrossCursorOn = 0x200;
constexpr SHORT kCursorLineItem = 55;  // 移动光标线
constexpr COLORREF kCursorLineDefault = 0x808080;
constexpr COLORREF kLabelFill = 0xFF0000;
constexpr COLORREF kLabelText = 0xFFFFFF;
constexpr COLORREF kLabelFrameDefault = 0x000080;
// DT_CALCRECT makes DrawText size the rectangle without painting, so Measure can run on the
// window's DC and leave no mark.
constexpr UINT kMeasureFlags = DT_CALCRECT | DT_SINGLELINE | DT_WORDBREAK;  // 0x430
constexpr UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;          // 0x15
constexpr UINT kTopLeft = DT_WORDBREAK;                                     // 0x10

// A null figure, or one without a painter, gets all-zero margins, so callers can subtract them
// without a test of their own.
RECT MarginsOf(CVqMinuteFigure* figure) {
    CChartPainter* painter = figure ? figure->GetPainter() : nullptr;
    return painter ? painter->GetMargins() : RECT{};
}

// The x centre of a bar, -1 when it is not in view.
double BarCentre(CVqMinuteFigure* figure, int bar) {
    // The test comes before the figure is used. The result -1 is carried on as "no vertical line".
    if (bar < 0) return -1.0;
    if (auto* kline = dynamic_cast<CDrawTechKLine*>(figure)) return kline->GetBarPos(bar);
    return figure->GetBarX(bar);
}

bool AxisOnRight() { return chartenv::TestOption(chartenv::kOptionAxisOnRight); }

// The value label goes to the right strip only when the figure has one to
// hold it: the option alone would put it into a margin a pixel or two wide
// while the scale is drawn on the left.
bool ValueLabelOnRight(const RECT& margins) { return AxisOnRight() && margins.right > margins.left; }

// The rectangle keeps its left and top and takes the text's size.
CRect Measure(CDC* dc, const CString& text, CRect start) {
    dc->DrawText(text, &start, kMeasureFlags);
    return start;
}

// The box ends one pixel before the figure and grows leftwards to the text width plus 4. With
// b.left 0 and n.left 60, a 30 pixel text gives 25 to 59. A 70 pixel text would start at -15, so
// it is held at b.left and the box is narrower than the text.
CRect LeftAxisBox(CDC* dc, const CString& text, const CRect& b, const RECT& n, int y) {
    CRect box = Measure(dc, text, CRect(b.left, y, b.left + n.left, b.bottom));
    const int width = box.Width() + 4;
    box.right = b.left + n.left - 1;
    box.left = std::max(static_cast<int>(b.left), static_cast<int>(box.right - width));
    return box;
}

CPen MakeCursorPen() {
    // Without a configured attribute the pen is solid, one pixel wide and grey; a negative style
    // also falls back to solid.
    const CLineAttr* line = chartenv::Color(kCursorLineItem);
    const int style = line && line->style >= 0 ? line->style : PS_SOLID;
    return CPen(style, line ? line->width : 1, line ? line->GetColor() : kCursorLineDefault);
}

}  // namespace

BOOL CCutBase::IsCrossCursorOn() { return chartenv::TestOption(kCrossCursorOn) ? TRUE : FALSE; }

void CCutBase::SetCrossCursorOn(BOOL on) {
    if (on) GetEnvironment()->SetOptionMask(kCrossCursorOn, 0);
    else GetEnvironment()->ClearOptionMask(kCrossCursorOn, 0);
}

// The sides come from the main figure's margins and the bottom from the bottom figure's. A region
// of 800 by 600 with side margins of 60 and a bottom margin of 20 gives (60, 0, 740, 580).
// PtInRect leaves out the right and bottom edges, so x 740 is already outside.
CRect CCutBase::GetFigureArea() const {
    CVqMinuteFigure* main = GetMainFigure();
    CVqMinuteFigure* bottom = GetBottomFigure();
    if (!main || !bottom) return CRect();
    const RECT m = MarginsOf(main);
    const RECT n = MarginsOf(bottom);
    const CRect r = GetBoundsRect();
    return CRect(r.left + m.left, r.top, r.right - m.right, r.bottom - n.bottom);
}

// The caller owns the DC, and its destructor gives it back to the window, so keep it no longer
// than one drawing pass.
std::unique_ptr<CDC> CCutBase::OpenHostDC() const {
    CVqView* host = GetOwnHost();
    CWnd* window = host ? host->GetWindowObject() : nullptr;
    if (!window || !window->GetSafeHwnd()) return nullptr;
    auto dc = std::make_unique<CClientDC>(window);
    host->PrepareClientDC(dc.get(), 0);
    return dc;
}

int CCutBase::PlaceCrossCursor(int x, int y) {
    CVqMinuteFigure* main = GetMainFigure();
    if (IsCrossCursorOn() || !main || !GetBottomFigure()) return 0;
    // The shift by one lets a hit result of -1 through as b 0, which stands for a click past the
    // bars. With 100 bars, results from -1 to 99 are accepted. A page that keeps the base
    // GetBarCount of -1 refuses every click here.
    const int b = main->HitTestBar(x, y, FALSE) + 1;
    if (b < 0 || b > GetBarCount() || !GetFigureArea().PtInRect(CPoint(x, y))) return 0;
    // The switch has to be on before DrawCursorLine below, which returns at once while it is off.
    // It also stays on when no DC can be opened, hence the answer 1 in that case.
    SetCrossCursorOn(TRUE);
    if (m_dwPanelFlags & kRegionCompact) Layout(1, CRect());
    const int bar = b - 1;
    CVqView* host = GetOwnHost();
    // The page hears of the new bar before the labels are drawn, so texts it sets in this call are
    // the ones shown below.
    OnCursorBarChanged(bar, y, host);
    std::unique_ptr<CDC> dc = OpenHostDC();
    if (!dc) return 1;
    dc->SetBkMode(TRANSPARENT);
    // The old lines are found through m_ptCursor, so they must be erased before it is overwritten.
    EraseCrossCursor();
    const double centre = BarCentre(main, bar);
    // A bar that is not in view leaves x at -1, which both drawing and erasing read as "no
    // vertical line". The centre is cut to a whole pixel, 123.7 to 123.
    m_ptCursor = CPoint(centre >= 0 ? static_cast<int>(centre) : -1, y);
    // The member itself is passed, so a height that DrawCursorLine lifts is stored too and the
    // next erase looks where the line really is.
    DrawCursorLine(dc.get(), m_ptCursor);
    // The previous boxes are copied back first, because DrawCursorLabels replaces these rectangles
    // with the new ones.
    InvalidateRegion(m_rcTimeLabel);
    InvalidateRegion(m_rcPriceLabel);
    // The boxes go to the click point, not to the bar.
    if (m_pTimeLabel) DrawCursorLabels(dc.get(), CPoint(x, y), m_pTimeLabel->m_strText, 1);
    if (m_pPriceLabel) DrawCursorLabels(dc.get(), CPoint(x, y), m_pPriceLabel->m_strText, 3);
    return 1;
}

// Copies back a strip three pixels wide around each line: for y 200, rows 199 to 201. Since it
// copies instead of drawing the XOR line a second time, calling it with no line on the window does
// no harm. m_ptCursor is left as it is; callers reset or replace it.
void CCutBase::EraseCrossCursor() {
    CVqMinuteFigure* main = GetMainFigure();
    CVqMinuteFigure* bottom = GetBottomFigure();
    if (!main || !bottom) return;
    const RECT m = MarginsOf(main);
    const CRect r = GetBoundsRect();
    const CRect b = bottom->GetBoundsRect();
    int left = m.left, rightInset = 0, extraHeight = 0;
    const CPoint at = m_ptCursor;
    if (m_pQuotePanel && m_pQuotePanel->IsShown() && !(m_dwPanelFlags & kRegionCompact) &&
        (m_dwPanelFlags & kPanelFloating) && AxisOnRight()) {
        left = 0;
        const CRect p = m_pQuotePanel->GetBoundsRect();
        // At the panel's height the line is drawn shorter, and the strip follows. With r.right 800
        // and m.right 60, a panel at the right ends the strip at 680 instead of 740; a panel at
        // the left starts it at 60.
        if (p.top < at.y && at.y < p.bottom) {
            if (m_pQuotePanel->IsAtRight()) rightInset = m.right;
            else left = m.right;
        }
        // The panel height is only handed to EraseCursorOverlay. A non-zero answer from that call
        // means the page has removed the vertical line itself, and the plain strip is skipped.
        if (p.left < at.x && at.x < p.right) extraHeight = p.Height();
    }
    if (at.y != -1) InvalidateRegion(CRect(left, at.y - 1, r.right - m.right - rightInset, at.y + 2));
    // The whole height down to the bottom figure's edge: the line reaches
    // its axis, whatever the top margin.
    if (at.x != -1 && !EraseCursorOverlay(at.x - 1, at.x + 2, extraHeight))
        InvalidateRegion(CRect(at.x - 1, 0, at.x + 2, b.bottom));
}

// Drawing twice at the same point removes the line again, as XOR undoes itself, so the old cursor
// must be erased before each call. An x or y of -1 leaves out that line.
void CCutBase::DrawCursorLine(CDC* dc, CPoint& point) {
    CVqMinuteFigure* main = GetMainFigure();
    CVqMinuteFigure* bottom = GetBottomFigure();
    if (!dc || !m_nCursorMode || !IsCrossCursorOn() || !main || !bottom) return;
    const RECT m = MarginsOf(main);
    const RECT n = MarginsOf(bottom);
    const CRect r = GetBoundsRect();
    const CRect b = bottom->GetBoundsRect();
    const bool panelShown = m_pQuotePanel && m_pQuotePanel->IsShown();
    const CRect p = m_pQuotePanel ? m_pQuotePanel->GetBoundsRect() : CRect();
    CPen pen = MakeCursorPen();
    CPen* oldPen = dc->SelectObject(&pen);
    // XOR keeps the line visible on light and dark ground: the default grey 0x808080 turns white
    // into 0x7F7F7F and black into 0x808080.
    const int oldRop = dc->SetROP2(R2_XORPEN);
    if (point.x != -1) {
        const bool overPanel = panelShown && !(m_dwPanelFlags & kRegionCompact) && p.left < point.x && point.x < p.right;
        const int extraHeight = overPanel ? p.Height() : 0;
        // A page that draws the vertical line itself answers non-zero. The base answers 0 and the
        // plain line follows, ending just above the time axis because LineTo leaves out its end
        // point.
        if (!DrawCursorOverlay(dc, point, extraHeight)) {
            dc->MoveTo(point.x, r.top + m.top + 1);
            dc->LineTo(point.x, b.bottom - n.bottom);
        }
    }
    if (point.y != -1) {
        // The lifted height goes back to the caller through the reference.
        if (point.y > b.bottom) point.y = b.bottom;
        const int y = point.y;
        // The line must not cross the panel. With r from 0 to 800 and n.right 60, it runs from 1
        // to 680 beside a panel at the right and from 61 to 740 beside one at the left.
        if (panelShown && (m_dwPanelFlags & kPanelFloating) && p.top < y && y < p.bottom) {
            if (m_pQuotePanel->IsAtRight()) {
                dc->MoveTo(r.left + 1, y);
                dc->LineTo(r.right - 2 * n.right, y);
            } else {
                dc->MoveTo(r.left + n.right + 1, y);
                dc->LineTo(r.right - n.right, y);
            }
        } else {
            dc->MoveTo(r.left + m.left + 1, y);
            dc->LineTo(r.right - n.right, y);
        }
    }
    // The old pen goes back before the local one is destroyed, since GDI does not delete a pen
    // that is still selected.
    dc->SetROP2(oldRop);
    dc->SelectObject(oldPen);
}

// When the answer is 0, out is left untouched. The title font is selected for measuring because
// the labels are drawn with it.
int CCutBase::MeasureCursorLabel(CRect& out, CDC* dc, CPoint point, const CString& text, int kind) const {
    CVqMinuteFigure* bottom = GetBottomFigure();
    if (!dc || text.IsEmpty() || !GetMainFigure() || !bottom) return 0;
    const RECT n = MarginsOf(bottom);
    const CRect b = bottom->GetBoundsRect();
    CFont* oldFont = dc->SelectObject(chartenv::Font(chartenv::kFontTitle));
    if (kind == 1) {
        // Here the side is chosen by a fixed 90 pixels, before the text is measured. With b.right
        // 800, a point at 750 gives 840, so the box starts at 660.
        const int left = point.x + 90 > b.right ? point.x - 90 : point.x;
        out = Measure(dc, text, CRect(left, b.bottom - n.bottom + 1, left + 500, b.bottom));
        out.InflateRect(2, 2);
    } else if (kind == 3) {
        out = Measure(dc, text, CRect(b.right - n.right, point.y, b.right, b.bottom));
        out.right = b.right;
        out.InflateRect(0, 2);
    } else if (kind == 4) {
        out = LeftAxisBox(dc, text, b, n, point.y);
        out.InflateRect(0, 2);
    } else {
        const bool compact = (m_dwPanelFlags & kRegionCompact) != 0;
        if (ValueLabelOnRight(n) && !compact) {
            out = Measure(dc, text, CRect(b.left, point.y, b.left + n.right, b.bottom));
        } else {
            out = Measure(dc, text, CRect(b.left, point.y, b.left + n.left, b.bottom));
            if (compact) out.right = b.left + n.left - 1;
            else out.OffsetRect(b.left + n.left - out.left, 0);
        }
        out.InflateRect(compact ? 0 : 2, 2);
    }
    if (oldFont) dc->SelectObject(oldFont);
    return 1;
}

// Each branch stores the box it filled, slightly enlarged, for a later copy back. The former box
// is not erased here, so callers must do that first or its rectangle is lost.
void CCutBase::DrawCursorLabels(CDC* dc, CPoint point, const CString& text, int kind) {
    CVqMinuteFigure* bottom = GetBottomFigure();
    if (!dc || text.IsEmpty() || !GetMainFigure() || !bottom) return;
    const RECT n = MarginsOf(bottom);
    const CRect b = bottom->GetBoundsRect();
    const bool compact = (m_dwPanelFlags & kRegionCompact) != 0;
    const CLineAttr* frameItem = chartenv::Color(chartenv::kFrame);
    CPen framePen(PS_SOLID, 1, frameItem ? frameItem->GetColor() : kLabelFrameDefault);
    CFont* oldFont = dc->SelectObject(chartenv::Font(chartenv::kFontTitle));
    CPen* oldPen = dc->SelectObject(&framePen);
    const COLORREF oldText = dc->SetTextColor(kLabelText);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    CRect box;
    if (kind == 1) {
        // The 500 is just room to measure in; the text width replaces it. With b.right 800 and
        // n.right 60, an 80 pixel text at x 700 would end at 780, past 740, so it moves to 620 to
        // 700.
        box = Measure(dc, text, CRect(point.x, b.bottom - n.bottom + 1, point.x + 500, b.bottom));
        // Near the right edge the box ends at the point instead.
        if (box.right > b.right - n.right) box.OffsetRect(point.x - box.right, 0);
        box.InflateRect(2, 0);
        dc->FillSolidRect(&box, kLabelFill);
        dc->DrawText(text, &box, kCentred);
        // The frame runs along box.right and box.bottom, which the fill leaves out, so the stored
        // rectangle is larger to take the frame along when it is copied back.
        m_rcTimeLabel = box;
        m_rcTimeLabel.InflateRect(2, 2);
    } else if (kind == 3) {
        box = Measure(dc, text, CRect(b.right - n.right, point.y, b.right, b.bottom));
        box.right = b.right;
        dc->FillSolidRect(&box, kLabelFill);
        CRect textRect = box;
        textRect.left += 2;
        dc->DrawText(text, &textRect, kTopLeft);
        // Kind 3 and the default kinds share this rectangle, so it remembers whichever of them was
        // drawn last.
        m_rcPriceLabel = box;
        m_rcPriceLabel.InflateRect(0, 2);
    } else if (kind == 4) {
        // The value on the left axis, right-aligned against the figure.
        box = LeftAxisBox(dc, text, b, n, point.y);
        dc->FillSolidRect(&box, kLabelFill);
        CRect textRect = box;
        // Part of the 4 pixels added by LeftAxisBox becomes the gap between the digits and the
        // frame.
        textRect.right -= 2;
        dc->DrawText(text, &textRect, kTopLeft | DT_RIGHT);
        m_rcLeftLabel = box;
        m_rcLeftLabel.InflateRect(0, 2);
    } else {
        UINT format = kTopLeft;
        if (ValueLabelOnRight(n)) {
            box = Measure(dc, text, CRect(b.right - n.right, point.y, b.right, b.bottom));
            box.right = b.right;
            if (!compact) format |= DT_RIGHT;
        } else {
            box = Measure(dc, text, CRect(b.left, point.y, b.left + n.left, b.bottom));
            if (compact) {
                box.right = b.left + n.left - 1;
                format |= DT_RIGHT;
            } else {
                // The box moves to where the left margin ends, so it lies over the figure beside
                // the axis: with b.left 0 and n.left 60 it starts at 60.
                box.OffsetRect(b.left + n.left - box.left, 0);
            }
        }
        dc->FillSolidRect(&box, kLabelFill);
        CRect textRect = box;
        textRect.left += 2;
        dc->DrawText(text, &textRect, format);
        m_rcPriceLabel = box;
        m_rcPriceLabel.InflateRect(compact ? 0 : 2, 2);
    }
    // A one-pixel frame along the four edges.
    dc->MoveTo(box.left, box.top);
    dc->LineTo(box.right, box.top);
    dc->LineTo(box.right, box.bottom);
    dc->LineTo(box.left, box.bottom);
    dc->LineTo(box.left, box.top);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldText);
    dc->SelectObject(oldPen);
    if (oldFont) dc->SelectObject(oldFont);
}

// Despite the name, this copies pixels and does not mark an area for repainting. Empty rectangles
// are skipped, so labels that were never drawn need no test by the callers.
void CCutBase::InvalidateRegion(const CRect& rect) {
    CVqView* host = GetOwnHost();
    if (rect.IsRectEmpty() || !host) return;
    host->CopyBackBuffer(host->LogicalToDevice(rect));
}

// The boxes are copied back before their rectangles are emptied, as nothing else records where
// they were. A second call then copies nothing, and the empty texts keep DrawCursorLabels from
// drawing.
void CCutBase::ClearCursorLabels() {
    InvalidateRegion(m_rcTimeLabel);
    InvalidateRegion(m_rcPriceLabel);
    InvalidateRegion(m_rcLeftLabel);
    m_rcTimeLabel.SetRectEmpty();
    m_rcPriceLabel.SetRectEmpty();
    m_rcLeftLabel.SetRectEmpty();
    if (m_pTimeLabel) m_pTimeLabel->m_strText.Empty();
    if (m_pPriceLabel) m_pPriceLabel->m_strText.Empty();
}

CVqBase* CCutBase::HideCursor() {
    const int previous = m_nCursorMode;
    CVqView* host = GetOwnHost();
    if (!host) {
        m_nCursorMode = 0;
        return nullptr;
    }
    // The page is told with bar -1 while the cursor mode is still set; the mode is cleared only
    // afterwards.
    OnCursorBarChanged(-1, -1, host);
    m_nCursorMode = 0;
    EraseCrossCursor();
    m_ptCursor = CPoint(-1, -1);
    ClearCursorLabels();
    SetCrossCursorOn(FALSE);
    // Mode 1 answers this; modes 0 and 2 answer null, although the cursor is hidden in those cases
    // too.
    return previous != 0 && previous != 2 ? this : nullptr;
}

// The point is cleared after the erase, which needs it. As mode and switch stay, the next
// DrawCursorLine shows the cursor again.
int CCutBase::ResetCursor() {
    EraseCrossCursor();
    m_ptCursor = CPoint(-1, -1);
    ClearCursorLabels();
    return 1;
}

int CCutBase::ResetCursorIfOutside() {
    CVqView* host = GetOwnHost();
    CWnd* window = host ? host->GetWindowObject() : nullptr;
    // Without both figures the area is empty and every point would count as outside, so that case
    // is ruled out first.
    if (!window || !GetMainFigure() || !GetBottomFigure()) return 0;
    POINT mouse{0, 0};
    // The current mouse position is asked for, not taken from an event. It goes from screen to
    // client to logical units, the units of the figure area.
    GetCursorPos(&mouse);
    window->ScreenToClient(&mouse);
    const CPoint logical = host->DeviceToLogical(CPoint(mouse));
    if (GetFigureArea().PtInRect(logical)) return 0;
    return ResetCursor();
}

HCURSOR CCutBase::PageHandleCursor() {
    constexpr UINT kPageCursor = 28550;
    // The static initialiser runs once, at the first call, so the cursor is registered before
    // LoadCursor asks for it.
    static const bool registered = [] {
        RegisterCursorResourceAs(kPageCursor, IDC_CROSS);
        return true;
    }();
    (void)registered;
    return LoadCursor(nullptr, kPageCursor);
}
