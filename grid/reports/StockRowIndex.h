// StockRowIndex: the stocks of a report's rows by code. An answer of many
// records (a push of the whole market) finds each record's row by a binary
// search instead of walking the rows on screen for every record. The entries
// keep their storage between answers, so a push allocates nothing.
#pragma once

#include <vector>

#include "app/StockCode.h"

struct StockInfo;

class StockRowIndex {
public:
    void Clear() { m_entries.clear(); }
    void Add(const StockInfo* stock, int row);
    // Orders the entries; Find needs it after the last Add.
    void Sort();
    // The stock of the first (lowest) row showing code, with that row; null
    // when no row shows it.
    const StockInfo* Find(const StockCode& code, int* row) const;
    size_t Size() const { return m_entries.size(); }

private:
    struct Entry {
        StockCode code;
        int row;
        const StockInfo* stock;
    };
    std::vector<Entry> m_entries;
};
