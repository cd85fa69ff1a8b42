/*
 * Reads fixed-size binary records into two process-wide maps: settings under lower-cased codes and
 * list codes under upper-cased ones. Both fill on first use, and an empty map counts as not
 * loaded, so a read that gave nothing is tried again at the next lookup. Contract lists come from
 * a file chosen by account, or from the market tables when trading is simulated. Lookups of
 * settings hand out pointers into shared storage, which ResetContractFiles invalidates for the
 * user's own settings.
 */
#include "dialogs/trading/ContractFiles.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "app/DirectoryTable.h"
#include "data/MarketInfo.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "dialogs/trading/LineOrderRecord.h"
#include "dialogs/trading/TradingInterface.h"
#include "platform/FileSystem.h"
#include "tasks/TradeContractTable.h"

namespace {

constexpr size_t kRecordSize = sizeof(ContractSetting);

// A function-local static is built at the first call, so callers do not depend on the order in
// which source files initialise their globals.
std::map<std::string, ContractSetting>& Settings() {
    static std::map<std::string, ContractSetting> settings;
    return settings;
}
std::map<std::string, std::string>& TradeCodes() {
    static std::map<std::string, std::string> codes;
    return codes;
}


// The parameter is unsigned char because tolower is undefined for negative values, which bytes
// above 127 would give as plain char.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The records of a file whose length is a whole number of them (at least
// one); none otherwise. The file is only read.
std::vector<ContractSetting> ReadRecords(const CString& path) {
    std::vector<ContractSetting> records;
    std::string bytes;
    if (!files::IsFile(path.view()) || !files::ReadAll(path.view(), bytes)) return records;
    // With 476-byte records, 952 bytes give two records, while 953 bytes give none rather than two
    // and a remainder.
    if (bytes.empty() || bytes.size() % kRecordSize != 0) return records;
    records.resize(bytes.size() / kRecordSize);
    std::memcpy(records.data(), bytes.data(), bytes.size());
    return records;
}

CString JySettingFile(const char* name) { return GetDirectory(DIR_EXCHANGE) + "JySetting\\" + name; }

CString CodeInfoFile(int type) { return JySettingFile(CString::Formatted("CodeInfo%i.dat", type)); }

// The market class an account type trades in the simulated account.
WORD SimulatedMarketClass(int type) {
    switch (type) {
        case 1:
        case 2:
        case 3: return 0x4000;
        case 5: return 0x4640;
        case 6: return 0x5000;
        default: return 0;
    }
}

// Appends the matching contracts without looking for duplicates and returns how many it added. An
// account that is not found counts as type 0, which has no market class, so nothing is listed.
int ListMarketContracts(std::vector<ContractListEntry>* list, const char* code) {
    const TradingAccountRecord* account = FindTradeAccount(code);
    const WORD wanted = SimulatedMarketClass(account ? account->m_nType : 0);
    if (!list || !wanted) return 0;
    // A class with bits below the top four is compared more closely. For 0x4640 the mask is
    // 0xFFF0, so 0x4641 matches and 0x4650 does not; for 0x4000 it is 0xF000, so 0x4640 matches
    // too.
    const WORD mask = (wanted & 0x0FFF) ? 0xFFF0 : 0xF000;
    int count = 0;
    // The lock is held for the whole walk, because the stock lists and the StockInfo pointers
    // belong to the market tables.
    MarketReadLock lock;
    ForEachMarket([&](MarketType type, MarketInfo& market) {
        if ((static_cast<WORD>(type) & mask) != wanted) return;
        const std::vector<StockInfo*>* stocks = market.GetStocks();
        if (!stocks) return;
        for (const StockInfo* stock : *stocks) {
            if (!stock) continue;
            list->push_back(ContractListEntry{stock->GetCode(), stock->GetName(), stock->m_code.m_wMarket});
            ++count;
        }
    });
    return count;
}

}  // namespace

// Only trailing blanks go, so a leading blank stays part of the key: "rb2405 " becomes "RB2405".
// Filling and searching the map both have to use this function, or entries are not found.
std::string TradeCodeKey(const char* text, size_t size) {
    std::string key = FieldText(text, size);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return key;
}

// A non-zero account type names its own list; else the simulated account's
// list, or the list of the account that trades the code (type 0:
// CodeInfo.dat), or, with no account known, the simulated one.
CString GetCodeInfoFilePath(int accountType, const char* code) {
    if (accountType != 0) return CodeInfoFile(accountType);
    if (IsSimulatedTrading()) return JySettingFile("MoniCodeData.dat");
    const TradingAccountRecord* account = FindTradeAccount(code);
    if (!account) return JySettingFile("MoniCodeData.dat");
    return account->m_nType != 0 ? CodeInfoFile(account->m_nType) : JySettingFile("CodeInfo.dat");
}

int LoadContractList(std::vector<ContractListEntry>* list, std::map<std::string, std::string>* codeMap,
                     const char* code) {
    // The simulated path does not touch codeMap, so GetTradeCodeText falls back to the quote code
    // when its map is still empty.
    if (IsSimulatedTrading()) return ListMarketContracts(list, code);
    const std::vector<ContractSetting> records = ReadRecords(GetCodeInfoFilePath(0, code));
    for (const ContractSetting& record : records) {
        const std::string listCode = FieldText(record.m_szListCode, sizeof record.m_szListCode);
        if (codeMap) (*codeMap)[TradeCodeKey(record.m_szListCode, sizeof record.m_szListCode)] = listCode;
        if (!list) continue;
        const CString text(listCode);
        // The search covers entries the caller already had in the list, so a list that is passed
        // in filled is extended, not doubled.
        const bool listed =
            std::any_of(list->begin(), list->end(), [&](const ContractListEntry& e) { return e.code == text; });
        if (!listed) list->push_back(ContractListEntry{text, CString(FieldText(record.m_szName, sizeof record.m_szName)), 0});
    }
    // This counts records, repeated codes included, so it can exceed the number of entries added
    // to the list.
    return static_cast<int>(records.size());
}

CString GetTradeCodeText(const StockCode& code) {
    std::map<std::string, std::string>& codes = TradeCodes();
    if (codes.empty()) LoadContractList(nullptr, &codes, "");
    const CString six = code.GetCode();
    // The map is keyed in upper case: a lower-case futures code finds its entry.
    const auto found = codes.find(TradeCodeKey(six.GetString(), six.GetLength()));
    return found == codes.end() ? six : CString(found->second);
}

CString GetContractSettingsPath() { return JySettingFile("SelfCodeData.dat"); }

int LoadContractSettings() {
    std::map<std::string, ContractSetting>& settings = Settings();
    // Once anything is loaded the file is not read again; later changes to it show only after
    // ResetContractFiles.
    if (!settings.empty()) return static_cast<int>(settings.size());
    // Codes that differ only in letter case share one key and the last record wins, so the map can
    // hold fewer settings than the file has records.
    for (const ContractSetting& record : ReadRecords(GetContractSettingsPath()))
        settings[Lower(FieldText(record.m_szCode, sizeof record.m_szCode))] = record;
    return static_cast<int>(settings.size());
}

const ContractSetting* FindContractSetting(const char* code) {
    if (!code) return nullptr;
    LoadContractSettings();
    // The pointer stays valid while other settings are added, since std::map does not move its
    // nodes; clearing the map ends it.
    const auto found = Settings().find(Lower(code));
    return found == Settings().end() ? nullptr : &found->second;
}

const ContractSetting* GetContractSetting(const char* code, const LineOrderRecord* order) {
    if (!code) return nullptr;
    if (order && order->m_nNumber != 0) return FindContractSetting(code);
    // The table's raw bytes are viewed as a ContractSetting below, so both sizes must stay equal.
    // The struct is packed to one byte and therefore asks for no alignment of those bytes.
    static_assert(sizeof(ContractRecord) == sizeof(ContractSetting));
    const ContractRecord* record = FindTradeContract(Lower(code).c_str());
    return record ? reinterpret_cast<const ContractSetting*>(record->data()) : nullptr;
}

void ResetContractFiles() {
    Settings().clear();
    TradeCodes().clear();
}
