// Least form of the grid table that split pages hold until the table views
// bring their own: rows (the first ones fixed), a current row, and the
// selection handed over between two grids when a pane move reaches one.
#pragma once

#include "platform/ui/Wnd.h"

class CNuvGridTableSpe : public CWnd {
    DECLARE_DYNAMIC(CNuvGridTableSpe)
public:
    int m_nRows = 0;         // all rows, the fixed ones included
    int m_nFixedRows = 1;    // the first data row
    int m_nCurrentRow = -1;  // -1: no current cell

    // Takes the selection over from the previous grid for a key: Up (from
    // that grid's first data row) selects the last data row here, Down
    // (from its last row) the first data row, any other key the same row
    // clamped to the last one. 0 when the previous window is no grid, has
    // no current cell or is not at the edge the key leaves by.
    virtual int TakeSelectionFrom(CWnd* previous, UINT key);
};
