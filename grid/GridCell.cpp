/*
 * Frees grid rows with their cells, at once or as a deferred batch.
 */
#include "grid/GridCell.h"

CGridRow::~CGridRow() {
    for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell) delete *cell;
    cells.clear();
}

void CDeferredRowList::Set(const std::vector<CGridRow*>& rows, int first, int end) {
    Free();
    m_first = first;
    m_end = end;
    m_rows = rows;
}

// m_rows copies the whole list, but only rows from m_first up to m_end are deleted.
void CDeferredRowList::Free() {
    for (int i = m_first; i < m_end && i < static_cast<int>(m_rows.size()); ++i) delete m_rows[static_cast<size_t>(i)];
    m_rows.clear();
    m_first = 0;
    m_end = 0;
}
