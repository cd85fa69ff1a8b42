/*
 * Loads a stock's finance history into a byte buffer, sorts it by report date and answers searches
 * by date and by field code. A load reads the whole file, checks its size and sorts it, and the
 * binary searches rely on that order. The functions work on any buffer of whole records;
 * FinanceStore ties one such buffer to the code it was loaded for.
 */
#include "data/FinanceHistory.h"

#include <cstddef>
#include <cctype>
#include <cstring>
#include <string>

#include "app/DirectoryTable.h"
#include "app/FormulaNumber.h"
#include "data/RecordSort.h"
#include "platform/FileSystem.h"

namespace {

constexpr int kRecordSize = static_cast<int>(sizeof(FinanceHistoryRecord));

// The index must lie inside the buffer, since the record pointer is used without a null test.
int32_t DateAt(const ByteBuffer& buffer, int index) {
    return GetFinanceHistoryRecord(buffer, index)->m_nReportDate;
}

std::string Trimmed(const char* text) {
    std::string code(text ? text : "");
    const size_t begin = code.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    return code.substr(begin, code.find_last_not_of(" \t") - begin + 1);
}

// Only the leading digits count: "12AB" gives 50012. The loop stops once n passes 999, so "1000"
// gives -1 and a long run of digits cannot overflow.
int ResolveNumericCode(const std::string& code) {
    if (code.empty() || !std::isdigit(static_cast<unsigned char>(code[0]))) return -1;
    long n = 0;
    for (size_t i = 0; i < code.size() && std::isdigit(static_cast<unsigned char>(code[i])) && n <= 999; ++i)
        n = n * 10 + (code[i] - '0');
    return n <= 999 ? kFinanceHistoryFieldBase + static_cast<int>(n) : -1;
}

}  // namespace

int ResolveFinanceFieldCode(const char* text, FinanceFieldEntry* out) {
    const std::string code = Trimmed(text);
    const FinanceFieldEntry* found = nullptr;
    if (const FinanceFieldTable* table = GetFinanceFieldTable()) {
        // The table holds upper-case codes, so the lookup uses an upper-cased copy.
        std::string upper = code;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        found = table->Find(upper);
    }
    const int id = found ? found->m_nId : ResolveNumericCode(code);
    if (out) *out = found ? *found : FinanceFieldEntry{id, nullptr};
    return id;
}

double GetFinanceHistoryValue(const FinanceHistoryRecord* record, int fieldId) {
    if (!record) return UnsetFormulaValue;
    const int i = fieldId - kFinanceHistoryFieldBase;
    if (i >= 0 && i < kFinanceHistoryValueCount) return record->m_fValues[i];
    if (fieldId == kFinanceHistoryDateField) return record->m_nReportDate;
    return UnsetFormulaValue;
}

CString GetFinanceHistoryPath(const char* name) {
    CString path = GetDirectory(DIR_FINANCIAL_DATA);
    if (name) path += CString(name) + ".dat";
    return path;
}

// The division drops an incomplete record at the end of the buffer.
int CountFinanceHistory(const ByteBuffer& buffer) { return buffer.IsEmpty() ? 0 : buffer.GetSize() / kRecordSize; }

const FinanceHistoryRecord* GetFinanceHistoryRecord(const ByteBuffer& buffer, int index) {
    if (buffer.IsEmpty() || index < 0 || index >= CountFinanceHistory(buffer)) return nullptr;
    return reinterpret_cast<const FinanceHistoryRecord*>(buffer.GetData() + static_cast<size_t>(index) * kRecordSize);
}

void SortFinanceHistory(ByteBuffer& buffer) {
    if (buffer.IsEmpty()) return;
    RecordSortSpec spec;
    spec.m_pBase = buffer.GetData();
    spec.m_nRecordSize = static_cast<int16_t>(kRecordSize);
    spec.m_nKeyOffset = offsetof(FinanceHistoryRecord, m_nReportDate);
    spec.m_nKeyType = kKeyInt32b;  // the date is signed: a damaged negative one sorts first
    spec.m_lFirst = 0;
    spec.m_lLast = CountFinanceHistory(buffer) - 1;
    QuickSortRecords(&spec);
}

int FindFinanceHistoryDate(const ByteBuffer& buffer, int32_t date, int first, int end, bool binary, bool sorted) {
    if (buffer.IsEmpty()) return -1;
    const int count = CountFinanceHistory(buffer);
    if (first < 0) first = 0;
    if (end < 0 || end > count) end = count;
    if (binary) {
        // With the dates 20200331, 20200630 and 20200930, a search for 20200701 probes position 1,
        // then 2, and stops there because the record before it is earlier than the date. For
        // 20201231 it runs off the end and returns 2, the last position probed. The result is
        // therefore no proof of an exact match: a caller that needs one must compare the date. An
        // empty range gives -1.
        int lo = first, hi = end - 1, answer = -1;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            answer = mid;
            const int32_t d = DateAt(buffer, mid);
            if (d == date) break;
            if (d > date) {
                if (mid > first + 1 && DateAt(buffer, mid - 1) < date) break;  // mid is the first record after the date
                hi = mid - 1;
            } else {
                lo = mid + 1;
            }
        }
        return answer;
    }
    if (sorted) {
        if (first >= end) return -1;
        RecordSortSpec spec;
        // The cast is needed because the same spec type also serves sorting, which takes a
        // writable base.
        spec.m_pBase = const_cast<uint8_t*>(buffer.GetData());
        spec.m_nRecordSize = static_cast<int16_t>(kRecordSize);
        spec.m_nKeyOffset = offsetof(FinanceHistoryRecord, m_nReportDate);
        spec.m_nKeyType = kKeyInt32b;  // the date is signed: a damaged negative one sorts first
        spec.m_lFirst = first;
        spec.m_lLast = end - 1;
        return BinarySearchRecords(&spec, &date, true);
    }
    for (int i = first; i < end; ++i)
        if (DateAt(buffer, i) == date) return i;
    return -1;
}

void FindFinanceHistoryRange(const ByteBuffer& buffer, int32_t from, int32_t to, int* first, int* end) {
    const int count = CountFinanceHistory(buffer);
    int f = 0, e = count;
    // Different dates give a half-open range: with records of 20200331, 20200630 and 20200930,
    // searching from the first date to the last gives [0, 2), without the record of the end date.
    // A from of 0 or less starts at the first record, and a to below from leaves the end at the
    // count.
    if (from != to) {
        if (from > 0) f = FindFinanceHistoryDate(buffer, from, -1, -1, true, false);
        if (from < to) e = FindFinanceHistoryDate(buffer, to, f, -1, true, false);
    } else if (from == -1) {
        f = count - 1;
    } else if (from > 0) {
        // When the date has no record, f is -1 and e becomes 0, so callers must test first for a
        // negative value. Two equal dates of 0 match no branch and select all records.
        f = FindFinanceHistoryDate(buffer, from, -1, -1, false, true);
        e = f + 1;
    }
    if (first) *first = f;
    if (end) *end = e;
}

bool LacksFinanceHistory(const ByteBuffer& buffer, const char* codeText) {
    const FinanceHistoryRecord* record = GetFinanceHistoryRecord(buffer, 0);
    if (!record) return true;
    const std::string code(codeText ? codeText : "");
    // The code field may fill all six characters without a closing zero, hence the bounded length.
    // Only the first record is checked; it stands for the whole buffer.
    if (!code.empty() && std::string(record->m_szCode, strnlen(record->m_szCode, 6)) != code.substr(0, 6)) return true;
    return record->m_nReportDate < 19710101;
}

bool ReadFinanceHistory(const char* codeText, ByteBuffer& buffer) {
    // The old content goes first, so that a missing file does not leave another stock's records
    // behind.
    buffer.Free();
    std::string code(codeText ? codeText : "");
    if (code.empty()) return false;
    // Codes 003xxx share the files of 600xxx.
    if (code.compare(0, 3, "003") == 0) {
        // For example, 003123 becomes 600123.
        code[0] = '6';
        code[2] = '0';
    }
    std::string bytes;
    if (!files::ReadAll(GetFinanceHistoryPath(code.c_str()).str(), bytes)) return false;
    if (bytes.empty() || bytes.size() % kRecordSize != 0 || bytes.size() > 0x7FFFFFFFu) return false;
    if (buffer.Append(bytes.data(), static_cast<int>(bytes.size())) != 1) return false;
    SortFinanceHistory(buffer);
    return true;
}

bool FinanceStore::Load(const char* codeText) {
    Clear();
    if (!ReadFinanceHistory(codeText, m_buffer)) return false;
    // The code is kept as the caller gave it, so a 003xxx stock is not renamed to the 600xxx file
    // it was read from.
    m_strCode = codeText;
    return true;
}

void FinanceStore::Clear() {
    m_strCode.Empty();
    m_buffer.Free();
}

// The key must not be a reference to this store's own GetCode(), because Clear empties that string
// before the key is copied. The records are not sorted here, and the binary searches need them in
// ascending date order.
void FinanceStore::Assign(const CString& key, std::vector<FinanceHistoryRecord> records) {
    Clear();
    if (records.empty()) return;
    m_strCode = key;
    m_buffer.Append(records.data(), static_cast<int>(records.size() * sizeof(FinanceHistoryRecord)));
}
