/*
 * Keeps the ex-rights events of all stocks in one table behind a shared lock and converts that
 * table to and from the default.PWR format. Loading and replacing build a complete new table
 * outside the lock, then take it exclusively just to swap the table in, so readers wait only
 * briefly. The old table moves to a retired list instead of being freed, which keeps pointers
 * handed out earlier valid. Find, GetOrCreate, Ensure and RetireExRightsRecord take no lock
 * themselves: their callers must hold it, while the other entry points that touch the map lock it
 * and must not be called with it held.
 */
#include "data/ExRightsMap.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/DirectoryTable.h"
#include "data/KindNavigation.h"
#include "data/MarketType.h"
#include "data/ReferenceFileImage.h"
#include "platform/AtomicFile.h"
#include "platform/Time.h"

namespace {

constexpr size_t kHeadSize = 12;
constexpr size_t kBlockHeadSize = 16;
constexpr size_t kEventSize = 20;
constexpr uint32_t kEndMark = 0xFFFFFFFFu;

// Owns its lists and their records; lists are kept in load order.
struct ExRightsTable {
    ExRightsTable() = default;
    ExRightsTable(const ExRightsTable&) = delete;
    ExRightsTable& operator=(const ExRightsTable&) = delete;
    ~ExRightsTable() {
        // The unique_ptr frees each list but not the records its raw pointers name, so they are
        // deleted here. A record must therefore sit in one list only.
        for (auto& entry : lists)
            for (ExRightsRecord* record : *entry.second) delete record;
    }

    // The vector owns the lists and fixes the order in which they are saved; byCode only points at
    // them. Each list is allocated on its own, so its address survives growth of the vector.
    std::vector<std::pair<std::string, std::unique_ptr<ExRightsList>>> lists;
    std::unordered_map<std::string, ExRightsList*> byCode;

    ExRightsList* Add(const std::string& key) {
        auto list = std::make_unique<ExRightsList>();
        ExRightsList* raw = list.get();
        lists.emplace_back(key, std::move(list));
        byCode.emplace(key, raw);
        return raw;
    }
};

std::shared_mutex g_lock;
std::unique_ptr<ExRightsTable> g_map;
// Replaced tables live until exit: workers may still hold their pointers.
std::vector<std::unique_ptr<ExRightsTable>> g_retired;

// Records taken out of their lists one by one, kept for the same reason.
std::vector<std::unique_ptr<ExRightsRecord>> g_retiredRecords;

void Retire(std::unique_ptr<ExRightsTable> table) {
    if (table) g_retired.push_back(std::move(table));
}

std::unique_ptr<ExRightsTable> NewTable() {
    auto table = std::make_unique<ExRightsTable>();
    const int stocks = CountOrCollectStocks(nullptr, 0);
    // The stock count is only a capacity hint that avoids rehashing; the table can grow past it.
    if (stocks > 0) table->byCode.reserve(static_cast<size_t>(stocks));
    return table;
}

std::string KeyOf(const StockCode* code) { return code->GetCode().str(); }

CString DefaultPath() { return GetDirectory(DIR_SETTING) + "default.PWR"; }

int32_t DateOfSeconds(uint32_t seconds) { return timeutil::LocalDateNumber(static_cast<int64_t>(seconds)); }

// The seconds of a date's local midnight; false when they do not fit the
// unsigned 32-bit field (such a record is left out of the file).
bool SecondsOfDate(int32_t date, uint32_t* seconds) {
    bool ok = false;
    const int64_t t = timeutil::FromLocal(date / 10000, date / 100 % 100, date % 100, 0, 0, 0, &ok);
    if (!ok || t < 0 || t > 0xFFFFFFFFLL) return false;
    *seconds = static_cast<uint32_t>(t);
    return true;
}

// Parses a file image; closedBlocks counts the stock blocks that ended
// with their mark. The first block of a code wins.
std::unique_ptr<ExRightsTable> Parse(const std::string& bytes, int* closedBlocks) {
    auto table = NewTable();
    *closedBlocks = 0;
    const size_t size = bytes.size();
    size_t pos = kHeadSize;
    auto markAt = [&](size_t at) { return LoadValueAt<uint32_t>(bytes, at) == kEndMark; };
    // Room for a whole block head is checked first, which also covers the four bytes markAt reads.
    // An end mark in place of a head stops the parse.
    while (pos + kBlockHeadSize <= size && !markAt(pos)) {
        const char* code = bytes.data() + pos + 2;
        // strnlen stops at six characters or an earlier zero byte, so shorter codes give shorter
        // keys.
        const std::string key(code, strnlen(code, 6));
        pos += kBlockHeadSize;
        auto list = std::make_unique<ExRightsList>();
        // The end mark stands where the next event's seconds would be, so it is looked for before
        // each event. A stock with two events takes 16 + 2 * 20 + 4 = 60 bytes.
        while (pos + kEventSize <= size && !markAt(pos)) {
            auto* record = new ExRightsRecord{};
            list->push_back(record);
            // The file has no field for the mark, the factor or the offset: each event read counts
            // as in use, and the other two are derived below.
            record->m_byKind = 1;
            record->m_nDate = DateOfSeconds(LoadValueAt<uint32_t>(bytes, pos));
            record->m_fBonus = LoadValueAt<float>(bytes, pos + 4);
            record->m_fRights = LoadValueAt<float>(bytes, pos + 8);
            record->m_fRightsPrice = LoadValueAt<float>(bytes, pos + 12);
            record->m_fDividend = LoadValueAt<float>(bytes, pos + 16);
            DeriveExRightsFactors(record);
            pos += kEventSize;
        }
        if (table->byCode.count(key) == 0) {
            table->Add(key)->swap(*list);
        } else {
            for (ExRightsRecord* record : *list) delete record;
        }
        // The event loop also ends when the bytes run out, so the size is tested again before the
        // mark is read. A block cut short keeps its whole events in the table but is not counted
        // as closed.
        if (pos + 4 > size || !markAt(pos)) break;
        pos += 4;
        ++*closedBlocks;
    }
    return table;
}

std::string Serialize(const ExRightsTable& table) {
    std::string out(kHeadSize, '\0');
    for (const auto& [key, list] : table.lists) {
        char head[kBlockHeadSize] = {};
        std::memcpy(head + 2, key.data(), std::min<size_t>(key.size(), 6));
        out.append(head, sizeof head);
        for (const ExRightsRecord* record : *list) {
            uint32_t seconds = 0;
            // A skipped record does not drop its stock: the head and end mark are still written,
            // so the stock comes back with an empty list.
            if (!record || record->m_nDate == 19700101 || !SecondsOfDate(record->m_nDate, &seconds)) continue;
            const float values[4] = {record->m_fBonus, record->m_fRights, record->m_fRightsPrice, record->m_fDividend};
            out.append(reinterpret_cast<const char*>(&seconds), 4);
            out.append(reinterpret_cast<const char*>(values), sizeof values);
        }
        out.append(reinterpret_cast<const char*>(&kEndMark), 4);
    }
    return out;
}

}  // namespace

void DeriveExRightsFactors(ExRightsRecord* record) {
    // Bonus 0.5, rights 0.25 at price 4 and dividend 0.2 give factor 1.75 and offset 0.25 * 4 -
    // 0.2 = 0.8. Replacing a zero sum by 1 keeps the forward adjustment from dividing by zero.
    const double sum = 1.0 + double{record->m_fBonus} + double{record->m_fRights};
    record->m_fMultiplier = sum == 0.0 ? 1.0f : static_cast<float>(sum);
    record->m_fAddend =
        static_cast<float>(double{record->m_fRights} * double{record->m_fRightsPrice} - double{record->m_fDividend});
}

int LoadExRightsFile(const char* path) {
    const CString defaultPath = DefaultPath();
    const CString given(path ? path : "");
    // An empty path and the default path spelled out do opposite things: the first loads the file,
    // the second saves the map over it. An empty map is not written.
    if (!given.IsEmpty() && given.CompareNoCase(defaultPath) == 0) {
        std::unique_lock lock(g_lock);
        if (g_map && !g_map->lists.empty()) atomicfile::WriteFile(defaultPath.str(), Serialize(*g_map));
        return 0;
    }
    const CString source = given.IsEmpty() ? defaultPath : given;
    std::string bytes;
    if (!ReadReferenceFile(source, &bytes)) return 0;
    int closed = 0;
    std::unique_ptr<ExRightsTable> table = Parse(bytes, &closed);
    if (closed == 0) return 0;
    // The bytes are copied over the default file before the map changes, so a failed write leaves
    // the old map in use.
    if (!given.IsEmpty() && !atomicfile::WriteFile(defaultPath.str(), bytes)) return 0;
    std::unique_lock lock(g_lock);
    Retire(std::move(g_map));
    g_map = std::move(table);
    return static_cast<int>(g_map->lists.size());
}

int GetExRightsRecords(const StockCode* code, ExRightsList& out) {
    out.clear();
    if (!code || (code->m_wMarket & 0xF000) != kMarketClassStocks) return 0;
    std::shared_lock lock(g_lock);
    const ExRightsList* list = FindExRightsList(code);
    if (!list) return 0;
    // Only pointers are copied. They stay usable after the lock is released because records are
    // retired, not freed.
    out = *list;
    return static_cast<int>(out.size());
}

bool HasExRightsEvents() {
    std::shared_lock lock(g_lock);
    // A stock whose list is empty counts as well.
    return g_map && !g_map->byCode.empty();
}

const ExRightsList* FindExRightsList(const StockCode* code) {
    if (!code || !g_map) return nullptr;
    const auto it = g_map->byCode.find(KeyOf(code));
    return it == g_map->byCode.end() ? nullptr : it->second;
}

ExRightsList* GetOrCreateExRightsList(const StockCode* code) {
    if (!code || !g_map) return nullptr;
    const std::string key = KeyOf(code);
    const auto it = g_map->byCode.find(key);
    return it != g_map->byCode.end() ? it->second : g_map->Add(key);
}

int ClearExRightsMap(bool deleteMap) {
    std::unique_lock lock(g_lock);
    if (!g_map) return 0;
    Retire(std::move(g_map));
    // Without a table GetOrCreateExRightsList returns null, so a fresh one is set up unless the
    // caller wants the map gone.
    if (!deleteMap) g_map = NewTable();
    return 0;
}

std::shared_mutex& GetExRightsMapLock() { return g_lock; }

void EnsureExRightsMap() {
    if (!g_map) g_map = NewTable();
}

void RetireExRightsRecord(ExRightsRecord* record) {
    // Takes ownership, so the caller must already have removed the record from its list; otherwise
    // the table's destructor would delete it a second time.
    if (record) g_retiredRecords.emplace_back(record);
}

int ReplaceExRightsMap(const std::vector<ExRightsStock>& stocks) {
    auto table = NewTable();
    for (const ExRightsStock& stock : stocks) {
        const std::string key = KeyOf(&stock.code);
        if (key.empty() || table->byCode.count(key)) continue;
        ExRightsList* list = table->Add(key);
        // Records are copied as given, with their mark, factor and offset; nothing is derived
        // here, so the caller must have filled them.
        for (const ExRightsRecord& record : stock.records) list->push_back(new ExRightsRecord(record));
    }
    std::unique_lock lock(g_lock);
    Retire(std::move(g_map));
    g_map = std::move(table);
    atomicfile::WriteFile(DefaultPath().str(), Serialize(*g_map));
    return static_cast<int>(g_map->lists.size());
}
