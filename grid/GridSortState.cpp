/*
 * Sorts a list of stock rows in place by one column. For a finance column SortRows reads each
 * value once into m_values, beside its row pointer, so a mere change of direction sorts the kept
 * values again without a new lookup. Name and code columns are compared as bytes and keep no
 * values. The grid's fixed rows take no part in the sorting and stand as null entries at the front
 * of the result. GetSortValue then reads m_values by position in the sorted order.
 */
#include "grid/GridSortState.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "data/FinanceMap.h"
#include "data/FinanceRecord.h"
#include "data/StockInfo.h"
#include "grid/VqGridCtrl.h"

namespace {

constexpr int kNameColumnId = 10047;
constexpr int kCodeColumnId = 10058;
// The finance data's invalid value; a null row sorts with it.
constexpr double kInvalidMarker = -2147483648.0;
// Texts are compared over their first 64 bytes.
constexpr size_t kTextKeyLength = 64;

// One lookup shared by all sort states, created on first use. While it is empty, FinanceValueOf
// reads the finance data itself.
GridSortState::FinanceLookup& Lookup() {
    static GridSortState::FinanceLookup lookup;
    return lookup;
}

bool StoreFinanceValue(const StockInfo& stock, int columnId, double& value) {
    const FinanceRecord* record = GetFinanceRecord(&stock.m_code);
    if (!record) return false;
    value = GetFinanceFieldValue(record, columnId);
    return true;
}

// A null row gets the lowest key, while a stock without a record gets 0. The range test is written
// so that NaN fails it and becomes 0 too; a NaN key would break the ordering that std::stable_sort
// relies on.
double FinanceValueOf(const StockInfo* stock, int columnId) {
    if (!stock) return kInvalidMarker;
    double value = 0.0;
    const bool found = Lookup() ? Lookup()(*stock, columnId, value) : StoreFinanceValue(*stock, columnId, value);
    if (!found) return 0.0;
    // The invalid marker (and values beyond 32 bits) sort as 0.
    if (!(value >= -2147483648.0 && value < 2147483648.0) || static_cast<int32_t>(value) == INT32_MIN) return 0.0;
    return value;
}

struct TextEntry {
    StockInfo* row = nullptr;
    std::string key;
};

}  // namespace

void GridSortState::SetFinanceLookupForTesting(FinanceLookup lookup) { Lookup() = std::move(lookup); }

void GridSortState::Clear() {
    m_values.clear();
    m_fixedRows = 0;
    // Equals neither direction, so the next request counts as changed.
    m_direction = -1;
}

// Removes the leading entries that stand for the grid's fixed rows, which the sorts put back as
// nulls. It may run only once on a list that has them, or it would cut off data rows. The min
// covers a list shorter than the fixed rows.
void GridSortState::TakeFixedRows() {
    if (!m_grid) return;
    m_fixedRows = m_grid->GetFixedRowCount();
    const size_t taken = std::min(m_rows->size(), static_cast<size_t>(std::max(0, m_fixedRows)));
    m_rows->erase(m_rows->begin(), m_rows->begin() + static_cast<std::ptrdiff_t>(taken));
}

BOOL GridSortState::FillSortValues() {
    if (!m_rows || m_columnId == -1) return FALSE;
    // Must come before TakeFixedRows, because it sets m_fixedRows back to 0.
    Clear();
    TakeFixedRows();
    if (m_rows->empty()) return FALSE;
    m_values.reserve(m_rows->size());
    for (StockInfo* row : *m_rows) m_values.push_back(GridSortValue{row, FinanceValueOf(row, m_columnId)});
    return TRUE;
}

bool GridSortState::SortByText() {
    TakeFixedRows();
    if (m_rows->empty()) return false;
    std::vector<TextEntry> entries;
    entries.reserve(m_rows->size());
    for (StockInfo* row : *m_rows) {
        TextEntry entry{row, {}};
        if (row) {
            const CString text = m_columnId == kNameColumnId ? row->GetName() : row->m_code.GetCode();
            entry.key.assign(text.GetString(), std::min<size_t>(static_cast<size_t>(text.GetLength()), kTextKeyLength));
        }
        entries.push_back(std::move(entry));
    }
    // Byte order of the GBK texts (unsigned bytes).
    const bool ascending = m_direction != 0;
    std::stable_sort(entries.begin(), entries.end(), [ascending](const TextEntry& a, const TextEntry& b) {
        // Compares the common length first; on a tie the shorter text is the smaller, so ascending
        // puts AB before ABC. Descending uses the opposite test instead of reversing the result,
        // which keeps equal texts in their old order.
        const int order = std::memcmp(a.key.data(), b.key.data(), std::min(a.key.size(), b.key.size()));
        const bool less = order != 0 ? order < 0 : a.key.size() < b.key.size();
        const bool greater = order != 0 ? order > 0 : a.key.size() > b.key.size();
        return ascending ? less : greater;
    });
    m_rows->assign(static_cast<size_t>(m_grid ? m_fixedRows : 0), nullptr);
    for (const TextEntry& entry : entries) m_rows->push_back(entry.row);
    return true;
}

// A null result does not mean that nothing was sorted: name and code sorts rewrite the rows and
// still return null. The returned pointer refers to the member and is valid only until the next
// sort or Clear.
const std::vector<GridSortValue>* GridSortState::SortRows(int, int, Rows* rows, int columnId, int direction) {
    if (!rows) return nullptr;
    bool changed = direction != m_direction;
    const bool textSort = columnId == kNameColumnId || columnId == kCodeColumnId;
    // The list counts as known when its length is the kept values plus the fixed rows: 52 entries
    // match 50 values and 2 fixed rows. Then only a new direction causes work.
    if (columnId != m_columnId || rows->size() != m_values.size() + static_cast<size_t>(std::max(0, m_fixedRows)) ||
        textSort) {
        changed = true;
        m_rows = rows;
        m_columnId = columnId;
        if (IsFinanceColumn(columnId)) {
            if (!FillSortValues()) return nullptr;
        } else if (textSort) {
            m_values.clear();
            m_direction = direction;
            if (!SortByText()) return nullptr;
            // Name and code sorts keep no values: the next request sorts again.
            return nullptr;
        }
    }
    m_direction = direction;
    if (!changed || m_values.empty()) return m_values.empty() ? nullptr : &m_values;
    const bool ascending = direction != 0;
    std::stable_sort(m_values.begin(), m_values.end(), [ascending](const GridSortValue& a, const GridSortValue& b) {
        return ascending ? a.value < b.value : a.value > b.value;
    });
    // Rebuilds the list from the fixed-row nulls and the sorted entries. Null data rows are
    // dropped here, whereas the text sort keeps them.
    m_rows->assign(static_cast<size_t>(m_grid ? m_fixedRows : 0), nullptr);
    for (const GridSortValue& entry : m_values)
        if (entry.row) m_rows->push_back(entry.row);
    return &m_values;
}

// The index counts sorted data rows without the fixed ones. A given row must match the entry at
// that index, which guards against an index from another order. A result of 0 can also be a real
// value.
double GridSortState::GetSortValue(int index, const StockInfo* row) const {
    if (index < 0 || index >= Count()) return 0.0;
    const GridSortValue& entry = m_values[static_cast<size_t>(index)];
    if (row && row != entry.row) return 0.0;
    return entry.value;
}
