/*
 * Numbers the cells of a square grid, turns each number into a price record, and paints, selects
 * and describes the cells. NumberCells fills m_table, from which EnsureLayout builds m_cells with
 * number n at index n - 1; drawing, clicks and tips go from a grid position to its number and on
 * to that record. The records keep rectangles without the drag offset, so m_ptOffset is added when
 * painting and hit testing. DrawCells has to run before the title text is made, because it settles
 * whether prices fit.
 */
#include "chart/special/DrawGannSquare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/NumericUtil.h"
#include "chart/framework/VqView.h"
#include "chart/special/GannParamBlocks.h"
#include "platform/ui/Dc.h"

IMPLEMENT_SERIAL(CDrawGannSquare, CDrawGannBase, 0)

int CDrawGannSquare::s_showNumbers = 0;
// Shared by all squares: DrawCells sets it anew on every painting, so between paintings it
// describes the square drawn last.
int CDrawGannSquare::s_pricesFit = 1;

namespace {
CString PriceText(double price) {
    char text[24];
    std::snprintf(text, sizeof text, "%.3f", price);
    return CString(text);
}
}  // namespace

CDrawGannSquare::CDrawGannSquare() {
    m_crCross = RGB(0, 200, 200);
    m_crDiagonal = RGB(0, 0, 200);
    m_crCentre = RGB(200, 0, 0);
    m_crSelection = RGB(200, 100, 255);
    SetKindAndId(kId, 2);
    SetName("[江恩正方]");
}

CDrawGannSquare::~CDrawGannSquare() = default;

void CDrawGannSquare::SetGridSize(int n) { m_nRows = m_nColumns = std::clamp(n, 1, kMaxCells); }

int CDrawGannSquare::NumberAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_nRows || y >= m_nRows) return 0;
    return m_table[x][y];
}

// ---- numbering ------------------------------------------------------------------------------

void CDrawGannSquare::NumberCells() {
    // The whole table is cleared, not just n x n cells, so that no number of a larger former grid
    // remains.
    for (auto& column : m_table) std::fill(std::begin(column), std::end(column), 0);
    const int n = m_nRows;
    const int h = n / 2;
    // The plain order starts at the bottom left and climbs each column; the spiral starts in the
    // centre. Both stop at their final corner, and a cell not reached keeps 0, which drawing and
    // tips skip.
    int x = m_byNormal ? 0 : h, y = m_byNormal ? n - 1 : h;
    for (int number = 1; number <= n * n; ++number) {
        m_table[x][y] = number;
        int nx = x, ny = y;
        if (m_byNormal) {
            if (x >= n - 1 && y <= 0) return;
            if (y > 0) ny = y - 1;
            else nx = x + 1, ny = n - 1;
        } else {
            if (x == n - 1 && y == n - 1) return;
            // The quadrant and the larger distance from the centre give the direction of the next
            // step. For n = 3 the walk is (1,1), (2,1), (2,0), (1,0), (0,0), (0,1), (0,2), (1,2),
            // (2,2): right, up, left, down, right.
            const int dx = std::abs(x - h), dy = std::abs(y - h);
            if (x == h && y == h) nx = h + 1;
            else if (x < h && y < h) (dx < dy ? nx = x - 1 : ny = y + 1);
            else if (x < h) (dy >= dx ? nx = x + 1 : ny = y + 1);
            else if (y >= h) (dy >= dx ? nx = x + 1 : ny = y - 1);
            else (dy >= dx ? nx = x - 1 : ny = y - 1);
        }
        if (nx < 0 || ny < 0 || nx >= n || ny >= n) return;
        x = nx, y = ny;
    }
}

// Searches the table cell by cell; x and y are left untouched when the number is absent.
bool CDrawGannSquare::FindCellOfNumber(int n, int& x, int& y) const {
    for (int i = 0; i < m_nRows; ++i)
        for (int j = 0; j < m_nRows; ++j)
            if (m_table[i][j] == n) {
                x = i, y = j;
                return true;
            }
    return false;
}

bool CDrawGannSquare::GetCellRect(int x, int y, CRect& out) const {
    if (x < 0 || y < 0 || x >= m_nRows || y >= m_nRows) return false;
    const CRect area = ZoomedArea();
    const int w = area.Width() / m_nRows, h = area.Height() / m_nRows;
    // The left and top edges are inset by 2 pixels while the right and bottom ones stay on the
    // grid. With w = 20, column 1 runs from 22 to 40 relative to the area.
    out.left = area.left + x * w + 2;
    out.top = area.top + y * h + 2;
    out.right = out.left + w - 2;
    out.bottom = out.top + h - 2;
    return true;
}

// Returns null for a number the table does not hold, which is what ends the loop in EnsureLayout.
// With start 10 and factor 0.5, number 3 gives 11 and +10 percent, or 9 and -10 percent as
// support.
std::unique_ptr<GannSquareCell> CDrawGannSquare::MakeCellRecord(int n) const {
    int x = 0, y = 0;
    if (n <= 0 || n > m_nRows * m_nRows || !FindCellOfNumber(n, x, y)) return nullptr;
    auto cell = std::make_unique<GannSquareCell>();
    cell->number = n;
    GetCellRect(x, y, cell->rect);
    const double start = m_fStartPrice;
    // A start price of 0 would make the percentage divide by zero, so 1 stands in as the base.
    const double base = start != 0.0 ? start : 1.0;
    const double step = static_cast<double>(n - 1) * m_fFactor;
    const double price = m_bySupport ? start - step : start + step;
    std::snprintf(cell->priceText, sizeof cell->priceText, "%.3f", price);
    cell->percent = static_cast<float>((price - base) * 100.0 / base);
    cell->degrees = static_cast<float>((n - 1) * 0.36);
    return cell;
}

const GannSquareCell* CDrawGannSquare::Cell(int n) const {
    return n >= 1 && n <= CellCount() ? m_cells[static_cast<size_t>(n - 1)].get() : nullptr;
}

BOOL CDrawGannSquare::EnsureLayout() {
    // TRUE from the base means the present layout still holds; otherwise table and records are
    // both rebuilt, the table first because the records look their cells up in it.
    if (CDrawGannBase::EnsureLayout()) return TRUE;
    NumberCells();
    m_cells.clear();
    for (int n = 1;; ++n) {
        std::unique_ptr<GannSquareCell> cell = MakeCellRecord(n);
        if (!cell) break;
        m_cells.push_back(std::move(cell));
    }
    return TRUE;
}

// ---- drawing --------------------------------------------------------------------------------

void CDrawGannSquare::DrawContent(CDC* dc, int) {
    if (!dc) return;
    PlaceAt(m_rect);
    EnsureLayout();
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->FillSolidRect(&m_rect, m_crBackground);
    // Comes before the title bar, since GetTitleText reads the s_pricesFit decided here.
    DrawCells(dc);
    DrawTitleBar(dc);
    dc->SetBkMode(oldMode);
}

void CDrawGannSquare::DrawCells(CDC* dc) {
    const int n = m_nRows;
    CFont axis;
    const LOGFONT plain = AxisFont(false);
    axis.CreateFontIndirect(&plain);
    CFont* oldFont = dc->SelectObject(&axis);
    const int last = n * n;
    // The longest price is taken to be that of the last cell, or the start price for support,
    // where prices fall from there.
    const double widest = m_bySupport ? m_fStartPrice : m_fStartPrice + static_cast<double>(last - 1) * m_fFactor;
    CString label;
    if (s_showNumbers) label.Format("%d", last);
    else label = PriceText(widest);
    CSize size = dc->GetTextExtent(label);
    s_pricesFit = 1;
    const int cellWidth = ZoomedArea().Width() / n;
    // The other axis font is taken when the label is wider than a cell in the plain one. The
    // former m_pLabelFont can be replaced here because the DC has the local axis font selected.
    const LOGFONT chosen = AxisFont(cellWidth < size.cx);
    m_pLabelFont = std::make_unique<CFont>();
    m_pLabelFont->CreateFontIndirect(&chosen);
    dc->SelectObject(m_pLabelFont.get());
    if (!s_showNumbers) {
        size = dc->GetTextExtent(label);
        // The 2 pixels are the inset GetCellRect leaves. A 40 pixel cell shows prices up to 38
        // pixels wide; beyond that every cell falls back to its number.
        s_pricesFit = cellWidth - 2 >= size.cx ? 1 : 0;
    }
    const COLORREF oldColor = dc->SetTextColor(m_crText);
    const int c = n / 2;
    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < n; ++y) {
            const int number = m_table[x][y];
            if (number <= 0 || number > CellCount()) continue;
            COLORREF fill = m_crBackground;
            // The order sets the priority: the centre keeps its colour even when selected, and a
            // selection hides the cross and diagonal colours.
            if (x == c && y == c) fill = m_crCentre;
            else if (number == m_nSelected) fill = m_crSelection;
            else if (x == c || y == c) fill = m_crCross;
            else if (std::abs(y - c) == std::abs(x - c)) fill = m_crDiagonal;
            DrawCell(dc, *m_cells[static_cast<size_t>(number - 1)], fill);
        }
    }
    dc->SetTextColor(oldColor);
    dc->SelectObject(oldFont);
}

void CDrawGannSquare::DrawCell(CDC* dc, const GannSquareCell& cell, COLORREF fill) const {
    CRect r = cell.rect;
    r.OffsetRect(m_ptOffset.x, m_ptOffset.y);
    CRect inside;
    // A cell dragged or zoomed wholly out of the content area is skipped.
    if (!inside.IntersectRect(&r, &m_rcContent)) return;
    dc->FillSolidRect(&r, fill);
    CString text;
    if (s_pricesFit != 1 || s_showNumbers) text.Format("%d", cell.number);
    else text = cell.priceText;
    dc->DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
    CPen pen(PS_SOLID, 1, m_crLine);
    CPen* oldPen = dc->SelectObject(&pen);
    dc->MoveTo(r.left, r.top);
    dc->LineTo(r.left, r.bottom);
    dc->LineTo(r.right, r.bottom);
    dc->LineTo(r.right, r.top);
    dc->LineTo(r.left, r.top);
    dc->SelectObject(oldPen);
}

CString CDrawGannSquare::GetTitleText() const {
    CString format;
    // Formats the format: doubled percent signs survive this pass, so 2 decimals yield %.2f for
    // the price and leave the rest for the second Format.
    format.Format("江恩正方   起始价格:%%.%df   变换系数:%%.3f   格数:%%d   %%s   %%s   ", std::min<int>(m_wDecimals, 9));
    CString title;
    title.Format(format.GetString(), static_cast<double>(m_fStartPrice), static_cast<double>(m_fFactor), m_nRows,
                 m_bySupport ? "支撑位" : "阻力位", m_byNormal ? "普通排列" : "逆时针螺旋排列");
    title += s_pricesFit == 1 && !s_showNumbers ? "显示价格" : "显示编号";
    return title;
}

// ---- mouse and dialog -----------------------------------------------------------------------

bool CDrawGannSquare::CellIndexAt(int x, int y, int& column, int& row) const {
    CRect area = ZoomedArea();
    area.OffsetRect(m_ptOffset.x, m_ptOffset.y);
    if (!area.PtInRect(CPoint(x, y))) return false;
    const double w = static_cast<double>(area.Width()) / m_nRows, h = static_cast<double>(area.Height()) / m_nRows;
    if (w == 0.0 || h == 0.0) return false;
    // The clamp keeps a quotient rounded up at the far edge within the table.
    column = std::clamp(TruncateToInt32((x - area.left) / w), 0, m_nRows - 1);
    row = std::clamp(TruncateToInt32((y - area.top) / h), 0, m_nRows - 1);
    return true;
}

int CDrawGannSquare::ActivateCellAt(UINT, int x, int y) {
    int column = 0, row = 0;
    if (!CellIndexAt(x, y, column, row)) return 0;
    const int n = m_table[column][row];
    // An unnumbered cell gives 0, which passes: it matches no drawn cell, so clicking there
    // removes the highlight.
    if (n < 0 || n > CellCount()) return 0;
    m_nSelected = n;
    Redraw();
    return 1;
}

int CDrawGannSquare::GetCursorTip(CPoint point, CString& title, CString& text) {
    title.Empty();
    text.Empty();
    int column = 0, row = 0;
    if (!CellIndexAt(point.x, point.y, column, row)) return 0;
    const GannSquareCell* cell = Cell(m_table[column][row]);
    if (!cell) return 0;
    title = "江恩工具";
    text.Format("编号：%d\r\n数据：%s\r\n度数：%.2f\r\n百分比：%.2f%%", cell->number, cell->priceText,
                static_cast<double>(cell->degrees), static_cast<double>(cell->percent));
    return 1;
}

// Returns 1 only when a value really changed; a cancelled dialog or an unchanged one leaves the
// square as it is.
int CDrawGannSquare::EditParameters() {
    CVqView* host = GetOwnHost();
    if (!host) return 0;
    GannSquareParams block;
    block.startPrice = m_fStartPrice;
    block.step = m_fFactor;
    block.gridSize = m_nRows;
    block.arrangement = m_byNormal;
    block.algorithm = m_bySupport;
    block.showNumbers = s_showNumbers;
    if (!host->OpenObjectDialog(kGannSquareDialog, &block)) return 0;
    bool changed = false;
    // Callers convert to the field's own type first, so a float that went through the dialog as a
    // double compares equal again.
    auto take = [&changed](auto& field, auto value) {
        if (field == value) return;
        field = value;
        changed = true;
    };
    take(m_fStartPrice, static_cast<float>(block.startPrice));
    take(m_fFactor, static_cast<float>(block.step));
    take(m_bySupport, static_cast<BYTE>(block.algorithm ? 1 : 0));
    // Clamped before the comparison, so that asking for 40 on a 25 grid counts as no change.
    const int n = std::clamp(block.gridSize, 1, kMaxCells);
    if (n != m_nRows) {
        SetGridSize(n);
        changed = true;
    }
    take(m_byNormal, static_cast<BYTE>(block.arrangement ? 1 : 0));
    // A static, so the choice applies to all squares and not just this one.
    take(s_showNumbers, block.showNumbers ? 1 : 0);
    if (changed) {
        SetStateFlag(0);
        Redraw();
    }
    return changed ? 1 : 0;
}
