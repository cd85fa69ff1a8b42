/*
 * Builds a two-group quote table whose rows depend on the market, and fills it from real-time
 * records and depth answers. Each row is given a role when the table is built, and the fill
 * methods write by role through Put, which drops roles the layout lacks. One fill path therefore
 * serves the plain table and both ladder depths. BuildTable must run first, since it sets the
 * level count and the role list the others rely on. Real-time records supply ladder level 1 and
 * depth records the deeper levels, so neither overwrites the other's cells.
 */
#include "chart/panels/DrawRFuturesInfo.h"

#include <algorithm>
#include <cmath>

#include "app/Environment.h"
#include "app/NumericUtil.h"
#include "chart/framework/AnswerTests.h"
#include "chart/panels/PanelTexts.h"
#include "data/MarketType.h"
#include "data/PriceRules.h"
#include "chart/framework/FrameDataAccess.h"
#include "platform/ByteReader.h"

using namespace paneltext;

namespace {

constexpr WORD kDepthPush = 0x0A0A;
constexpr WORD kDepthReply = 0x0209;
// Each push record puts an 8-byte stock code before the depth: 8 + 80 = 88 bytes.
constexpr int kDepthPushRecord = 8 + kDepthRecordSize;
const char* const kSellCaptions[5] = {"卖①", "卖②", "卖③", "卖④", "卖⑤"};
const char* const kBuyCaptions[5] = {"买①", "买②", "买③", "买④", "买⑤"};

// One cell before it becomes a CellLayout. The role ties it to the value Put writes later;
// separator gives the row the frame pen.
struct Row {
    const char* caption;
    int role;
    WORD kind = kValueRow;
    bool volumeColour = false;
    bool separator = false;
};

int32_t I32(const BYTE* p, int offset) { return LoadUnaligned<int32_t>(p + offset); }

}  // namespace

CDrawRFuturesInfo::CDrawRFuturesInfo() {
    SetState(GetEnvironment()->IsOptionSet(1) ? 0x9C00 : 0x9000);
    ClearState(kTableFrameLeft | kTableFrameRight);
    SetName("[期货-右小图基本信息]");
}

// Collects the left and right rows separately, then adds them to one list, left side first.
// Without a stock, or on a market outside the extended list, there is one level and the plain
// layout.
int CDrawRFuturesInfo::BuildTable(CVqView* host, const StockInfo* stock) {
    const MarketType type = stock ? stock->m_code.m_wMarket : 0;
    m_nLevels = !stock || !IsExtendedListMarket(type) ? 1 : (MarketGroupOf(type) == 0x4900 ? 3 : 5);
    std::vector<Row> left, right;
    const std::vector<Row> head = {{"涨跌", kChange, kChangeRow}, {"最新价", kLast},  {"最低价", kLow, kValueRow, true},
                                   {"最高价", kHigh},            {"昨收", kPrevClose}, {"成交量", kVolume},
                                   {"现手", kCurrent}};
    left = head;
    if (m_nLevels == 1) {
        left.push_back({"卖价", kAsk});
        left.push_back({"买价", kBid});
        left.push_back({"外盘", kOuter});
        right = {{" 涨幅", kRate},        {" 总持", kOpenInterest},
                 {" 持仓差", kInterestChange}, {" 开盘", kOpen, kValueRow, true},
                 {" 均价", kAverage},      {" 委比", kRatio},
                 {" 委差", kDifference, kValueRow, true}, {" 卖量", kAskVolume, kValueRow, true},
                 {" 买量", kBidVolume},    {" 内盘", kInner, kValueRow, false, true}};
    } else {
        left.push_back({"外盘", kOuter, kValueRow, false, true});
        // Sell levels run downwards from the deepest to 1 and buy levels upwards from 1, so the
        // two best prices meet in the middle, divided by the separator on sell level 1.
        for (int k = m_nLevels; k >= 1; --k)
            left.push_back({kSellCaptions[k - 1], kSellPrice + k, kValueRow, false, k == 1});
        for (int k = 1; k <= m_nLevels; ++k) left.push_back({kBuyCaptions[k - 1], kBuyPrice + k});
        right = {{" 涨幅", kRate},        {" 总持", kOpenInterest},
                 {" 持仓差", kInterestChange}, {" 开盘", kOpen, kValueRow, true},
                 {" 均价", kAverage},      {" 委比", kRatio},
                 {" 委差", kDifference, kValueRow, true}, {" 内盘", kInner, kValueRow, false, true}};
        // The volumes have no caption of their own: they must follow the same level order as the
        // prices on the left, after the same number of rows (8 on each side), to stand beside
        // their price.
        for (int k = m_nLevels; k >= 1; --k) right.push_back({"", kSellVolume + k, kValueRow, true, k == 1});
        for (int k = 1; k <= m_nLevels; ++k)
            right.push_back({"", kBuyVolume + k, kValueRow, true, k == m_nLevels});
    }
    const COLORREF* caption = EnvColour(kFixedText);
    const COLORREF* volume = EnvColour(kCurrentVolume);
    CellLayoutArray columns;
    columns.Add(CellLayout(0, "1234.7890", kCellFlexible | kCellValue, 1, caption, nullptr));
    CellLayoutArray rows;
    // The roles are rebuilt in step with the rows, one for each row added, so that an index into
    // m_roles is also the cell index.
    m_roles.clear();
    for (const auto* side : {&left, &right}) {
        for (const Row& row : *side) {
            CellLayout* layout =
                rows.Add(CellLayout(0, row.caption, row.kind, 2, caption, row.volumeColour ? volume : nullptr));
            if (row.separator) layout->pen = FramePen();
            m_roles.push_back(row.role);
        }
    }
    m_nDataRows = rows.GetSize();
    // Halving the row count works only while both sides are equally long: 10 + 10 rows in the
    // plain layout, 14 + 14 with three levels, 18 + 18 with five. A row added to one side needs a
    // partner on the other, or cells slip into the wrong group.
    return InitTable(0, 1, rows.GetSize() / 2, 2, FontItem(kFontFixedText), FramePen(), &columns, &rows, host);
}

int CDrawRFuturesInfo::RowOf(int role) const {
    const auto it = std::find(m_roles.begin(), m_roles.end(), role);
    return it == m_roles.end() ? -1 : static_cast<int>(it - m_roles.begin());
}

// A role without a row is skipped silently, which lets callers write values for every layout
// without testing which one is in use.
void CDrawRFuturesInfo::Put(int role, const CString& text, CDC* dc) {
    const int row = RowOf(role);
    if (row >= 0) SetCellText(0, row, text.GetString(), dc);
}

RequestPacket CDrawRFuturesInfo::BuildDepthRequest(int serial) const { return MakeStockRequest(kDepthReply, serial); }

// The quote request is the return value; the depth request travels in packets, and only for
// markets on the extended list. Without a stock both stay empty.
RequestPacket CDrawRFuturesInfo::BuildRequests(int serial, RequestStockList&, RequestPacketList& packets) {
    const StockInfo* stock = GetStockRecord();
    if (!stock) return {};
    RequestPacket quote = MakeStockRequest(0x0201, serial);
    if (IsExtendedListMarket(stock->m_code.m_wMarket)) {
        RequestPacket depth = BuildDepthRequest(serial);
        if (!depth.empty()) packets.push_back(std::move(depth));
    }
    return quote;
}

// Fills every value the real-time record supplies, whatever the layout. Best bid and ask are
// written twice, once under the plain roles and once as ladder level 1; Put keeps whichever the
// table has.
void CDrawRFuturesInfo::FillFromRecord(const BYTE* body, const BYTE* head, CDC* dc) {
    const StockInfo* stock = GetStockRecord();
    if (!body || !head || !stock || !GetFrameDataSink()) return;
    const StockCode& code = stock->m_code;
    const LONG unit = GetPriceUnitOfCode(&code);
    const SHORT decimals = static_cast<SHORT>(GetPriceDecimalsEx(&code));
    const LONG open = I32(body, 0), high = I32(body, 4), low = I32(body, 8), last = I32(body, 12);
    const LONG volume = I32(body, 16), interest = I32(body, 20), bid = I32(body, 24), bidVolume = I32(body, 28);
    const LONG ask = I32(body, 32), askVolume = I32(body, 36), settle = I32(body, 40);
    const LONG prevInterest = I32(body, 72), sentAverage = I32(body, 88);
    // Markets of class 0x4000 are compared with the settlement price in the record, others with
    // the stock's stored previous close.
    const LONG reference = MarketClassOf(code.m_wMarket) == 0x4000 ? settle : stock->m_lPrevClose;
    // The lot is a divisor for the volumes, so it is held at 1 or more.
    const LONG lot = std::max(1, GetLotSizeOfCode(&code, LoadUnaligned<int16_t>(body + 68)));
    auto price = [&](LONG v) { return Price(v, reference, unit, decimals); };
    auto count = [&](LONG v) { return Long(static_cast<DWORD>(v), 0, lot, 0); };
    auto lots = [&](LONG v) { return Price(v, 0, lot, 0); };

    // Widened to 64 bits before subtracting, so the difference of two i32 prices cannot overflow.
    // Without a last or settlement price the cell is emptied.
    Put(kChange, last > 0 && settle > 0 ? WidePrice(int64_t{last} - settle, 0, unit, decimals) : Empty(), dc);
    Put(kLast, price(last), dc);
    Put(kLow, price(low), dc);
    Put(kHigh, price(high), dc);
    Put(kPrevClose, price(settle), dc);
    Put(kVolume, count(volume), dc);
    Put(kCurrent, count(I32(head, 4)), dc);
    Put(kAsk, price(ask), dc);
    Put(kBid, price(bid), dc);
    Put(kSellPrice + 1, price(ask), dc);
    Put(kBuyPrice + 1, price(bid), dc);
    Put(kOuter, count(I32(head, 8)), dc);
    Put(kRate,
        last > 0 && reference > 0 ? Double((static_cast<double>(last) - reference) * 100, 0, reference, 2, kFmtPercent)
                                  : Empty(),
        dc);
    Put(kOpenInterest, lots(interest), dc);
    // A zero on either side counts as not sent and empties the cell, rather than showing the whole
    // open interest as a change.
    Put(kInterestChange,
        interest != 0 && prevInterest != 0 ? WidePrice(int64_t{interest} - prevInterest, 0, 1, 0) : Empty(), dc);
    Put(kOpen, price(open), dc);
    // The record's average when sent, else the mean of the day's four prices;
    // the answer itself stays as received.
    const LONG average = sentAverage != 0 ? sentAverage
                                          : TruncateToInt32(
                                                (static_cast<double>(open) + high + low + last) / 4.0);
    // With no average sent, prices of 100, 104, 99 and 103 give 406 / 4.0 = 101.5, truncated to
    // 101. The sum is taken in double, so four large prices cannot overflow.
    Put(kAverage, price(average), dc);
    const double b = bidVolume, a = askVolume;
    // The ratio is scaled by 10000 and shown with unit 100: bid 300 and ask 100 give 200 * 10000 /
    // 400 = 5000, or 50.00. The sum test prevents a division by zero; equal volumes also leave the
    // cell empty.
    Put(kRatio, b + a != 0 && b != a ? WidePrice(TruncateToInt64((b - a) * 10000 / (b + a)), 0, 100, 2,
                                             kFmtPercent)
                                     : Empty(),
        dc);
    Put(kDifference, WidePrice(int64_t{bidVolume} - askVolume, 0, lot, 0), dc);
    Put(kAskVolume, lots(askVolume), dc);
    Put(kBidVolume, lots(bidVolume), dc);
    Put(kSellVolume + 1, lots(askVolume), dc);
    Put(kBuyVolume + 1, lots(bidVolume), dc);
    Put(kInner, count(I32(head, 12)), dc);
}

// Starts at level 2 because level 1 belongs to the real-time record; with the plain layout's
// single level the loop does not run.
void CDrawRFuturesInfo::FillDepth(const BYTE* depth, CDC* dc) {
    const StockInfo* stock = GetStockRecord();
    if (!depth || !stock || !GetFrameDataSink() || !IsExtendedListMarket(stock->m_code.m_wMarket)) return;
    const StockCode& code = stock->m_code;
    const LONG unit = GetPriceUnitOfCode(&code);
    const SHORT decimals = static_cast<SHORT>(GetPriceDecimalsEx(&code));
    const LONG lot = std::max(1, GetLotSizeOfCode(&code, 0));
    const LONG reference = stock->m_lPrevClose;
    for (int k = 2; k <= m_nLevels; ++k) {
        // Each level takes 8 bytes, price then volume, with the asks 40 bytes after the bids.
        // Level 2 is at 8 and 48, level 5 at 32 and 72, so the last volume ends exactly at byte
        // 80.
        const int bidAt = 8 * (k - 1), askAt = 40 + 8 * (k - 1);
        Put(kSellPrice + k, Price(I32(depth, askAt), reference, unit, decimals), dc);
        Put(kSellVolume + k, Long(static_cast<DWORD>(I32(depth, askAt + 4)), 0, lot, 0), dc);
        Put(kBuyPrice + k, Price(I32(depth, bidAt), reference, unit, decimals), dc);
        Put(kBuyVolume + k, Long(static_cast<DWORD>(I32(depth, bidAt + 4)), 0, lot, 0), dc);
    }
}

// The caller must have checked that a whole depth record lies at this address; no length is passed
// on.
void CDrawRFuturesInfo::FillDepthAt(const BYTE* depth, CVqView* host) {
    CSelectClientDC dc(HostOr(host), m_pFontItem);
    FillDepth(depth, dc.Get());
}

// Returns 1 for a depth answer taken, 0 for one to ignore and -1 for a type this table does not
// know, which TakeAnswer treats differently for pushes and replies.
int CDrawRFuturesInfo::TakeOtherAnswer(const BYTE* data, int length, WORD type, CVqView* host) {
    if (type != kDepthPush && type != kDepthReply) return type >> 8 == 0x0A ? 0 : -1;
    // Depth answers are live data and must not overwrite a table showing a past day.
    if (TestState(kStateHistory)) return 0;
    const int32_t count = LoadUnaligned<int32_t>(data + 16);
    if (count <= 0) return 0;
    if (type == kDepthReply) {
        if (length < 28 + kDepthRecordSize) return 0;
        FillDepthAt(data + 28, host);
        return 1;
    }
    // The push: every counted record must fit, or the packet is no answer.
    if (static_cast<int64_t>(count) * kDepthPushRecord > length - 20) return 0;
    // A push can carry several stocks, so the panel's own code is searched for. Two records need
    // 20 + 2 * 88 = 196 bytes; the product above is taken in 64 bits so that a huge count cannot
    // wrap and pass the test.
    const StockCode own = GetStockRecord()->m_code;
    for (int32_t i = 0; i < count; ++i) {
        const BYTE* record = data + 20 + static_cast<size_t>(i) * kDepthPushRecord;
        const StockCode code = LoadUnaligned<StockCode>(record);
        // The first match ends the search. A push without this stock fills nothing but still
        // counts as taken.
        if (IsSameStockCode(&code, &own)) {
            FillDepthAt(record + 8, host);
            break;
        }
    }
    return 1;
}
