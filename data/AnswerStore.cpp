// CVqDisk's answer store: every server answer handed to the local channel
// is filed into the snapshot files, the data files and the quote caches.
// Answers come from the network: every read is bounded by the answer's
// length, and a bad answer is dropped whole with one run-log line.
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/AnswerRecordConverters.h"
#include "app/PacketRecords.h"
#include "app/RunLog.h"
#include "data/AnswerNames.h"
#include "data/BarDates.h"
#include "data/CFenFile.h"
#include "data/CKeyedRecordFile.h"
#include "data/CMssFile.h"
#include "data/CVqDisk.h"
#include "data/DataPaths.h"
#include "data/FormulaMonitorHook.h"
#include "data/MarketRegistry.h"
#include "data/PlausibleQuotes.h"
#include "data/PlausibleRecords.h"
#include "data/PriceRules.h"
#include "data/QuoteCache.h"
#include "data/SnapshotFiles.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/Time.h"

namespace {

// A view of one answer: reads past its length fail.
struct Answer {
    const uint8_t* data;
    int64_t length;
    bool Has(int64_t offset, int64_t bytes) const { return offset >= 0 && bytes >= 0 && offset + bytes <= length; }
};

void Drop(const char* what) { AppendRunLog((std::string("实时数据保存:") + what).c_str()); }

// Writes the bytes as the whole file (written aside, then put in place).
bool ReplaceFile(const CString& path, const uint8_t* head, int headLength, const uint8_t* data, int64_t length) {
    if (path.IsEmpty()) return false;
    std::unique_ptr<CFile> file = OpenDataFile(path, 0);
    if (!file) return false;
    if (head && headLength > 0) file->Write(head, static_cast<UINT>(headLength));
    if (data && length > 0) file->Write(data, static_cast<UINT>(length));
    file->Close();
    return true;
}

// A day's intraday answer as its file keeps it: the 160-byte head (the date
// at 16, the previous close at 20, a copy of the first minute at 140), then
// the 20-byte minutes from 140 of the answer. A head without a real day or
// a previous close far from the stock's (beyond the step no damage check
// refuses; 0 is a first day without one) drops the answer; a minute
// priced outside the day's band keeps no price (the minute before is
// carried), so no wild price is ever stored.
void StoreDayTrend(const StockInfo& stock, const uint8_t* data, int64_t records) {
    constexpr int kHead = 160, kMinutesAt = 140, kMinute = 20;
    const int32_t date = LoadUnaligned<int32_t>(data + 16), prevClose = LoadUnaligned<int32_t>(data + 20);
    if (DateToTime(static_cast<uint32_t>(date)) == 0 ||
        (prevClose != 0 && !IsPlausiblePrice(prevClose, stock.m_lPrevClose)))
        return Drop("分时数据的日期或昨收不合理");
    std::vector<uint8_t> file(data, data + kHead);
    file.insert(file.end(), data + kMinutesAt, data + kMinutesAt + records * kMinute);
    int dropped = 0, copyDropped = 0;
    auto keepPlausible = [&](size_t at, int& count) {
        const int32_t price = PlausibleAnswerPrice(LoadUnaligned<int32_t>(file.data() + at), prevClose, &stock, count);
        std::memcpy(file.data() + at, &price, 4);
    };
    if (records > 0) keepPlausible(kMinutesAt, copyDropped);  // the head's copy is not counted again
    for (int64_t i = 0; i < records; ++i) keepPlausible(kHead + static_cast<size_t>(i) * kMinute, dropped);
    ReportDroppedAnswerPrices(dropped);
    // The whole file is the answer: no older, longer tail stays behind.
    ReplaceFile(BuildDataFilePath(&stock.m_code, kDataTrend, 0, "", nullptr), file.data(), kHead,
                file.data() + kHead, records * kMinute);
}

// A finance answer's records merged into the stored history by report
// date: an empty or shorter answer shortens nothing, and a record that is
// no report (no day, values that are no numbers) is left out and counted.
void StoreFinanceHistory(const StockInfo& stock, const uint8_t* records, int count) {
    const CString path = BuildDataFilePath(&stock.m_code, kDataFinance, 0, "", nullptr);
    if (path.IsEmpty()) return;
    std::string bytes;
    if (files::Exists(path.view()) && !files::ReadAll(path.view(), bytes)) return Drop("财务数据文件不能读取");
    const std::vector<uint8_t> stored(bytes.begin(), bytes.end());
    int dropped = 0;
    const std::vector<uint8_t> merged = MergeFinanceRecords(stored, records, count, dropped);
    if (dropped > 0) Drop(CString::Formatted("丢弃不合理的财务记录%d条", dropped).GetString());
    if (merged == stored || merged.empty()) return;
    ReplaceFile(path, nullptr, 0, merged.data(), static_cast<int64_t>(merged.size()));
}

// The answer's tick records that the rule accepts, counted when any is
// left out.
std::vector<uint8_t> PlausibleTicks(const StockInfo& stock, const uint8_t* records, int64_t count, int size) {
    std::vector<uint8_t> kept;
    int dropped = 0;
    for (int64_t i = 0; i < count; ++i) {
        const uint8_t* tick = records + i * size;
        // Only the 24-byte ticks carry a price and a volume where the rule reads them.
        if (size != 24 || IsPlausibleTick(tick, stock.m_lPrevClose, &stock)) kept.insert(kept.end(), tick, tick + size);
        else ++dropped;
    }
    if (dropped > 0) Drop(CString::Formatted("丢弃不合理的成交明细%d条", dropped).GetString());
    return kept;
}

int32_t MarketDate(const StockCode& code) {
    const MarketInfo* market = GetMarketInfoOfType(code.m_wMarket);
    return market ? market->Head().m_lDate : 0;
}
}  // namespace

void CVqDisk::SaveAnswerRecord(const LocalChannelRecord* record) {
    if (!record || record->m_wCode != kLocalStoreAnswer || !record->m_pData || record->m_dwLength == 0 ||
        record->m_dwLength != record->m_dwExtra)
        return;
    try {
        StoreAnswer(static_cast<const uint8_t*>(record->m_pData), static_cast<int>(record->m_dwLength));
    } catch (...) {
        // What was written before stays; the answer is not retried.
    }
}

const StockInfo* CVqDisk::GetAnswerStock(const uint8_t* answer, int length) {
    if (!answer || length < 16) {
        Drop("数据头错误");
        return nullptr;
    }
    const StockCode code = LoadUnaligned<StockCode>(answer + 8);
    if (code.m_wMarket == 0) return nullptr;
    return FindStock(&code, false);
}

namespace {
// The bars of an answer the quote cache may take: those the bar rules
// accept, as a chart takes them (each on its own and after the one before).
// False when none is left.
bool KeepCacheBars(const BarRequestHead& request, std::vector<BarRecord>& bars) {
    const StockInfo* stock = FindStock(&request.m_code, false);
    BarFileRules rules;
    rules.kind = static_cast<uint16_t>(request.m_nKind);
    rules.period = request.m_nPeriod;
    rules.stock = stock;
    const int given = static_cast<int>(bars.size());
    const int kept = KeepPlausibleAnswerBars(
        bars.data(), KeepPlausibleBars(bars.data(), given, stock ? stock->m_lPrevClose : 0), rules);
    if (kept < given) AppendRunLog(("K线数据:丢弃价格不合理的记录" + std::to_string(given - kept) + "条").c_str());
    bars.resize(static_cast<size_t>(kept));
    return kept > 0;
}

}  // namespace

// A write is of the market's day; a quote's own time may name a later one
// (quotes of a new day that come before its code table).
int CVqDisk::WriteFenSlotPart(const StockCode* code, const void* data, int offset, int length) {
    if (!code || !data) return 0;
    const std::shared_ptr<CFenFile> file = GetFenFileOfStock(code);
    if (!file) return 0;
    file->KeepDayBefore(MarketDate(*code));
    return file->WriteSlotPart(code, data, offset, length) ? 1 : 0;
}

int CVqDisk::WriteFenBlock(const StockCode* code, const void* block, int length, int capacity) {
    const std::shared_ptr<CFenFile> file = code ? GetFenFileOfStock(code) : nullptr;
    if (!file) return 0;
    file->KeepDayBefore(MarketDate(*code));
    return file->WriteBlock(code, block, length, capacity) ? 1 : 0;
}

bool CVqDisk::WriteFenQuote(const StockCode* code, const uint8_t* common, const uint8_t* body, int bodyLength) {
    const StockInfo* stock = code ? FindStock(code, false) : nullptr;
    if (!stock || !body || !IsPlausibleQuote(*stock, common, body, bodyLength)) return false;
    if (common) {
        if (const std::shared_ptr<CFenFile> file = GetFenFileOfStock(code))
            // A time past today names no day: a wild one keeps nothing early.
            file->KeepDayBefore(std::min(timeutil::LocalDateNumber(LoadUnaligned<int32_t>(common + 20)),
                                         timeutil::LocalDateNumber(timeutil::NowSeconds())));
    }
    WriteFenSlotPart(code, body, 24, std::min(bodyLength, 270));
    if (common) WriteFenSlotPart(code, common, 0, 24);
    return true;
}

void CVqDisk::StoreAnswer(const uint8_t* data, int length) {
    if (!data || length < 20) return;
    const Answer a{data, length};
    const uint16_t type = LoadUnaligned<uint16_t>(data);
    switch (type) {
    case 0x0201: case 0x0203: case 0x0A01: {
        const int64_t count = type == 0x0A01 ? LoadUnaligned<int32_t>(data + 16) : LoadUnaligned<int16_t>(data + 16);
        // The whole walk is checked before anything is written.
        std::vector<std::pair<const uint8_t*, int>> records;
        const uint8_t* position = data + 20;
        for (int64_t i = 0; i < count; ++i) {
            if (!a.Has(position - data, kRealtimeRecordHead)) return Drop("记录超出应答");
            const int body = RealtimeBodySize(LoadUnaligned<StockCode>(position));
            if (body <= 0 || !a.Has(position - data, kRealtimeRecordHead + body)) return Drop("记录超出应答");
            records.emplace_back(position, body);
            position += kRealtimeRecordHead + body;
        }
        int refused = 0;
        for (const auto& [record, body] : records) {
            const StockCode code = LoadUnaligned<StockCode>(record);
            if (FindStock(&code, false) && !WriteFenQuote(&code, record + 8, record + kRealtimeRecordHead, body))
                ++refused;
        }
        ReportDroppedQuotes("实时数据保存", refused);
        return;
    }
    case 0x0202:
        StorePackedRealtime(data, length);
        return;
    case 0x0205: {
        if (!a.Has(16, 8)) return;
        const int16_t mask = LoadUnaligned<int16_t>(data + 16), count = LoadUnaligned<int16_t>(data + 18);
        if (count < 1 || mask < 1) return;
        const int64_t bytes = int64_t{std::popcount(static_cast<uint16_t>(mask))} * count * 16;
        if (!a.Has(24, bytes)) return Drop("统计数据超出应答");
        const StockCode code = LoadUnaligned<StockCode>(data + 8);
        const int16_t number = LoadUnaligned<int16_t>(data + 22);
        // The market names a folder and the number a file: a market the
        // tables do not know or no number is damage.
        const CString base = IsAnswerNameField(AnswerNameField::kRankingNumber, number)
                                 ? BuildOtherFilePath(code.m_wMarket, 0x0205)
                                 : CString();
        if (base.IsEmpty()) return Drop("统计数据的市场或编号不合理");
        ReplaceFile(base + CString::Formatted("%d", number), data, 24, data + 24, bytes);
        return;
    }
    case 0x0301: case 0x0302: case 0x0303: case 0x0603: case 0x060B: case 0x0702: case 0x0703: case 0x0704:
    case 0x0705: case 0x0706: case 0x0E06: case 0x0F06:
        StoreTrendAnswer(data, length);
        return;
    case 0x0304: {
        const StockInfo* stock = GetAnswerStock(data, length);
        if (!stock || !a.Has(136, 2)) return;
        const int64_t records = LoadUnaligned<int16_t>(data + 136);
        if (records < 0 || !a.Has(140, records * 20) || !a.Has(0, 160)) return Drop("分时数据超出应答");
        StoreDayTrend(*stock, data, records);
        return;
    }
    case 0x0305: case 0x0601: case 0x0605: {
        const StockInfo* stock = GetAnswerStock(data, length);
        if (!stock) return;
        int64_t count, start;
        if (type == 0x0305) {
            if (!a.Has(16, 140)) return;
            count = LoadUnaligned<int16_t>(data + 152);
            start = 156;
            const int body = RealtimeBodySize(stock->m_code);
            if (!a.Has(40, body)) return;
            if (count < 0 || !a.Has(start, count * 24)) return Drop("成交明细超出应答");
            if (!WriteFenQuote(&stock->m_code, data + 16, data + 40, body))
                ReportDroppedQuotes("实时数据保存", 1);
        } else {
            count = LoadUnaligned<int16_t>(data + 16);
            start = 20;
        }
        const int size = type == 0x0605 ? 16 : 24;
        if (count < 1) return;
        if (!a.Has(start, count * size)) return Drop("成交明细超出应答");
        const int32_t date = MarketDate(stock->m_code);
        if (!date) return;
        const std::vector<uint8_t> ticks = PlausibleTicks(*stock, data + start, count, size);
        const int kept = static_cast<int>(ticks.size() / static_cast<size_t>(size));
        if (kept < 1) return;
        CKeyedRecordFile file(BuildDataFilePath(&stock->m_code, type == 0x0605 ? kDataTickSummary : kDataTicks, 0,
                                                "", nullptr),
                              type == 0x0605 ? 20031004 : 20031003);
        if (!file.Load()) return;
        // A day's records already stored are replaced only by as many or more.
        ByteBuffer stored;
        if (file.Read(&stored, nullptr, date, -1, 0, date) && stored.GetSize() / size > kept) return;
        file.Write(ticks.data(), kept, nullptr, date);
        return;
    }
    case 0x0602: {
        const StockInfo* stock = GetAnswerStock(data, length);
        if (!stock || !a.Has(20, 8)) return;
        const int32_t today = MarketDate(stock->m_code);
        int32_t date = LoadUnaligned<int32_t>(data + 20);
        if (date == 0) date = today;
        const int64_t count = LoadUnaligned<int32_t>(data + 24);
        if (count < 0 || count > 0xFFFF || !a.Has(28, count * 96)) return Drop("买卖队列超出应答");
        CKeyedRecordFile file(BuildDataFilePath(&stock->m_code, kDataBso, 0, "", nullptr), 20031001);
        if (!file.Load()) return;
        if (date == today) {
            ByteBuffer stored;
            if (file.Read(&stored, nullptr, date, -1, 0, today) && stored.GetSize() / 96 > count) return;
        }
        file.Write(data + 28, static_cast<int>(count), nullptr, date);
        return;
    }
    case 0x040C: case 0x040F: {
        if (!a.Has(16, 24)) return;
        const int64_t count = LoadUnaligned<int32_t>(data + 36);
        if (count <= 0) return;
        if (!a.Has(40, count * 40)) return Drop("K线超出应答");
        const BarRequestHead request = LoadUnaligned<BarRequestHead>(data + 16);
        std::vector<BarRecord> bars(static_cast<size_t>(count));
        std::memcpy(bars.data(), data + 40, bars.size() * sizeof(BarRecord));
        if (!KeepCacheBars(request, bars)) return;
        const StockCode code = LoadUnaligned<StockCode>(data + 28);
        GetQuoteCache(LoadUnaligned<int32_t>(data + 4))->StoreSeries(&code, &request, bars.data(), static_cast<int>(bars.size()));
        NotifyFormulaMonitors(1, data);
        return;
    }
    case 0x0802: {
        const StockInfo* stock = GetAnswerStock(data, length);
        if (!stock) return;
        const int64_t count = LoadUnaligned<int16_t>(data + 16);
        if (count < 0 || !a.Has(20, count * 160)) return Drop("财务数据超出应答");
        StoreFinanceHistory(*stock, data + 20, static_cast<int>(count));
        return;
    }
    case 0x0901: {
        if (!a.Has(144, 2)) return;
        const int64_t count = LoadUnaligned<uint16_t>(data + 144);
        if (!a.Has(148, count * 24)) return Drop("市场统计超出应答");
        if (count > 0) CMssFile().Write(data + 148, static_cast<int16_t>(std::min<int64_t>(count, 32767)));
        return;
    }
    case 0x0501: case 0x0502: case 0x0503: case 0x0504: case 0x0505:
        StoreDownloadedFile(data, length);
        return;
    case 0x0A08:
        StoreCommentary(data, length);
        return;
    case 0x0A0F:
        if (StoreMaskedPushes(data, length)) NotifyFormulaMonitors(1, data);
        return;
    case 0x0A10:
        if (StoreCompactPushes(data, length)) NotifyFormulaMonitors(1, data);
        return;
    case 0x0D07:
        if (a.Has(16, 2) && (LoadUnaligned<uint16_t>(data + 16) == 0x1400 || LoadUnaligned<uint16_t>(data + 16) == 0x1401))
            NotifyFormulaMonitors(3, data);
        return;
    case 0x1400: case 0x1401: {
        if (!a.Has(16, 28)) return;
        const int64_t count = LoadUnaligned<int32_t>(data + 40);
        if (count < 1) return;
        if (!a.Has(44, count * 40)) return Drop("K线超出应答");
        const BarRequestHead request = LoadUnaligned<BarRequestHead>(data + 16);
        std::vector<BarRecord> bars(static_cast<size_t>(count));
        std::memcpy(bars.data(), data + 44, bars.size() * sizeof(BarRecord));
        if (!KeepCacheBars(request, bars)) return;
        const StockCode code = LoadUnaligned<StockCode>(data + 28);
        GetQuoteCache(LoadUnaligned<int32_t>(data + 4))->StoreSeries(&code, &request, bars.data(), static_cast<int>(bars.size()));
        NotifyFormulaMonitors(2, data);
        return;
    }
    default: return;
    }
}

// Compact pushes: 20-byte records of the answer's own stock (minute i16,
// seconds i16, time i32, latest i32, total volume i32, total amount i32).
bool CVqDisk::StoreCompactPushes(const uint8_t* data, int length) {
    const Answer a{data, length};
    if (!a.Has(16, 4)) return false;
    const int64_t count = LoadUnaligned<int32_t>(data + 16);
    if (count <= 0) return false;
    if (!a.Has(20, count * 20)) {
        Drop("推送行情超出应答");
        return false;
    }
    const StockCode code = LoadUnaligned<StockCode>(data + 8);
    const StockInfo* stock = FindStock(&code, false);
    QuoteCache* cache = GetQuoteCache(LoadUnaligned<int32_t>(data + 4));
    int refused = 0, taken = 0;
    for (int64_t i = 0; i < count; ++i) {
        const uint8_t* r = data + 20 + i * 20;
        uint8_t common[24] = {}, body[112] = {};
        std::memcpy(common, r, 4);        // trading minute and seconds
        std::memcpy(common + 4, r + 12, 4);
        std::memcpy(common + 20, r + 4, 4);
        std::memcpy(body + 12, r + 8, 8);  // latest price and total volume
        const float amount = static_cast<float>(LoadUnaligned<int32_t>(r + 16));
        std::memcpy(body + 20, &amount, 4);
        // A stock the tables do not know has no day to hold the quote to.
        if (!stock || !IsPlausibleQuote(*stock, common, body, static_cast<int>(sizeof body))) {
            ++refused;
            continue;
        }
        cache->WithEntry(&code, true, [&](QuoteCacheEntry& entry) { entry.UpdateChangedSeries(body, common); });
        ++taken;
    }
    ReportDroppedQuotes("推送行情", refused);
    return taken > 0 || refused == 0;
}

// Field-mask pushes: records of a StockCode and the masked fields; the
// decoder says how many bytes each used, and one it cannot read ends them.
bool CVqDisk::StoreMaskedPushes(const uint8_t* data, int length) {
    const Answer a{data, length};
    if (!a.Has(16, 12)) return false;
    const int64_t bytes = LoadUnaligned<int32_t>(data + 24);
    if (bytes == 0) return false;
    if (!a.Has(28, bytes)) {
        Drop("推送行情超出应答");
        return false;
    }
    const uint32_t mask1 = LoadUnaligned<uint32_t>(data + 16), mask2 = LoadUnaligned<uint32_t>(data + 20);
    const int64_t size = 8 + 4 * (std::popcount(mask1) + std::popcount(mask2));
    const int64_t count = bytes / size;
    QuoteCache* cache = GetQuoteCache(LoadUnaligned<int32_t>(data + 4));
    const uint8_t* end = data + 28 + bytes;
    const uint8_t* p = data + 28;
    int refused = 0, taken = 0;
    for (int64_t i = 0; i < count && p < end; ++i) {
        int32_t body[28] = {}, common[6] = {}, extra[27] = {};
        uint8_t key[32] = {};
        const int used = DecodeMaskedQuoteRecord(p, static_cast<size_t>(end - p), body, common, key, extra, mask1,
                                                 mask2);
        if (used < 1) break;
        p += sizeof(StockCode) + used;
        const StockCode code = LoadUnaligned<StockCode>(key + 16);
        const StockInfo* stock = FindStock(&code, false);
        // A push without the volume (field 4) says nothing of the amount
        // per volume: its amount is checked only for its sign.
        int32_t checked[28];
        std::memcpy(checked, body, sizeof checked);
        if (!(mask1 & (1u << 4)) && std::bit_cast<float>(checked[5]) >= 0) checked[5] = 0;
        if (!stock || !IsPlausibleQuote(*stock, reinterpret_cast<const uint8_t*>(common),
                                       reinterpret_cast<const uint8_t*>(checked), static_cast<int>(sizeof checked))) {
            ++refused;
            continue;
        }
        cache->WithEntry(&code, true, [&](QuoteCacheEntry& entry) {
            entry.UpdateAllSeries(reinterpret_cast<const uint8_t*>(body), reinterpret_cast<const uint8_t*>(common));
        });
        ++taken;
    }
    ReportDroppedQuotes("推送行情", refused);
    return taken > 0 || refused == 0;
}

// Packed quotes: stock records of a code and the fields the two masks
// select. The walk is checked whole first; each stock then gets its stored
// slot with the sent fields laid over it, so fields left out keep their
// stored values.
bool CVqDisk::StorePackedRealtime(const uint8_t* data, int length) {
    const Answer a{data, length};
    if (!a.Has(16, 12)) return false;
    const int64_t bytes = LoadUnaligned<int32_t>(data + 24);
    if (bytes == 0) return false;
    if (!a.Has(28, bytes)) {
        Drop("行情数据超出应答");
        return false;
    }
    const uint32_t mask1 = LoadUnaligned<uint32_t>(data + 16), mask2 = LoadUnaligned<uint32_t>(data + 20);
    const uint8_t* end = data + 28 + bytes;
    std::vector<const uint8_t*> records;
    for (const uint8_t* p = data + 28; p < end;) {
        int32_t body[28], common[6];
        const uint8_t* next = UnpackMaskedFields(p, static_cast<size_t>(end - p), mask1, mask2, body, common, nullptr);
        if (!next) {
            Drop("行情数据超出应答");
            return false;
        }
        records.push_back(p);
        p = next;
    }
    int refused = 0, taken = 0;
    for (const uint8_t* record : records) {
        const StockCode code = LoadUnaligned<StockCode>(record);
        const uint16_t market = code.m_wMarket;
        if ((market & 0xF000) != 0x1000) continue;
        if ((market & 0x0F00) != 0 && ((market & 0x000F) == 0 || (market & 0x000F) == 14)) continue;
        uint8_t slot[FenSlotHead::kSlotSize];
        if (!ReadFenRecord(&code, slot)) continue;
        int32_t body[28], common[6];
        std::memcpy(body, slot + FenSlotHead::GetSize() + 24, sizeof body);
        std::memcpy(common, slot + FenSlotHead::GetSize(), sizeof common);
        UnpackMaskedFields(record, static_cast<size_t>(end - record), mask1, mask2, body, common, nullptr);
        if (!WriteFenQuote(&code, reinterpret_cast<const uint8_t*>(common), reinterpret_cast<const uint8_t*>(body),
                           static_cast<int>(sizeof body)))
            ++refused;
        else
            ++taken;
    }
    ReportDroppedQuotes("实时数据保存", refused);
    return taken > 0 || refused == 0;
}

// Downloaded files and commentary items are filed by their own parts; until
// those are built the answers are left alone.
