// CDrawList: a list of texts in a grid of cells, filled row by row (or
// column by column), with the current item framed in red, optional
// chessboard text colours and optional
// multiple selection. With CUR a pointing hand left of the text marks the
// current item in place of the frame. The menu page shows a menu's entries with it: the
// page reads the layout, hands it the texts and runs the entry picked with
// the mouse, the arrow keys or Enter.
#pragma once

#include <vector>

#include "chart/framework/VqDrawObj.h"

class CEnvValueItem;

// Style bits (in the object's state word), named as the menu text names them.
inline constexpr DWORD kListHandMark = 0x100;      // CUR
inline constexpr DWORD kListChessboard = 0x200;    // INV
inline constexpr DWORD kListFitText = 0x400;       // CDF
inline constexpr DWORD kListMultiple = 0x800;      // MUL
inline constexpr DWORD kListByColumn = 0x1000;     // COL
inline constexpr DWORD kListCentred = 0x2000;      // CEN
inline constexpr DWORD kListMiddle = 0x4000;       // VCE
inline constexpr DWORD kListTextHeight = 0x8000;   // RHF

class CDrawList : public CVqDrawObj {
    DECLARE_SERIAL(CDrawList)
public:
    CDrawList();
    // Columns or rows below 1 are derived from the other (both below 1: one
    // column). The font and colour are environment item ids.
    CDrawList(const CRect& rect, int columns, int rows, SHORT fontItem, SHORT colourItem, DWORD style);
    ~CDrawList() override;

    BOOL IsKindOfOwnClass() const override;
    // Appends the texts, measures them and lays the cells out; the count.
    int SetItems(const std::vector<CString>& texts, CVqView* host);
    void ApplyLayout(int width, int height);
    void Relayout(CSize size, CVqView* host);
    // Makes the item current (with MUL also toggles it); the index, or -1
    // outside the items.
    int Select(int index, CVqView* host);
    int GetCurrentIndex() const;
    int IsSelected(int index) const;
    void ClearSelection(CVqView* host);
    CPoint PositionOf(int index) const;
    int IndexOf(int column, int row) const;
    CRect GetCellRect(int column, int row) const;
    CRect GetTextRect(const CRect& cell, int index, CDC* dc) const;
    int Columns() const;
    int Rows() const;
    CPoint Cursor() const { return m_cursor; }
    int ItemCount() const { return static_cast<int>(m_items.size()); }

    HCURSOR GetHandleCursor(int handle) const override;
    void DrawContent(CDC* dc, int clip) override;
    void MoveHandle(CPoint point, CVqView* host) override;
    // The index + 1 of the item whose text holds the point, else 0; a click
    // (flags non-zero) selects it, a move makes it current.
    int MouseHit(CPoint point, CVqView* host, int mode, UINT flags) override;
    int OnDblClk(int code, CVqView* host) override;
    int OnKey(UINT key, UINT repeat, UINT flags, CVqView* host) override;
    // The mark of the current item with CUR: a white gloved hand pointing
    // right, drawn into an icon-sized square whose left top is (x, y).
    static void DrawPointingHand(CDC* dc, int x, int y, int size);
    int IconWidth() const { return m_nIconWidth; }

private:
    bool Has(DWORD bit) const { return (m_dwState & bit) != 0; }
    CEnvValueItem* FontItem() const;
    void RedrawCell(CPoint cell, CVqView* host);
    void MoveCursor(CPoint cell, CVqView* host);

    std::vector<CString> m_items;
    std::vector<DWORD> m_selection;
    int m_nColumns = 1;
    int m_nRows = 0;
    int m_nCellWidth = 0;
    int m_nCellHeight = 0;
    int m_nMaxTextWidth = 0;
    int m_nTextHeight = 0;
    CPoint m_cursor{-1, 0};
    int m_nTextY = 0;
    int m_nTextX = 0;
    SHORT m_nFontItem = 0;
    SHORT m_nColourItem = 0;
    int m_nIconWidth = 0;  // with CUR: the room of the hand left of each text
};
