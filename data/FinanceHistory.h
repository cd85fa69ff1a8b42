// A stock's finance history: one 486-byte record per report period with 118
// values, kept per stock in the FinancialData folder as "<code>.dat", and
// the short field codes (ZGB, LTAG ... RQ) by which formulas name its
// values. FinanceStore holds one stock's records, sorted by report date, and
// answers the searches the formula data source makes over them.
#pragma once

#include <cstdint>
#include <vector>

#include "app/ByteBuffer.h"
#include "data/FinanceFieldTable.h"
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

// The field id of a field code: trimmed of blanks, upper-cased and looked
// up in the finance field table when it has been built; otherwise (or when
// not found) 50000 + n for a text starting with the decimal number n of 0
// to 999, else -1. With out: the entry found (its code owned by the table),
// or an entry holding only the id.
int ResolveFinanceFieldCode(const char* text, FinanceFieldEntry* out = nullptr);

// Value i for id 50000 + i (i up to 117), the report date for 50118; the
// lower marker -2147483648 for any other id or a null record.
double GetFinanceHistoryValue(const FinanceHistoryRecord* record, int fieldId);

// The FinancialData folder, or with a name the file folder + name + ".dat".
CString GetFinanceHistoryPath(const char* name);

// A buffer of whole history records (length / 486 of them).
int CountFinanceHistory(const ByteBuffer& buffer);
// The record at index, or null when it does not lie inside the buffer.
const FinanceHistoryRecord* GetFinanceHistoryRecord(const ByteBuffer& buffer, int index);
// Sorts the records ascending by report date.
void SortFinanceHistory(ByteBuffer& buffer);
// Position of a report date among [first, end) (first below 0: 0; end
// below 0: the count), -1 when none or the buffer is empty. Binary: the
// exact record, else the first one after the date, else the last position
// probed. Sorted: the exact record by binary search. Neither: the first
// exact record.
int FindFinanceHistoryDate(const ByteBuffer& buffer, int32_t date, int first, int end, bool binary, bool sorted);
// The records between two dates: [*first, *end). Equal dates of -1 give
// the newest record alone; another equal positive date its record.
void FindFinanceHistoryRange(const ByteBuffer& buffer, int32_t from, int32_t to, int* first, int* end);
// True unless the buffer's first record belongs to the code (any code when
// it is empty) and has a report date from 19710101 on.
bool LacksFinanceHistory(const ByteBuffer& buffer, const char* codeText);

// Reads a stock's history file into the buffer sorted ascending by report
// date (codes 003xxx read the file of 600xxx); false when the file is
// missing or its size is not a positive multiple of 486.
bool ReadFinanceHistory(const char* codeText, ByteBuffer& buffer);

class FinanceStore {
public:
    // Loads the stock's history; on failure the store is left empty.
    bool Load(const char* codeText);
    void Clear();
    // Takes records (sorted by the caller) under a key of the caller's.
    void Assign(const CString& key, std::vector<FinanceHistoryRecord> records);

    // The code (or key) the store holds; empty when it holds nothing.
    const CString& GetCode() const { return m_strCode; }
    bool IsEmpty() const { return m_buffer.IsEmpty(); }
    int GetCount() const { return CountFinanceHistory(m_buffer); }
    const FinanceHistoryRecord* GetRecord(int index) const { return GetFinanceHistoryRecord(m_buffer, index); }

    static int FindItemId(const char* name) { return ResolveFinanceFieldCode(name); }
    static double GetItemValue(const FinanceHistoryRecord* record, int id) { return GetFinanceHistoryValue(record, id); }

    int FindDate(int32_t date, int first, int end, bool binary, bool sorted) const {
        return FindFinanceHistoryDate(m_buffer, date, first, end, binary, sorted);
    }
    void FindRange(int32_t from, int32_t to, int* first, int* end) const {
        FindFinanceHistoryRange(m_buffer, from, to, first, end);
    }

private:
    CString m_strCode;
    ByteBuffer m_buffer;
};
