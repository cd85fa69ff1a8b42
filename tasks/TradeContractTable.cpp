/*
 * Answers contract lookups from memory, filling the table from its file on demand.
 * FindTradeContract calls Load first, which returns at once while records are held, then searches
 * with the same lower-cased key that Load stored.
 */
#include "tasks/TradeContractTable.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "app/DirectoryTable.h"
#include "platform/File.h"

namespace {

// Stops at the first NUL or at size, so a record without a terminator is not read past its end.
// The unsigned char parameter keeps negative values away from tolower.
std::string LowerKey(const char* text, size_t size) {
    std::string key(text, strnlen(text, size));
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key;
}

}  // namespace

TradeContractTable& TradeContractTable::Instance() {
    static TradeContractTable table;
    return table;
}

int TradeContractTable::Load(const CString& path) {
    if (!m_records.empty()) return Count();
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return 0;
    const ULONGLONG length = file.GetLength();
    // A file of 952 bytes holds two records; one of 1000 bytes is refused whole.
    if (length < 1 || length % kRecordSize != 0) return 0;
    for (;;) {
        ContractRecord record{};
        // A short read is the normal way out, at the end of the file.
        if (file.Read(record.data(), static_cast<UINT>(kRecordSize)) < kRecordSize) break;
        m_records[LowerKey(reinterpret_cast<const char*>(record.data()), kRecordSize)] = record;
    }
    return Count();
}

// The pointer leads into the map and stays valid until Clear.
const ContractRecord* TradeContractTable::Find(const char* code) const {
    if (!code) return nullptr;
    const auto found = m_records.find(LowerKey(code, std::strlen(code)));
    return found == m_records.end() ? nullptr : &found->second;
}

CString TradeContractFilePath() { return GetDirectory(DIR_EXCHANGE) + "JySetting\\MoniCodeData.dat"; }

int LoadTradeContracts() { return TradeContractTable::Instance().Load(TradeContractFilePath()); }

const ContractRecord* FindTradeContract(const char* code, const void*) {
    LoadTradeContracts();
    return TradeContractTable::Instance().Find(code);
}

BacktestRegistry& BacktestRegistry::Instance() {
    static BacktestRegistry registry;
    return registry;
}

const void* FindBacktestSignals(void** out, const char*, int, int, int) {
    // Nothing registers back-test results, so there are never signals.
    if (out) *out = nullptr;
    return nullptr;
}
