/*
 * Stores a market's head and stock records in one binary file and fills the market from it again.
 * Saving encodes everything into memory under the read lock, sets aside the stored table of an
 * earlier day, then writes the file. Loading reads the file and compares its version before it
 * takes the write lock, then decodes the records and indexes each stock in one pass. The folder
 * load repeats this for each market file and builds the derived categories last.
 */
#include "data/CodeTableCache.h"

#include <cstdlib>
#include <string>

#include "app/DirectoryTable.h"
#include "data/FinishedDayFiles.h"
#include "data/MarketCategories.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "platform/AtomicFile.h"
#include "platform/ByteReader.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

namespace {

constexpr int32_t kCacheVersion = 1000;

// Loads the rest of a cache file, after its version, into market; the
// caller holds the write lock.
int LoadCacheBytes(MarketInfo& market, ByteReader& reader) {
    MarketHead head{};
    // The head is decoded into a local and stored only after the count has been read too, so a
    // file cut short here leaves the market as it was.
    if (!head.Decode(reader)) return 0;
    if (head.m_nKindCount < 0 || head.m_nKindCount > MarketHead::kMaxKinds) head.m_nKindCount = 0;
    int32_t announced = reader.I32();
    if (reader.Failed()) return 0;
    market.Head() = head;

    const size_t recordSize = static_cast<size_t>(market.GetRecordSize());
    size_t complete = reader.Remaining() / recordSize;
    // Only the low 16 bits of the count are used, and the bytes present limit it: 5 announced
    // records of 52 bytes with 200 bytes left give 3, and the last 44 bytes stay unread.
    int count = static_cast<int>(static_cast<uint32_t>(announced) & 0xFFFF);
    if (static_cast<size_t>(count) > complete) count = static_cast<int>(complete);
    if (!market.ResizeStocks(count)) return 1;
    for (int i = 0; i < count; ++i) {
        StockInfo* target = market.GetStock(i);
        // Both branches must consume the record size counted above, or each later record would be
        // read from a shifted position.
        if (StockInfoEx* ex = market.GetStockEx(i)) {
            StockInfoEx record;
            record.Decode(reader);
            market.CopyStock(ex, &record);
        } else {
            StockInfo record;
            record.Decode(reader);
            market.CopyStock(target, &record);
        }
        // The name as stored (blanks kept), as the cache always indexed it.
        market.AddToIndexes(CodeText(target->m_code), FieldText(target->m_szName, sizeof(target->m_szName)),
                            FieldText(target->m_szShortCode, sizeof(target->m_szShortCode)),
                            static_cast<int16_t>(i));
    }
    return 1;
}

}  // namespace

namespace {
// A table of a later day replaces the stored one: the stored day is kept
// aside as the last finished day (FinishedDayFiles.h).
void KeepFinishedTable(const std::string& path, int32_t newDate) {
    std::string stored;
    int32_t storedDate = 0;
    int minutes = 0;
    // Nothing is kept when the stored table is unreadable or of the same or a later day, so
    // repeated saves on one day keep no copy.
    if (newDate <= 0 || !files::ReadAll(path, stored) || !finishedday::ReadTableDay(stored, storedDate, minutes) ||
        storedDate >= newDate)
        return;
    finishedday::Keep(path, stored);
}
}  // namespace

int MarketInfo::SaveCodeTable(const MarketInfo* market) {
    if (!market) return 0;
    ByteWriter out;
    bool hasTable;
    CString path;
    {
        MarketReadLock lock;
        path = market->GetCachePath("int");
        out.I32(kCacheVersion);
        market->Head().Encode(out);
        const std::vector<StockInfo*>* table = market->GetStocks();
        hasTable = table != nullptr;
        out.I32(hasTable ? static_cast<int32_t>(table->size()) : 0);
        for (size_t i = 0; hasTable && i < table->size(); ++i) {
            if (StockInfoEx* ex = market->GetStockEx(static_cast<int>(i)))
                ex->Encode(out);
            else
                (*table)[i]->Encode(out);
        }
    }
    // This must come before the write, which replaces the file it reads.
    KeepFinishedTable(path.str(), market->Head().m_lDate);
    if (!atomicfile::WriteFile(path.str(), out.bytes())) return 0;
    // A market without a table still gets a file, with a count of 0, but reports 0 as a failed
    // write does.
    return hasTable ? 1 : 0;
}

int SaveCodeTableOfType(MarketType type) { return MarketInfo::SaveCodeTable(GetMarketInfoOfType(type)); }

int MarketInfo::LoadCodeTableCache(MarketInfo* market) {
    if (!market) return 0;
    CString path = market->GetCachePath("int");
    std::string bytes;
    if (!files::ReadAll(path.str(), bytes) || bytes.size() <= 8) return 0;
    ByteReader reader(bytes);
    if (reader.I32() != kCacheVersion) {
        // Another version: emptied now, rewritten at the next save.
        CFile file;
        if (file.Open(path, CFile::modeReadWrite | CFile::shareDenyNone)) file.SetLength(0);
        return 0;
    }
    MarketWriteLock lock;
    return LoadCacheBytes(*market, reader);
}

int LoadCodeTableCaches(const char* folder) {
    CString dir = (folder && *folder) ? CString(folder) : GetDirectory(DIR_INIT_DAT);
    for (const files::Entry& entry : files::List(dir.str(), "*.int")) {
        if (entry.isFolder) continue;
        std::string title = entry.name.substr(0, entry.name.rfind('.'));
        // A title that does not start with a number gives 0, and its file is skipped.
        auto type = static_cast<MarketType>(std::strtol(title.c_str(), nullptr, 10));
        if (type == 0) continue;
        MarketInfo* market = GetOrCreateMarket(type);
        if (!market) continue;
        MarketInfo::LoadCodeTableCache(market);
        AssignKindCategoryIds(type);
    }
    BuildDerivedCategories(0x1140);
    return 0;
}
