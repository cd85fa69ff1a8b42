/*
 * Answers which row shows a given stock code from a vector kept in byte order of the codes. Rows
 * are added first, then sorted, then looked up. Sorting and searching share one byte comparison;
 * if they differed, the binary search would miss entries.
 */
#include "grid/reports/StockRowIndex.h"

#include <algorithm>
#include <cstring>

#include "data/StockInfo.h"

namespace {

int CompareCodes(const StockCode& a, const StockCode& b) { return std::memcmp(&a, &b, sizeof(StockCode)); }

}  // namespace

void StockRowIndex::Add(const StockInfo* stock, int row) {
    if (stock) m_entries.push_back(Entry{stock->m_code, row, stock});
}

void StockRowIndex::Sort() {
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
        const int order = CompareCodes(a.code, b.code);
        // Equal codes are ordered by row, so the lower bound in Find lands on the lowest row
        // showing the stock.
        return order != 0 ? order < 0 : a.row < b.row;
    });
}

const StockInfo* StockRowIndex::Find(const StockCode& code, int* row) const {
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), code,
                                     [](const Entry& e, const StockCode& c) { return CompareCodes(e.code, c) < 0; });
    if (at == m_entries.end() || CompareCodes(at->code, code) != 0) return nullptr;
    if (row) *row = at->row;
    return at->stock;
}
