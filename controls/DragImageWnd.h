// The small top-most window that shows a dragged cell and follows the mouse
// while a grid drags a cell or a column header. The grid creates it on the
// heap for the drag, moves it from its own loop and destroys it at the end;
// the window keeps the mouse within the allowed band while it exists (unless
// told not to), frees it when its window goes, and deletes itself.
#pragma once

#include <functional>

#include "platform/ui/Wnd.h"

class CDragImageWnd : public CWnd {
public:
    // Draws cell (row, column) of the owner into the rectangle; false when
    // the owner is not a grid. The grid installs it.
    using CellPainter = std::function<bool(CWnd* owner, CDC* dc, int row, int column, const CRect& rect)>;
    static void SetCellPainter(CellPainter painter);

    CDragImageWnd();
    ~CDragImageWnd() override;

    // windowRect in screen coordinates; the mouse stays within the owner's
    // width and cursorRange's top and bottom unless noClip.
    virtual BOOL CreateDragWnd(const CRect& windowRect, const CRect& cursorRange, CWnd* owner, int row, int column,
                               BOOL noClip, int extra);
    virtual void DrawContent(CDC* dc);

    CRect m_rcDrag;
    CWnd* m_pOwner = nullptr;
    int m_nRow = -1;
    int m_nColumn = -1;
    BOOL m_bNoClip = FALSE;
    int m_nExtra = 0;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()
};
