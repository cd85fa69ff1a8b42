// The sort snapshot a report grid uses when it is sorted by a finance, name
// or code column: it reorders the grid's own array of stock records rather
// than cell texts, and for finance columns keeps the value each record was
// sorted by, so that what is shown matches the order when the finance data
// change later.
#pragma once

#include <functional>
#include <vector>

#include "platform/WinTypes.h"

struct StockInfo;
class CVqGridCtrl;

// One record and the value it was sorted by.
struct GridSortValue {
    StockInfo* row = nullptr;
    double value = 0.0;
};

class GridSortState {
public:
    using Rows = std::vector<StockInfo*>;
    // A finance value of a stock: false when the stock has no finance record.
    using FinanceLookup = std::function<bool(const StockInfo& stock, int columnId, double& value)>;

    // Sorts the rows array by the column (ascending with a nonzero
    // direction). A request with the column, row count and direction of the
    // last one reorders nothing: finance values are those taken then. The
    // grid's fixed rows are taken off the front and come back as leading
    // null entries; null rows of a finance sort are dropped. Returns the
    // value table, null when there is none or nothing to sort.
    const std::vector<GridSortValue>* SortRows(int pageFirst, int pageLast, Rows* rows, int columnId, int direction);
    // Takes the finance values of the rows; FALSE without rows.
    BOOL FillSortValues();
    // The value of entry index; 0.0 for a bad index or another record.
    double GetSortValue(int index, const StockInfo* row) const;
    void Clear();
    BOOL HasSortValues() const { return !m_values.empty() && m_direction != -1; }
    int Count() const { return static_cast<int>(m_values.size()); }

    static bool IsFinanceColumn(int id) { return (id >= 11151 && id <= 11159) || (id >= 11172 && id <= 11199); }
    // Tests give finance values of their own; null restores the store's.
    static void SetFinanceLookupForTesting(FinanceLookup lookup);

    int m_columnId = -1;
    Rows* m_rows = nullptr;
    CVqGridCtrl* m_grid = nullptr;
    int m_fixedRows = 0;
    int m_direction = -1;

private:
    void TakeFixedRows();
    bool SortByText();

    std::vector<GridSortValue> m_values;
};
