// The finance field table: the 119 short codes (ZGB, GJG ... RQ) by which
// formulas name the values of a finance history record, each with its id
// (50000 + i for value i, 50118 for the report date). Built once at
// start-up and never freed; the formula plug-in receives the address of
// the table pointer.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct FinanceFieldEntry {
    int32_t m_nId = 0;
    const char* m_pszCode = nullptr;  // the code text, owned by the table
};

class FinanceFieldTable {
public:
    // The entry of an upper-case code, or null.
    const FinanceFieldEntry* Find(const std::string& code) const;
    int GetCount() const { return static_cast<int>(m_order.size()); }
    // Codes in insertion order.
    const std::vector<std::string>& GetCodes() const { return m_order; }

    void Add(const char* code, int32_t id);

private:
    std::unordered_map<std::string, FinanceFieldEntry> m_entries;
    std::vector<std::string> m_order;
};

// Builds the table on the first call; the same table afterwards.
FinanceFieldTable* BuildFinanceFieldTable();
// The table, or null before it is built.
const FinanceFieldTable* GetFinanceFieldTable();
// The address of the table pointer, for the formula plug-in.
FinanceFieldTable** GetFinanceFieldTableAddress();
// Forgets the table (tests only; the old table is kept alive).
void ResetFinanceFieldTableForTesting();
