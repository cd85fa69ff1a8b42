// CDrawGannSquare: the Gann square of the Gann page (object id 30074): an
// N x N grid (N from 1 to 25) numbered 1 to N squared, counter-clockwise in
// a spiral out of the centre cell or column by column from the bottom left,
// where cell n stands for start price - (n - 1) x step (support) or start
// price + (n - 1) x step (resistance). The centre row and column, the two
// diagonals, the centre and the selected cell are coloured; each cell shows
// its price, or its number when prices do not fit (or numbers are asked
// for); the tip gives number, price, degrees and percent.
#pragma once

#include <memory>
#include <vector>

#include "chart/special/DrawGannBase.h"

// One numbered cell.
struct GannSquareCell {
    int number = 0;
    char priceText[24] = {};  // "%.3f", at most 23 characters
    float degrees = 0.0f;     // (n - 1) x 0.36
    float percent = 0.0f;     // change from the start price
    CRect rect;               // in the zoomed area, without the drag offset
};

class CDrawGannSquare : public CDrawGannBase {
    DECLARE_SERIAL(CDrawGannSquare)
public:
    static constexpr DWORD kId = 30074;
    static constexpr int kMaxCells = 25;

    CDrawGannSquare();
    ~CDrawGannSquare() override;

    int GetContextMenuId(UINT, int, int) override { return 26091; }
    int EditParameters() override;
    int GetCursorTip(CPoint point, CString& title, CString& text) override;
    int ActivateCellAt(UINT flags, int x, int y) override;
    CString GetTitleText() const override;
    BOOL EnsureLayout() override;
    void DrawContent(CDC* dc, int clip) override;

    // N, clamped to 1..25 (both rows and columns).
    void SetGridSize(int n);
    int GetGridSize() const { return m_nRows; }
    void SetSupport(bool support) { m_bySupport = support ? 1 : 0; }
    void SetNormalArrangement(bool normal) { m_byNormal = normal ? 1 : 0; }
    static void SetShowNumbers(int show) { s_showNumbers = show; }
    static int ShowsNumbers() { return s_showNumbers; }
    static int PricesFit() { return s_pricesFit; }

    // The table's number of column x, row y (0 for none or outside).
    int NumberAt(int x, int y) const;
    bool FindCellOfNumber(int n, int& x, int& y) const;
    const GannSquareCell* Cell(int n) const;
    int CellCount() const { return static_cast<int>(m_cells.size()); }
    int SelectedNumber() const { return m_nSelected; }
    // The column and row under a point of the drawing; false outside.
    bool CellIndexAt(int x, int y, int& column, int& row) const;
    void NumberCells();

private:
    bool GetCellRect(int x, int y, CRect& out) const;
    std::unique_ptr<GannSquareCell> MakeCellRecord(int n) const;
    void DrawCells(CDC* dc);
    void DrawCell(CDC* dc, const GannSquareCell& cell, COLORREF fill) const;

    int m_nRows = 9;
    int m_nColumns = 9;
    BYTE m_bySupport = 0;
    BYTE m_byNormal = 0;
    BYTE m_byReserved = 0;
    int m_table[kMaxCells][kMaxCells] = {};
    std::vector<std::unique_ptr<GannSquareCell>> m_cells;
    int m_nSelected = -1;

    static int s_showNumbers;
    static int s_pricesFit;
};
