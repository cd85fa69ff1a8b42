// Filing intraday minute data and ticks of trend answers into the stock's
// data block of the snapshot file, merged with the minutes stored there.
#include <cstring>
#include <vector>

#include "app/PacketRecords.h"
#include "app/RunLog.h"
#include "data/CFenFile.h"
#include "data/CVqDisk.h"
#include "data/MarketRegistry.h"
#include "data/PlausibleQuotes.h"
#include "data/PlausibleRecords.h"
#include "data/PriceRules.h"
#include "data/SnapshotFiles.h"
#include "platform/ByteReader.h"

namespace {

constexpr int kMaxBlock = kFenTickArea + 1441 * kFenMinuteRecord;  // 52308

// Where each field of a source record goes in the 36-byte minute record.
struct FieldCopy {
    int from, to, bytes;
};
struct TrendLayout {
    int countOffset;  // i16 count
    int recordsOffset;
    int recordSize;
    std::vector<FieldCopy> fields;
    bool refreshSlot;   // 0x0301 group: body at 44, common record at 20
    bool detailSlot;    // 0x0702-0x0706: 80 bytes from 16 to payload 24
};

bool LayoutOf(uint16_t type, TrendLayout& out) {
    const std::vector<FieldCopy> pricesVolumes = {{0, 0, 4}, {4, 4, 4}};
    switch (type) {
    case 0x0301: case 0x0302: case 0x0E06: case 0x0F06: out = {16, 156, 8, pricesVolumes, true, false}; return true;
    case 0x0303: out = {16, 20, 8, {{0, 12, 4}, {4, 16, 4}}, false, false}; return true;
    case 0x060B: out = {16, 20, 4, {{0, 20, 4}}, false, false}; return true;
    case 0x0702: case 0x0705: out = {96, 100, 16, {{0, 0, 4}, {4, 4, 4}, {8, 24, 6}}, false, true}; return true;
    case 0x0703: out = {96, 100, 8, pricesVolumes, false, true}; return true;
    case 0x0704: out = {96, 100, 12, {{0, 0, 4}, {4, 4, 4}, {8, 32, 4}}, false, true}; return true;
    case 0x0706: out = {96, 100, 16, {{0, 0, 4}, {4, 4, 4}, {8, 12, 8}}, false, true}; return true;
    default: return false;
    }
}

// The minute capacity of the stock's market kind.
int MinuteCapacity(const StockCode& code) {
    const MarketKindInfo* kind = GetKindInfo(code.m_wMarket);
    const int minutes = kind ? std::min<int>(kind->m_nTradingMinutes, 1440) : 0;
    return minutes > 241 ? minutes + 1 : 241;
}
}  // namespace

int CVqDisk::WriteFenTrend(const StockCode* code, const uint8_t* body, const uint8_t* common, const uint8_t* ticks,
                           int tickCount, const uint8_t* minutes, int minuteCount) {
    if (!code || !GetFenFileOfStock(code)) return 0;
    if (body && !WriteFenQuote(code, common, body, RealtimeBodySize(*code)))
        ReportDroppedQuotes("实时数据保存", 1);
    const int capacity = kFenTickArea + kFenMinuteRecord * MinuteCapacity(*code);
    thread_local std::vector<uint8_t> block(kMaxBlock);
    std::memset(block.data(), 0, static_cast<size_t>(capacity));
    int stored = 0;
    if (ticks && tickCount > 0) {
        if (tickCount < 19) std::memcpy(block.data(), ticks, static_cast<size_t>(tickCount) * 24);
        else std::memcpy(block.data(), ticks + static_cast<size_t>(tickCount - 18) * 24, kFenTickArea);
    } else {
        if (!minutes || minuteCount <= 0) return 0;
        stored = std::min(minuteCount, (capacity - kFenTickArea) / kFenMinuteRecord);
        std::memcpy(block.data() + kFenTickArea, minutes, static_cast<size_t>(stored) * kFenMinuteRecord);
    }
    WriteFenBlock(code, block.data(), kFenTickArea + kFenMinuteRecord * stored, capacity);
    return 1;
}

void CVqDisk::StoreTrendAnswer(const uint8_t* data, int length) {
    const StockInfo* stock = GetAnswerStock(data, length);
    if (!stock || length < 20) return;
    const StockCode code = stock->m_code;
    const uint16_t type = LoadUnaligned<uint16_t>(data);
    if (type == 0x0603) {
        const int64_t count = LoadUnaligned<int32_t>(data + 16);
        if (count <= 0) return;
        if (20 + count * 24 > length) {
            AppendRunLog("实时数据保存:成交明细超出应答");
            return;
        }
        // The same rule as the other tick answers: no wild price or negative
        // volume reaches the store.
        std::vector<uint8_t> kept;
        int droppedTicks = 0;
        for (int64_t i = 0; i < count; ++i) {
            const uint8_t* tick = data + 20 + i * 24;
            if (IsPlausibleTick(tick, stock->m_lPrevClose, stock)) kept.insert(kept.end(), tick, tick + 24);
            else ++droppedTicks;
        }
        if (droppedTicks > 0) AppendRunLog(CString::Formatted("丢弃不合理的成交明细%d条", droppedTicks).GetString());
        if (!kept.empty()) WriteFenTrend(&code, nullptr, nullptr, kept.data(), static_cast<int>(kept.size() / 24), nullptr, 0);
        return;
    }
    TrendLayout layout;
    if (!LayoutOf(type, layout) || layout.countOffset + 2 > length) return;
    const int64_t count = LoadUnaligned<int16_t>(data + layout.countOffset);
    if (count < 1) return;
    if (layout.recordsOffset + count * layout.recordSize > length) {
        AppendRunLog("实时数据保存:分时数据超出应答");
        return;
    }
    // The stored minutes of the day are the base; the answer's fields go
    // over them (the last day's minutes kept for an offline start are none).
    ByteBuffer stored;
    int storedCount = 0;
    if (const std::shared_ptr<CFenFile> file = GetFenFileOfStock(&code);
        file && !file->HoldsCarriedBlock(&code) && file->ReadBlock(&code, stored, nullptr, 0) &&
        stored.GetSize() > kFenTickArea)
        storedCount = (stored.GetSize() - kFenTickArea) / kFenMinuteRecord;
    std::vector<uint8_t> merged(static_cast<size_t>(count) * kFenMinuteRecord, 0);
    for (int64_t i = 0; i < count; ++i) {
        uint8_t* record = merged.data() + i * kFenMinuteRecord;
        if (i < storedCount) std::memcpy(record, stored.GetData() + kFenTickArea + i * kFenMinuteRecord, kFenMinuteRecord);
        const uint8_t* source = data + layout.recordsOffset + i * layout.recordSize;
        for (const FieldCopy& f : layout.fields) std::memcpy(record + f.to, source + f.from, static_cast<size_t>(f.bytes));
    }
    // A stored minute's price is its first field, whichever fields the answer
    // brought: one outside the day's band keeps no price, as the day trend
    // answer does.
    int dropped = 0;
    for (int64_t i = 0; i < count; ++i) {
        uint8_t* record = merged.data() + i * kFenMinuteRecord;
        const int32_t price = PlausibleAnswerPrice(LoadUnaligned<int32_t>(record), stock->m_lPrevClose, stock, dropped);
        std::memcpy(record, &price, 4);
    }
    ReportDroppedAnswerPrices(dropped);
    if (layout.detailSlot && length >= 96 && !WriteFenQuote(&code, nullptr, data + 16, 80))
        ReportDroppedQuotes("实时数据保存", 1);
    if (layout.refreshSlot && length >= 156)
        WriteFenTrend(&code, data + 44, data + 20, nullptr, 0, merged.data(), static_cast<int>(count));
    else
        WriteFenTrend(&code, nullptr, nullptr, nullptr, 0, merged.data(), static_cast<int>(count));
}
