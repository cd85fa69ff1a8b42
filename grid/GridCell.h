// The grid's cell storage: cells, rows of cells, cell addresses and the
// batch of removed rows that is freed a little later.
#pragma once

#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

// Cell state bits.
#define GVIS_SELECTED 0x2
#define GVIS_FRAMED 0x4
#define GVIS_READONLY 0x8
#define GVIS_HIGHLIGHTED 0x20

struct CellId {
    int row = -1;
    int col = -1;
    bool operator==(const CellId&) const = default;
};

struct CellRange {
    int minRow = -1;
    int minCol = -1;
    int maxRow = -1;
    int maxCol = -1;
};

class CGridCell {
public:
    virtual ~CGridCell() = default;
    UINT state = 0;
    CString text;
    CString secondText;  // set with the text by SetItemText; GetCellText returns it
    LPARAM param = 0;
};

// One row: a cell per column, deleted last to first.
class CGridRow {
public:
    CGridRow() = default;
    CGridRow(const CGridRow&) = delete;
    CGridRow& operator=(const CGridRow&) = delete;
    ~CGridRow();
    std::vector<CGridCell*> cells;
};

// Rows removed by a row-count reduction: they stay alive until the removal
// timer fires or the next reduction, so that code still holding a row or a
// cell from before the change never touches freed memory.
class CDeferredRowList {
public:
    ~CDeferredRowList() { Free(); }
    // Frees the rows still held, then takes the rows from first up to end.
    void Set(const std::vector<CGridRow*>& rows, int first, int end);
    void Free();
    int First() const { return m_first; }
    int End() const { return m_end; }

private:
    int m_first = 0;
    int m_end = 0;
    std::vector<CGridRow*> m_rows;
};
