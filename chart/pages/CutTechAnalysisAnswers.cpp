// The K-line page's answers: bar answers merged into the bar buffers, the
// stock's quote record, continuation marks and live quotes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "app/BarTime.h"
#include "app/PacketRecords.h"
#include "app/PeriodTable.h"
#include "app/RunLog.h"
#include "app/ScreenshotGate.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/AnswerTests.h"
#include "chart/framework/RedrawHold.h"
#include "chart/framework/VqView.h"
#include "chart/pages/AnswerBars.h"
#include "chart/pages/BarMerge.h"
#include "chart/regions/CutTechAnalysis.h"
#include "data/BarUpdateDates.h"
#include "data/CVqDisk.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "data/PlausibleRecords.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "data/TradingSessions.h"
#include "chart/framework/FrameDataAccess.h"
#include "comm/RequestSending.h"

namespace {

// The head holds the type at byte 0, a key at 4, the stock code at 8 and a four-byte start or
// count at 16. A real-time record is an 8-byte code, a 24-byte common part and then the body, so
// its body begins 32 bytes in.
constexpr int kHeadSize = 20;
constexpr int kCommonSize = 24;
constexpr int kRecordCodeSize = 8;

}  // namespace

// The rectangle is stored even when there is no host to redraw through.
void CCutTechAnalysis::RedrawPage(CVqView* host) {
    m_rcPrev = m_rect;
    if (host) host->RedrawObject(this);
}

// The top four bits of the market word give its class, so 0x4123 counts as 0x4000. OnData drops
// 0x0A01 pushes when this holds and TakeFuturesRecords drops 0x0A10 records when it does not, so
// one page never applies both kinds to its bars.
BOOL CCutTechAnalysis::IsLiveFuturesIntraday() const {
    const StockInfo* stock = GetStockRecord();
    return stock && (stock->m_code.m_wMarket & 0xF000) == 0x4000 && IsIntradayPeriod(m_nPeriodCode, m_nPeriodKind);
}

// Compares the code at byte 8 with every buffer, overlays included, after looking it up in the
// stock table; an unknown code matches nothing. The second argument is ignored.
int CCutTechAnalysis::IsSameStock(const CommNotify* answer, const StockInfo*) const {
    if (!answer || !answer->m_pData || answer->m_dwTotal < kHeadSize) return 0;
    StockCode code;
    std::memcpy(&code, answer->m_pData + 8, sizeof code);
    const StockInfo* stock = FindStock(&code, false);
    if (!stock) return 0;
    for (const auto& buffer : m_barBuffers)
        if (IsSameStockCode(&stock->m_code, &buffer->m_code)) return 1;
    return 0;
}

// Pushed types are dispatched first, because they return before the IsAnswerFor and IsSameStock
// tests that the requested answers below must pass.
void CCutTechAnalysis::OnData(const CommNotify* notify, CVqView* view) {
    if (IsPageMode(1) || !notify || !notify->m_pData) return;
    // The page takes the answers to its own latest requests, whatever the
    // other panes of its window (a linked table's quotes) asked since.
    if (notify->m_state != kCommDataComplete) return;
    if (!TakesAnswer(notify)) return;
    const BYTE* answer = notify->m_pData;
    // The total is capped before the cast, since a value such as 0x80000000 would turn into a
    // negative length.
    const int length = static_cast<int>(std::min<DWORD>(notify->m_dwTotal, 0x7FFFFFFF));
    if (length < kHeadSize) return;
    WORD type;
    std::memcpy(&type, answer, 2);
    if (!view) view = GetOwnHost();
    if (TakeInfoIndex(notify, view)) return;

    if (type == 0x0A01) {
        if (!m_pMainBuffer || m_pMainBuffer->m_nId != 0 || IsLiveFuturesIntraday() || m_nPeriodCode == 10 ||
            m_bInverseRate)
            return;
        RedrawHoldGuard hold;
        const BYTE* record = nullptr;
        if (FindRealTimeRecord(notify, &record, nullptr, nullptr, 0) < 0 || !record) return;
        // A live record needs a request time or at least one held bar to build on.
        if (!m_pMainBuffer->HasRequestTime() && m_pMainBuffer->m_nBarCount <= 0) return;
        WORD minute;
        // The first two bytes of the common part, just after the code, are the minute.
        std::memcpy(&minute, record + kRecordCodeSize, 2);
        ApplyRealtimeRecord(*m_pMainBuffer, record + kRecordCodeSize + kCommonSize, minute, view,
                            record + kRecordCodeSize);
        RedrawPage(view);
        return;
    }
    if (type == 0x0A10) {
        TakeFuturesRecords(answer, length, view);
        return;
    }
    if (type == 0x1401) {
        // The formula stocks' quotes: the main buffer's figures recompute.
        if (m_pMainBuffer) RecomputeFigures(*m_pMainBuffer, view, TRUE, -1);
        return;
    }
    if (type == 0x0A11) {
        TakeStatisticsUpdates(answer, length, view);
        return;
    }
    // This must stay below the 0x0A01, 0x0A10 and 0x0A11 branches, which it would otherwise
    // swallow.
    if ((type & 0xFF00) == 0x0A00) return;  // the other pushes are not the page's
    if (!IsAnswerFor(notify) || !IsSameStock(notify, nullptr)) return;
    switch (type) {
    case 0x0201: TakeQuoteTotals(notify); break;
    case 0x020C:
        if (length >= 20) std::memcpy(&m_barRequest.m_nStart, answer + 16, 4);
        break;
    case 0x0206: m_barRequest.m_nStart = -1; break;
    case 0x0509:
    case 0x0B0B: OnPushAnswer(answer, length, view); break;
    case 0x0400:
    case 0x0402:
    case 0x0409:
    case 0x040D:
    case 0x0E07: HandleBarAnswer(answer, length, view, IsAlternateChannel(notify)); break;
    default: break;
    }
}


// Derives the buffer's request time from its own bars. With no bars, or a time that does not
// convert, the earlier request time stays.
void CCutTechAnalysis::GetLastBarTime(CBarBuffer& buffer) {
    const BarRecord* bars = buffer.GetBars();
    const int n = buffer.m_nBarCount;
    if (!GetFrameDataSink() || !bars || n <= 0) return;
    if (m_nPeriodCode == 9 && m_nPeriodKind == 2) {
        TakeSecondsBarTime(buffer);
        return;
    }
    // Minute bars up to 30 minutes and minute-based custom bars count from
    // the bar before the last, which is complete.
    const bool shortMinutes = (m_nPeriodCode >= 1 && m_nPeriodCode <= 4) || (m_nPeriodCode == 9 && m_nPeriodKind == 1);
    // With 240 bars a short-minute period uses index 238 and a daily one 239; a single bar is used
    // whatever the period.
    const int index = shortMinutes && n > 1 ? n - 2 : n - 1;
    const int64_t t = BarTimeToCTime(bars[index].m_dwDate, 0, m_nPeriodCode, m_nPeriodKind).GetTime();
    if (t > 0) buffer.m_tRequest = t;
}

// The caller must have checked that the buffer holds bars, as the last one is read without a test.
void CCutTechAnalysis::TakeSecondsBarTime(CBarBuffer& buffer) {
    const BarRecord* bars = buffer.GetBars();
    const int n = buffer.m_nBarCount;
    int32_t marketDate = 0;
    {
        // The lock covers only the read of the market date, which stays 0 when the market is not
        // found.
        MarketReadLock lock;
        if (MarketInfo* info = GetMarketInfoOfType(buffer.m_code.m_wMarket)) marketDate = info->Head().m_lDate;
    }
    // Keys of seconds bars carry no year: the day is the market's trading
    // day, moved on to the last bar's day.
    const uint32_t day = BarDayDate(bars[n - 1].m_dwDate, 9, 2, marketDate);
    const uint32_t clock = bars[n > 1 ? n - 2 : n - 1].m_dwDate % 1000000;
    // Both numbers are split by decimal digits: day 20240315 gives 2024, 3 and 15, and clock 93015
    // gives 9, 30 and 15.
    const int64_t t = MakeMarketTime(static_cast<int>(day / 10000), static_cast<int>(day / 100 % 100),
                                     static_cast<int>(day % 100), static_cast<int>(clock / 10000),
                                     static_cast<int>(clock / 100 % 100), static_cast<int>(clock % 100));
    if (t <= 0) return;
    buffer.m_tRequest = t;
    // A complete bar long past: the live bars count from now.
    const int64_t now = CTime::GetCurrentTime().GetTime();
    // With t at 1000 and a multiple of 5, a clock of 1005 keeps 1000 while 1006 moves the request
    // time to 1006. A lone bar keeps its own time.
    if (n > 1 && now > t + m_barRequest.m_wMultiple) buffer.m_tRequest = now;
}

void CCutTechAnalysis::TakeFuturesRecords(const BYTE* answer, int length, CVqView* view) {
    if (!m_pMainBuffer || m_pMainBuffer->m_nId != 0 || length < kHeadSize) return;
    int32_t key, count;
    StockCode code;
    std::memcpy(&key, answer + 4, 4);
    std::memcpy(&code, answer + 8, sizeof code);
    std::memcpy(&count, answer + 16, 4);
    const StockInfo* stock = GetStockRecord();
    if (key != 0 || !stock || !IsSameStockCode(&code, &stock->m_code) || !IsLiveFuturesIntraday()) return;
    if (!m_pMainBuffer->HasRequestTime()) return;
    constexpr int kRecordSize = 20;
    // The packet's own count is not relied on: 100 bytes hold (100 - 20) / 20 = 4 records, so a
    // count of 10 becomes 4 and a negative one 0. The length test above keeps the upper bound from
    // going below zero.
    count = std::clamp(count, 0, (length - kHeadSize) / kRecordSize);
    RedrawHoldGuard hold;
    for (int i = 0; i < count; ++i) {
        const BYTE* r = answer + kHeadSize + i * kRecordSize;
        int32_t time;
        std::memcpy(&time, r + 4, 4);
        // Records older than the request time are skipped; one of exactly that time is still
        // applied.
        if (time < m_pMainBuffer->m_tRequest) continue;
        // The record as a real-time record: the common part and the body.
        BYTE common[kCommonSize] = {}, body[112] = {};
        std::memcpy(common, r, 4);
        std::memcpy(common + 4, r + 12, 4);
        std::memcpy(common + 20, r + 4, 4);
        // These twelve bytes fill body offsets 12 to 23, so record bytes 12 and 16 land at 16 and
        // 20, where TakeQuoteTotals reads volume and amount. Whatever the short record lacks stays
        // zero.
        std::memcpy(body + 12, r + 8, 12);
        WORD minute;
        std::memcpy(&minute, r, 2);
        ApplyRealtimeRecord(*m_pMainBuffer, body, minute, view, common);
    }
    RedrawPage(view);
}

// Looks up each buffer's record through a probe that carries only the code. A buffer without a
// record in the answer keeps its former totals.
void CCutTechAnalysis::TakeQuoteTotals(const CommNotify* notify) {
    for (const auto& buffer : m_barBuffers) {
        StockInfo probe{};
        probe.m_code = buffer->m_code;
        const BYTE* record = nullptr;
        if (FindRealTimeRecord(notify, &record, &probe, nullptr, 0) < 0 || !record) continue;
        std::memcpy(buffer->m_liveRecord, record + kRecordCodeSize, sizeof buffer->m_liveRecord);
        const BYTE* body = record + kRecordCodeSize + kCommonSize;
        uint32_t volume;
        std::memcpy(&volume, body + 16, 4);
        const WORD cls = buffer->m_code.m_wMarket & 0xF000;
        if (cls == 0x8000) {
            buffer->m_dwLastTotalVolume = 0;
            buffer->m_fLastAmount = 0;
        } else if (cls == 0x4000 || cls == 0x5000) {
            // For these two classes the amount is an integer and must be converted. Copying its
            // bits as in the last branch would turn 1000 into a float close to zero.
            int32_t amount;
            std::memcpy(&amount, body + 20, 4);
            buffer->m_dwLastTotalVolume = volume;
            buffer->m_fLastAmount = static_cast<float>(amount);
        } else {
            buffer->m_dwLastTotalVolume = volume;
            std::memcpy(&buffer->m_fLastAmount, body + 20, 4);
        }
    }
}

// Turns one bar answer into merged bars: read, filter, merge, then renew the request time and
// save. Alternate answers leave the start position, request time and server flag alone and are not
// saved here.
void CCutTechAnalysis::HandleBarAnswer(const BYTE* answer, int length, CVqView* view, BOOL alternate) {
    RedrawHoldGuard hold;
    if (!GetFrameDataSink()) return;
    AnswerBars bars;
    if (!ReadAnswerBars(answer, length, bars)) return;
    if (!alternate && bars.hasStart) m_barRequest.m_nStart = bars.start;
    // The order matters, as an answer may do both: start 500 with 200 bars gives 700. This happens
    // before the buffer lookup, so the position moves even if no buffer matches.
    if (!alternate && bars.addsToStart) m_barRequest.m_nStart += bars.count;
    CBarBuffer* buffer = FindBarBufferByCode(&bars.code);
    if (!buffer) return;
    // Comes before the count test, so an empty answer for the main buffer releases the hold too.
    if (buffer == m_pMainBuffer) ReleaseScreenshotHold();
    if (bars.count <= 0) {
        if (!alternate && bars.lastTime > 0) buffer->m_tRequest = bars.lastTime;
        return;
    }
    std::vector<BarRecord> records(static_cast<size_t>(bars.count));
    for (int i = 0; i < bars.count; ++i) {
        std::memcpy(&records[static_cast<size_t>(i)], bars.records + static_cast<size_t>(i) * kAnswerBarSize,
                    kAnswerBarSize);
        if (!alternate) records[static_cast<size_t>(i)].m_dwFlags = kBarFlagFromServer;
    }
    // Damaged bars (a price no market can trade) are never drawn.
    const StockInfo* stock = FindStock(&bars.code, false);
    BarFileRules rules;
    rules.kind = m_barRequest.m_wUnit;
    rules.period = static_cast<int16_t>(m_barRequest.m_wMultiple);
    rules.stock = stock;
    // The inner filter runs first and its count limits the outer one; the survivors stand at the
    // front of the vector, where MergeBars reads them. An unknown stock passes 0 as previous
    // close.
    const int kept = KeepPlausibleAnswerBars(
        records.data(), KeepPlausibleBars(records.data(), bars.count, stock ? stock->m_lPrevClose : 0), rules);
    if (kept < bars.count)
        AppendRunLog(CString::Formatted("K线数据:丢弃价格不合理的记录%d条", bars.count - kept).GetString());
    if (alternate) {
        // A connected quote server answers 15, 30 and 60 minutes that it
        // does not deliver as standard periods; without one (none set up, or
        // one that cannot be reached) the local store's bars are all there is.
        if (!IsStandardPeriod(m_barRequest.m_wUnit, m_barRequest.m_wMultiple) && m_nPeriodCode >= 3 &&
            m_nPeriodCode <= 5 && IsClassOpen(kServerClassQuotes))
            return;
        // Counts the bars delivered, not those kept: ten bars with two dropped add ten.
        m_barRequest.m_wHeld = static_cast<uint16_t>(m_barRequest.m_wHeld + bars.count);
    }
    if (kept > 0) MergeBars(*buffer, records.data(), kept, view, alternate, 1);
    if (!alternate) {
        if (bars.lastTime > 0) buffer->m_tRequest = bars.lastTime;
        else GetLastBarTime(*buffer);
        SaveReceivedBars(*buffer);
    }
    RedrawPage(view);
}
