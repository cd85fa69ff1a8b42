// What the K-line page draws over its figures: the date axis under the
// lowest figure, the overview marker of the visible bars and the period box.
#include <algorithm>
#include <cmath>

#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/pages/NoLocalBarsNote.h"
#include "chart/regions/CutTechAnalysis.h"
#include "data/StockInfo.h"
#include "platform/ui/Dc.h"

namespace {

// Draws the date axis of a chart page, the marker of the visible bars, the period box and the note
// shown for a stock without bars. DrawContent starts with DrawDateAxis, which takes bar positions
// from the main figure but its strip from the bottom figure, and asks NextTimeLabel where the next
// date belongs. The marker is painted before the dates and the period box after them. DrawContent
// then lays out the page's buttons and hands the resulting limit to the first group's titles.
// GetOverviewRect stores its result in m_rcReserved, which DrawOverviewBox can use again later.
constexpr COLORREF kOverviewBorder = RGB(0x50, 0x50, 0x50);
constexpr COLORREF kOverviewFill = RGB(0x25, 0x25, 0x25);
constexpr COLORREF kPeriodBoxFill = RGB(0xFF, 0xFF, 0x00);
constexpr int kOverviewMinWidth = 18;
constexpr int kPeriodBoxWidth = 100;
constexpr int kPeriodBoxHeight = 20;
// The narrowest axis column the box keeps to ("180分钟" in the axis font).
constexpr int kPeriodBoxLeast = 48;

bool AxisOnLeft(const CChartPainter* painter) { return painter && (painter->m_dwFlags & painterflag::kLeftAxis); }

// The unit a bar's label compares (see NextTimeLabel) and its text.
struct LabelUnit {
    // Stays at -1 for a bar without a usable date; NextTimeLabel passes over negative units.
    long unit = -1;
    CString text;
};

// The period is tested before the kind, so the kind matters only for periods the first two cases
// leave over. A date of 2403151030 in the first case gives unit 1030 and "15/10:30"; 20240315 with
// period 6 gives unit 202403 and "2024/03"; a kind 2 time of 93015 gives unit 930 and "09:30:15",
// so seconds are shown but never start a new label.
LabelUnit UnitOf(uint32_t date, int period, int kind) {
    LabelUnit out;
    if (date == 0 || date == kMissingBarDate) return out;
    if (period < 6 || period == 10) {
        const int hhmm = static_cast<int>(date % 10000);
        out.unit = hhmm;
        out.text.Format("%02d/%02d:%02d", static_cast<int>(date / 10000 % 100), hhmm / 100, hhmm % 100);
    } else if (period == 6) {
        out.unit = static_cast<long>(date / 100);
        out.text.Format("%04d/%02d", static_cast<int>(date / 10000), static_cast<int>(date / 100 % 100));
    } else if (kind == 1) {
        const int hhmm = static_cast<int>(date % 10000);
        out.unit = static_cast<long>(date % 100000000);
        out.text.Format("%02d/%02d:%02d", static_cast<int>(date / 10000 % 100), hhmm / 100, hhmm % 100);
    } else if (kind == 2) {
        const int hhmmss = static_cast<int>(date % 1000000);
        out.unit = hhmmss / 100;
        out.text.Format("%02d:%02d:%02d", hhmmss / 10000, hhmmss / 100 % 100, hhmmss % 100);
    } else {
        out.unit = static_cast<long>(date / 10000);
        out.text.Format("%04d", static_cast<int>(date / 10000));
    }
    return out;
}

}  // namespace

// Returns the first bar at or after the given one whose unit differs from that of the bar before
// it, or -1 with the text untouched. With period 6 and dates 20240130, 20240131 and 20240201, a
// search from bar 1 passes January and returns 2 with "2024/02".
int CCutTechAnalysis::NextTimeLabel(int bar, CString& text) const {
    const BarRecord* bars = m_pMainBuffer ? m_pMainBuffer->GetBars() : nullptr;
    const int count = m_pMainBuffer ? m_pMainBuffer->m_nBarCount : 0;
    if (!bars || count <= 0 || bar < 0 || bar >= count) return -1;
    // Bar 0 has no predecessor; -2 equals no unit, not even the -1 of a missing date, so a dated
    // first bar gets a label.
    long previous = bar > 0 ? UnitOf(bars[bar - 1].m_dwDate, m_nPeriodCode, m_nPeriodKind).unit : -2;
    for (int i = bar; i < count; ++i) {
        LabelUnit unit = UnitOf(bars[i].m_dwDate, m_nPeriodCode, m_nPeriodKind);
        // A bar without a date leaves the previous unit as it was, so a gap inside one month does
        // not repeat that month's label.
        if (unit.unit < 0) continue;
        if (unit.unit != previous) {
            text = unit.text;
            return i;
        }
        previous = unit.unit;
    }
    return -1;
}

// Empty unless the page is in mode 1, has a stock record and holds no bars. A missing buffer
// counts as no bars.
CString NoLocalBarsNote(const CCutTechAnalysis& page) {
    const StockInfo* stock = page.GetStockRecord();
    if (!page.IsPageMode(1) || !stock || (page.m_pMainBuffer && page.m_pMainBuffer->m_nBarCount > 0)) return {};
    CString note;
    note.Format("本地没有%s(%s)的K线数据，无法计算。请先下载盘后数据。", stock->m_szName,
                stock->m_code.GetCode().GetString());
    return note;
}

void DrawNoLocalBarsNote(CCutTechAnalysis& page, CDC* dc) {
    const CString note = NoLocalBarsNote(page);
    if (!dc || note.IsEmpty()) return;
    CRect area = page.GetBoundsRect();
    // The note is centred in the main figure; the whole page serves only while that figure does
    // not exist.
    if (CDrawTechKLine* main = page.FindFigure(kMainKLineKey)) area = main->GetBoundsRect();
    CFont* old = dc->SelectObject(chartenv::Font(chartenv::kFontInner));
    const int mode = dc->SetBkMode(TRANSPARENT);
    const CLineAttr* background = chartenv::Color(chartenv::kBackground);
    // The inverse of the background keeps the text readable in any colour scheme; white is the
    // fallback without a background entry.
    const COLORREF color = dc->SetTextColor(background ? background->GetInverseColor() : RGB(255, 255, 255));
    dc->DrawText(note, &area, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    dc->SetTextColor(color);
    dc->SetBkMode(mode);
    if (old) dc->SelectObject(old);
}

void CCutTechAnalysis::DrawContent(CDC* dc, int) {
    if (!dc) return;
    DrawDateAxis(dc);
    CDrawTechKLine* main = FindFigure(kMainKLineKey);
    if (!main || m_groups.empty()) return;
    CRect area = main->GetBoundsRect();
    if (CChartPainter* painter = main->GetPainter()) {
        const RECT m = painter->GetMargins();
        area.DeflateRect(m.left, 0, m.right, 0);
    }
    // The buttons keep to the main figure's plot horizontally but start at the top of the page,
    // hence the mix of two rectangles.
    area.top = m_rect.top;
    SetGroupTitleLimit(0, m_buttonBar.LayoutButtons(dc, area));
}

// Maps the visible bars, with last exclusive, onto the width left of the right margin. For a
// rectangle from 0 to 1000, a margin of 50 and 500 bars, bars 400 to 500 give 760 to 950. Without
// bars the result is empty and m_rcReserved keeps its old value.
CRect CCutTechAnalysis::GetOverviewRect(const CRect& rect, const RECT& margins, int first, int last) {
    CRect r = rect;
    r.right -= margins.right;
    const int n = m_pMainBuffer ? m_pMainBuffer->m_nBarCount : 0;
    if (n <= 0) return CRect();
    const double w = r.Width();
    const int left = static_cast<int>(w * first / n + r.left);
    const double width = std::max(w * (last - first) / n, static_cast<double>(kOverviewMinWidth));
    CRect out(left, rect.bottom - 6, static_cast<int>(left + width), rect.bottom - 1);
    // The minimum width can push the marker into the margin. With the same rectangle and 5000
    // bars, bars 4990 to 5000 start at 948 and end at 966, so the marker moves back by 16 to 932
    // to 950.
    const int d = out.right + margins.right - rect.right;
    if (d > 0) out.OffsetRect(-d, 0);
    m_rcReserved = out;
    return out;
}

void CCutTechAnalysis::DrawOverviewBox(CDC* dc, const CRect& rect, const RECT& margins, int first, int last) {
    if (!m_pMainBuffer || m_pMainBuffer->m_nBarCount <= 0) return;
    CVqView* host = GetOwnHost();
    // While the host flag is set the stored rectangle is drawn as it stands instead of being
    // derived from the visible bars.
    const CRect box = host && host->TestHostFlag(0x10000000) ? m_rcReserved : GetOverviewRect(rect, margins, first, last);
    if (box.IsRectEmpty()) return;
    CPen pen(PS_SOLID, 1, kOverviewBorder);
    CBrush brush(kOverviewBorder);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    dc->RoundRect(box.left, box.top, box.right, box.bottom, 6, 6);
    // The pen and brush are locals, so they must leave the device context before they are
    // destroyed.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    CRect inner = box;
    // The marker is 5 pixels high, so taking 2 off each side leaves a single line of the inner
    // colour.
    inner.DeflateRect(2, 2);
    if (!inner.IsRectEmpty()) dc->FillSolidRect(&inner, kOverviewFill);
}

CRect CCutTechAnalysis::GetPeriodBoxRect() const {
    if (!m_pBottomFigure) return CRect();
    CRect r = m_pBottomFigure->GetBoundsRect();
    r.OffsetRect(0, -2);
    // The box keeps to the price axis's column where that is wide enough,
    // so it covers none of the bars' dates.
    CChartPainter* painter = m_pBottomFigure->GetPainter();
    const RECT margins = painter ? painter->GetMargins() : RECT{};
    // A margin of 60 gives a box 59 wide, one of 48 gives 47, and one of 30 falls back to 100.
    auto width = [](LONG margin) { return margin >= kPeriodBoxLeast ? static_cast<int>(margin) - 1 : kPeriodBoxWidth; };
    if (AxisOnLeft(painter)) {
        r.right = r.left + width(margins.left);
    } else {
        r.right -= 1;
        r.left = r.right - width(margins.right);
    }
    r.top = r.bottom - kPeriodBoxHeight;
    return r;
}

// Needs both the bottom and the main figure and draws nothing otherwise.
void CCutTechAnalysis::DrawDateAxis(CDC* dc) {
    CDrawTechKLine* bottom = m_pBottomFigure;
    auto* main = dynamic_cast<CDrawTechKLine*>(GetMainFigure());
    if (!bottom || !main) return;
    CChartPainter* painter = bottom->GetPainter();
    const RECT margins = painter ? painter->GetMargins() : RECT{};
    const CRect figureRect = bottom->GetBoundsRect();
    const int first = main->m_nFirstBar;
    const int last = main->LastVisibleBar();
    CRect strip(figureRect.left, figureRect.bottom - margins.bottom + 1, figureRect.right, figureRect.bottom);
    DrawOverviewBox(dc, figureRect, margins, first, last);

    const int oldMode = dc->SetBkMode(TRANSPARENT);
    CFont* font = chartenv::Font(chartenv::kFontBottomAxis);
    CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
    const COLORREF oldColor = dc->SetTextColor(chartenv::ColorValue(chartenv::kAxisText));
    CPen pen(PS_SOLID, 1, chartenv::ColorValue(chartenv::kScaleLine));
    CPen* oldPen = dc->SelectObject(&pen);

    const int w = dc->GetTextExtent(CString("12345")).cx;
    const double pitch = main->m_fBarPitch > 0 ? main->m_fBarPitch : 1.0;
    // The number of bars one label takes up: a sample 30 wide at a pitch of 8 gives 3. It is at
    // least 1, or the loop below would not advance when bars are wider than the text.
    const int step = std::max(1, static_cast<int>(w / pitch));
    bool drawn = false;
    int lastX = 0;
    // The period box lies over the strip's end: a date it would cover is
    // left out rather than cut.
    const CRect periodBox = IsPageMode(1) ? CRect() : GetPeriodBoxRect();
    for (int bar = first; bar < last;) {
        CString text;
        const int at = NextTimeLabel(bar, text);
        if (at < 0 || at >= last) break;
        const int x = static_cast<int>(main->GetBarPos(at));
        if (x < 0) break;
        const int a = dc->GetTextExtent(text).cx;
        const bool underBox = !periodBox.IsRectEmpty() && x < periodBox.right && x + 2 + a > periodBox.left;
        // lastX is where the previous text began, and the new text's width stands for the previous
        // one's. With a width of 40 and a text begun at 102, the next label needs an x of 146 or
        // more.
        if (!underBox && (!drawn || x - lastX >= a + 4)) {
            if (x + a >= strip.right - margins.right) break;
            dc->MoveTo(x, strip.top);
            dc->LineTo(x, strip.top + 5);
            dc->TextOut(x + 2, strip.top, text);
            lastX = x + 2;
            drawn = true;
        }
        // The step is taken even when the label was left out. A change of unit within the skipped
        // bars gets no label, because the next search compares only with the bar just before its
        // start.
        bar = at + step;
    }
    dc->SelectObject(oldPen);
    dc->SetTextColor(oldColor);
    if (oldFont) dc->SelectObject(oldFont);
    dc->SetBkMode(oldMode);

    if (!IsPageMode(1)) {
        CRect box = GetPeriodBoxRect();
        if (!box.IsRectEmpty()) {
            dc->FillSolidRect(&box, kPeriodBoxFill);
            const COLORREF textColor = dc->SetTextColor(RGB(0, 0, 0));
            const int mode = dc->SetBkMode(TRANSPARENT);
            // The axis font was put back above, so the box has to select it again for its own
            // text.
            CFont* f = font ? dc->SelectObject(font) : nullptr;
            dc->DrawText(m_strPeriodTitle, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            if (f) dc->SelectObject(f);
            dc->SetBkMode(mode);
            dc->SetTextColor(textColor);
            CRect frame = box;
            frame.OffsetRect(0, -1);
            dc->Draw3dRect(&frame, RGB(255, 255, 255), RGB(128, 128, 128));
        }
    }
}

// Writes the period as plain text without the box, on the side of the price axis. DT_BOTTOM works
// only together with DT_SINGLELINE, so the two flags stay paired.
void CCutTechAnalysis::DrawPeriodTitle(CDC* dc) {
    if (!dc || !m_pBottomFigure || IsPageMode(1)) return;
    CRect r = m_pBottomFigure->GetBoundsRect();
    r.OffsetRect(0, -2);
    UINT format = DT_SINGLELINE | DT_BOTTOM;
    if (!AxisOnLeft(m_pBottomFigure->GetPainter())) {
        format |= DT_RIGHT;
        r.right -= 1;
    }
    CFont* font = chartenv::Font(chartenv::kFontBottomAxis);
    CFont* old = font ? dc->SelectObject(font) : nullptr;
    const int mode = dc->SetBkMode(TRANSPARENT);
    const COLORREF color = dc->SetTextColor(chartenv::ColorValue(chartenv::kTitle));
    dc->DrawText(m_strPeriodTitle, &r, format);
    dc->SetTextColor(color);
    dc->SetBkMode(mode);
    if (old) dc->SelectObject(old);
}
