// The small top-most window that shows a dragged grid cell and follows the
// pointer; it lives for one drag and starts hidden.
#pragma once

#include "platform/ui/Wnd.h"

class CVqGridCtrl;

class CNuvDragWnd : public CWnd {
public:
    // The cell's rectangle in screen coordinates; FALSE when the window cannot
    // be made.
    BOOL Create(const CRect& screenRect, CVqGridCtrl* grid, int row, int column, BOOL rowDrag);
    int GetRow() const { return m_row; }
    int GetColumn() const { return m_column; }
    BOOL IsRowDrag() const { return m_rowDrag; }

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

private:
    CVqGridCtrl* m_grid = nullptr;
    int m_row = -1;
    int m_column = -1;
    BOOL m_rowDrag = FALSE;
};
