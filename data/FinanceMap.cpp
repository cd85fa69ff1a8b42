#include "data/FinanceMap.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/RunLog.h"
#include "data/FinanceMerge.h"
#include "data/FinanceRecords216.h"
#include "data/KindNavigation.h"
#include "data/MarketType.h"
#include "data/PlausibleRecords.h"
#include "data/ReferenceFileImage.h"
#include "platform/AtomicFile.h"

namespace {

constexpr size_t kHeadSize = 8;
constexpr size_t kRecordSize = 166;
constexpr size_t kValueBytes = sizeof(float) * kFinanceRecordValueCount;

std::string Trimmed(std::string_view text) {
    const size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    return std::string(text.substr(begin, text.find_last_not_of(" \t") - begin + 1));
}

// Owns its records; keeps them in load order, which is also save order.
// A record with a value its kind never takes is refused: it stays out of
// the look-up. A refused stored record is still saved as it was read, and
// a refused delivered record gives way to the stored record of its code,
// so a check never deletes what the file held.
class FinanceTable : public FinanceRecordSink {
public:
    // Records read while stored is set are a delivery: a refused one gives
    // way to stored's record of its code (or is left out when it has none).
    void SetStored(const FinanceTable* stored) { m_stored = stored; }

    bool Add(const std::string& code, const FinanceRecord& record) override {
        const std::string key = Trimmed(code);
        if (key.empty() || indexOf.count(key)) return false;
        if (IsPlausibleFinanceValues(record.m_fValues)) return Keep(key, record, true);
        ++dropped;
        if (!m_stored) return Keep(key, record, false);  // the stored file itself
        const auto it = m_stored->indexOf.find(key);
        if (it == m_stored->indexOf.end()) return false;
        const Entry& old = m_stored->records[it->second];
        return Keep(key, *old.record, old.shown);
    }

    // Puts the record in (its code present or not), shown in the look-up or
    // kept for the file only.
    bool Keep(const std::string& key, const FinanceRecord& record, bool shown) {
        auto owned = std::make_unique<FinanceRecord>(record);
        if (shown) byCode.emplace(key, owned.get());
        indexOf.emplace(key, records.size());
        records.push_back(Entry{key, std::move(owned), shown});
        return shown;
    }

    struct Entry {
        std::string key;
        std::unique_ptr<FinanceRecord> record;
        bool shown = true;  // false: refused, kept only so the file keeps it
    };
    std::vector<Entry> records;
    std::unordered_map<std::string, const FinanceRecord*> byCode;  // shown records only
    std::unordered_map<std::string, size_t> indexOf;               // into records
    int dropped = 0;  // records refused by the finance rule

private:
    const FinanceTable* m_stored = nullptr;
};

std::shared_mutex g_lock;
std::unique_ptr<FinanceTable> g_map;
// Replaced tables live until exit: workers may still hold their records.
std::vector<std::unique_ptr<FinanceTable>> g_retired;
std::vector<std::unique_ptr<FinanceRecord>> g_retiredRecords;

std::unique_ptr<FinanceTable> NewTable() {
    auto table = std::make_unique<FinanceTable>();
    const int stocks = CountOrCollectStocks(nullptr, 0);
    if (stocks > 0) table->byCode.reserve(static_cast<size_t>(stocks));
    return table;
}

CString DefaultPath() { return GetDirectory(DIR_SETTING) + "curfinance.fin"; }

void Parse(const std::string& bytes, FinanceTable& table) {
    if (bytes.size() < kHeadSize) return;
    const std::string_view body(bytes.data() + kHeadSize, bytes.size() - kHeadSize);
    if (body.size() % kRecordSize == 0) {
        for (size_t pos = 0; pos < body.size(); pos += kRecordSize) {
            const char* code = body.data() + pos + 4;
            FinanceRecord record{};
            record.m_nFlag = 1;
            std::memcpy(record.m_fValues, body.data() + pos + 10, kValueBytes);
            table.Add(std::string(code, strnlen(code, 6)), record);
        }
    } else if (body.size() % kFinanceRecord216Size == 0) {
        ConvertFinanceRecords216(body.data(), static_cast<int>(body.size()), table);
    }
}

void LogRefused(int refused) {
    if (refused > 0)
        AppendRunLog(("财务数据:丢弃不合理的财务记录" + std::to_string(refused) + "条(文件保留原记录)").c_str());
}

// Makes table the map (the lock held exclusively).
void Install(std::unique_ptr<FinanceTable> table) {
    table->SetStored(nullptr);
    if (g_map) g_retired.push_back(std::move(g_map));
    g_map = std::move(table);
    // Quote columns and formulas read records through the shared lookup.
    SetFinanceRecordLookup([](const StockCode& code) { return GetFinanceRecord(&code); });
}

std::string Serialize(const FinanceTable& table) {
    std::string out(kHeadSize, '\0');
    for (const auto& [key, record, shown] : table.records) {
        char lead[10] = {};
        std::memcpy(lead + 4, key.data(), std::min<size_t>(key.size(), 6));
        out.append(lead, sizeof lead);
        out.append(reinterpret_cast<const char*>(record->m_fValues), kValueBytes);
    }
    return out;
}

}  // namespace

int LoadFinanceFile(const char* path) {
    const CString defaultPath = DefaultPath();
    const CString given(path ? path : "");
    if (!given.IsEmpty() && given.CompareNoCase(defaultPath) == 0) {
        std::unique_lock lock(g_lock);
        if (g_map && !g_map->records.empty()) atomicfile::WriteFile(defaultPath.str(), Serialize(*g_map));
        return 0;
    }
    std::string bytes;
    if (!ReadReferenceFile(given.IsEmpty() ? defaultPath : given, &bytes)) return 0;
    std::unique_ptr<FinanceTable> table = NewTable();
    int refused = 0, stocks = 0;
    {
        std::unique_lock lock(g_lock);
        // An imported file is a delivery; the stored file is read as it is.
        if (!given.IsEmpty()) table->SetStored(g_map.get());
        Parse(bytes, *table);
        refused = table->dropped;
        stocks = static_cast<int>(table->byCode.size());
        // What is saved is the table: a refused record of the import keeps
        // the stored one in the file too.
        if (stocks > 0 && (given.IsEmpty() || atomicfile::WriteFile(defaultPath.str(), Serialize(*table))))
            Install(std::move(table));
        else
            stocks = 0;
    }
    LogRefused(refused);
    return stocks;
}

const FinanceRecord* GetFinanceRecord(const StockCode* code) {
    if (!code || MarketClassOf(code->m_wMarket) != kMarketClassStocks) return nullptr;
    const std::string key = Trimmed(code->GetCode().str());
    std::shared_lock lock(g_lock);
    if (!g_map) return nullptr;
    const auto it = g_map->byCode.find(key);
    return it == g_map->byCode.end() ? nullptr : it->second;
}

int ClearFinanceMap(bool deleteMap) {
    std::unique_lock lock(g_lock);
    if (!g_map) return 0;
    g_retired.push_back(std::move(g_map));
    if (!deleteMap) g_map = NewTable();
    return 0;
}

std::shared_mutex& GetFinanceMapLock() { return g_lock; }

int ReplaceFinanceMap(const std::vector<std::pair<std::string, FinanceRecord>>& records) {
    std::unique_ptr<FinanceTable> table = NewTable();
    int refused = 0, stocks = 0;
    {
        std::unique_lock lock(g_lock);
        table->SetStored(g_map.get());
        for (const auto& [code, record] : records) table->Add(code, record);
        refused = table->dropped;
        stocks = static_cast<int>(table->byCode.size());
        Install(std::move(table));
        // As every save: an empty map leaves the file alone, so a short
        // delivery never wipes the stored finance values.
        if (!g_map->records.empty()) atomicfile::WriteFile(DefaultPath().str(), Serialize(*g_map));
    }
    LogRefused(refused);
    return stocks;
}

bool MergeFinanceRecord(const std::string& code, int32_t lead, const float* values) {
    if (!g_map || !values || !IsPlausibleFinanceValues(values)) return false;
    const std::string key = Trimmed(code);
    FinanceRecord record{};
    record.m_nFlag = lead;
    std::memcpy(record.m_fValues, values, kValueBytes);
    const auto it = g_map->indexOf.find(key);
    if (it == g_map->indexOf.end()) return g_map->Add(key, record);
    // A worker may still read the old record: it is retired, not changed.
    FinanceTable::Entry& held = g_map->records[it->second];
    auto fresh = std::make_unique<FinanceRecord>(record);
    g_map->byCode[key] = fresh.get();
    g_retiredRecords.push_back(std::move(held.record));
    held.record = std::move(fresh);
    held.shown = true;
    return true;
}
