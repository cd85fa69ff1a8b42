// A stock's finance history: one 486-byte record per report period with 118
// values, kept per stock in the FinancialData folder as "<code>.dat", and
// the short field codes (ZGB, LTAG ... RQ) by which formulas name its
// values. FinanceStore holds one stock's records, sorted by report date, and
// answers the searches the formula data source makes over them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/CString.h"

#pragma pack(push, 1)
struct FinanceHistoryRecord {
    char m_szCode[6];      // stock code characters, no market type
    int32_t m_nReportDate; // yyyymmdd: the key of the record
    int32_t m_nStamp;      // publication stamp; larger is newer
    float m_fValues[118];
};
static_assert(sizeof(FinanceHistoryRecord) == 486);
#pragma pack(pop)

constexpr int kFinanceHistoryValueCount = 118;
constexpr int kFinanceHistoryFieldBase = 50000;  // id of value 0
constexpr int kFinanceHistoryDateField = 50118;  // "RQ": the report date

// The field id of a field code (blanks around it ignored, any letter case):
// the id of a known code, else 50000 + n for a text starting with the
// decimal number n of 0 to 999, else -1.
int ResolveFinanceFieldCode(const char* text);

// Value i for id 50000 + i (i up to 117), the report date for 50118; the
// lower marker -2147483648 for any other id or a null record.
double GetFinanceHistoryValue(const FinanceHistoryRecord* record, int fieldId);

// The FinancialData folder, or with a name the file folder + name + ".dat".
CString GetFinanceHistoryPath(const char* name);

// Decodes whole records from file bytes; false when the length is not a
// positive multiple of 486.
bool DecodeFinanceHistory(const void* data, size_t length, std::vector<FinanceHistoryRecord>& records);

// Reads a stock's history file sorted ascending by report date (codes
// 003xxx read the file of 600xxx); false when the file is missing or its
// size is not a positive multiple of 486.
bool ReadFinanceHistory(const char* codeText, std::vector<FinanceHistoryRecord>& records);

class FinanceStore {
public:
    // Loads the stock's history; on failure the store is left empty.
    bool Load(const char* codeText);
    void Clear();
    // Takes records (sorted by the caller) under a key of the caller's.
    void Assign(const CString& key, std::vector<FinanceHistoryRecord> records);

    // The code (or key) the store holds; empty when it holds nothing.
    const CString& GetCode() const { return m_strCode; }
    bool IsEmpty() const { return m_records.empty(); }
    int GetCount() const { return static_cast<int>(m_records.size()); }
    const FinanceHistoryRecord* GetRecord(int index) const;

    static int FindItemId(const char* name) { return ResolveFinanceFieldCode(name); }
    static double GetItemValue(const FinanceHistoryRecord* record, int id) { return GetFinanceHistoryValue(record, id); }

    // Position of a report date among [first, end) (first below 0: 0; end
    // below 0: the count), -1 when none. Binary: the exact record, else the
    // first one after the date, else the last position probed. Sorted: the
    // exact record by binary search. Neither: the first exact record.
    int FindDate(int32_t date, int first, int end, bool binary, bool sorted) const;
    // The records between two dates: [*first, *end). Equal dates of -1
    // give the newest record alone; another equal positive date its record.
    void FindRange(int32_t from, int32_t to, int* first, int* end) const;

private:
    int32_t DateAt(int index) const { return m_records[static_cast<size_t>(index)].m_nReportDate; }

    CString m_strCode;
    std::vector<FinanceHistoryRecord> m_records;
};
