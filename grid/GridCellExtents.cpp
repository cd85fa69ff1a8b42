// Measuring cells and texts in their fonts, fitting rows and columns to
// them, finding a cell object's row and the picture of the focus cell that
// a drag carries.
#include <algorithm>
#include <cstring>

#include "grid/GridColumn.h"
#include "grid/GridPaintSupport.h"
#include "grid/VqGridCtrl.h"
#include "platform/SysColors.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ImageList.h"

using namespace gridpaint;

namespace {

// Pixels between a cell's edge and its text.
constexpr int kTextMargin = 1;

// The system message font, read by the first grid made.
LOGFONT& MessageFont() {
    // The lambda runs once, at the first call, so a later change of the system font is not seen.
    // The reference leads to shared storage: GetTextSize copies it before changing the weight.
    static LOGFONT font = [] {
        NONCLIENTMETRICS metrics{};
        // SystemParametersInfo checks cbSize, so it has to be set before the call.
        metrics.cbSize = sizeof(metrics);
        if (!::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
            GetDefaultGuiFont(&metrics.lfMessageFont);
        return metrics.lfMessageFont;
    }();
    return font;
}

// The margin counts are totals for both sides: with counts 4 and 2 a text of 50 by 13 gives 54 by
// 15.
CSize WithMargins(CSize size, int widthMargins, int heightMargins) {
    return CSize(size.cx + widthMargins * kTextMargin, size.cy + heightMargins * kTextMargin);
}

}  // namespace

CSize CVqGridCtrl::GetCellExtent(int row, int column, CDC* dc) {
    DrawDcScope surface(this, dc, GetCellFont(row, column));
    if (!surface.Get()) return CSize(m_defaultColumnWidth, m_defaultRowHeight);
    return WithMargins(surface.Get()->GetTextExtent(GetItemText(row, column)), 4, 2);
}

// Reserves count letters "A" plus one spare: for count 3 and a letter of 7 by 13 the result is 4 *
// 7 + 4 = 32 by 15.
CSize CVqGridCtrl::GetCharExtent(int row, int column, CDC* dc, int count) {
    DrawDcScope surface(this, dc, GetCellFont(row, column));
    if (!surface.Get()) return CSize(0, 0);
    const CSize letter = surface.Get()->GetTextExtent(CString("A"));
    return WithMargins(CSize((count + 1) * letter.cx, letter.cy), 4, 2);
}

CSize CVqGridCtrl::GetTextExtent(int row, int column, const CString& text, CDC* dc) {
    // Empty text takes no space, not even the margins that GetCellExtent still adds for an empty
    // cell.
    if (text.IsEmpty()) return CSize(0, 0);
    DrawDcScope surface(this, dc, GetCellFont(row, column));
    if (!surface.Get()) return CSize(0, 0);
    return WithMargins(surface.Get()->GetTextExtent(text), 2, 2);
}

CSize CVqGridCtrl::GetTextSize(const CString& text, BOOL bold) {
    // Declared ahead of surface and so destroyed after it, since the DC scope is handed a pointer
    // to this font. If the font cannot be made, the scope gets null.
    CFont font;
    CFont* boldFont = nullptr;
    if (bold) {
        LOGFONT copy = MessageFont();
        copy.lfWeight = 600;
        if (font.CreateFontIndirect(&copy)) boldFont = &font;
    }
    DrawDcScope surface(this, nullptr, boldFont);
    if (!surface.Get()) return CSize(0, 0);
    return WithMargins(surface.Get()->GetTextExtent(text), 2, 2);
}

BOOL CVqGridCtrl::AutoSizeColumn(int column, BOOL resetScrollBars) {
    if (column < 0 || column >= m_columnCount) return FALSE;
    // One scope serves the whole loop and lends its DC to GetCellExtent. Rows are measured from 0,
    // fixed ones included; a grid without rows gets width 0.
    DrawDcScope surface(this, nullptr, nullptr);
    if (!surface.Get()) return FALSE;
    int width = 0;
    for (int row = 0; row < m_rowCount; ++row)
        width = std::max(width, static_cast<int>(GetCellExtent(row, column, surface.Get()).cx));
    m_columnWidths[static_cast<size_t>(column)] = static_cast<UINT>(width);
    if (resetScrollBars) ResetScrollBars();
    return TRUE;
}

BOOL CVqGridCtrl::AutoSizeRow(int row, BOOL resetScrollBars) {
    if (row < 0 || row >= m_rowCount) return FALSE;
    DrawDcScope surface(this, nullptr, nullptr);
    if (!surface.Get()) return FALSE;
    int height = 0;
    for (int column = 0; column < m_columnCount; ++column)
        height = std::max(height, static_cast<int>(GetCellExtent(row, column, surface.Get()).cy));
    m_rowHeights[static_cast<size_t>(row)] = static_cast<UINT>(height);
    if (resetScrollBars) ResetScrollBars();
    return TRUE;
}

// Measures rows firstRow up to but not including endRow, in the font already selected into dc
// rather than in the cells' own. The stored column width stays as it is; -1 as endRow means up to
// the last row.
int CVqGridCtrl::GetMaxTextWidth(int column, int firstRow, int endRow, CDC* dc, BOOL resetScrollBars) {
    if (endRow == -1) endRow = m_rowCount;
    if (!dc || column < 0 || column >= m_columnCount || firstRow < 0 || endRow > m_rowCount || firstRow >= endRow)
        return 0;
    int width = 0;
    for (int row = firstRow; row < endRow; ++row)
        width = std::max(width, static_cast<int>(dc->GetTextExtent(GetItemText(row, column)).cx) + 4 * kTextMargin);
    if (resetScrollBars) ResetScrollBars();
    return width;
}

int CVqGridCtrl::FindRowOfCell(const CGridCell* cell, int column) const {
    if (!cell) return -1;
    // A column past the end is looked up as column 0, while a negative one finds nothing. Cells
    // are compared by address, not by content.
    if (column >= m_columnCount) column = 0;
    if (column < 0) return -1;
    for (size_t row = static_cast<size_t>(std::max(0, m_fixedRows)); row < m_rows.size(); ++row) {
        const CGridRow* cells = m_rows[row];
        if (cells && static_cast<size_t>(column) < cells->cells.size() && cells->cells[static_cast<size_t>(column)] == cell)
            return static_cast<int>(row);
    }
    return -1;
}

CImageList* CVqGridCtrl::CreateDragImage(CSize* size) {
    const CellId focus = m_focusCell;
    CRect rect;
    DrawDcScope surface(this, nullptr, nullptr);
    if (!surface.Get() || !GetCellRect(focus.row, focus.col, rect)) return nullptr;
    // One pixel more each way than the rectangle: a cell of 80 by 20 gives a picture of 81 by 21,
    // drawn below into 0, 0, 80, 20. The caller's size is set even if a later step returns null.
    const CSize picture(rect.Width() + 1, rect.Height() + 1);
    if (size) *size = picture;
    auto* list = new CImageList;
    CDC memory;
    CBitmap bitmap;
    if (!list->Create(picture.cx, picture.cy, ILC_MASK, 1, 1) || !memory.CreateCompatibleDC(surface.Get()) ||
        !bitmap.CreateCompatibleBitmap(surface.Get(), picture.cx, picture.cy)) {
        delete list;
        return nullptr;
    }
    CBitmap* old = memory.SelectObject(&bitmap);
    // Add below takes the same colour as its mask, so pixels left in the background colour become
    // transparent in the drag picture.
    memory.FillSolidRect(0, 0, picture.cx, picture.cy, ItemColor(kBackground));
    auto* columnObject = reinterpret_cast<CGridColumn*>(GetCellParam(0, focus.col));
    DrawDataCell(&memory, focus.row, focus.col, CRect(0, 0, picture.cx - 1, picture.cy - 1), 0.0f, 0.0f, FALSE, 0,
                 columnObject, columnObject ? columnObject->GetCellFormatPtr() : nullptr, GetCellFont(focus.row, focus.col));
    // The bitmap has to leave the memory DC before the image list can read it.
    memory.SelectObject(old);
    if (list->Add(&bitmap, ItemColor(kBackground)) < 0) {
        delete list;
        return nullptr;
    }
    // Ownership passes to the caller, who has to delete the list.
    return list;
}
