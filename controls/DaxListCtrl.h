// A flat header in the button colours (column widths fixed, each column's
// image left, caption centred in blue, bitmap right) and the report list
// that uses it: every cell has its own text and background colour, an
// optional image and bold text, is aligned like its column's header, every
// second row carries a dotted separator, and an empty list shows
// "请选择显示记录.".
#pragma once

#include <set>
#include <vector>

#include "platform/ui/ListCtrl.h"

class CDaxHeaderCtrl : public CHeaderCtrl {
    DECLARE_DYNCREATE(CDaxHeaderCtrl)
public:
    CDaxHeaderCtrl();
    ~CDaxHeaderCtrl() override;

    virtual void DrawItemContent(CDC* pDC, int left, int top, int right, int bottom, const HDITEM& item);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    BOOL m_bFixed = TRUE;
    int m_nSpacing = 2;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    COLORREF m_crHighlight;
    COLORREF m_crShadow;
    COLORREF m_crFace;
    COLORREF m_crText;

private:
    void LoadColors();
    void Paint();
};

// One cell's look (24 bytes); an array per row, owned by the list.
struct CListCellAttr {
    int32_t rowEnabled = 1;  // read in the row's first cell only
    int32_t reserved = 0;
    int32_t image = -1;
    COLORREF textColor;
    COLORREF backColor;
    int32_t bold = 0;
};
static_assert(sizeof(CListCellAttr) == 24, "a cell's look is 24 bytes");

class CDaxListCtrl : public CListCtrl {
    DECLARE_MESSAGE_MAP()
public:
    CDaxListCtrl();
    ~CDaxListCtrl() override;

    int InsertItem(int nItem, LPCTSTR lpszItem);
    int InsertItemColored(int nItem, LPCTSTR lpszItem, COLORREF text, COLORREF back);
    // A single-precision value with decimals decimals ("%.f" for none).
    BOOL SetItemNumber(int nRow, int nColumn, float value, int decimals);
    BOOL SetItemText(int nRow, int nColumn, LPCTSTR lpszText);
    BOOL DeleteAllItems();
    BOOL GetCellRect(int nRow, int nColumn, CRect& rect);
    int GetColumnCount() const;
    // The row's cell looks (null for a row without them) and their count.
    CListCellAttr* GetRowAttrs(int nRow, int* count = nullptr) const;

    void PreSubclassWindow() override;
    CDaxHeaderCtrl m_header;
    BOOL m_bHeaderAttached = FALSE;
    COLORREF m_crGrayText;
    COLORREF m_crWindow;
    COLORREF m_crWindowText;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnPaint() override;
    void OnSysColorChange() override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    void OnClickReflect(NMHDR* pNMHDR, LRESULT* pResult);

private:
    struct RowAttrs {
        std::vector<CListCellAttr> cells;
    };
    void AttachHeader();
    void FreeRows();
    void DrawCell(CDC* pDC, int row, int column, NMLVCUSTOMDRAW* cd);
    std::set<RowAttrs*> m_rows;
};

// The list's notification to its owner after a horizontal scroll.
#define DAXLIST_HSCROLLED 1025
