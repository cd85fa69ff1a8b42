#include "data/FinanceHistory.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "app/DirectoryTable.h"
#include "app/FormulaNumber.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"

namespace {
// The field codes in id order: code i has the id 50000 + i; "RQ" (50118)
// is the report date.
constexpr const char* kFieldCodes[] = {
    "ZGB", "GJG", "FQRG", "FRG", "NBZGG", "LTAG", "ZPG", "HG", "BG", "YXG",
    "HBZJ", "DQTZJE", "YSZKJE", "YSZK", "YSPJ", "YSGL", "YSLX", "CHJE", "LDZC", "CQTZJE",
    "GDZCHJ", "GDZCJZ", "WXZC", "WXJQTZC", "ZZC", "DQJK", "YFZK", "LDFZ", "CQFZ", "FZHJ",
    "SSGDQY", "GDQYHJ", "GB", "ZBGJ", "YYGJ", "WFPLR", "FZHGDQYZJ", "ZYYWSR", "ZYYWSRJE", "ZYYWCB",
    "ZYYWLR", "QTYWLR", "BTSR", "YYWSR", "YYWZC", "YYFY", "GLFY", "CWFY", "YYLR", "TZSY",
    "LRZE", "SDS", "JLR", "KGFPLR", "KCFJCXSYHDJLR", "JYHDXJLR", "JYHDXJLC", "JYHDXJJE", "TZXJLR", "TZXJLC",
    "TZXJJE", "CCXJLR", "CCXJLC", "CCXJJE", "XJJDJWJZJE", "XSSPSDDXJ", "YSZKZE", "HZZB", "YSZKJEZZCZEBL", "YSZK1",
    "YSZK2", "YSZK3", "YSZK4", "QTYSZKZE", "QTYSK1", "QTYSK2", "QTYSK3", "QTYSK4", "MGSYKC", "MGTBSY",
    "MGJQSY", "MGSY", "MGJZC", "TZHMGJZC", "MGZBGJJ", "MGWFPLR", "MGXJJLL", "MGJYHDXJLL", "XSMLL", "ZYYWLRL",
    "XSJLL", "ZZCSYL", "JZCSYL", "JQJZCSYL", "YSZKZZL", "CHZZL", "GDZCZZL", "GDQYZZL", "ZZCZZL", "LDBL",
    "SDBL", "LXBZBS", "GDQYYGDZCBL", "CQFZYYYZJBL", "ZCFZBL", "GDQYBL", "GDZCBL", "ZYYWSRZZL", "YYLRZZL", "SHLRZZL",
    "JZCZZL", "LRZEZZL", "ZZCZZHANGL", "ZGDS", "LJZJ", "YLZD1", "YLZD2", "YLZD3", "RQ",
};
static_assert(std::size(kFieldCodes) == 119);

void SortByReportDate(std::vector<FinanceHistoryRecord>& records) {
    std::stable_sort(records.begin(), records.end(), [](const FinanceHistoryRecord& a, const FinanceHistoryRecord& b) {
        return a.m_nReportDate < b.m_nReportDate;
    });
}
}  // namespace

int ResolveFinanceFieldCode(const char* text) {
    std::string code(text ? text : "");
    const size_t begin = code.find_first_not_of(" \t");
    if (begin == std::string::npos) return -1;
    code = code.substr(begin, code.find_last_not_of(" \t") - begin + 1);
    std::string upper = code;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (size_t i = 0; i < std::size(kFieldCodes); ++i)
        if (upper == kFieldCodes[i]) return kFinanceHistoryFieldBase + static_cast<int>(i);
    if (!std::isdigit(static_cast<unsigned char>(code[0]))) return -1;
    long n = 0;
    for (size_t i = 0; i < code.size() && std::isdigit(static_cast<unsigned char>(code[i])) && n <= 999; ++i)
        n = n * 10 + (code[i] - '0');
    return n <= 999 ? kFinanceHistoryFieldBase + static_cast<int>(n) : -1;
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

bool DecodeFinanceHistory(const void* data, size_t length, std::vector<FinanceHistoryRecord>& records) {
    records.clear();
    if (length == 0 || length % sizeof(FinanceHistoryRecord) != 0) return false;
    ByteReader reader(data, length);
    records.resize(length / sizeof(FinanceHistoryRecord));
    for (FinanceHistoryRecord& record : records) {
        reader.ReadBytes(record.m_szCode, sizeof record.m_szCode);
        record.m_nReportDate = reader.I32();
        record.m_nStamp = reader.I32();
        // By index: the record is packed, a reference to a value would be misaligned.
        for (int v = 0; v < kFinanceHistoryValueCount; ++v) record.m_fValues[v] = reader.F32();
    }
    if (reader.Failed()) records.clear();
    return !records.empty();
}

bool ReadFinanceHistory(const char* codeText, std::vector<FinanceHistoryRecord>& records) {
    records.clear();
    std::string code(codeText ? codeText : "");
    if (code.empty()) return false;
    // Codes 003xxx share the files of 600xxx.
    if (code.compare(0, 3, "003") == 0) {
        code[0] = '6';
        code[2] = '0';
    }
    std::string bytes;
    if (!files::ReadAll(GetFinanceHistoryPath(code.c_str()).str(), bytes)) return false;
    if (!DecodeFinanceHistory(bytes.data(), bytes.size(), records)) return false;
    SortByReportDate(records);
    return true;
}

bool FinanceStore::Load(const char* codeText) {
    Clear();
    if (!ReadFinanceHistory(codeText, m_records)) return false;
    m_strCode = codeText;
    return true;
}

void FinanceStore::Clear() {
    m_strCode.Empty();
    m_records.clear();
}

void FinanceStore::Assign(const CString& key, std::vector<FinanceHistoryRecord> records) {
    m_strCode = key;
    m_records = std::move(records);
}

const FinanceHistoryRecord* FinanceStore::GetRecord(int index) const {
    return index >= 0 && index < GetCount() ? &m_records[static_cast<size_t>(index)] : nullptr;
}

int FinanceStore::FindDate(int32_t date, int first, int end, bool binary, bool sorted) const {
    if (m_records.empty()) return -1;
    if (first < 0) first = 0;
    if (end < 0 || end > GetCount()) end = GetCount();
    if (binary) {
        int lo = first, hi = end - 1, answer = -1;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            answer = mid;
            const int32_t d = DateAt(mid);
            if (d == date) break;
            if (d > date) {
                if (mid > first + 1 && DateAt(mid - 1) < date) break;  // mid is the first record after the date
                hi = mid - 1;
            } else {
                lo = mid + 1;
            }
        }
        return answer;
    }
    if (sorted) {
        int lo = first, hi = end - 1;
        while (lo <= hi) {
            const int mid = lo + (hi - lo) / 2;
            const int32_t d = DateAt(mid);
            if (d == date) return mid;
            if (d < date) lo = mid + 1;
            else hi = mid - 1;
        }
        return -1;
    }
    for (int i = first; i < end; ++i)
        if (DateAt(i) == date) return i;
    return -1;
}

void FinanceStore::FindRange(int32_t from, int32_t to, int* first, int* end) const {
    int f = 0, e = GetCount();
    if (from != to) {
        if (from > 0) f = FindDate(from, -1, -1, true, false);
        if (from < to) e = FindDate(to, f, -1, true, false);
    } else if (from == -1) {
        f = GetCount() - 1;
    } else if (from > 0) {
        f = FindDate(from, -1, -1, false, true);
        e = f + 1;
    }
    if (first) *first = f;
    if (end) *end = e;
}
