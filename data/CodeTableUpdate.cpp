#include "data/CodeTableUpdate.h"

#include <cstring>
#include <string>
#include <thread>  // std::chrono; <chrono> itself does not build with the GBK execution charset
#include <vector>

#include "app/ErrorFilter.h"
#include "data/InitialsTable.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "data/PlausiblePrevClose.h"
#include "platform/ByteReader.h"
#include "platform/GbkText.h"

namespace {

// Category names: at most 19 bytes, surrounding blanks removed, then at most
// 18 bytes (whole characters); a name of blanks only stays as it was.
void TidyCategoryNames(MarketHead& head) {
    for (auto& name : head.m_szCategoryNames) {
        name[19] = 0;
        std::string text(name, strnlen(name, 19));
        size_t begin = 0, end = text.size();
        while (begin < end && IsFieldBlank(text[begin])) ++begin;
        while (end > begin && IsFieldBlank(text[end - 1])) --end;
        if (begin == end) continue;
        text = text.substr(begin, end - begin);
        text.resize(gbk::CutLength(text, 18));
        std::memset(name, 0, sizeof(name));
        std::memcpy(name, text.data(), text.size());
    }
}

// One code record turned into the fields of its stock, ready to be copied.
struct PreparedStock {
    StockInfo fields;
    std::string indexCode;
    std::string indexName;
    std::string indexInitials;
};

// A section checked and decoded outside the market lock, so that searches
// go on meanwhile.
struct PreparedSection {
    std::vector<MarketKindInfo> kinds;
    int tableSize = 0;                   // the records the table is sized for
    std::vector<PreparedStock> stocks;   // fewer when the sink stopped
    std::vector<StockCode> codes;        // each record's code as sent
    int refusedPrevCloses = 0;
};

// A table's previous close that the rule of every previous close refuses
// against the stored day gives way to that day's close (a new listing or a
// stock without the stored day keeps the table's).
void TakeStoredDayBase(StockInfo& s, uint32_t date, int& refused) {
    uint32_t storedDate = 0;
    int64_t storedClose = 0;
    if (!StoredDayBefore(s.m_code, date, storedDate, storedClose)) return;
    if (AgreesWithStoredDay(s.m_lPrevClose, s.m_code, storedDate, storedClose, date)) return;
    s.m_lPrevClose = static_cast<LONG>(storedClose);
    ++refused;
}

// False when the section is refused.
bool PrepareSection(ByteReader& reader, size_t length, const MarketSectionHead& head, int codeCount,
                    CodeTableProgressSink* sink, bool keepSecond, PreparedSection& out) {
    if (head.m_lDate <= 0 || head.m_nKindCount < 1 || head.m_nKindCount > 59) return false;
    const int kindCount = head.m_nKindCount;
    out.kinds.resize(static_cast<size_t>(kindCount));
    for (MarketKindInfo& kind : out.kinds) kind = reader.Read<MarketKindInfo>();
    const MarketKindInfo& last = out.kinds.back();
    const int described = last.m_nFirstIndex + last.m_nStockCount;
    if (reader.Failed() || described <= 0) return false;
    const int n = std::min(codeCount, described);
    out.tableSize = n;
    if (n <= 0) return true;
    // The codes the kinds describe must lie within the section.
    const size_t codeArea = 36 + 80 * static_cast<size_t>(kindCount);
    if (codeArea + 32 * static_cast<size_t>(n) > length) return false;
    reader.Seek(codeArea);
    out.stocks.reserve(static_cast<size_t>(n));
    out.codes.reserve(static_cast<size_t>(n));
    for (int p = 0; p < n; ++p) {
        MarketCodeRecord rec = reader.Read<MarketCodeRecord>();
        PreparedStock ps;
        StockInfo& s = ps.fields;
        s.m_code = rec.m_code;
        std::strncpy(s.m_szName, rec.m_szName, sizeof(s.m_szName));  // zero-padded after the first zero
        MakeNameAbbreviation(s.m_szName, s.m_szShortCode, 16);
        s.m_lPrevClose = rec.m_lFirst;
        s.m_lAvgVolume5 = keepSecond && IsPlausibleAverageVolume(rec.m_lSecond) ? rec.m_lSecond : 0;
        TakeStoredDayBase(s, static_cast<uint32_t>(head.m_lDate), out.refusedPrevCloses);
        if (IsMarketInRightsMap(s.m_code.m_wMarket)) {
            std::memset(&s.m_code, 0, sizeof(s.m_code));
            std::memset(s.m_szName, 0, sizeof(s.m_szName));
        }
        ps.indexCode = CodeText(s.m_code);
        ps.indexName = s.GetName().str();
        ps.indexInitials = FieldText(s.m_szShortCode, sizeof(s.m_szShortCode));
        out.codes.push_back(rec.m_code);
        out.stocks.push_back(std::move(ps));
        if (sink) {
            if (sink->OnProgress(p, n, p == 0, "") == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    return true;
}

}  // namespace

int ApplyMarketCodeTable(const void* section, size_t length, int codeCount, MarketInfo** marketOut,
                         CodeTableProgressSink* sink, bool keepSecond) {
    if (!section) return 0;
    ByteReader reader(section, length);
    MarketSectionHead head = reader.Read<MarketSectionHead>();
    if (reader.Failed() || head.m_wMarketType == 0) return 0;

    PreparedSection decoded;
    const bool accepted = PrepareSection(reader, length, head, codeCount, sink, keepSecond, decoded);
    ReportRefusedPrevCloses("代码表", decoded.refusedPrevCloses);
    const std::vector<PreparedStock>& prepared = decoded.stocks;
    StockTextIndex codeIndex, nameIndex, initialsIndex;
    if (!prepared.empty()) {
        codeIndex.InitIndex(decoded.tableSize);
        nameIndex.InitIndex(decoded.tableSize);
        initialsIndex.InitIndex(decoded.tableSize);
        for (size_t p = 0; p < prepared.size(); ++p)
            AddToStockIndexes(codeIndex, nameIndex, initialsIndex, prepared[p].indexCode, prepared[p].indexName,
                              prepared[p].indexInitials, static_cast<int16_t>(p));
    }

    MarketWriteLock lock;
    // The market is created (empty) for its first section even when that
    // section is refused.
    MarketInfo* market = GetOrCreateMarket(head.m_wMarketType);
    if (!market) return 0;
    if (!accepted) return 0;
    market->ApplyHead(head, decoded.kinds.data(), static_cast<int>(decoded.kinds.size()));
    TidyCategoryNames(market->Head());
    if (decoded.tableSize <= 0) {
        if (marketOut) *marketOut = market;
        return 1;
    }
    if (!market->ResizeStocks(decoded.tableSize)) return 0;
    // Codes that stay keep their records; the others take the empty records
    // of the table, or new ones.
    std::vector<StockInfo*> records = market->TakeStockRecords(decoded.codes);
    for (size_t p = 0; p < prepared.size(); ++p) {
        if (!records[p]) records[p] = market->NewRecord();
        records[p]->CopyFrom(prepared[p].fields);
    }
    market->SwapIndexes(codeIndex, nameIndex, initialsIndex);
    if (marketOut) *marketOut = market;
    market->ReplaceStocks(records);
    return 1;
}
