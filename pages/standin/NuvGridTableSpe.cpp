/*
 * Moves the current row from one grid to another, so that the selection leaves the first as it
 * enters the second.
 */
#include "pages/standin/NuvGridTableSpe.h"

#include <algorithm>

#include "platform/ui/Messages.h"

IMPLEMENT_DYNAMIC(CNuvGridTableSpe, CWnd)

int CNuvGridTableSpe::TakeSelectionFrom(CWnd* previous, UINT key) {
    auto* grid = dynamic_cast<CNuvGridTableSpe*>(previous);
    // The last test guarantees a data row here, so the clamp below gets a valid range.
    if (!grid || grid == this || grid->m_nCurrentRow < 0 || m_nRows <= m_nFixedRows) return 0;
    const int lastRow = m_nRows - 1;
    int row = 0;
    if (key == VK_UP) {
        if (grid->m_nCurrentRow != grid->m_nFixedRows) return 0;
        row = lastRow;
    } else if (key == VK_DOWN) {
        if (grid->m_nCurrentRow != grid->m_nRows - 1) return 0;
        row = m_nFixedRows;
    } else {
        // With 5 rows here, 1 of them fixed, row 8 becomes row 4.
        row = std::clamp(grid->m_nCurrentRow, m_nFixedRows, lastRow);
    }
    grid->m_nCurrentRow = -1;
    m_nCurrentRow = row;
    if (grid->GetSafeHwnd()) grid->Invalidate();
    if (GetSafeHwnd()) {
        Invalidate();
        SetFocus();
    }
    return 1;
}
