// The drop-down colour palette: 48 fixed colours in 8 columns by 6 rows, a
// "更多颜色..." button and, on request, a "设置线条风格..." button on the
// left half of the button row. It follows the mouse and the keys and posts
// its owner the choice (wParam the current colour):
//   0x04DC a colour was picked (a cell clicked, Enter, or the pop-up lost
//          the activation while the line-style button was not hot),
//   0x04DD closed without a choice (Escape, Ctrl+Break),
//   0x04DE more colours requested (the button, or Tab),
//   0x04E0 the line style requested.
// A pop-up palette hides itself after each of these; its owner deletes it.
#pragma once

#include <array>

#include "platform/GdiObjects.h"
#include "platform/Object.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Wnd.h"

#define WM_PALETTE_PICKED 0x04DC
#define WM_PALETTE_CANCELLED 0x04DD
#define WM_PALETTE_MORE_COLORS 0x04DE
#define WM_PALETTE_LINE_STYLE 0x04E0

class CFOColorCellObj : public CObject {
public:
    CFOColorCellObj();
    ~CFOColorCellObj() override;
    virtual BOOL HitTest(int x, int y) const;
    virtual void PrepareDC(CDC* pDC);
    virtual void Draw(CDC* pDC);
    virtual void DrawSelected(CDC* pDC);
    virtual void RestoreDC(CDC* pDC);
    void SetColor(COLORREF color);
    COLORREF GetColor() const { return m_color; }
    void SetRect(const CRect& rect) { m_rect = rect; }
    CRect GetBoundRect() const { return m_rect; }

private:
    CBrush& Brush();
    CRect m_rect;
    COLORREF m_color = RGB(255, 255, 255);
    CBrush m_brush;
    int m_margin = 1;
    int m_savedDC = 0;
};

class CFODropColorPaletteControl : public CObject {
public:
    enum { kRows = 6, kColumns = 8, kCells = 48 };
    CFODropColorPaletteControl();
    ~CFODropColorPaletteControl() override;

    virtual BOOL Create(CWnd* pHost, COLORREF color, const CRect& rect, BOOL popup);
    virtual void Layout();
    virtual void LayoutCells(const CRect& rect);
    virtual void InitColors();
    virtual void Draw(CDC* pDC);
    virtual void UpdateLayout();
    // The cell under the point becomes current; the button row becomes hot
    // when no cell is there. The cell's index, or -1.
    virtual int SelectCellAt(int x, int y);
    virtual void PickColor(COLORREF color, LPARAM lParam = 0);
    virtual void CancelPick(COLORREF color, LPARAM lParam = 0);
    virtual void DrawBorder(CDC* pDC, const CRect& rect, int style);
    virtual void DrawButtonRow(CDC* pDC, BOOL withSample);
    virtual void DrawHotFrame(CDC* pDC, int left, int top, int right, int bottom);

    // Host input.
    void OnLButtonDown(CPoint point);
    void OnMouseMove(CPoint point);
    void OnLButtonUp(CPoint point);
    // TRUE when the key was the palette's.
    BOOL OnKeyDown(UINT nChar);

    COLORREF GetCurrentColor() const { return m_current; }
    void SetCurrentColor(COLORREF color) { m_current = color; }
    // The cell holding the current colour (the last one when several do), or -1.
    int CurrentCell() const;
    CRect CellRect(int index) const { return m_cells[static_cast<size_t>(index)].GetBoundRect(); }
    COLORREF CellColor(int index) const { return m_cells[static_cast<size_t>(index)].GetColor(); }
    CRect ButtonRowRect() const { return m_savedButtonRect; }
    void SetLineStyleButton(BOOL on) { m_lineStyleButton = on; }
    BOOL HasLineStyleButton() const { return m_lineStyleButton; }
    BOOL IsLineStyleHot() const { return m_lineStyleHot; }
    BOOL IsMoreColorsHot() const { return m_moreColorsHot; }

private:
    void Post(UINT message, COLORREF color);
    void InvalidateCell(int index);
    void InvalidateButtonRow();
    bool InLineStyleHalf(CPoint point) const;
    void MoveTo(int index);

    std::array<CFOColorCellObj, kCells> m_cells;
    CRect m_cellArea;
    CRect m_controlRect;
    CRect m_buttonRect;
    CRect m_savedButtonRect;
    CRect m_separatorRect;
    COLORREF m_current = 0;
    CWnd* m_host = nullptr;
    BOOL m_popup = FALSE;
    BOOL m_moreColorsHot = FALSE;
    BOOL m_lineStyleHot = FALSE;
    CString m_caption;
    int m_rows = kRows;
    int m_columns = kColumns;
    BOOL m_buttonRow = TRUE;
    int m_margin = 2;
    int m_borderStyle = 2;
    CFont m_font;
    BOOL m_lineStyleButton = TRUE;
};

// The pop-up host: owns one palette control, passes it the window's input
// and passes its notifications on to the owner.
class CFOColorPaletteWnd : public CWnd {
public:
    CFOColorPaletteWnd();
    ~CFOColorPaletteWnd() override;
    BOOL CreatePaletteWindow(DWORD style, const CRect& rect, CWnd* pOwner, COLORREF color);
    void SetLineStyleButton(BOOL on, BOOL redraw = TRUE);
    CFODropColorPaletteControl* GetControl() const { return m_control.get(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    UINT OnGetDlgCode() override;
    void OnSysColorChange() override;

    std::unique_ptr<CFODropColorPaletteControl> m_control;
    CWnd* m_owner = nullptr;
};

class CFODropColorPaletteWnd : public CFOColorPaletteWnd {
public:
    // Placed under (style bit 0: left edges aligned) or beside the anchor
    // (screen coordinates), inside the work area; FALSE when not created.
    BOOL Create(DWORD style, const CRect& anchor, CWnd* pOwner, COLORREF color, int width = 300, int height = 200);
    // Where a width x height pop-up goes for the anchor inside workArea.
    static CPoint Placement(DWORD style, const CRect& anchor, const CRect& workArea, int width, int height);

protected:
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) override;
};
