// The index trend page's requests and answers: the minute trend (0x0703),
// the leading trend (0x0702) and the index quote's pushes.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/RequestSerial.h"
#include "chart/framework/AnswerTests.h"
#include "chart/framework/RedrawHold.h"
#include "chart/framework/RequestQuoteData.h"
#include "chart/framework/VqView.h"
#include "chart/pages/CutMajorIndexTrend.h"
#include "chart/pages/IntradayPacket.h"
#include "data/PriceRules.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/FrameDataSinkBase.h"

namespace {
// TakeInfoIndex reads the reply with a constant of the same value declared beside it, so the two
// must change together. It has nothing to do with kAnswerCount, which is a byte offset.
constexpr int kInfoKind = 96;
// The full answers: the index quote body at 16 (previous close first, the
// two integers the figures take at 20 and 24), the point count at 96 and
// the entries from 100.
constexpr int kAnswerPrevClose = 16;
constexpr int kAnswerValueA = 20;
constexpr int kAnswerValueB = 24;
constexpr int kAnswerCount = 96;
constexpr int kAnswerEntries = 100;
constexpr int kTrendEntry = 8;
// Both entry forms start with the price at 0 and the running total at 4; the longer one adds the
// change at 8 and two 16-bit counts at 10 and 12. Entry 3 therefore starts at 100 + 3 * 8 = 124 in
// a 0x0703 answer and at 100 + 3 * 16 = 148 in a 0x0702 answer.
constexpr int kLeadEntry = 16;
// A push record: its minute at 8, its body from 32.
constexpr int kPushMinute = 8;
constexpr int kPushBody = 32;
// The last field read is the 16-bit one at 46, which ends at 48. A field read further on needs a
// larger value here, because OnPush checks the record's length once and against this number only.
constexpr int kPushBodyNeeded = 48;
constexpr int kBodyValueA = 4, kBodyValueB = 8, kBodyPrice = 12, kBodyTotal = 16, kBodyLead = 42, kBodyRising = 44,
              kBodyFalling = 46;

// The change is in units of 1/10000: 2500 on a previous close of 3000 gives 1.25 * 3000 = 3750.
// The fraction is cut off, not rounded, and a result outside the int32 range becomes 0 before the
// cast, which would otherwise be undefined.
int32_t LeadingValue(int change, int prevClose) {
    const double v = (change / 10000.0 + 1.0) * prevClose;
    return std::isfinite(v) && std::fabs(v) < 2147483647.0 ? static_cast<int32_t>(v) : 0;
}

// A change in hundredths of a percent whose leading value no index can
// reach in a day is damage: 0, as a minute without a change, counted.
int PlausibleChange(int change, int prevClose, const StockInfo* index, int& dropped) {
    // The test is made on the resulting index value, not on the change itself, so the same day
    // limits hold for prices and leading values. A change of 0 passes untested and is not counted
    // as dropped.
    if (change == 0 || IsPlausibleDayPrice(LeadingValue(change, prevClose), prevClose, index)) return change;
    ++dropped;
    return 0;
}
}  // namespace

// ---- requests -----------------------------------------------------------------------------

RequestPacket CCutMajorIndexTrend::MakeTrendRequest(int serial, const StockInfo* stock) const {
    // A null stock means the page's own record. The mode picks the request type here, and OnData
    // picks the reader by the type in the answer, so the two lists of types have to agree.
    if (!stock) stock = GetStockRecord();
    return MakeStockRequestFor(IsLeading() ? 0x0702 : 0x0703, serial, stock);
}

// The page's own trend request is the return value, while the information request goes straight
// into packets; the caller has to place the returned one itself. Without a stock the result is
// empty and neither list is touched.
RequestPacket CCutMajorIndexTrend::BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) {
    StockInfo* stock = GetStockRecord();
    if (!stock) return {};
    // Asked for only until TakeInfoIndex has accepted a reply and set the flag; later refreshes
    // leave it out.
    if (!m_bInfoReceived)
        BuildInfoRequest(GetOwnHost(), stock, serial, kInfoKind, packets);
    codes.push_back(stock);
    return MakeTrendRequest(serial, stock);
}

void CCutMajorIndexTrend::Refresh() {
    CVqView* host = GetOwnHost();
    StockInfo* stock = GetStockRecord();
    if (!host || !stock) return;
    // One serial is shared by the page, the right panel and the panes, so everything collected
    // below goes out as a single batch.
    const int serial = NextRequestSerial(1);
    RequestPacketList packets;
    RequestStockList codes;
    RequestPacket own = BuildRequests(serial, codes, packets);
    // BuildRequests may already have put the information request into packets, so the trend
    // request is inserted at the front to stay first.
    if (!own.empty()) packets.insert(packets.begin(), std::move(own));
    if (CVqView* partner = host->GetRightPanel())
        if (CVqDrawObj* panel = partner->GetRightPanelRegion()) {
            // The panel gets a list of its own: its packets join the batch, but its stocks do not
            // enter the codes passed to RequestQuoteData.
            RequestStockList panelCodes;
            RequestPacket p = panel->BuildRequests(serial, panelCodes, packets);
            if (!p.empty()) packets.push_back(std::move(p));
        }
    host->CollectPaneRequests(serial, codes, packets);
    RequestQuoteData(serial, packets, codes, 1);
}

// ---- answers ------------------------------------------------------------------------------

void CCutMajorIndexTrend::OnData(const CommNotify* answer, CVqView*) {
    // The four bytes are needed before the packet's type can be looked at. From here the order
    // matters: information replies are tried first, then pushes, which look up their own record in
    // OnPush, and only the full answers go through the stock and request checks.
    if (!answer || answer->m_state != 4 || !answer->m_pData || answer->m_dwTotal < 4) return;
    if (!TakesAnswer(answer)) return;
    if (TakeInfoIndex(answer)) return;
    if (IsAnswerType(answer->m_pData, 0)) {
        OnPush(answer);
        return;
    }
    if (!IsSameStock(answer, nullptr) || !IsAnswerFor(answer)) return;
    // The length is capped before the cast, since a DWORD above 0x7FFFFFFF would turn into a
    // negative int.
    const IntradayPacket p{answer->m_pData, static_cast<int>(std::min<DWORD>(answer->m_dwTotal, 0x7FFFFFFF))};
    // Shorter than its head and quote body: not an answer to read.
    if (p.length < kAnswerEntries) return;
    if (p.Type() == 0x0703) OnTrendAnswer(p);
    else if (p.Type() == 0x0702) OnLeadingAnswer(p);
}

// Hands both figures pointers into the page's own arrays, with first as the minute the update
// starts from. The base price is read from m_nBasePrice, so each caller sets that before calling.
// The order of the series is part of the contract: the upper figure gets prices, leading values
// and long/short differences, the lower one volumes and then prices.
void CCutMajorIndexTrend::FeedFigures(int first, int a, int b) {
    CVqView* host = GetOwnHost();
    // Answers rewrite and copy whole minutes: the marks go back on theirs.
    if (!m_infoGroups.empty()) MarkInfoMinutes();
    const int prevClose = m_nBasePrice;
    if (m_pUpperFigure) {
        // Both conditions are needed: the arrays can outlive the leading mode, and the mode can be
        // on before its first answer has allocated them. Otherwise the upper figure is told of one
        // series only.
        const bool lead = IsLeading() && m_bLeadArrays;
        const void* series[3] = {m_points.data(), lead ? m_leading.data() : nullptr, lead ? m_longShort.data() : nullptr};
        TrendUpdate u{m_nCount, first, prevClose, a, b, lead ? 3 : 1, series};
        m_pUpperFigure->OnUpdate(&u, host);
    }
    if (m_pLowerFigure) {
        const void* series[2] = {m_volumes.data(), m_points.data()};
        TrendUpdate u{m_nCount, first, prevClose, a, b, 2, series};
        m_pLowerFigure->OnUpdate(&u, host);
    }
}

// Rebuilds every minute from a full answer. The packet carries running totals, so a minute's
// volume is the difference from the last non-zero total: totals of 500, 0 and 900 give volumes of
// 500, 0 and 400.
void CCutMajorIndexTrend::OnTrendAnswer(const IntradayPacket& p) {
    if (m_nCapacity < 1 || !m_pStock) return;
    // The loop below indexes the packet and the minute arrays by this count with no further test,
    // so it must stay within both; hence the entry start, the entry size and the capacity are all
    // passed.
    m_nCount = p.Clamp(p.At<int16_t>(kAnswerCount), kAnswerEntries, kTrendEntry, m_nCapacity);
    m_dLastTotal = 0.0;
    const int32_t answerClose = p.At<int32_t>(kAnswerPrevClose);
    int dropped = 0;
    for (int i = 0; i < m_nCount; ++i) {
        const int at = kAnswerEntries + kTrendEntry * i;
        const int32_t price = PlausibleAnswerPrice(p.At<int32_t>(at), m_pStock->m_lPrevClose, m_pStock.get(), dropped);
        // A dropped minute trades nothing: its total is not taken either.
        const uint32_t total = price == 0 && p.At<int32_t>(at) != 0 ? 0 : p.At<uint32_t>(at + 4);
        int64_t volume = 0;
        if (total > 0) {
            // Subtracted in 64 bits because the totals are unsigned: a fall from 800 to 700 gives
            // -100 here instead of wrapping to a huge number.
            volume = static_cast<int64_t>(total) - static_cast<int64_t>(m_dLastTotal);
            m_dLastTotal = total;
        }
        m_volumes[i] = static_cast<int32_t>(std::clamp<int64_t>(volume, INT32_MIN, INT32_MAX));
        // A minute with neither trade nor price repeats the whole slot before it, so the line runs
        // on level. Minute 0 has nothing before it and takes the previous close, from the answer
        // if positive, else from the stock record.
        if (volume <= 0 && price <= 0) {
            if (i == 0) {
                m_points[0] = PriceSlot{};
                m_points[0].price = answerClose > 0 ? answerClose : m_pStock->m_lPrevClose;
            } else {
                m_points[i] = m_points[i - 1];
            }
        } else {
            m_points[i].price = price;
        }
    }
    ReportDroppedAnswerPrices(dropped);
    m_nBasePrice = m_pStock->m_lPrevClose;
    FeedFigures(0, p.At<int32_t>(kAnswerValueA), p.At<int32_t>(kAnswerValueB));
    // m_rcPrev is set ahead of RedrawObject: the whole page here, only the quote panel's rectangle
    // when MoveCursor hides the cursor.
    m_rcPrev = m_rect;
    if (CVqView* host = GetOwnHost()) host->RedrawObject(this);
}

void CCutMajorIndexTrend::OnLeadingAnswer(const IntradayPacket& p) {
    if (m_nCapacity < 1 || !m_pStock) return;
    // Allocated on the first leading answer. FillGap and OnPush touch these arrays only while
    // m_bLeadArrays is set.
    if (!m_bLeadArrays) AllocLeadArrays();
    // Cleared over the full capacity, so minutes past the new count keep nothing of an earlier
    // answer.
    std::fill(m_longShort.begin(), m_longShort.end(), 0);
    std::fill(m_leading.begin(), m_leading.end(), 0);
    m_nCount = p.Clamp(p.At<int16_t>(kAnswerCount), kAnswerEntries, kLeadEntry, m_nCapacity);
    m_dLastTotal = 0.0;
    const int prevClose = m_pStock->m_lPrevClose;
    // The repeated change stays here: the answer is shared with other pages.
    int previousChange = 0;
    int dropped = 0;
    for (int i = 0; i < m_nCount; ++i) {
        const int at = kAnswerEntries + kLeadEntry * i;
        const int32_t price = PlausibleAnswerPrice(p.At<int32_t>(at), prevClose, m_pStock.get(), dropped);
        const uint32_t total = price == 0 && p.At<int32_t>(at) != 0 ? 0 : p.At<uint32_t>(at + 4);
        int64_t volume = 0;
        if (total > 0) {
            volume = static_cast<int64_t>(total) - static_cast<int64_t>(m_dLastTotal);
            m_dLastTotal = total;
        }
        // A total that falls back counts as no volume here, yet m_dLastTotal has already followed
        // it down, so the next minute is measured from the lower total.
        m_volumes[i] = static_cast<int32_t>(std::clamp<int64_t>(std::max<int64_t>(volume, 0), 0, INT32_MAX));
        if (volume <= 0 && price <= 0) {
            if (i == 0) {
                m_points[0] = PriceSlot{};
                const int32_t answerClose = p.At<int32_t>(kAnswerPrevClose);
                m_points[0].price = answerClose > 0 ? answerClose : prevClose;
            } else {
                m_points[i] = m_points[i - 1];
            }
        } else {
            m_points[i].price = price;
        }
        int change = PlausibleChange(p.At<int16_t>(at + 8), prevClose, m_pStock.get(), dropped);
        // A missing or dropped change repeats the last one: 30, 0, 50 is drawn as 30, 30, 50.
        // Until the first real change the value stays 0, which puts the leading line on the
        // previous close.
        if (change == 0) change = previousChange;
        previousChange = change;
        m_leading[i] = LeadingValue(change, prevClose);
        m_longShort[i] = p.At<int16_t>(at + 10) - p.At<int16_t>(at + 12);
    }
    ReportDroppedAnswerPrices(dropped);
    m_nBasePrice = m_indexRecord.m_lPrevClose;
    FeedFigures(0, p.At<int32_t>(kAnswerValueA), p.At<int32_t>(kAnswerValueB));
    m_rcPrev = m_rect;
    if (CVqView* host = GetOwnHost()) host->RedrawObject(this);
}

// Fills the minutes from m_nCount up to but not including upTo. At least one minute must exist, as
// each new one is copied from its predecessor. With 10 minutes held and upTo 13, minutes 10, 11
// and 12 are filled with no volume.
void CCutMajorIndexTrend::FillGap(int upTo) {
    while (m_nCount >= 1 && m_nCount < upTo && m_nCount < m_nCapacity) {
        const size_t c = static_cast<size_t>(m_nCount);
        m_points[c] = m_points[c - 1];
        m_volumes[c] = 0;
        if (m_bLeadArrays) {
            m_longShort[c] = 0;
            m_leading[c] = m_leading[c - 1];
        }
        ++m_nCount;
    }
}

void CCutMajorIndexTrend::OnPush(const CommNotify* answer) {
    // A push only extends a trend that a full answer has started: it needs a minute to copy from
    // and the m_dLastTotal that answer left.
    if (m_points.empty() || m_nCount < 1 || !m_pStock) return;
    RedrawHoldGuard hold;
    const BYTE* record = nullptr;
    if (FindRealTimeRecord(answer, &record, nullptr, nullptr, 0) < 0 || !record) return;
    const BYTE* begin = answer->m_pData;
    const BYTE* end = begin + answer->m_dwTotal;
    // A record that does not lie whole inside the packet is not read.
    if (record < begin || end - record < kPushBody + kPushBodyNeeded) return;
    const IntradayPacket r{record, static_cast<int>(end - record)};
    const int minute = r.At<uint16_t>(kPushMinute);
    // The minute is read unsigned, so only the upper bound needs a test.
    if (minute >= m_nCapacity) return;
    const int32_t price = r.At<int32_t>(kPushBody + kBodyPrice);
    // An implausible price rejects the whole push before any array is changed, whereas an
    // implausible change below costs only itself. A price of 0 is not tested.
    if (price != 0 && !IsPlausibleDayPrice(price, m_pStock->m_lPrevClose, m_pStock.get())) {
        ReportDroppedAnswerPrices(1);
        return;
    }
    const uint32_t total = r.At<uint32_t>(kPushBody + kBodyTotal);
    int droppedChange = 0;
    const int change = PlausibleChange(r.At<int16_t>(kPushBody + kBodyLead), m_pStock->m_lPrevClose, m_pStock.get(),
                                       droppedChange);
    ReportDroppedAnswerPrices(droppedChange);
    const int longShort = r.At<int16_t>(kPushBody + kBodyRising) - r.At<int16_t>(kPushBody + kBodyFalling);
    const int prevClose = m_pStock->m_lPrevClose;
    const int oldCount = m_nCount;
    // Adds the growth of the running total to the minute. With a last total of 1000, pushes of
    // 1250 and 1300 in the same minute add 250 and then 50. A lower total adds nothing and leaves
    // m_dLastTotal alone, so a late push cannot make volume count twice.
    auto write = [&](size_t m, bool fresh) {
        m_points[m].price = price;
        double increment = total - m_dLastTotal;
        if (increment < 0) increment = 0;
        else m_dLastTotal = total;
        m_volumes[m] = static_cast<int32_t>(std::min<double>(m_volumes[m] + increment, INT32_MAX));
        if (!m_bLeadArrays) return;
        m_longShort[m] = longShort;
        // A change of 0 means none was sent: a minute already held keeps its leading value, and a
        // new one takes over that of the minute before.
        if (change != 0) m_leading[m] = LeadingValue(change, prevClose);
        else if (fresh && m > 0) m_leading[m] = m_leading[m - 1];
    };
    if (minute < m_nCount) {
        write(static_cast<size_t>(minute), false);
    } else {
        FillGap(minute);
        // write adds to what is there, so a new minute has to start from zero.
        m_volumes[static_cast<size_t>(minute)] = 0;
        write(static_cast<size_t>(minute), true);
        m_nCount = minute + 1;
    }
    m_nBasePrice = prevClose;
    // Starts at the last minute held before the push, so the filled gap is covered too: with 10
    // minutes held and a push for minute 13, first is 9.
    FeedFigures(oldCount - 1, r.At<int32_t>(kPushBody + kBodyValueA), r.At<int32_t>(kPushBody + kBodyValueB));
    m_rcPrev = m_rect;
    hold.Release();
    if (CVqView* host = GetOwnHost()) host->RedrawObject(this);
}
