// Item texts beyond the cell accessors, in-place editing, column widths in
// characters, the big-font switch, value texts drawn by column rules, the
// name-cell click and the function keys that open pages for the stock.
#include <algorithm>
#include <cstring>

#include "app/ProfileHelpers.h"
#include "controls/InPlaceCellEdit.h"
#include "chart/framework/FrameLookup.h"
#include "chart/framework/PageHostFrame.h"
#include "grid/ColumnCatalogue.h"
#include "grid/ColumnDef.h"
#include "grid/GridColumn.h"
#include "grid/GridPaintSupport.h"
#include "grid/VqGridCtrl.h"
#include "chart/framework/PageFrames.h"
#include "chart/framework/PageHostView.h"
#include "chart/framework/VqView.h"

using namespace gridpaint;

namespace {

constexpr int kNameColumnId = 10047;
constexpr UINT kStockInfoCommand = 30014;
// In characters, matching what CGridColumn::GetWidth returns without a definition.
constexpr int kWidthWithoutColumn = 7;
constexpr int kEditControlId = 8;

// The name-click option, read once per run.
int g_nameClickOption = -1;

// Width of "0" in the font; 0 without a font that measures.
int DigitWidth(CDC& dc, CFont* font) {
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    const int width = static_cast<int>(dc.GetTextExtent(CString("0")).cx);
    // The caller's DC gets its old font back, since the grid font must not stay selected in it.
    // Without a font the DC's current one is measured.
    if (font) dc.SelectObject(old);
    return width;
}

}  // namespace

BOOL CVqGridCtrl::UpdateCellFromItem(int row, int column, const GridItem* item) {
    // Grids with virtual rows are refused. Otherwise the item's mask picks which of text, param
    // and state are copied; other mask bits are ignored, and nothing is repainted here.
    if (m_virtualRows || !item) return FALSE;
    CGridCell* cell = GetCell(row, column);
    if (!cell) return FALSE;
    const UINT mask = item->GetMask();
    if (mask & GVIF_TEXT) cell->text = item->text;
    if (mask & GVIF_PARAM) cell->param = item->param;
    if (mask & GVIF_STATE) cell->state = item->state;
    return TRUE;
}

// A row is free when its cell shows the empty-value placeholder. When no row is free the result is
// one past the last row, so the caller must compare it with the row count before using it.
CellId CVqGridCtrl::FindFirstFreeRow(int column) {
    const CString placeholder = GetEmptyValueText();
    for (int row = m_fixedRows; row < m_rowCount; ++row)
        if (GetItemText(row, column) == placeholder) return CellId{row, column};
    return CellId{m_rowCount, column};
}

CString CVqGridCtrl::GetTitle() { return CString("报价表"); }
CString CVqGridCtrl::GetStatusText() { return CString(); }
void CVqGridCtrl::OnEditCell(int, int, UINT) {}

CWnd* CVqGridCtrl::CreateInPlaceEdit(const CRect& rect, DWORD style, UINT id, int row, int column,
                                     const CString& text, UINT firstKey) {
    return new CInPlaceCellEdit(this, rect, style, id, row, column, text, firstKey);
}

void CVqGridCtrl::OnChar(UINT key, UINT repeat, UINT flags) {
    // GetKeyState is negative while a key is held, so this means Ctrl is up. A character starts
    // editing only while the mouse is idle, and Tab does not when style bit 0x800 is set.
    if (GetKeyState(VK_CONTROL) >= 0 && m_mouseMode == 0 && !(key == VK_TAB && (m_style & 0x800)))
        OnEditCell(m_focusCell.row, m_focusCell.col, key);
    CWnd::OnChar(key, repeat, flags);
}

BOOL CVqGridCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* head = reinterpret_cast<const NMHDR*>(lParam);
    if (head && head->code == GVN_ENDLABELEDIT && head->idFrom == kEditControlId) {
        OnEndInPlaceEdit(reinterpret_cast<const GridItemNotify*>(lParam)->item);
        if (result) *result = 0;
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, result);
}

void CVqGridCtrl::OnEndInPlaceEdit(const GridItem& item) {
    if (!GetSafeHwnd()) return;
    // The param carries the key that ended the edit. The comparison has to come before
    // SetItemText, because afterwards the two texts would be equal and the modified mark would not
    // be set.
    const UINT key = static_cast<UINT>(item.param);
    if (key != VK_ESCAPE && item.text != GetItemText(item.row, item.column)) m_style |= GVS_MODIFIED;
    SetItemText(item.row, item.column, item.text, 0x4, TRUE);
    InvalidateCell(CellId{item.row, item.column});
    // The owner is told after the text is stored, so it can read the new text back from the grid.
    SendNotifyToOwner(item.row, item.column, GVN_ENDLABELEDIT);
    switch (key) {
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME:
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
        // Editing goes on in the cell the key moves to.
        OnKeyDown(key, 0, 0);
        OnEditCell(m_focusCell.row, m_focusCell.col, key);
        break;
    default:
        break;
    }
}

// Returns 0 when the stock-info command was sent and 1 when the click is left to other handling.
// Since the option defaults to 0, a missing key leaves the feature off.
int CVqGridCtrl::OnNameCellClick(UINT, CPoint point) {
    CPageHostFrame* frame = GetParentChildFrame();
    if (!frame) return 1;
    const CellId cell = GetCellFromPoint(point.x, point.y, TRUE);
    if (!GetCell(cell.row, cell.col)) return 1;
    auto* columnObject = reinterpret_cast<CGridColumn*>(GetCellParam(0, cell.col));
    if (!columnObject) return 1;
    if (g_nameClickOption == -1) g_nameClickOption = GetIniInt("选项", "报价点击名称是否打开F10", 0, GetFilterMenuFilePath());
    if (columnObject->m_id != kNameColumnId || g_nameClickOption == 0) return 1;
    frame->SendMessage(WM_COMMAND, kStockInfoCommand, 0);
    return 0;
}

void CVqGridCtrl::ResetNameClickOptionForTesting() { g_nameClickOption = -1; }

// Without a window it returns false and leaves both outputs alone, so a caller may preset them as
// a fallback, as MeasureColumnWidth does with 7.
bool CVqGridCtrl::ReadDigitWidths(int& fixed, int& scrollable) {
    if (!GetSafeHwnd()) return false;
    CClientDC dc(this);
    fixed = DigitWidth(dc, GetFontByKind(1));
    scrollable = DigitWidth(dc, GetFontByKind(2));
    return true;
}

int CVqGridCtrl::MeasureColumnWidth(int columnId) {
    int d1 = 7, d2 = 7;
    ReadDigitWidths(d1, d2);
    CGridColumn column(columnId);
    // An id does not tell whether its column will be fixed or scrollable, so the wider digit is
    // taken: 7 characters at digit widths 7 and 9 give 63 pixels.
    return column.GetWidth() * std::max(d1, d2);
}

void CVqGridCtrl::ResetColumnWidths() {
    int d1 = 0, d2 = 0;
    if (!ReadDigitWidths(d1, d2)) return;
    for (int column = 0; column < m_columnCount; ++column) {
        auto* object = reinterpret_cast<CGridColumn*>(GetCellParam(0, column));
        // Fixed columns use the digit width of font kind 1, scrollable ones that of kind 2. A
        // column without an object gets 7 digits of kind 1, so 56 pixels at a digit width of 8.
        const int width = object ? object->GetWidth() * (column < m_fixedColumns ? d1 : d2) : d1 * kWidthWithoutColumn;
        m_columnWidths[static_cast<size_t>(column)] = static_cast<UINT>(std::max(0, width));
    }
    if (m_fixedRows > 0 && GetRowHeight(0) != m_headerHeight)
        for (int row = 0; row < m_fixedRows; ++row) m_rowHeights[static_cast<size_t>(row)] = static_cast<UINT>(m_headerHeight);
    CClientDC dc(this);
    // Measured last so that it replaces the stored header height just given to row 0. A result of
    // 0 means nothing could be measured and keeps the height.
    if (const int h = MeasureHeaderHeight(0, &dc)) SetRowHeight(0, h);
}

// Resets one column found by its id and, unlike ResetColumnWidths, leaves the header height as it
// is.
void CVqGridCtrl::ResetColumnWidthById(int columnId) {
    int d1 = 0, d2 = 0;
    const int column = GetColumnIndexById(columnId);
    if (column < 0 || column >= m_columnCount || !ReadDigitWidths(d1, d2)) return;
    auto* object = reinterpret_cast<CGridColumn*>(GetCellParam(0, column));
    const int width = object ? object->GetWidth() * (column < m_fixedColumns ? d1 : d2) : d1 * kWidthWithoutColumn;
    m_columnWidths[static_cast<size_t>(column)] = static_cast<UINT>(std::max(0, width));
}

void CVqGridCtrl::ResetColumnWidth(int column) {
    int d1 = 0, d2 = 0;
    if (column < 0 || column >= m_columnCount || !ReadDigitWidths(d1, d2)) return;
    auto* object = reinterpret_cast<CGridColumn*>(GetCellParam(0, column));
    // One pixel wider than the other resets for a column with an object: 8 characters at 7 pixels
    // give 57 here, but 56 in ResetColumnWidthById.
    const int width = object ? object->GetWidth() * (column < m_fixedColumns ? d1 : d2) + 1 : d1 * kWidthWithoutColumn;
    m_columnWidths[static_cast<size_t>(column)] = static_cast<UINT>(std::max(0, width));
}

// Carries a pixel width back into the definition's width in characters, which the resets read. A
// width of 50 pixels at 7 per digit is kept as 8 characters, so the next reset makes the column 56
// wide.
void CVqGridCtrl::OnColumnWidthSet(int column, int pixels) {
    auto* object = reinterpret_cast<CGridColumn*>(GetCellParam(0, column));
    if (!object || !GetSafeHwnd()) return;
    CClientDC dc(this);
    const int digit = DigitWidth(dc, GetFontByKind(column < m_fixedColumns ? 1 : 2));
    if (const int h = MeasureHeaderHeight(0, &dc)) SetRowHeight(0, h);
    // A digit width of 0 (no usable font) keeps the width in characters.
    object->SetWidth(CGridColumn::PixelsToCharacters(pixels, digit, object->GetWidth()));
}

BOOL CVqGridCtrl::SetRowHeight(int row, int height) {
    if (row < 0 || row >= m_rowCount || height <= 0) return FALSE;
    m_rowHeights[static_cast<size_t>(row)] = static_cast<UINT>(height);
    return TRUE;
}

BOOL CVqGridCtrl::SetRowHeights(int height, int first, int end) {
    // -1 stands for the first row or for the row count. The end row is not included, and an empty
    // range is refused, so a grid without rows returns FALSE.
    if (first == -1) first = 0;
    if (end == -1) end = m_rowCount;
    if (first >= end || end > m_rowCount || height <= 0) return FALSE;
    for (int row = first; row < end; ++row) m_rowHeights[static_cast<size_t>(row)] = static_cast<UINT>(height);
    return TRUE;
}

// Unlike a row height, a width of 0 is accepted, and it hides the column. The resets write
// m_columnWidths directly instead, so they do not change the width in characters.
BOOL CVqGridCtrl::SetColumnWidth(int column, int width) {
    if (column < 0 || column >= m_columnCount || width < 0) return FALSE;
    m_columnWidths[static_cast<size_t>(column)] = static_cast<UINT>(width);
    OnColumnWidthSet(column, width);
    return TRUE;
}

int CVqGridCtrl::MeasureHeaderHeight(int row, CDC* dc) {
    if (row < 0 || row >= m_rowCount || !dc) return 0;
    CFont* old = dc->SelectObject(GetFontByKind(0));
    int tallest = 0;
    for (int column = 0; column < m_columnCount; ++column) {
        auto* object = reinterpret_cast<CGridColumn*>(GetCellParam(row, column));
        CRect rect;
        if (!object || !GetCellRect(row, column, rect)) continue;
        const CString caption = object->GetCaption();
        // The box is a pixel wider than the caption set on one line, so word break does not split
        // it, and just the line breaks in the caption add height.
        rect.right = rect.left + dc->GetTextExtent(caption).cx + 1;
        dc->DrawText(caption, &rect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        int height = rect.Height();
        // Room for two levels and a gap: a height of 16 becomes 36, and the margin added at the
        // end makes it 40.
        if (object->GetMask() & COLMASK_TWO_LEVEL) height = height * 2 + 4;
        tallest = std::max(tallest, height);
    }
    if (old) dc->SelectObject(old);
    return tallest + 4;
}

LRESULT CVqGridCtrl::ToggleBigFont() {
    m_style ^= GVS_BIG_FONT;
    BigFontOption(m_style);
    if (CDC* dc = GetSafeHwnd() ? GetDrawDC() : nullptr) {
        CFont* old = dc->SelectObject(GetFontByKind(2));
        m_defaultRowHeight = static_cast<int>(dc->GetTextExtent(CString("A")).cy) + 4;
        if (old) dc->SelectObject(old);
        ReleaseDC(dc);
        // This covers the header rows too. ResetColumnWidths must follow, because it gives them
        // their own height again.
        if (m_rowCount > 0) SetRowHeights(m_defaultRowHeight, 0, m_rowCount);
    }
    ResetColumnWidths();
    if (m_pagedRows && UpdatePageArea()) {
        // A new row height can change how many rows fit, so the page table is rebuilt around the
        // focused row before the scroll bars are reset.
        BuildPageTable(m_pages.m_pagedTotal, GetAbsoluteFocusRow(), 0);
        OnVisibleRowsChanged(0, 0);
    }
    ResetScrollBars();
    return 0;
}

int CVqGridCtrl::DrawColumnValueText(CDC* dc, CString text, int columnId, const CRect& rect, UINT format) {
    if (!dc || !IsColumnDefined(columnId)) return 0;
    CGridColumn column(columnId);
    if (text.IsEmpty()) text = GetEmptyValueText();
    SHORT colour = kLevel;
    if (text[0] == '+') colour = kRising;
    else if (text[0] == '-') colour = kFalling;
    else if (text[0] == '?') colour = kDynamicText;
    const CColumnDef* def = column.GetColumnDef();
    // The colour comes from the leading mark, so it is chosen before the sign is cut off: "-23.48"
    // is drawn as 23.48 in the falling colour. A colour set in the definition wins over the mark.
    const COLORREF textColour = def && def->m_colorId != -1 ? column.GetTextColor() : ItemColor(colour);
    if (StartsWithSign(text)) text = text.Mid(1);
    dc->SetTextColor(textColour);
    CRect box = rect;
    dc->DrawText(text, &box, format | DT_VCENTER | DT_SINGLELINE);
    // The right edge lets a caller go on drawing after this text; 0 means nothing was drawn.
    return rect.right;
}

void CVqGridCtrl::AddStyleBits(DWORD bits, BOOL redraw) {
    m_style |= bits;
    if (redraw && GetSafeHwnd()) InvalidateGrid(FALSE);
}

bool CVqGridCtrl::OnFunctionKey(UINT key) {
    const auto* record = static_cast<const BYTE*>(GetCurrentStock());
    if (!record) return false;
    StockCode code;
    // The stock code starts 4 bytes into the record, and memcpy reads it whatever its alignment.
    std::memcpy(&code, record + 4, sizeof code);
    // The page view in front runs its own key action: F1 and F2 with its
    // request turned to the grid's stock, F10 on its own current stock.
    auto* page = dynamic_cast<CPageHostView*>(PageFrames().ActivePageView());
    // Without a page view the key still counts as handled; false is returned just when there is no
    // current stock.
    if (!page) return true;
    CViewCutPage* active = page->GetActivePage();
    if (key == VK_F10) {
        page->OnKeyStockInfo(active);
        return true;
    }
    CStockParam request = page->PageChartHost()->GetPageRequest();
    // The request is a local copy, so putting in the grid's stock does not change the code in the
    // page's own request.
    request.m_code = code;
    if (key == VK_F1) page->OnKeyTickDetail(active, &request);
    else page->OnKeyPriceTable(active, &request);
    return true;
}
