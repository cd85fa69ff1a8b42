// CDrawRStockPrice: the ladder's grid, price axis, bars and level cursor.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "app/NumericUtil.h"
#include "chart/framework/VqView.h"
#include "chart/panels/DrawRStockPrice.h"
#include "chart/panels/DrawRTable.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Messages.h"

namespace {
constexpr SHORT kColourBackground = 4;
constexpr SHORT kColourFixedText = 5;
// "图元内顶部标题文本" is not in the colour list: it is read from its slot.
constexpr int kSlotTitleText = 39;
constexpr SHORT kColourUp = 9;
constexpr SHORT kColourDown = 10;
constexpr SHORT kColourFlat = 11;
constexpr SHORT kColourHorizontal = 17;
constexpr SHORT kColourFrame = 21;
constexpr SHORT kColourCursorLine = 55;
constexpr SHORT kFontFixedText = 2003;
constexpr SHORT kFontAxis = 2010;

// Repeated multiplication keeps the power in whole numbers; zero or a negative n gives 1. A 32-bit
// LONG holds the result up to n = 9.
LONG Pow10(int n) {
    LONG v = 1;
    for (int i = 0; i < n; ++i) v *= 10;
    return v;
}

// The earlier pen is selected back before the local one goes out of scope, because a GDI pen must
// not be destroyed while it is selected.
void Line(CDC* dc, int style, COLORREF colour, int x1, int y1, int x2, int y2) {
    CPen pen(style, 1, colour);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
    dc->SelectObject(old);
}
}  // namespace

// The base class decides whether the rectangle is taken; on zero the inner area and the grid stay
// as they were. Otherwise the inner area is the rectangle less the margins, and LayoutGrid must
// run after it because it divides that area into cells.
int CDrawRStockPrice::SetRectOnHost(const CRect& rect, CVqView* host) {
    const int result = CVqDrawObj::SetRectOnHost(rect, host);
    if (result) {
        m_rcInner = CRect(rect.left + m_rcMargins.left, rect.top + m_rcMargins.top, rect.right - m_rcMargins.right,
                          rect.bottom - m_rcMargins.bottom);
        if (m_rcInner.right < 0) m_rcInner.left = m_rcInner.right = 0;
        if (m_rcInner.bottom < 0) m_rcInner.top = m_rcInner.bottom = 0;
        m_rcPrev = rect;
        LayoutGrid();
    }
    return result;
}

// The fixed flag tells which of the pair is given; the other follows by whole-number division. An
// inner width of 300 with 36-wide columns gives 8 columns. A zero count or size yields zero and
// not a division by zero, and the line list of that direction then stays empty, which DrawContent
// tests before it draws.
void CDrawRStockPrice::LayoutGrid() {
    if (m_bColsFixed) m_nColWidth = m_nCols > 0 ? m_rcInner.Width() / m_nCols : 0;
    else m_nCols = m_nColWidth > 0 ? m_rcInner.Width() / m_nColWidth : 0;
    if (m_bRowsFixed) m_nRowHeight = m_nRows > 0 ? m_rcInner.Height() / m_nRows : 0;
    else m_nRows = m_nRowHeight > 0 ? m_rcInner.Height() / m_nRowHeight : 0;
    // The ladder is symmetric about its centre lines: an odd count draws as
    // the next even one.
    if (m_nCols % 2) ++m_nCols;
    // For example 250 / 18 gives 13 rows, drawn as 14. The row height keeps its earlier value; the
    // lines below are spaced by the exact quotient, 250 / 14.
    if (m_nRows % 2) ++m_nRows;
    m_colX.clear();
    m_rowY.clear();
    if (m_nCols > 0) {
        const double step = static_cast<double>(m_rcInner.Width()) / m_nCols;
        // Each line is rounded from its own multiple of the exact step, so rounding errors do not
        // add up: 300 over 8 columns puts lines at 0, 38, 75, 113 and so on. The inner edge itself
        // closes the list, so n columns have n + 1 lines.
        for (int i = 0; i < m_nCols; ++i) m_colX.push_back(m_rcInner.left + static_cast<int>(std::lround(i * step)));
        m_colX.push_back(m_rcInner.right);
    }
    if (m_nRows > 0) {
        const double step = static_cast<double>(m_rcInner.Height()) / m_nRows;
        // Index 0 is the bottom line and y falls as the index grows. DrawContent fills m_rowPrices
        // in the same order, and PriceToY pairs the two lists by index.
        for (int i = 0; i < m_nRows; ++i) m_rowY.push_back(m_rcInner.bottom - static_cast<int>(std::lround(i * step)));
        m_rowY.push_back(m_rcInner.top);
    }
}

// A negative count becomes 0, which leaves the rows without lines.
void CDrawRStockPrice::SetRowCount(int rows) {
    m_nRows = std::max(0, rows);
    m_bRowsFixed = TRUE;
    LayoutGrid();
}

void CDrawRStockPrice::SetColumnCount(int columns) {
    m_nCols = std::max(0, columns);
    m_bColsFixed = TRUE;
    LayoutGrid();
}

void CDrawRStockPrice::SetRowHeight(int height) {
    m_nRowHeight = std::max(0, height);
    m_bRowsFixed = FALSE;
    LayoutGrid();
}

void CDrawRStockPrice::SetColumnWidth(int width) {
    m_nColWidth = std::max(0, width);
    m_bColsFixed = FALSE;
    LayoutGrid();
}

// Whole part and fraction are split as integers, so digits beyond the shown decimals are cut, not
// rounded. Price 12345 with unit 1000 and 2 decimals has the fraction 345, which becomes 34 and
// prints 12.34.
CString CDrawRStockPrice::PriceLabel(LONG price) const {
    CString text;
    const LONG unit = m_nPriceUnit > 0 ? m_nPriceUnit : 1;
    if (m_nDecimals <= 0) {
        text.Format("%ld", static_cast<long>(price / unit));
        return text;
    }
    const LONG scale = Pow10(m_nDecimals);
    // The absolute value keeps a second minus sign out of the fraction of a negative price.
    LONG fraction = std::labs(price) % unit;
    // A unit with fewer digits than the decimals needs the fraction scaled up: 45 at unit 100 with
    // 3 decimals becomes 450.
    fraction = unit < scale ? fraction * (scale / unit) : fraction / (unit / scale);
    // The fraction keeps as many digits as the stock has decimals.
    text.Format("%01ld.%0*ld", static_cast<long>(price / unit), m_nDecimals, static_cast<long>(fraction));
    return text;
}

// Grows the inner area first and carries the growth out to the panel by adding the margins. It
// must run before LayoutGrid, which takes its cell counts from the inner area.
void CDrawRStockPrice::EnforceMinimumSize() {
    bool grown = false;
    if (m_rcInner.Height() < kMinInnerHeight) {
        m_rcInner.bottom = m_rcInner.top + kMinInnerHeight;
        grown = true;
    }
    if (m_rcInner.Width() < kMinInnerWidth) {
        m_rcInner.right = m_rcInner.left + kMinInnerWidth;
        grown = true;
    }
    if (!grown) return;
    // The larger edge wins, so a panel that already encloses the grown area keeps its size.
    m_rect.right = std::max<LONG>(m_rect.right, m_rcInner.right + m_rcMargins.right);
    m_rect.bottom = std::max<LONG>(m_rect.bottom, m_rcInner.bottom + m_rcMargins.bottom);
}

// Works in dependent steps: background, grid layout, price and volume scales, then the parts. The
// scales need the counts from LayoutGrid, and the drawing methods read the scales from members.
// Each return after the background mode has been changed puts it back.
void CDrawRStockPrice::DrawContent(CDC* dc, int) {
    if (!dc) return;
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const DWORD drawing = DrawingMode();
    // This mode paints its background before the test for levels, so the area is filled even while
    // the ladder is empty; the framed mode paints after that test.
    if (drawing == kModeHostBackground) {
        EnforceMinimumSize();
        if (m_pHost) m_pHost->DrawBackground(dc, m_rect);
        else dc->FillSolidRect(&m_rect, *EnvColour(kColourBackground));
    }
    if (m_arrLevels.empty()) {
        SetState(0x8);
        dc->SetBkMode(oldMode);
        return;
    }
    ClearState(0x8);
    if (!dc->RectVisible(&m_rect)) {
        dc->SetBkMode(oldMode);
        return;
    }
    if (drawing == kModeFramed) {
        EnforceMinimumSize();
        dc->FillSolidRect(&m_rect, *EnvColour(kColourBackground));
        CPen pen(PS_SOLID, 2, *EnvColour(kColourFrame));
        CPen* old = dc->SelectObject(&pen);
        // The hollow brush makes Rectangle draw the border alone and leave the fill beneath it
        // intact.
        CBrush* oldBrush = static_cast<CBrush*>(dc->SelectStockObject(NULL_BRUSH));
        dc->Rectangle(&m_rect);
        dc->SelectObject(oldBrush);
        dc->SelectObject(old);
    }
    // Drawing starts again from the default cell size.
    m_nRowHeight = 18;
    m_nColWidth = 36;
    // With both flags off LayoutGrid derives the counts from the 18 and 36 set above, so whatever
    // the setters fixed is replaced at each draw that gets this far.
    m_bRowsFixed = m_bColsFixed = FALSE;
    LayoutGrid();
    // Both counts are divisors below, and the drawing methods index the line lists without a test
    // of their own.
    if (m_nRows <= 0 || m_nCols <= 0 || m_rowY.empty() || m_colX.empty()) {
        dc->SetBkMode(oldMode);
        return;
    }
    m_rcPrev = m_rect;
    // The smallest price step that the shown decimals can tell apart: unit 1000 with 2 decimals
    // gives 10.
    const double step = static_cast<double>(m_nPriceUnit) / Pow10(std::max(m_nDecimals, 0));
    // The rows together span twice the largest deviation, half on each side of the reference
    // price: 700 over 14 rows gives 100 per row. The step is the lower bound, so a zero deviation,
    // or the negative one it starts with, does not give a flat or inverted scale.
    m_dPricePerRow = std::max(2.0 * m_nMaxDeviation / m_nRows, step);
    // Adding 0.5 before the truncation rounds a positive price to the nearest integer. MouseHit
    // later turns a pointer position into a price between these two ends.
    m_nTopPrice = TruncateToInt32(m_nRefPrice + (m_nRows / 2) * m_dPricePerRow + 0.5);
    m_nBottomPrice = TruncateToInt32(m_nRefPrice - (m_nRows / 2) * m_dPricePerRow + 0.5);
    m_nBarHeight = std::max(m_rcInner.Height() / 140, 1);
    // Rounds the height up to the first listed size that holds it, so the list must ascend. An
    // inner height of 560 gives 4 and then 5; a result above 7 stays as it is.
    for (int h : {1, 2, 3, 5, 7}) {
        if (m_nBarHeight <= h) {
            m_nBarHeight = h;
            break;
        }
    }
    // The full width stands for twice the largest volume, because the centre axis is zero and each
    // side runs up to the maximum.
    m_dVolumePerColumn = 2.0 * m_nMaxVolume / m_nCols;
    // The price at each grid line, bottom first.
    m_rowPrices.clear();
    const double lowest = m_nRefPrice - m_nRows * m_dPricePerRow / 2;
    for (int i = 0; i <= m_nRows; ++i) m_rowPrices.push_back(TruncateToInt32(lowest + i * m_dPricePerRow + 0.5));

    DrawGrid(dc);
    CFont* oldFont = nullptr;
    if (CEnvValueItem* font = GetEnvironment()->FindFontItem(kFontAxis); font && font->font)
        oldFont = dc->SelectObject(font->font.get());
    DrawPriceAxis(dc);
    DrawVolumeAxis(dc);
    if (oldFont) dc->SelectObject(oldFont);
    // DrawBars goes before the next two calls because it refills m_barY and m_barPrice, from which
    // the cursor line and the header take the selected level.
    DrawBars(dc);
    DrawCursorLine(dc);
    DrawHeader(dc);
    dc->SetBkMode(oldMode);
}

void CDrawRStockPrice::DrawGrid(CDC* dc) {
    const COLORREF grid = *EnvColour(kColourHorizontal);
    const int top = m_rcInner.top - 9, bottom = m_rcInner.bottom + 9;
    CPen pen(PS_SOLID, m_nPenWidth, grid);
    CPen* old = dc->SelectObject(&pen);
    auto line = [&](int x1, int y1, int x2, int y2) {
        dc->MoveTo(x1, y1);
        dc->LineTo(x2, y2);
    };
    for (int y : m_rowY) line(m_rcInner.left, y, m_rcInner.right, y);
    line(m_rcInner.left, top, m_rcInner.right, top);
    line(m_rcInner.left, bottom, m_rcInner.right, bottom);
    // Even columns and the middle one are solid, the other odd ones dotted. With 10 columns the
    // middle is 5, so it needs a test of its own; with 8 it is 4 and solid anyway.
    const int mid = (m_nCols + 1) / 2;
    for (int i = 0; i <= m_nCols; ++i) {
        const int x = m_colX[static_cast<size_t>(i)];
        if (i % 2 == 0 || i == mid) line(x, top, x, bottom);
    }
    // The centre axis is drawn three pens wide.
    const int centre = m_colX[static_cast<size_t>(mid)];
    line(centre - m_nPenWidth, top, centre - m_nPenWidth, bottom);
    line(centre + m_nPenWidth, top, centre + m_nPenWidth, bottom);
    dc->SelectObject(old);
    for (int i = 1; i < m_nCols; i += 2) {
        if (i == mid) continue;
        const int x = m_colX[static_cast<size_t>(i)];
        Line(dc, PS_DOT, grid, x, top, x, bottom);
    }
}

void CDrawRStockPrice::DrawPriceAxis(CDC* dc) {
    if (m_nRefPrice <= 0) return;
    const int rowMid = (m_nRows + 1) / 2;
    for (int i = 0; i <= m_nRows; ++i) {
        const LONG price = m_rowPrices[static_cast<size_t>(i)];
        // A wide deviation around a low reference price can take the lowest rows below zero; they
        // get no label.
        if (price < 0) continue;
        dc->SetTextColor(*EnvColour(i < rowMid ? kColourDown : (i == rowMid ? kColourFlat : kColourUp)));
        const CString label = PriceLabel(price);
        const int y = m_rowY[static_cast<size_t>(i)];
        CRect box(m_rect.left, y - 8, m_rcInner.left - 2 - (m_nDecimals > 0 ? 1 : 0), y + 8);
        dc->DrawText(label, &box, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    }
}

void CDrawRStockPrice::DrawVolumeAxis(CDC* dc) {
    // Nothing to scale while no volume has been split yet.
    if (m_nMaxVolume <= 0 || m_nVolumeUnit <= 0) return;
    const int mid = (m_nCols + 1) / 2;
    const int y = m_rcInner.bottom + 13;
    const CLineAttr* slot = GetEnvironment()->GetColorSlot(kSlotTitleText);
    const COLORREF titleText = slot ? slot->color : RGB(255, 255, 0);
    for (int i = 0; i <= m_nCols; i += 2) {
        // Labels show the distance from the centre: with a maximum of 8000 and 8 columns of 2000
        // each, the labelled lines are 8000, 4000, 0, 4000 and 8000, printed as 80, 40, 0, 40 and
        // 80 at unit 100.
        double value = std::fabs(i * m_dVolumePerColumn - m_nMaxVolume);
        // The outermost labels take the maximum itself, so a floating-point remainder cannot lower
        // them when the value is cut to an integer.
        if (i == 0 || i == m_nCols) value = m_nMaxVolume;
        CString text;
        text.Format("%ld", static_cast<long>(value / m_nVolumeUnit));
        dc->SetTextColor(i == mid ? RGB(255, 255, 255) : titleText);
        const int x = m_colX[static_cast<size_t>(i)];
        CRect box(x - m_nColWidth, y - 8, x + m_nColWidth, y + 8);
        dc->DrawText(text, &box, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    }
}

int CDrawRStockPrice::PriceToY(LONG price) const {
    int y = m_rcInner.bottom;
    if (m_rowPrices.size() < 2 || price < m_rowPrices[0]) {
        // Below the first label: the middle of the lowest row.
        if (m_rowY.size() >= 2) y = (m_rowY[0] + m_rowY[1]) / 2;
    } else {
        // The scan stops at the last pair, so i + 1 stays a valid index. A price above the top
        // line is extended from that pair and then clamped into the inner area.
        size_t i = 0;
        while (i + 2 < m_rowPrices.size() && price > m_rowPrices[i + 1]) ++i;
        const double rows = m_dPricePerRow > 0 ? (price - m_rowPrices[i]) / m_dPricePerRow : 0;
        y = m_rowY[i] - static_cast<int>(rows * (m_rowY[i] - m_rowY[i + 1]));
    }
    return std::clamp(y, static_cast<int>(m_rcInner.top) + m_nPenWidth, static_cast<int>(m_rcInner.bottom) - m_nPenWidth);
}

// Rebuilds the two per-level lists in the order of m_arrLevels, so one index serves levels, bar
// positions and the cursor. Positions are recorded even while there is no volume, which lets the
// cursor work without bars.
void CDrawRStockPrice::DrawBars(CDC* dc) {
    m_barY.clear();
    m_barPrice.clear();
    const int centre = m_colX[static_cast<size_t>((m_nCols + 1) / 2)];
    for (const PriceLevel& level : m_arrLevels) {
        const int y = PriceToY(level.price);
        m_barY.push_back(y);
        m_barPrice.push_back(level.price);
        // Without volume there is nothing to scale the bars by.
        if (m_nMaxVolume <= 0) continue;
        auto bar = [&](LONG volume, bool right, COLORREF colour) {
            // The largest volume fills half the width: at width 320 and maximum 8000, a volume of
            // 2000 is 40 long.
            const int length = TruncateToInt32(static_cast<double>(m_rcInner.Width()) * volume / (2.0 * m_nMaxVolume));
            if (length <= 0) return;
            const int top = y - m_nBarHeight / 2;
            // Bars start 2 away from the centre, clear of the triple axis line at pen width 1, and
            // are at least 1 wide, so a length of 1 or 2 still shows.
            CRect rect = right ? CRect(centre + 2, top, std::max(centre + 3, centre + length), top + m_nBarHeight)
                               : CRect(std::min(centre - 3, centre - length), top, centre - 2, top + m_nBarHeight);
            dc->FillSolidRect(&rect, colour);
            Line(dc, PS_SOLID, colour, rect.left, rect.top, rect.right, rect.top);
        };
        bar(level.sellVolume, true, *EnvColour(kColourDown));
        bar(level.buyVolume, false, *EnvColour(kColourUp));
    }
    m_nLastBar = static_cast<int>(m_arrLevels.size()) - 1;
}

void CDrawRStockPrice::DrawCursorLine(CDC* dc) {
    if (!m_bCursor || m_barY.empty()) return;
    // The number of levels may have changed since the cursor was placed, so the index is brought
    // back into range before it is used.
    m_nCursor = std::clamp(m_nCursor, 0, m_nLastBar);
    const CLineAttr* attr = GetEnvironment()->FindColorItem(kColourCursorLine);
    CPen pen(attr ? std::max(attr->style, 0) : PS_SOLID, attr ? attr->width : 1, attr ? attr->color : 0x808080);
    CPen* old = dc->SelectObject(&pen);
    // The pen is combined with the pixels beneath by XOR, so a second pass over the same line
    // would erase it.
    const int oldRop = dc->SetROP2(R2_XORPEN);
    const int y = m_barY[static_cast<size_t>(m_nCursor)];
    dc->MoveTo(m_rcInner.left + 1, y);
    dc->LineTo(m_rcInner.right - 1, y);
    dc->SetROP2(oldRop);
    dc->SelectObject(old);
}

// Works in the strip between the panel's top and the upper grid line, in thirds for price, buy and
// sell volume. Captions go on the left of each third and the selected level's figures on the
// right; without a cursor the captions stand alone.
void CDrawRStockPrice::DrawHeader(CDC* dc) {
    const DWORD drawing = DrawingMode();
    CRect band(m_rect.left, m_rect.top, m_rect.right, m_rcInner.top - 9);
    if (drawing == kModeHostBackground) band.left += 10;
    if (band.Height() <= 0 || band.Width() <= 0) return;
    const int third = band.Width() / 3;
    auto part = [&](int k) { return CRect(band.left + k * third, band.top, band.left + (k + 1) * third, band.bottom); };
    CEnvironment* env = GetEnvironment();
    const char* const* captions = nullptr;
    static const char* const kFramed[3] = {"价位:", "买量:", "卖量:"};
    static const char* const kShort[3] = {"价:", "买:", "卖:"};
    if (drawing == kModeFramed) captions = kFramed;
    else if (drawing == kModeHostBackground) captions = kShort;
    if (captions) {
        CFont* old = nullptr;
        if (CEnvValueItem* font = env->FindFontItem(kFontFixedText); font && font->font)
            old = dc->SelectObject(font->font.get());
        dc->SetTextColor(*EnvColour(kColourFixedText));
        for (int k = 0; k < 3; ++k) {
            CRect box = part(k);
            dc->DrawText(captions[k], &box, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
        }
        if (old) dc->SelectObject(old);
    }
    if (!m_bCursor || m_barPrice.empty()) return;
    const int at = std::clamp(m_nCursor, 0, static_cast<int>(m_barPrice.size()) - 1);
    const LONG price = m_barPrice[static_cast<size_t>(at)];
    LONG buy = 0, sell = 0;
    if (at < static_cast<int>(m_arrLevels.size())) {
        buy = m_arrLevels[static_cast<size_t>(at)].buyVolume;
        sell = m_arrLevels[static_cast<size_t>(at)].sellVolume;
    }
    CFont* old = nullptr;
    if (CEnvValueItem* font = env->FindFontItem(kFontAxis); font && font->font) old = dc->SelectObject(font->font.get());
    const LONG unit = m_nPriceUnit > 0 ? m_nPriceUnit : 1;
    // Both prices are cut to hundredths before the comparison, so a smaller difference counts as
    // flat: 12345 and 12340 at unit 1000 both give 1234. The 64-bit product leaves room for the
    // factor 100.
    const int64_t shown = static_cast<int64_t>(price) * 100 / unit, reference = static_cast<int64_t>(m_nRefPrice) * 100 / unit;
    dc->SetTextColor(*EnvColour(shown > reference ? kColourUp : (shown < reference ? kColourDown : kColourFlat)));
    CRect box = part(0);
    dc->DrawText(PriceLabel(price), &box, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    const LONG volumeUnit = m_nVolumeUnit > 0 ? m_nVolumeUnit : 1;
    CString text;
    text.Format("%ld", static_cast<long>(buy / volumeUnit));
    dc->SetTextColor(*EnvColour(kColourUp));
    box = part(1);
    dc->DrawText(text, &box, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    text.Format("%ld", static_cast<long>(sell / volumeUnit));
    dc->SetTextColor(*EnvColour(kColourDown));
    // Running to the band's right edge takes in the remainder lost when the width was divided by
    // three.
    box = CRect(part(2).left, band.top, band.right, band.bottom);
    dc->DrawText(text, &box, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    if (old) dc->SelectObject(old);
}

void CDrawRStockPrice::GetHandleRect(CRect& out, int handle, CVqView* host) const {
    CPoint point = GetHandlePoint(handle);
    // Handle points are logical but the square is measured in device units, so the conversion
    // comes before the 6 are added. With no view at all the point is used unconverted.
    if (CVqView* view = host ? host : m_pHost) point = view->LogicalToDevice(point);
    out.SetRect(point.x - 6, point.y - 6, point.x + 6, point.y + 6);
}

int CDrawRStockPrice::MouseHit(CPoint point, CVqView* host, int mode, UINT) {
    CVqView* view = host ? host : m_pHost;
    const CPoint device = view ? view->LogicalToDevice(point) : point;
    for (int handle = 1; handle <= GetHandleCount(); ++handle) {
        CRect square;
        GetHandleRect(square, handle, view);
        if (square.PtInRect(device)) return handle;
    }
    // Mode 0 gets the handle test alone. Bar prices come from the last draw, so before a draw with
    // levels there is nothing to pick.
    if (mode == 0 || !m_rect.PtInRect(point) || m_barPrice.empty() || m_rcInner.Height() <= 0) return 0;
    // Linear between the two ends: with prices 900 to 1100 over a height of 400, a pointer 100
    // above the bottom means 950.
    const LONG price = TruncateToInt32(m_nBottomPrice + static_cast<double>(m_rcInner.bottom - point.y) /
                                                            m_rcInner.Height() * (static_cast<double>(m_nTopPrice) - m_nBottomPrice));
    // Bar prices fall from the first to the last level.
    if (price > m_barPrice.front()) return 0;
    // The last level is the answer for a price below all of them, and when there is a single
    // level.
    int pick = static_cast<int>(m_barPrice.size()) - 1;
    for (size_t i = 0; i + 1 < m_barPrice.size(); ++i) {
        if (price <= m_barPrice[i] && price >= m_barPrice[i + 1]) {
            // Takes the nearer neighbour, the higher price on a tie: 995 between 1000 and 990
            // picks 1000.
            pick = static_cast<int>(m_barPrice[i] - price <= price - m_barPrice[i + 1] ? i : i + 1);
            break;
        }
    }
    m_bCursor = TRUE;
    m_nCursor = pick;
    if (view) {
        m_rcPrev = m_rect;
        view->RedrawObject(this);
    }
    return 0;
}

int CDrawRStockPrice::OnMouseWheel(UINT, short delta, int x, int y) { return WheelAsArrowKeys(*this, delta, x, y); }

// Index 0 is the highest price, so Up lowers the index and Down raises it, each wrapping at its
// end. Escape, Home and End count as handled if a cursor was showing, Up and Down in any case.
int CDrawRStockPrice::OnKey(UINT key, UINT, UINT, CVqView* host) {
    const int last = static_cast<int>(m_arrLevels.size()) - 1;
    const BOOL shown = m_bCursor;
    int handled = 0;
    switch (key) {
        case VK_ESCAPE: m_bCursor = FALSE; handled = shown; break;
        case VK_END: if (shown) m_nCursor = std::max(last, 0); handled = shown; break;
        case VK_HOME: if (shown) m_nCursor = 0; handled = shown; break;
        case VK_UP:
            if (!shown) {
                // From hidden, Up enters at the lowest price and needs at least two levels, while
                // Down enters at the highest and needs one.
                if (last >= 1) {
                    m_bCursor = TRUE;
                    m_nCursor = last;
                }
            } else {
                m_nCursor = m_nCursor > 0 ? m_nCursor - 1 : std::max(last, 0);
            }
            handled = 1;
            break;
        case VK_DOWN:
            if (!shown) {
                m_bCursor = last >= 0;
                m_nCursor = 0;
            } else {
                m_nCursor = m_nCursor < last ? m_nCursor + 1 : 0;
            }
            handled = 1;
            break;
        default: return 0;
    }
    if (CVqView* view = host ? host : m_pHost) {
        m_rcPrev = m_rect;
        view->RedrawObject(this);
    }
    return handled;
}
