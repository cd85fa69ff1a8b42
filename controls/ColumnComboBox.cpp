/*
 * A combo box whose rows show several columns, with optional image, colour and bold text. The
 * first column is the box's own string; everything else sits in a heap record whose pointer is the
 * row's item data. Setters create the record on demand, DrawItem reads it, and DeleteItem frees it
 * when the row goes. Item data must therefore hold nothing but such a pointer or 0.
 */
#include "controls/ColumnComboBox.h"

#include "platform/SysColors.h"
#include "platform/ui/Dc.h"

namespace {
constexpr int kDefaultColumns = 100;
constexpr int kDefaultWidth = 50;
constexpr COLORREF kSeparator = RGB(192, 192, 192);
constexpr UINT kCellFormat = DT_SINGLELINE | DT_VCENTER;
}  // namespace

// Until SetColumnCount is called there are 100 columns, each 50 pixels wide.
CColumnComboBox::CColumnComboBox() : m_widths(kDefaultColumns, kDefaultWidth) {}

// The window goes first, while DeleteItem is still this class's: the rows
// still in the box free their records on the way.
CColumnComboBox::~CColumnComboBox() {
    if (m_hWnd) DestroyWindow();
}

// Looks without creating: null for a bad index or a row that has no record yet.
ColumnComboItem* CColumnComboBox::ExistingRecord(int item) const {
    if (item < 0 || item >= GetCount()) return nullptr;
    return reinterpret_cast<ColumnComboItem*>(GetItemData(item));
}

// Creates the record when the row has none, so null means only a bad index. The row owns the
// record; callers must not delete it.
ColumnComboItem* CColumnComboBox::GetItemRecord(int item) {
    if (item < 0 || item >= GetCount()) return nullptr;
    if (ColumnComboItem* record = ExistingRecord(item)) return record;
    auto* record = new ColumnComboItem;
    SetItemData(item, reinterpret_cast<DWORD_PTR>(record));
    return record;
}

CString CColumnComboBox::GetItemText(int item, int column) {
    if (column == 0) {
        CString text;
        if (item >= 0 && item < GetCount()) GetLBText(item, text);
        return text;
    }
    // Reading does not create a record; a row without one, or a bad index, gives an empty string.
    ColumnComboItem* record = ExistingRecord(item);
    return record ? record->texts[column] : CString();
}

void CColumnComboBox::SetItemText(int item, int column, LPCTSTR text) {
    if (ColumnComboItem* record = GetItemRecord(item)) record->texts[column] = text ? text : "";
}

ColumnComboItem* CColumnComboBox::SetItemUserData(int item, int value) {
    ColumnComboItem* record = GetItemRecord(item);
    if (record) record->userData = value;
    return record;
}

int CColumnComboBox::GetItemUserData(int item) {
    ColumnComboItem* record = GetItemRecord(item);
    return record ? record->userData : 0;
}

void CColumnComboBox::SetItemColor(int item, COLORREF color) {
    if (ColumnComboItem* record = GetItemRecord(item)) record->textColor = color;
}

void CColumnComboBox::SetItemBold(int item, BOOL bold) {
    if (ColumnComboItem* record = GetItemRecord(item)) record->bold = bold;
}

void CColumnComboBox::SetItemImage(int item, int image) {
    if (ColumnComboItem* record = GetItemRecord(item)) record->image = image;
}

void CColumnComboBox::SetColumnCount(int count) {
    // Columns that remain keep their widths and added ones get 50; a negative count is taken as 0.
    m_widths.resize(static_cast<size_t>(std::max(0, count)), kDefaultWidth);
    if (m_hWnd) Invalidate();
}

int CColumnComboBox::SetColumnWidth(int column, int width) {
    // The column count is returned whether or not the width was set.
    if (column < 0 || column >= GetColumnCount()) return GetColumnCount();
    m_widths[static_cast<size_t>(column)] = width;
    if (m_hWnd) Invalidate();
    return GetColumnCount();
}

int CColumnComboBox::GetColumnWidth(int column) const {
    return column >= 0 && column < GetColumnCount() ? m_widths[static_cast<size_t>(column)] : 0;
}

void CColumnComboBox::DeleteItem(LPDELETEITEMSTRUCT dis) {
    delete reinterpret_cast<ColumnComboItem*>(dis->itemData);
    // The freed pointer is cleared in the message and in the row, so that it is not reached again.
    // The row may already be out of the list, hence the index check.
    dis->itemData = 0;
    if (static_cast<int>(dis->itemID) < GetCount()) SetItemData(static_cast<int>(dis->itemID), 0);
}

void CColumnComboBox::DrawItem(LPDRAWITEMSTRUCT dis) {
    const int count = GetCount();
    // An empty selection comes as -1, which counts as past the end.
    if (count == 0 || dis->itemID > static_cast<UINT>(count)) return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (!dc) return;
    const auto* record = reinterpret_cast<const ColumnComboItem*>(dis->itemData);
    const CString text = GetItemText(static_cast<int>(dis->itemID), 0);
    const COLORREF oldText = dc->GetTextColor();
    const COLORREF oldBack = dc->GetBkColor();
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    if (selected) {
        dc->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
        dc->SetBkColor(GetSysColor(COLOR_HIGHLIGHT));
        dc->FillSolidRect(&dis->rcItem, GetSysColor(COLOR_HIGHLIGHT));
    } else {
        dc->FillSolidRect(&dis->rcItem, oldBack);
    }
    CRect rect(dis->rcItem);
    rect.DeflateRect(1, 0);
    if (m_pImageList && m_bShowImages) {
        if (record && record->image != -1) m_pImageList->Draw(dc, record->image, rect.TopLeft(), 0);
        // Rows without an image are indented too, so that the columns line up over all rows.
        if (m_pImageList->GetImageCount() > 0) rect.left += m_pImageList->GetImageSize().cx;
    }
    CFont bold;
    CFont* oldFont = nullptr;
    if (record && record->bold) {
        LOGFONT lf{};
        if (CFont* current = dc->GetCurrentFont()) current->GetLogFont(&lf);
        // The bold font is the current one with its weight changed, so it follows whatever font
        // the box uses.
        lf.lfWeight = 700;
        if (bold.CreateFontIndirect(&lf)) oldFont = dc->SelectObject(&bold);
    }
    // On a selected row, a record colour of 0 gives way to the highlight text colour; any other
    // colour is kept even there.
    if (record && !(selected && record->textColor == 0)) dc->SetTextColor(record->textColor);
    DrawColumns(*dc, rect, text, record);
    // The local font must leave the DC before it is destroyed; a null oldFont means it was never
    // selected.
    if (oldFont) dc->SelectObject(oldFont);
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBack);
}

void CColumnComboBox::DrawColumns(CDC& dc, const CRect& rect, const CString& text,
                                  const ColumnComboItem* record) const {
    CRect cell = rect;
    if (GetColumnCount() < 2) {
        dc.DrawText(text, &cell, kCellFormat);
        return;
    }
    CPen pen(PS_SOLID, 1, kSeparator);
    CPen* oldPen = dc.SelectObject(&pen);
    int start = rect.left;
    for (int column = 0; column < GetColumnCount(); ++column) {
        const int end = start + m_widths[static_cast<size_t>(column)];
        const bool last = column == GetColumnCount() - 1;
        // With rect.left = 1 and three columns of 50, separators stand at 51 and 101 and the cells
        // start at 2, 52 and 102. The last cell runs to the right edge, whatever its own width.
        if (!last) {
            dc.MoveTo(end, rect.top);
            dc.LineTo(end, rect.bottom);
        }
        cell = CRect(start + 1, rect.top, last ? rect.right : end, rect.bottom);
        if (column == 0) {
            dc.DrawText(text, &cell, kCellFormat);
        } else if (record) {
            // Uses find because the record is const here: a column without text is skipped and
            // drawing adds no entries.
            if (auto it = record->texts.find(column); it != record->texts.end()) dc.DrawText(it->second, &cell, kCellFormat);
        }
        start = end;
    }
    dc.SelectObject(oldPen);
}
