// CDefFinance: the host of the 财 panel (40030): a CGridFinance (id 1002, two
// columns) written on every stock with the stock's 37 finance figures from
// its local finance record (a copy kept in the host); without a record the
// rows show empty values.
#pragma once

#include "chart/panels/DefRightBase.h"
#include <vector>

#include "data/FinanceRecord.h"
#include "grid/reports/VqGridTable.h"

class CGridFinance;

class CDefFinance : public CDefRightBase {
public:
    static constexpr UINT kGridId = 1002;

    void SetStock(const StockInfo* stock) override;
    CWnd* CreateGrid() override;
    CGridFinance* GetFinanceGrid() const;

    // Writes the field's row at the counter; the next row, or -1 without a
    // grid, for a negative counter or a field without a caption.
    int AddFinanceRow(CGridFinance* grid, int fieldId, int row);
    // The fields in row order.
    static const std::vector<int>& FieldOrder();

protected:
    BOOL StepGridRow(UINT key) override;
    // The columns fit again at the grid's new width.
    void LayoutGrid(const CRect& rect) override;

private:
    FinanceRecord m_record{};
};

// Sets up a CGridFinance for a host: two columns, no header row.
GridSetup FinanceGridSetup();

// The first name or value of the grid drawn wider than its column (in the
// font it is drawn in); empty when every text shows whole.
CString FirstCutFinanceText(CGridFinance* grid);
