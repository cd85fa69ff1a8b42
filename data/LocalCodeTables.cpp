#include "data/LocalCodeTables.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <ctime>

#include "app/BlockFileNames.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/ProfileHelpers.h"
#include "app/SystemUtils.h"
#include "data/InitialsTable.h"
#include "data/MarketInfo.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "data/MarketType.h"
#include "data/StockInfo.h"
#include "platform/FileSystem.h"
#include "platform/GbkText.h"
#include "platform/Time.h"

namespace {
constexpr uint16_t kBlockIndexKind = kMarketBlockIndex | 1;
constexpr uint16_t kFormerNameKind = kMarketFormerNames | 1;
constexpr int kEntriesPerFormerKey = 4;

struct FormerNameSection {
    const char* name;
    uint16_t marketClass;
};
constexpr FormerNameSection kFormerNameSections[] = {
    {"股票曾用名", 0}, {"期货曾用名", 0x4000}, {"外汇曾用名", 0x8000}, {"外盘曾用名", 0x5000}, {"港股曾用名", 0x2000}};

bool LocalFileTime(const CString& path, std::tm& out) {
    const auto seconds = files::ModifiedTime(path.view());
    return seconds && timeutil::ToLocal(*seconds, out);
}

void SetFirstKind(MarketInfo& table, uint16_t type, int count, const char* category) {
    MarketHead& head = table.Head();
    head.m_nKindCount = 1;
    head.m_kinds[0].m_wKindType = type;
    head.m_kinds[0].m_nStockCount = static_cast<int16_t>(count);
    head.m_kinds[0].m_nFirstIndex = 0;
    gbk::CopyToField(head.m_szCategoryNames[0], sizeof head.m_szCategoryNames[0], category);
}

void FillBlockEntry(MarketInfo& table, int index, const CString& name) {
    StockInfoEx* entry = table.GetStockEx(index);
    if (!entry) return;
    entry->Clear();
    std::memset(entry->m_szLongName, 0, sizeof entry->m_szLongName);
    entry->m_code.m_wMarket = kBlockIndexKind;
    char code[8];
    std::snprintf(code, sizeof code, "BK%04d", (index + 1) % 10000);
    entry->m_code.SetCodeText(code);
    gbk::CopyToField(entry->m_szLongName, sizeof entry->m_szLongName, name.view(), false);
    gbk::CopyToField(entry->m_szName, sizeof entry->m_szName, name.view(), false);
    MakeNameAbbreviation(entry->m_szLongName, entry->m_szShortCode, (8 << 16) | static_cast<int>(sizeof entry->m_szLongName));
    // Indexed under the stored (cut) name, as a search cuts its text too.
    const size_t nameLength = strnlen(entry->m_szLongName, sizeof entry->m_szLongName);
    table.AddToIndexes(entry->GetCode().view(), std::string_view(entry->m_szLongName, nameLength),
                       entry->GetShortCode().view(), static_cast<int16_t>(index));
}
}  // namespace

namespace {
// The part of AppendBlockIndexEntries after the user blocks were listed; the
// caller holds the market write lock (the block files are read before it is
// taken, as block operations take the market locks inside the block lock).
int AppendLockedBlockEntries(MarketInfo& table, const std::vector<CString>& users) {
    std::vector<CString> fresh;
    for (const CString& name : users)
        if (table.FindStockIndex(name.GetString(), kMarketBlockIndex, SEARCH_NAME) < 0) fresh.push_back(name);
    if (fresh.empty()) return 0;
    const int first = table.GetStockCount();
    if (table.GrowStocks(first + static_cast<int>(fresh.size())) <= 0) return 0;
    table.Head().m_kinds[0].m_nStockCount = static_cast<int16_t>(table.GetStockCount());
    for (size_t i = 0; i < fresh.size(); ++i) FillBlockEntry(table, first + static_cast<int>(i), fresh[i]);
    return 1;
}

std::vector<CString> UserBlockNames() {
    std::vector<CString> users;
    GetEnvironment()->GetBlockNames(241, &users);
    return users;
}
}  // namespace

int AppendBlockIndexEntries(MarketInfo* table) {
    if (!table) return 0;
    const std::vector<CString> users = UserBlockNames();
    if (users.empty()) return 0;
    MarketWriteLock lock;
    return AppendLockedBlockEntries(*table, users);
}

namespace {
// One attempt of the build below; -1 when another builder changed the stamp
// between the look at it and the write lock.
int TryBuildBlockIndexTable(MarketInfo& table, bool force) {
    // The block files are read before the market write lock is taken (block
    // operations take the market locks inside the block lock).
    std::tm date{};
    const bool dated = LocalFileTime(BlockListPath(kSystemBlockList), date);
    const int32_t stamp = (date.tm_year + 1900) * 10000 + (date.tm_mon + 1) * 100 + date.tm_mday;
    const auto unchanged = [&] { return dated && !force && stamp == table.Head().m_lDate; };
    bool appendOnly = false;
    {
        MarketReadLock peek;
        appendOnly = unchanged();
    }
    std::vector<CString> users;
    std::vector<CString> names;
    if (appendOnly)
        users = UserBlockNames();
    else
        GetEnvironment()->GetBlockNames(243, &names);
    MarketWriteLock lock;
    if (unchanged() != appendOnly) return -1;
    if (appendOnly) return users.empty() ? 0 : AppendLockedBlockEntries(table, users);
    if (dated) {
        if (!force) table.Clear();
        table.Head().m_lDate = stamp;
    }
    if (!force && table.GetStockCount() > 0) return 1;
    table.Clear();
    if (names.empty() || !table.ResizeStocks(static_cast<int>(names.size()))) return 0;
    SetFirstKind(table, kBlockIndexKind, static_cast<int>(names.size()), "热门板块报价表");
    for (size_t i = 0; i < names.size(); ++i) FillBlockEntry(table, static_cast<int>(i), names[i]);
    return 1;
}
}  // namespace

int BuildBlockIndexTable(bool force) {
    const CString userList = BlockListPath(kUserBlockList);
    // Every list of user blocks names the own block first anyway: the mark
    // goes into an existing list only, a start makes no list of its own.
    CString self;
    if (files::Exists(userList.view()) &&
        (!ReadIniString(kUserBlockSection, kSelfBlockName, self, userList) || self.IsEmpty()))
        WriteIniString(kUserBlockSection, kSelfBlockName, "-", userList);
    MarketInfo* table = GetMarketInfo(kMarketBlockIndex);
    if (!table) return 0;
    int result = -1;
    while (result < 0) result = TryBuildBlockIndexTable(*table, force);
    return result;
}

int AddFormerNames(const std::vector<CString>& keys, const char* section, const char* file, uint16_t marketClass,
                   MarketInfo* table, int first) {
    int taken = 0;
    for (const CString& rawKey : keys) {
        CString value;
        if (!ReadIniString(section, rawKey.GetString(), value, file) || value.IsEmpty()) continue;
        CString key = rawKey;
        key.Trim();
        const StockInfo* stock = FindStockInOrdinaryMarkets(key.GetString(), marketClass, SEARCH_CODE);
        if (!stock) continue;
        std::vector<CString> pieces;
        SplitText(value.GetString(), ",", pieces);
        for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
            StockInfo* entry = table ? table->GetStock(first + taken) : nullptr;
            ++taken;
            if (!entry) continue;
            CString name = *it;
            name.Trim();
            entry->CopyFrom(*stock);
            std::memset(entry->m_szName, 0, sizeof entry->m_szName);
            gbk::CopyToField(entry->m_szName, sizeof entry->m_szName, name.view(), false);
            MakeNameAbbreviation(entry->m_szName, entry->m_szShortCode, (8 << 16) | static_cast<int>(sizeof entry->m_szName));
        }
    }
    return taken;
}

int BuildFormerNameTable(bool force) {
    const CString file = GetDirectory(DIR_SETTING, 0) + "oldname.ini";
    if (!files::IsFile(file.view())) return 0;
    MarketInfo* table = GetMarketInfo(kMarketFormerNames);
    if (!table) return 0;
    std::vector<std::vector<CString>> keys(std::size(kFormerNameSections));
    size_t keyCount = 0;
    for (size_t s = 0; s < keys.size(); ++s) {
        GetIniKeyNames(kFormerNameSections[s].name, keys[s], file);
        keyCount += keys[s].size();
    }
    // The whole rebuild holds the write lock, so a search of the former
    // names never meets a table half filled.
    MarketWriteLock lock;
    std::tm time{};
    if (LocalFileTime(file, time)) {
        const int32_t stamp = (time.tm_mon + 1) * 1000000 + time.tm_mday * 10000 + time.tm_hour * 100 + time.tm_min;
        if (!force && stamp == table->Head().m_lDate) return 1;
        table->Head().m_lDate = stamp;
    } else if (!force) {
        return 1;
    }
    table->Clear();
    if (keyCount == 0) return 0;
    // Four entries per key as a first guess; a section with more names than
    // that grows the table, so no name's entry is left blank.
    if (!table->ResizeStocks(static_cast<int>(keyCount) * kEntriesPerFormerKey)) return 0;
    int count = 0;
    for (size_t s = 0; s < keys.size(); ++s) {
        const int needed = AddFormerNames(keys[s], kFormerNameSections[s].name, file, kFormerNameSections[s].marketClass,
                                          nullptr, count);
        if (count + needed > table->GetStockCount()) table->GrowStocks(count + needed);
        count += AddFormerNames(keys[s], kFormerNameSections[s].name, file, kFormerNameSections[s].marketClass, table,
                                count);
    }
    SetFirstKind(*table, kFormerNameKind, count, "曾用名");
    table->SetStockCount(count);
    return 1;
}
