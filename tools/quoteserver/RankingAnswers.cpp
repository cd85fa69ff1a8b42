/*
 * Ranks the stocks of a market or a block by one measure and packs the result into the bytes of an
 * answer. The three answer functions check the request's size and type, gather codes through
 * MarketStocks or BlockStocks, and pass them to RankStocks, which asks ValueOf for each stock's
 * measure and sorts. The two paged answers share PagedAnswer, while the comprehensive one lays out
 * its rankings itself. Nothing is kept between calls: quotes are read anew for each ranking, and
 * minute data comes through the MinuteSource the caller hands in.
 */
#include "tools/quoteserver/RankingAnswers.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

#include "app/ByteBuffer.h"
#include "data/BlockFileReaders.h"
#include "data/CFenFile.h"
#include "data/CVqDisk.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "data/MarketType.h"
#include "data/SnapshotFiles.h"
#include "platform/ByteReader.h"

namespace quoteserver {

namespace {

constexpr size_t kHead = 16;
constexpr size_t kEntrySize = 16;
constexpr size_t kPagedEntries = 28;
constexpr size_t kCompactEntries = 24;
constexpr int kMostRows = 200;  // rows one answer carries at most

struct RankingKind {
    uint16_t bit;
    bool ascending;  // the fall rankings and 委比后几名 rank the lowest first
};
constexpr RankingKind kKinds[] = {{0x0001, false}, {0x0002, true},  {0x0004, false},
                                  {0x0008, true},  {0x0010, false}, {0x0020, true},
                                  {0x0040, false}, {0x0080, false}, {0x0100, false}};

// Compares the whole value, so a mask with two bits such as 0x0003 finds nothing and the paged
// answers come back empty.
const RankingKind* FindKind(uint16_t bit) {
    for (const RankingKind& k : kKinds)
        if (k.bit == bit) return &k;
    return nullptr;
}

template <typename T>
T At(const std::string& bytes, size_t offset) {
    // A field beyond the end of the bytes reads as zero instead of running past the buffer.
    T value{};
    if (offset + sizeof value <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

template <typename T>
void Put(std::string& bytes, size_t offset, T value) {
    // Does no bounds check: the answer must already have its full size, which AnswerHead gives it.
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// Stock indexes (an exchange's kind 0 or 14) are not ranked.
bool IsIndex(const StockCode& code) {
    const WORD kind = code.m_wMarket & 0x000F;
    return (code.m_wMarket & 0x0F00) != 0 && (kind == 0 || kind == 14);
}

bool InMarket(WORD type, uint16_t market) {
    // Has to come before the wider tests, because 0x1300 would otherwise be taken for an exchange
    // of its own. A market of 0x1301 accepts 0x1101 and 0x1201.
    if ((market & 0xF000) == 0x1000 && (market & 0x0F00) == 0x0300)  // one kind of both exchanges
        return (type & 0xF000) == 0x1000 && ((type & 0x0F00) == 0x0100 || (type & 0x0F00) == 0x0200) &&
               (type & 0x000F) == (market & 0x000F);
    if ((market & 0x0FFF) == 0) return (type & 0xF000) == (market & 0xF000);
    if ((market & 0x00FF) == 0) return (type & 0xFF00) == (market & 0xFF00);
    return type == market;
}

int64_t Clamp(int64_t v) {
    // Stays one short of both int32 limits, so the narrowing casts in ValueOf cannot wrap.
    return std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min() + 1, std::numeric_limits<int32_t>::max() - 1);
}

// The value of one stock for the kind; nothing when it has none (no trade,
// no reference).
std::optional<int32_t> ValueOf(uint16_t kind, const StockCode& code, int minutes, const MinuteSource& source) {
    uint8_t slot[kFenSlotSize];
    if (!CVqDisk::ReadFenRecord(&code, slot)) return std::nullopt;
    const uint8_t* body = slot + kSlotBodyOffset;
    const int64_t high = LoadUnaligned<int32_t>(body + 4), low = LoadUnaligned<int32_t>(body + 8);
    const int64_t last = LoadUnaligned<int32_t>(body + 12);
    const uint32_t volume = LoadUnaligned<uint32_t>(body + 16);
    const float amount = LoadUnaligned<float>(body + 20);
    const StockInfo* stock = FindStock(&code, false);
    const int64_t reference = stock ? stock->m_lPrevClose : 0;
    // Turns away an untraded stock before the switch, so even the order-book measure, which does
    // not use the last price, needs a trade.
    if (last <= 0) return std::nullopt;
    switch (kind) {
    case 0x0001:
    case 0x0002:
        if (reference <= 0) return std::nullopt;
        // With a reference of 1000 and a last price of 1050 this gives 50 * 100000 / 1000 = 5000,
        // a rise of 5.000 percent. Multiplying before dividing keeps the fraction that integer
        // division would drop.
        return static_cast<int32_t>(Clamp((last - reference) * 100000 / reference));
    case 0x0004:
    case 0x0008: {
        // A missing callback and an unknown earlier price both come out as 0, which leaves the
        // stock without a value and prevents a division by zero.
        const int64_t before = source.priceBefore ? source.priceBefore(code, minutes) : 0;
        if (before <= 0) return std::nullopt;
        return static_cast<int32_t>(Clamp((last - before) * 10000 / before));
    }
    case 0x0010:
    case 0x0020: {
        int64_t bids = 0, asks = 0;
        // The five bid volumes lie at body offsets 28 to 60 and the five ask volumes at 68 to 100,
        // eight bytes apart. Bids of 300 against asks of 100 give 200 * 10000 / 400 = 5000, that
        // is 50 percent.
        for (int k = 0; k < 5; ++k) {
            bids += LoadUnaligned<int32_t>(body + 28 + 8 * k);
            asks += LoadUnaligned<int32_t>(body + 68 + 8 * k);
        }
        if (bids + asks <= 0) return std::nullopt;
        return static_cast<int32_t>(Clamp((bids - asks) * 10000 / (bids + asks)));
    }
    case 0x0040:
        if (reference <= 0) return std::nullopt;
        return static_cast<int32_t>(Clamp((high - low) * 10000 / reference));
    case 0x0080: {
        // The shares per minute traded against the five days' per minute
        // (the average is a day's lots; a day of 240 minutes), as the
        // quote table's 量比 column shows it.
        const int traded = source.minutesTraded ? source.minutesTraded(code) : 0;
        const int64_t base = stock ? stock->m_lAvgVolume5 : 0;
        if (traded <= 0 || base <= 0) return std::nullopt;
        // The factor 100 from lots to shares cancels against the result's hundredths. 1,200,000
        // shares in 120 minutes against an average of 12,000 lots give 1,200,000 * 240 / (12,000 *
        // 120) = 200, a ratio of 2.00.
        return static_cast<int32_t>(Clamp(static_cast<int64_t>(volume) * 240 / (base * traded)));
    }
    case 0x0100:
        if (!(amount > 0)) return std::nullopt;
        return static_cast<int32_t>(Clamp(static_cast<int64_t>(amount / 100.0)));
    default: return std::nullopt;
    }
}

int32_t LastPrice(const StockCode& code) {
    uint8_t slot[kFenSlotSize];
    if (!CVqDisk::ReadFenRecord(&code, slot)) return 0;
    return std::max(0, LoadUnaligned<int32_t>(slot + kSlotBodyOffset + 12));
}

void PutEntry(std::string& answer, size_t offset, const RankedEntry& entry) {
    Put(answer, offset, entry.code);
    Put(answer, offset + 8, entry.price);
    Put(answer, offset + 12, entry.value);
}

std::string AnswerHead(const std::string& request, size_t size) {
    std::string answer(size, '\0');
    // Copies eight bytes without a check, so callers must have tested the request's size first;
    // bytes 8 to 15 stay zero.
    std::memcpy(answer.data(), request.data(), 8);  // type, serial, operator, key
    return answer;
}

// The paged answer of one ranking: rows from first.
std::string PagedAnswer(const std::string& request, uint16_t kind, int16_t minutes, int first, int rows,
                        const std::vector<RankedEntry>& ranked) {
    // The row fields are signed 16-bit numbers, so a longer ranking is reported, and paged, as
    // 32767 rows.
    const int total = static_cast<int>(std::min<size_t>(ranked.size(), 0x7FFF));
    first = std::clamp(first, 0, total);
    // The page is cut at the end of the ranking: 450 ranked stocks, first row 400 and 100 rows
    // asked give 50. A start past the end or a negative row count gives an answer with no entries.
    const int count = std::clamp(std::min(rows, total - first), 0, kMostRows);
    std::string answer = AnswerHead(request, kPagedEntries + kEntrySize * static_cast<size_t>(count));
    Put<uint16_t>(answer, 16, kind);
    Put<int16_t>(answer, 18, static_cast<int16_t>(count));
    Put<int16_t>(answer, 20, static_cast<int16_t>(total));
    Put<int16_t>(answer, 22, minutes);
    Put<int16_t>(answer, 24, static_cast<int16_t>(first));
    for (int i = 0; i < count; ++i)
        PutEntry(answer, kPagedEntries + kEntrySize * static_cast<size_t>(i), ranked[static_cast<size_t>(first + i)]);
    return answer;
}

int FastMinutes(int16_t requested) { return requested > 0 ? requested : kDefaultFastMinutes; }

// The block of a block index's code text (kind 14 of an exchange) is
// named after the index; a text naming a block file is that block.
std::vector<StockCode> BlockStocks(const std::string& text) {
    std::vector<StockCode> codes;
    if (text.empty()) return codes;
    // The text is first tried as a block name. Only when that fails is it looked up as an index
    // code, under 0x110E before 0x120E.
    if (ReadBlockMembers(text.c_str(), codes)) return codes;
    codes.clear();
    for (WORD market : {WORD{0x110E}, WORD{0x120E}}) {
        StockCode index{};
        index.m_wMarket = market;
        index.SetCodeText(text);
        const StockInfo* stock = FindStock(&index, false);
        if (!stock) continue;
        const CString name = CString(stock->GetName()).Trim();
        if (!name.IsEmpty() && ReadBlockMembers(name.GetString(), codes)) return codes;
        codes.clear();
    }
    return codes;
}

}  // namespace

MinuteSource StoredMinutes() {
    // The stored data block: the tick area, then one 36-byte record a
    // minute with the minute's price first.
    auto minutePrices = [](const StockCode& code) {
        std::vector<int32_t> prices;
        const std::shared_ptr<CFenFile> file = GetFenFileOfStock(&code);
        ByteBuffer block;
        uint8_t slot[kFenSlotSize];
        if (!file || !file->ReadBlock(&code, block, slot, kFenSlotSize)) return prices;
        const int length = block.GetSize();
        // A last record that is cut short is left out.
        for (int at = kFenTickArea; at + kFenMinuteRecord <= length; at += kFenMinuteRecord)
            prices.push_back(LoadUnaligned<int32_t>(block.GetData() + at));
        return prices;
    };
    MinuteSource source;
    source.priceBefore = [minutePrices](const StockCode& code, int minutes) -> int32_t {
        const std::vector<int32_t> prices = minutePrices(code);
        if (prices.empty() || minutes < 0) return 0;
        // Counts back from the newest minute: ten prices and 5 minutes give index 4. When fewer
        // minutes are stored, the first price serves instead.
        const size_t at = prices.size() > static_cast<size_t>(minutes) ? prices.size() - 1 - minutes : 0;
        return prices[at];
    };
    source.minutesTraded = [minutePrices](const StockCode& code) {
        return static_cast<int>(minutePrices(code).size());
    };
    return source;
}

std::vector<StockCode> MarketStocks(uint16_t market) {
    std::vector<StockCode> codes;
    // Held until the function returns, because the collected MarketInfo pointers are still used
    // after ForEachMarket has ended.
    MarketReadLock lock;
    std::vector<const MarketInfo*> markets;
    ForEachMarket([&](MarketType type, MarketInfo& info) {
        if (type != kMarketBlockIndex && type != kMarketFormerNames) markets.push_back(&info);
    });
    // Fixes the order of the markets, which decides the order of equal values after the stable
    // sort in RankStocks.
    std::sort(markets.begin(), markets.end(),
              [](const MarketInfo* a, const MarketInfo* b) { return a->GetType() < b->GetType(); });
    for (const MarketInfo* info : markets)
        for (int i = 0; i < info->GetStockCount(); ++i) {
            const StockInfo* stock = info->GetStock(i);
            if (!stock || stock->m_code.m_wMarket == 0 || IsIndex(stock->m_code)) continue;
            if (InMarket(stock->m_code.m_wMarket, market)) codes.push_back(stock->m_code);
        }
    return codes;
}

std::vector<RankedEntry> RankStocks(const std::vector<StockCode>& stocks, uint16_t kind, int minutes,
                                    const MinuteSource& source) {
    const RankingKind* rule = FindKind(kind);
    if (!rule) return {};
    // Stocks without a value carry 0 and stay out of the sort, where that 0 would rank them above
    // falling stocks in a descending ranking.
    std::vector<RankedEntry> valued, rest;
    for (const StockCode& code : stocks) {
        if (IsIndex(code)) continue;
        const std::optional<int32_t> value = ValueOf(kind, code, minutes, source);
        (value ? valued : rest).push_back({code, LastPrice(code), value.value_or(0)});
    }
    const bool ascending = rule->ascending;
    std::stable_sort(valued.begin(), valued.end(), [ascending](const RankedEntry& a, const RankedEntry& b) {
        return ascending ? a.value < b.value : a.value > b.value;
    });
    valued.insert(valued.end(), rest.begin(), rest.end());
    return valued;
}

std::string AnswerComprehensiveRanking(const std::string& request, const MinuteSource& source) {
    if (request.size() < 36 || At<uint16_t>(request, 0) != kComprehensiveRankingType) return {};
    const uint16_t market = At<uint16_t>(request, 20);
    const int rows = std::clamp<int>(At<int16_t>(request, 22), 1, kMostRows);
    const uint16_t mask = At<uint16_t>(request, 24) & 0x01FF;
    if (mask == 0) return {};
    const std::vector<StockCode> stocks = MarketStocks(market);
    int present = 0;
    for (int bit = 0; bit < 9; ++bit) present += (mask >> bit) & 1;
    // A mask of 0x0005 with 10 rows needs 24 + 16 * 20 = 344 bytes.
    std::string answer = AnswerHead(request, kCompactEntries + kEntrySize * static_cast<size_t>(present * rows));
    Put<uint16_t>(answer, 16, mask);
    Put<int16_t>(answer, 18, static_cast<int16_t>(rows));
    Put<int16_t>(answer, 22, static_cast<int16_t>(kDefaultFastMinutes));
    size_t at = kCompactEntries;
    for (int bit = 0; bit < 9; ++bit) {
        const uint16_t kind = static_cast<uint16_t>(1u << bit);
        if (!(mask & kind)) continue;
        const std::vector<RankedEntry> ranked = RankStocks(stocks, kind, kDefaultFastMinutes, source);
        // The offset also advances over missing rows, so each ranking starts at a fixed distance
        // from the one before; the skipped bytes stay zero from AnswerHead.
        for (int i = 0; i < rows; ++i, at += kEntrySize)
            if (static_cast<size_t>(i) < ranked.size()) PutEntry(answer, at, ranked[static_cast<size_t>(i)]);
    }
    return answer;
}

std::string AnswerMarketRanking(const std::string& request, const MinuteSource& source) {
    if (request.size() < 36 || At<uint16_t>(request, 0) != kMarketRankingType) return {};
    const uint16_t kind = At<uint16_t>(request, 22);
    if (!FindKind(kind)) return {};
    const int16_t minutes = At<int16_t>(request, 24);
    const std::vector<RankedEntry> ranked =
        RankStocks(MarketStocks(At<uint16_t>(request, 20)), kind, FastMinutes(minutes), source);
    // The requested minutes are echoed as they came, even where FastMinutes ranked with the
    // default.
    return PagedAnswer(request, kind, minutes, At<int16_t>(request, 26), At<int16_t>(request, 28), ranked);
}

std::string AnswerBlockRanking(const std::string& request, const MinuteSource& source) {
    if (request.size() < 68 || At<uint16_t>(request, 0) != kBlockRankingType) return {};
    const uint16_t kind = At<uint16_t>(request, 52);
    if (!FindKind(kind)) return {};
    const char* text = request.data() + 20;
    // The text field spans 32 bytes and need not end in a zero, hence the bounded length.
    const std::string block(text, strnlen(text, 32));
    const int16_t minutes = At<int16_t>(request, 54);
    const std::vector<RankedEntry> ranked = RankStocks(BlockStocks(block), kind, FastMinutes(minutes), source);
    return PagedAnswer(request, kind, minutes, At<int16_t>(request, 56), At<int16_t>(request, 58), ranked);
}

}  // namespace quoteserver
