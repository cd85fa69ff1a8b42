// A drop-down list whose rows show columns separated by light grey lines.
// Column 0 is the row's own string; the other columns, a text colour, a bold
// flag, an image and a user value live in a record kept as the row's item
// data, made on first use and freed when the row goes. The owner creates the
// box as an owner-drawn fixed drop-down list that keeps its strings
// (CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS).
#pragma once

#include <map>
#include <vector>

#include "platform/CString.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ImageList.h"

struct ColumnComboItem {
    COLORREF textColor = 0;
    int image = -1;
    std::map<int, CString> texts;  // columns 1 and up
    BOOL bold = FALSE;
    int userData = 0;
};

class CColumnComboBox : public CComboBox {
public:
    CColumnComboBox();
    ~CColumnComboBox() override;

    // The row's record, made when missing; none outside the list.
    ColumnComboItem* GetItemRecord(int item);
    CString GetItemText(int item, int column);
    void SetItemText(int item, int column, LPCTSTR text);
    ColumnComboItem* SetItemUserData(int item, int value);
    int GetItemUserData(int item);
    void SetColumnCount(int count);
    // Returns the column count; a column outside the list changes nothing.
    int SetColumnWidth(int column, int width);
    int GetColumnCount() const { return static_cast<int>(m_widths.size()); }
    int GetColumnWidth(int column) const;

    // Images: drawn at a row's left when the record names one; with a list
    // and images shown every row's text moves right by image 0's width.
    void SetImageList(CImageList* images) { m_pImageList = images; }
    void SetShowImages(BOOL show) { m_bShowImages = show; }
    void SetItemColor(int item, COLORREF color);
    void SetItemBold(int item, BOOL bold);
    void SetItemImage(int item, int image);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) override;

private:
    ColumnComboItem* ExistingRecord(int item) const;
    void DrawColumns(CDC& dc, const CRect& rect, const CString& text, const ColumnComboItem* record) const;

    std::vector<int> m_widths;
    CImageList* m_pImageList = nullptr;
    BOOL m_bShowImages = TRUE;
};
