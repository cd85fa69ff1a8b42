/*
 * Makes a popup window and paints one grid cell into it as a raised box. Create stores the grid
 * and cell before the window exists, and OnPaint asks the grid for font and text at each paint, so
 * the grid must outlive the window.
 */
#include "grid/NuvDragWnd.h"

#include "grid/VqGridCtrl.h"
#include "platform/SysColors.h"
#include "platform/ui/Dc.h"

BOOL CNuvDragWnd::Create(const CRect& screenRect, CVqGridCtrl* grid, int row, int column, BOOL rowDrag) {
    m_grid = grid;
    m_row = row;
    m_column = column;
    m_rowDrag = rowDrag;
    return CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, nullptr, "NUVDragWnd", WS_POPUP, screenRect.left,
                    screenRect.top, screenRect.Width(), screenRect.Height(), nullptr, nullptr);
}

void CNuvDragWnd::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Erasing paints nothing, so this fill supplies the background.
    dc.FillSolidRect(&client, GetSysColor(COLOR_3DFACE));
    dc.Draw3dRect(&client, GetSysColor(COLOR_3DHIGHLIGHT), GetSysColor(COLOR_3DSHADOW));
    if (!m_grid) return;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    if (CFont* font = m_grid->GetCellFont(m_row, m_column)) dc.SelectObject(font);
    const CString text = m_grid->GetItemText(m_row, m_column);
    dc.DrawText(text, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}
