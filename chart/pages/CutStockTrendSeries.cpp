// The intraday page's minute series: sizing, loading a stock, the trend
// answers and the hand-over to the figures.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/RequestSerial.h"
#include "app/RunLog.h"
#include "app/ServerCapability.h"
#include "app/EnvItems.h"
#include "chart/framework/AnswerTests.h"
#include "chart/framework/VqView.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/pages/IntradayPacket.h"
#include "data/MarketRegistry.h"
#include "data/MarketType.h"
#include "data/PlausiblePrevClose.h"
#include "data/PriceRules.h"
#include "chart/framework/FrameDataAccess.h"

using namespace trendstate;
using namespace intraday;

namespace {

// Bit in the server's capability word; when set, OnTrendOfDay may read the previous close from the
// start of the common block.
constexpr WORD kServerHeadPrevClose = 0x4000;

// Adding 0.5 before the cut rounds a positive average to the nearest unit: 1060 / 100 is 10.6,
// becomes 11.1 and gives 11. A zero volume yields infinity or NaN, and like a value outside the
// int range it returns 0, since casting it would be undefined.
int TruncAverage(double amount, double volume) {
    const double v = amount / volume + 0.5;
    if (!std::isfinite(v) || v >= 2147483647.0 || v <= -2147483648.0) return 0;
    return static_cast<int>(v);
}

// Overwrites all entries with zeros, even when the size stays the same; a negative n empties the
// vector.
template <class T>
void Resized(std::vector<T>& v, int n) {
    v.assign(static_cast<size_t>(std::max(n, 0)), T{});
}

// Grows v to n entries, inserting add zero entries at at (-1: at the end).
template <class T>
void Grown(std::vector<T>& v, int n, int add, int at) {
    if (at < 0 || at > static_cast<int>(v.size())) {
        v.resize(static_cast<size_t>(n), T{});
        return;
    }
    // Entries from at onward move up by add: with 240 entries, add 10 and at 120, old entry 120
    // lands on 130. The resize after it settles the length at exactly n, whatever length v had
    // before.
    v.insert(v.begin() + at, static_cast<size_t>(add), T{});
    v.resize(static_cast<size_t>(n), T{});
}

}  // namespace

// ---- sizing ---------------------------------------------------------------------------

void CCutStockTrend::ResetSlots(int n) {
    // All per-minute vectors share one capacity and are indexed by the same slot, so they are
    // sized together here. Everything in them is lost and m_nSlotCount falls to 0; callers must
    // fill the series again.
    m_nSlotCapacity = std::max(n, 0);
    m_nSlotCount = 0;
    Resized(m_priceSlots, m_nSlotCapacity);
    for (auto* v : {&m_volume, &m_average, &m_volumeRatio, &m_buyVolume, &m_sellVolume, &m_holdings})
        Resized(*v, m_nSlotCapacity);
    Resized(m_barRecords, m_nSlotCapacity);
    // m_nStaleBar is the lowest slot changed so far; after a reset that is the very first one.
    m_nStaleBar = 0;
    m_priceLineSet.ResizeLines(m_nSlotCapacity);
    m_secondLineSet.ResizeLines(m_nSlotCapacity);
    for (CVqMinuteFigure* f : {static_cast<CVqMinuteFigure*>(m_pPriceFigure), static_cast<CVqMinuteFigure*>(m_pVolumeFigure),
                               static_cast<CVqMinuteFigure*>(m_pForceFigure), static_cast<CVqMinuteFigure*>(m_pRatioFigure),
                               static_cast<CVqMinuteFigure*>(m_pNewsFigure), static_cast<CVqMinuteFigure*>(m_pHoldFigure),
                               static_cast<CVqMinuteFigure*>(m_pSecondPriceFigure)})
        if (f) f->SetBarCount(m_nSlotCapacity);
    RecomputeFormulas();
}

// Compares the capacity, not the number of filled slots. An equal size leaves all series alone,
// which lets the trend, buy/sell and holdings answers arrive in turn without wiping each other. A
// different size clears every series, not just the caller's.
void CCutStockTrend::SetSlotCount(int n) {
    if (n != m_nSlotCapacity) ResetSlots(n);
}

// Makes room while keeping the contents, unlike ResetSlots. It acts once the filled slots come
// within margin of the capacity: with capacity 240 and margin 5, nothing happens at 234 filled
// slots, but at 235 it grows.
void CCutStockTrend::GrowSlots(int add, int margin, int at) {
    if (add < 1 || m_nSlotCount + margin < m_nSlotCapacity) return;
    const int n = m_nSlotCapacity + add;
    Grown(m_priceSlots, n, add, at);
    for (auto* v : {&m_volume, &m_average, &m_volumeRatio, &m_buyVolume, &m_sellVolume, &m_holdings})
        Grown(*v, n, add, at);
    Grown(m_barRecords, n, add, at);
    // An insertion shifts every slot from at onward, so bars from there on are out of date. Growth
    // at the end moves nothing and leaves the mark where it was.
    if (at >= 0) m_nStaleBar = std::min(m_nStaleBar, at);
    m_nSlotCapacity = n;
    for (CVqMinuteFigure* f : {static_cast<CVqMinuteFigure*>(m_pPriceFigure), static_cast<CVqMinuteFigure*>(m_pVolumeFigure),
                               static_cast<CVqMinuteFigure*>(m_pForceFigure), static_cast<CVqMinuteFigure*>(m_pRatioFigure),
                               static_cast<CVqMinuteFigure*>(m_pHoldFigure), static_cast<CVqMinuteFigure*>(m_pSecondPriceFigure)})
        if (f) f->SetBarCount(n);
    if (m_pNewsFigure) m_pNewsFigure->SetBarCount(add);
    RecomputeFormulas();
    if (CVqView* host = GetOwnHost()) host->RedrawObject(nullptr);
}

// ---- common steps ----------------------------------------------------------------------

void CCutStockTrend::UpdateAverage(int i, int fallback) {
    // Divides the running amount by the running volume, so the caller must have added slot i to
    // both totals first. Before any volume, and for forex, the slot takes the fallback, or the
    // stock's previous close if the fallback is below 1.
    if (i < 0 || i >= m_nSlotCapacity) return;
    if (m_dLastTotalVolume > 0 && !IsForex()) m_average[i] = TruncAverage(m_dTotalAmount, m_dLastTotalVolume);
    else m_average[i] = fallback >= 1 ? fallback : (m_pStock ? m_pStock->m_lPrevClose : 0);
}

// Compares the volume so far with the part of m_lAvgVolume5 due by this minute, times 100. With
// capacity 241, base 24000 and 9000 traded at i = 59, it is 9000 * 100 * 240 / (24000 * 60) = 150,
// one and a half times the usual. A zero base or a result too large for the field gives 0.
void CCutStockTrend::UpdateRatio(int i) {
    if (i < 0 || i >= m_nSlotCapacity) return;
    const LONG base = m_pStock ? m_pStock->m_lAvgVolume5 : 0;
    if (base == 0) {
        m_volumeRatio[i] = 0;
        return;
    }
    const double r = m_dLastTotalVolume * 100.0 * (m_nSlotCapacity - 1) / (static_cast<double>(base) * (i + 1));
    m_volumeRatio[i] = std::isfinite(r) && std::fabs(r) < 2147483647.0 ? static_cast<int32_t>(r) : 0;
}

// Copies the whole slot, its flags and remaining bytes as well as the price. Slot 0 has nothing
// before it and is left alone, so callers give it a fallback price themselves.
void CCutStockTrend::Carry(int i) {
    if (i > 0 && i < m_nSlotCapacity) m_priceSlots[i] = m_priceSlots[i - 1];
}

// Tells the price figures how many of the two series to use: 1 is the price alone, 2 adds the
// average. Foreign and forex markets get 1, except for three groups that keep their average.
int CCutStockTrend::PriceSeriesCount() const {
    if (m_average.empty()) return 1;
    const MarketType type = StockMarket();
    const MarketType cls = MarketClassOf(type);
    const MarketType group = MarketGroupOf(type);
    if ((cls == kMarketClassForeign || cls == kMarketClassForex) && group != 0x4400 && group != 0x4900 &&
        group != 0x5900)
        return 1;
    return 2;
}

// Hands the current series to each figure that exists. The update and its pointer array live on
// the stack, so they are valid only during the OnUpdate call. Slots from first on count as
// changed; high and low are 0 when the caller has none.
void CCutStockTrend::FeedFigures(int first, int high, int low) {
    CVqView* host = GetOwnHost();
    // Answers rewrite and carry whole slots: the marks go back on their minutes.
    if (!m_infoGroups.empty()) ApplyInfoMarks();
    first = std::max(first, 0);
    // The mark only moves down here, so an earlier change that has not been worked off yet is not
    // forgotten.
    m_nStaleBar = std::min(m_nStaleBar, first);
    if (m_pPriceFigure) {
        const void* series[2] = {m_priceSlots.data(), m_average.data()};
        TrendUpdate u{m_nSlotCount, first, m_nPrevClose, high, low, PriceSeriesCount(), series};
        m_pPriceFigure->OnUpdate(&u, &m_dScaleValue, host);
    }
    if (m_pVolumeFigure) {
        const void* series[2] = {m_volume.data(), m_priceSlots.data()};
        TrendUpdate u{m_nSlotCount, first, m_nPrevClose, high, low, 2, series};
        m_pVolumeFigure->OnUpdate(&u, host);
    }
    // This second figure shares the price series and is fed only while sub-mode '4' is chosen.
    if (m_pSecondPriceFigure && m_nSubMode == '4') {
        const void* series[2] = {m_priceSlots.data(), m_average.data()};
        TrendUpdate u{m_nSlotCount, first, m_nPrevClose, high, low, PriceSeriesCount(), series};
        m_pSecondPriceFigure->OnUpdate(&u, &m_dScaleValue, host);
    }
    FeedSeriesFigure(m_pHoldFigure, m_holdings.data(), nullptr, first, '3');
    FeedSeriesFigure(m_pRatioFigure, m_volumeRatio.data(), nullptr, first, '2');
    FeedSeriesFigure(m_pForceFigure, m_buyVolume.data(), m_sellVolume.data(), first, '1');
    if (m_pNewsFigure) {
        // The news figure takes the stock record in place of a series of numbers.
        const void* series[1] = {GetStockRecord()};
        TrendUpdate u{m_nSlotCount, first, m_nPrevClose, 0, 0, 1, series};
        m_pNewsFigure->OnUpdate(&u, host);
    }
}

// Feeds a figure with one series, or two when b is given. A negative count stands for the page's
// own slot count; an answer that filled more slots than the trend has so far passes its own.
void CCutStockTrend::FeedSeriesFigure(CDrawTSeriesFigure* figure, const int32_t* a, const int32_t* b, int first,
                                      int mode, int count) {
    if (!figure) return;
    const void* series[2] = {a, b};
    TrendUpdate u{count >= 0 ? count : m_nSlotCount, std::max(first, 0), m_nPrevClose, 0, 0, b ? 2 : 1, series};
    figure->OnUpdate(&u, GetOwnHost());
    // The cursor is set only in the figure of the sub-mode now chosen; the others just receive
    // their data.
    if (m_nSubMode == mode) figure->SetCursorIndex(m_nCursorBar, 0, nullptr);
}

void CCutStockTrend::ScrollToStart() {
    m_nScrollStep = -1;
    if (m_pPriceFigure) m_pPriceFigure->ScrollTo(nullptr, 0, TRUE);
    if (m_pVolumeFigure) m_pVolumeFigure->ScrollTo(nullptr, 0, TRUE);
}

// Either pointer may be null, and that block then keeps what it held before.
void CCutStockTrend::CopyBodyToDay(const BYTE* body, const BYTE* common) {
    if (body) std::memcpy(m_historyDay.head.body, body, kBodySize);
    if (common) std::memcpy(m_historyDay.common, common, kCommonSize);
}

// Looks the market up by the high byte of its group first and by the exact type second. The result
// is 0 without a stock or a known market.
int CCutStockTrend::MarketDate() const {
    const MarketInfo* market = m_pStock ? GetMarketInfo(MarketGroupOf(StockMarket()) & 0xFF00) : nullptr;
    if (!market) market = m_pStock ? GetMarketInfoOfType(StockMarket()) : nullptr;
    return market ? market->Head().m_lDate : 0;
}

// ---- loading a stock --------------------------------------------------------------------

int CCutStockTrend::LoadStockData(const StockInfo* stock) {
    // The argument is only tested for null; everything is read from m_pStock, which must therefore
    // be set to the new stock before the call.
    if (!stock || !m_pStock || !GetFrameDataSink()) return 0;
    const StockCode& code = m_pStock->m_code;
    m_nPriceDecimals = GetPriceDecimalsEx(&code);
    m_fPriceUnit = static_cast<float>(GetPriceUnitOfCode(&code));
    for (CVqMinuteFigure* f : {static_cast<CVqMinuteFigure*>(m_pPriceFigure), static_cast<CVqMinuteFigure*>(m_pSecondPriceFigure)})
        if (f) f->SetValueFormat(static_cast<int>(m_fPriceUnit), m_nPriceDecimals, FALSE);
    m_nPrevClose = m_pStock->m_lPrevClose;
    CVqView* host = GetOwnHost();
    if (host) host->SetCutStock(m_pStock.get());
    // On this failure the decimals, unit and previous close are already those of the new stock,
    // while the series still hold the old contents.
    if (!GetMarketInfoOfType(code.m_wMarket)) return 0;
    ResetSlots(m_nDayMinutes);
    m_nCursorMode = 0;
    m_nCursorBar = -1;
    if (TestState(kMini | kIndexMini)) {
        m_historyDay.head.date = MarketDate();
        m_strTitle = FormatDayTitle(m_historyDay.head.date);
    }
    // Day data of the stock shown before must not be mixed with the new one, and CopyBodyToDay
    // leaves a block untouched when an answer lacks it.
    std::memset(m_historyDay.head.body, 0, sizeof m_historyDay.head.body);
    std::memset(m_historyDay.common, 0, sizeof m_historyDay.common);
    m_dLastTotalVolume = m_dTotalAmount = 0.0;
    m_priceLineSet.AddLines({0, 26});
    m_secondLineSet.AddLines({27});
    m_secondLineSet.SetSelectedIds(0, 26, 0, 0);
    // The sizing in ResetSlots came before these lines were added, so it is repeated for them.
    m_priceLineSet.ResizeLines(m_nSlotCapacity);
    m_secondLineSet.ResizeLines(m_nSlotCapacity);
    m_priceLineSet.ClearLines();
    m_secondLineSet.ClearLines();
    // The slot count is 0 at this point, so the figures are emptied until the first answer
    // arrives.
    FeedFigures(0, 0, 0);
    RecomputeFormulas();
    m_rcPrev = m_rect;
    if (host) host->RedrawObject(this);
    if (m_pPriceFigure) {
        m_pPriceFigure->SetDrawingFileKey(m_pStock->GetName().GetString());
        m_pPriceFigure->SetPrevClose(m_nPrevClose);
    }
    m_bInfoLoaded = m_bInfoShown = 0;
    m_infoGroups.clear();
    ScrollToStart();
    return 1;
}

// ---- answers ---------------------------------------------------------------------------

void CCutStockTrend::OnData(const CommNotify* answer, CVqView* view) {
    // Only finished answers with at least a full head get further, since the handlers read the
    // type and count from it without asking again.
    if (!answer || answer->m_state != 4 || !answer->m_pData || answer->m_dwTotal < kHeadSize) return;
    // The page takes the answers to its own latest requests, whatever the
    // other panes of its window asked since.
    if (!TakesAnswer(answer)) return;
    // Overlays and the info index are offered the answer before the page looks at its type;
    // whichever takes it ends the handling.
    if (HandleAnswer(answer, view)) return;
    if (TakeInfoIndex(answer)) return;
    // The packet keeps its length as an int, so a larger unsigned total is capped instead of
    // turning negative.
    const IntradayPacket p{answer->m_pData, static_cast<int>(std::min<DWORD>(answer->m_dwTotal, 0x7FFFFFFF))};
    const WORD type = p.Type();
    if (IsDetailAnswerType(answer->m_pData)) {
        OnDetailPush(answer);
        return;
    }
    if (type == 0x0A01) {
        OnRealTimePush(answer);
        return;
    }
    // The handlers write straight into the page's series, so both the request handle and the stock
    // have to match.
    const bool mine = IsAnswerFor(answer) && IsSameStock(answer, nullptr);
    switch (type) {
    case 0x0305: if (TestState(kTick) && mine) OnTicks(p); break;
    case 0x0302: if (mine) OnMatchedTrend(p); break;
    case 0x0301:
    case 0x0E06:
        // An index in the mini or multi-day state does not take its series from this answer.
        if (mine && !(TestState(kMini | kMultiDay) && IsIndexType(StockMarket()))) OnTrendOfDay(p);
        break;
    case 0x0303: if (mine) OnBuySell(p); break;
    // The ETF lines' answers are taken and have no effect on the page.
    case kEtfLinesRequest:
    case kEtfValuesRequest: break;
    case 0x060B: if (mine) OnHoldings(p); break;
    case 0x0304:
    case 0x0309:
        if (mine && TestState(kMini | kMultiDay | kHistory)) OnDayTrend(p);
        break;
    case 0x0703:
        // Here the stock alone is compared; the request handle is not checked.
        if (IsSameStock(answer, nullptr) && TestState(kMini | kIndexMini | kMultiDay)) OnSmallTrend(p);
        break;
    case 0x0B0A: OnFormulaData(answer, view); break;
    default: break;
    }
}

int CCutStockTrend::HandleAnswer(const CommNotify* answer, CVqView* view) { return OnOverlayAnswer(answer, view); }


// Rebuilds the whole day from one answer: the previous close is settled first, then each minute
// gets its volume, price, average and ratio in that order, because each step uses the one before.
// The figures are fed once at the end.
void CCutStockTrend::OnTrendOfDay(const IntradayPacket& p) {
    SetSlotCount(m_nDayMinutes);
    const int declared = p.At<int16_t>(kCountOffset);
    int recordsAt = kTrendRecords;
    // Counts the bytes beyond the declared records, in 64 bits to avoid overflow. With 240 records
    // of 8 bytes and 16 bytes more, the records start 16 bytes later; with 12 more, which is no
    // multiple of 8, the usual offset is kept.
    const int64_t extra = static_cast<int64_t>(p.length) - (kTrendRecords + 8LL * std::max(declared, 0));
    // A longer packet carries its records at its end.
    if (declared > 0 && extra > 0 && extra % 8 == 0) recordsAt = p.length - 8 * declared;
    const BYTE* body = p.Ptr(kBodyOffset);
    if (!p.Holds(kBodyOffset, kBodySize)) body = nullptr;
    const MarketType type = StockMarket();
    const MarketType cls = MarketClassOf(type);
    // The day's base: a futures contract's settlement price, or the previous
    // close in the record head of servers with this option; either passes
    // the rule of every previous close first.
    int32_t base = 0;
    if (cls == kMarketClassFutures && body) {
        base = p.At<int32_t>(kBodyOffset + kBodySettlement);
    } else if ((GetServerCapabilityWord() & kServerHeadPrevClose) && p.Holds(kCommonOffset, 4)) {
        base = p.At<int32_t>(kCommonOffset);
    }
    // Has to come before the minutes: their prices are judged against the stock's previous close.
    // The new value goes into the stock record itself, not just into this page.
    if (base != 0 && base != m_pStock->m_lPrevClose) {
        if (IsPlausiblePrevClose(base, *m_pStock)) m_pStock->m_lPrevClose = base;
        else ReportRefusedPrevCloses("分时数据", 1);
    }
    // The answer's previous close stands as the price of the minutes before
    // the first trade: one beyond the day's band is damage.
    const int bodyClose = PlausibleBaseOrZero(p.At<int32_t>(kBodyOffset + kBodyPrevClose));
    CopyBodyToDay(body, p.Holds(kCommonOffset, kCommonSize) ? p.Ptr(kCommonOffset) : nullptr);
    // The declared count is cut to what the packet and the series can hold, as the loop below
    // indexes both by i.
    m_nSlotCount = p.Clamp(declared, recordsAt, 8, m_nDayMinutes);
    if (body) m_nLotSize = GetStockLotSize(&m_pStock->m_code, body, kBodySize);
    m_dLastTotalVolume = m_dTotalAmount = 0.0;
    const bool forex = cls == kMarketClassForex;
    const int fallback = bodyClose >= 1 ? bodyClose : m_pStock->m_lPrevClose;
    // Set at the first minute that has a volume-based average; from then on slot prices are no
    // longer replaced by the previous close.
    bool averaged = false;
    int dropped = 0;
    for (int i = 0; i < m_nSlotCount; ++i) {
        int32_t price = p.At<int32_t>(recordsAt + 8 * i);
        uint32_t total = p.At<uint32_t>(recordsAt + 8 * i + 4);
        // A minute whose price no market can trade is damage: dropped, the
        // minute carries the one before.
        if (price != 0 && !IsPlausibleDayPrice(price, m_pStock->m_lPrevClose, m_pStock.get())) {
            ++dropped;
            price = 0;
            total = 0;
        }
        int32_t& volume = m_volume[i];
        volume = 0;
        // How total is read depends on the market. Hong Kong sends each minute's volume, which is
        // summed; forex also sends it per minute but keeps no sum. Elsewhere it is the day's
        // running total, so 500, 800, 800 gives volumes 500, 300 and 0.
        if (total != 0 && (cls == kMarketClassHongKong || cls == kMarketClassStocks || total > m_dLastTotalVolume || forex)) {
            if (forex) {
                volume = static_cast<int32_t>(total);
            } else if (cls == kMarketClassHongKong) {
                volume = static_cast<int32_t>(total);
                m_dLastTotalVolume += total;
            } else {
                const double d = total - m_dLastTotalVolume;
                // A running total that falls back counts as no trade. The higher total is kept, so
                // the volume is not counted twice when the numbers rise again.
                if (d < 0) volume = 0;
                else {
                    volume = static_cast<int32_t>(std::min(d, 2147483646.0));
                    m_dLastTotalVolume = total;
                }
            }
        }
        PriceSlot& slot = m_priceSlots[i];
        slot.flags = 0;
        if ((volume > 0 && !forex) || price > 0) {
            slot.price = price;
            // A stock without a previous close adopts the first believable price, which then
            // serves as the base for the minutes that follow.
            if (m_pStock->m_lPrevClose < 1 && IsPlausiblePrevClose(price, *m_pStock)) m_pStock->m_lPrevClose = price;
        } else if (i > 0) {
            Carry(i);
        } else {
            slot.price = fallback;
        }
        // Uses the slot's price, not the record's, so it has to follow the choice above.
        m_dTotalAmount += static_cast<double>(m_priceSlots[i].price) * volume;
        // Before the first trade a stock's quoted price shows as the previous
        // close; a minute that traded keeps its own price.
        if (cls == kMarketClassStocks && !averaged && volume == 0 && m_priceSlots[i].price > 0 && bodyClose > 0)
            m_priceSlots[i].price = bodyClose;
        if (m_dLastTotalVolume > 0 && !forex) {
            m_average[i] = TruncAverage(m_dTotalAmount, m_dLastTotalVolume);
            averaged = true;
        } else {
            m_average[i] = fallback;
            // Until a stock first trades, its average runs along the shown price instead of the
            // fallback.
            if (cls == kMarketClassStocks && m_priceSlots[i].price > 0) m_average[i] = m_priceSlots[i].price;
        }
        UpdateRatio(i);
    }
    if (dropped > 0) AppendRunLog(CString::Formatted("分时数据:丢弃价格不合理的记录%d条", dropped).GetString());
    // Read only after the loop, because the loop itself may have set the stock's previous close.
    m_nPrevClose = m_pStock->m_lPrevClose;
    FeedFigures(0, PlausibleOrZero(body ? p.At<int32_t>(kBodyOffset + kBodyHigh) : 0),
                PlausibleOrZero(body ? p.At<int32_t>(kBodyOffset + kBodyLow) : 0));
    RefreshFormulas(0);
    ScrollToStart();
}

// For values that come straight from an answer, such as the day's high and low: a price outside
// the day's limits becomes 0, which the figures receive as they do when no value is given.
int CCutStockTrend::PlausibleOrZero(int price) const {
    return IsPlausibleDayPrice(price, m_pStock->m_lPrevClose, m_pStock.get()) ? price : 0;
}

// The close already on record is accepted as it is; a differing one must pass the rule for
// previous closes, or it becomes 0.
int CCutStockTrend::PlausibleBaseOrZero(int prevClose) const {
    return prevClose == m_pStock->m_lPrevClose || IsPlausiblePrevClose(prevClose, *m_pStock) ? prevClose : 0;
}

// Fills the slots that exist and never resizes them, so the count is cut to the present capacity.
// Volumes are differences of running totals for every market, and the stock's previous close is
// left unchanged.
void CCutStockTrend::OnMatchedTrend(const IntradayPacket& p) {
    const int count = p.Clamp(p.At<int16_t>(kCountOffset), kTrendRecords, 8, m_nSlotCapacity);
    m_nSlotCount = count;
    const BYTE* body = p.Holds(kBodyOffset, kBodySize) ? p.Ptr(kBodyOffset) : nullptr;
    if (body) m_nLotSize = GetStockLotSize(&m_pStock->m_code, body, kBodySize);
    CopyBodyToDay(body, p.Holds(kCommonOffset, kCommonSize) ? p.Ptr(kCommonOffset) : nullptr);
    m_dLastTotalVolume = m_dTotalAmount = 0.0;
    // The answer's previous close stands as the price of the minutes before
    // the first trade: one beyond the day's band is damage.
    const int bodyClose = PlausibleBaseOrZero(p.At<int32_t>(kBodyOffset + kBodyPrevClose));
    const int fallback = bodyClose >= 1 ? bodyClose : m_pStock->m_lPrevClose;
    int dropped = 0;
    for (int i = 0; i < count; ++i) {
        const int32_t raw = p.At<int32_t>(kTrendRecords + 8 * i);
        // A refused price comes back as 0 and is counted in dropped. A zero price beside a nonzero
        // raw value is thus the sign of a dropped minute; a raw zero simply means no new price.
        const int32_t price = PlausibleAnswerPrice(raw, m_pStock->m_lPrevClose, m_pStock.get(), dropped);
        // A dropped minute trades nothing: its total is not taken either.
        const uint32_t total = price == 0 && raw != 0 ? 0 : p.At<uint32_t>(kTrendRecords + 8 * i + 4);
        m_volume[i] = 0;
        if (total != 0 && total > m_dLastTotalVolume) {
            m_volume[i] = static_cast<int32_t>(std::min(total - m_dLastTotalVolume, 2147483646.0));
            m_dLastTotalVolume = total;
        }
        m_priceSlots[i].flags = 0;
        if (m_volume[i] > 0 || price > 0) m_priceSlots[i].price = price;
        else if (i > 0) Carry(i);
        else m_priceSlots[i].price = fallback;
        m_dTotalAmount += static_cast<double>(m_priceSlots[i].price) * m_volume[i];
        // Both running totals already include this minute, as UpdateAverage and UpdateRatio
        // require.
        UpdateAverage(i, bodyClose);
        UpdateRatio(i);
    }
    ReportDroppedAnswerPrices(dropped);
    FeedFigures(0, PlausibleOrZero(p.At<int32_t>(kBodyOffset + kBodyHigh)),
                PlausibleOrZero(p.At<int32_t>(kBodyOffset + kBodyLow)));
    ScrollToStart();
}

// Each record is a pair of buy and sell volumes. The page's slot count is not changed, since that
// belongs to the trend answer.
void CCutStockTrend::OnBuySell(const IntradayPacket& p) {
    SetSlotCount(m_nDayMinutes);
    const int count = p.Clamp(p.At<int16_t>(kCountOffset), kHeadSize, 8, m_nDayMinutes);
    for (int i = 0; i < count; ++i) {
        m_buyVolume[i] = p.At<int32_t>(kHeadSize + 8 * i);
        m_sellVolume[i] = p.At<int32_t>(kHeadSize + 8 * i + 4);
    }
    // The lot size may still be 0 if no answer with a body has come yet; the unit is then 1.
    if (m_pForceFigure) m_pForceFigure->SetValueFormat(std::max(m_nLotSize, 1), 0, FALSE);
    // This answer can come before the trend or cover more minutes, so the larger of the two counts
    // is shown.
    FeedSeriesFigure(m_pForceFigure, m_buyVolume.data(), m_sellVolume.data(), 0, '1', std::max(count, m_nSlotCount));
}

void CCutStockTrend::OnHoldings(const IntradayPacket& p) {
    SetSlotCount(m_nDayMinutes);
    const int count = p.Clamp(p.At<int16_t>(kCountOffset), kHeadSize, 4, m_nDayMinutes);
    for (int i = 0; i < count; ++i) {
        const int32_t v = p.At<int32_t>(kHeadSize + 4 * i);
        // A zero means no new figure and repeats the minute before: 500, 0, 0, 520 becomes 500,
        // 500, 500, 520. Zeros at the very start remain.
        m_holdings[i] = (v == 0 && i > 0) ? m_holdings[i - 1] : v;
    }
    FeedSeriesFigure(m_pHoldFigure, m_holdings.data(), nullptr, 0, '3', std::max(count, m_nSlotCount));
}

// In this state a slot is one record of the answer, not one minute, so the capacity follows the
// record count. An answer without records leaves the page as it is.
void CCutStockTrend::OnTicks(const IntradayPacket& p) {
    const int count = p.Clamp(p.At<int32_t>(kTickCountOffset), kTickRecords, kTickRecordSize, 0x7FFFFFFF);
    if (count < 1) return;
    SetSlotCount(count);
    m_nSlotCount = count;
    const BYTE* body = p.Holds(kTickBodyOffset, kBodySize) ? p.Ptr(kTickBodyOffset) : nullptr;
    if (body) m_nLotSize = GetStockLotSize(&m_pStock->m_code, body, kBodySize);
    m_dLastTotalVolume = m_dTotalAmount = 0.0;
    const int bodyClose = PlausibleBaseOrZero(p.At<int32_t>(kTickBodyOffset + kBodyPrevClose));
    auto recordAt = [&](int i) { return kTickRecords + kTickRecordSize * i; };
    int dropped = 0;
    for (int i = 0; i < count; ++i) {
        const int32_t minute = p.At<int32_t>(recordAt(i));
        const int32_t price = PlausibleAnswerPrice(p.At<int32_t>(recordAt(i) + 4), m_pStock->m_lPrevClose, m_pStock.get(), dropped);
        // A dropped record trades nothing: its total is not taken either.
        const uint32_t total = price == 0 && p.At<int32_t>(recordAt(i) + 4) != 0 ? 0 : p.At<uint32_t>(recordAt(i) + 8);
        // Volume is booked only on a record whose total differs from both neighbours. Totals 100,
        // 150, 150, 200 give volumes 100, 0, 0 and 100: the repeated pair books nothing and its
        // share falls to the next rise.
        const bool grew = i == 0 || total > p.At<uint32_t>(recordAt(i - 1) + 8);
        const bool last = i == count - 1 || p.At<uint32_t>(recordAt(i + 1) + 8) > total;
        m_volume[i] = 0;
        if (grew && last && total > m_dLastTotalVolume) {
            m_volume[i] = static_cast<int32_t>(std::min(total - m_dLastTotalVolume, 2147483646.0));
            m_dLastTotalVolume = total;
        }
        PriceSlot& slot = m_priceSlots[i];
        if (m_volume[i] > 0 || price > 0) slot.price = price;
        else if (i > 0) Carry(i);
        else slot.price = bodyClose >= 1 ? bodyClose : m_pStock->m_lPrevClose;
        slot.flags = 0;
        // Has to follow Carry, which copies the previous slot whole and would put that record's
        // minute here.
        std::memcpy(slot.rest, &minute, sizeof minute);
        m_dTotalAmount += static_cast<double>(slot.price) * m_volume[i];
        UpdateAverage(i, bodyClose);
        UpdateRatio(i);
    }
    ReportDroppedAnswerPrices(dropped);
    m_nPrevClose = m_pStock->m_lPrevClose;
    FeedFigures(0, 0, 0);
    ScrollToStart();
}

// In the multi-day state the answer is merged into the list of days; otherwise it replaces the
// shown day completely.
void CCutStockTrend::OnDayTrend(const IntradayPacket& p) {
    const int date = p.At<int32_t>(kDayDateOffset);
    const int marketDate = MarketDate();
    if (TestState(kMultiDay)) {
        MergeDayTrend(p);
    } else {
        m_historyDay.head.date = date;
        m_historyDay.head.count = p.At<int16_t>(kDayCountOffset);
        int chosen = m_pStock->m_lPrevClose;
        const int answerClose = p.At<int32_t>(kDayCloseOffset);
        // Another day is measured against the close sent with it, today against the stock's
        // current one. This base then judges the prices, fills gaps and becomes m_nPrevClose.
        if (date != 0 && date != marketDate) chosen = answerClose;
        const int count = p.Clamp(p.At<int16_t>(kDayCountOffset), kDayRecords, kDayRecordSize, m_nSlotCapacity);
        m_nSlotCount = count;
        m_strTitle = FormatDayTitle(date ? date : marketDate);
        m_dLastTotalVolume = m_dTotalAmount = 0.0;
        const BYTE* body = p.Holds(kDayBodyOffset, kBodySize) ? p.Ptr(kDayBodyOffset) : nullptr;
        if (body) m_nLotSize = GetStockLotSize(&m_pStock->m_code, body, kBodySize);
        // The answer may cover fewer minutes than the capacity, so leftovers of the day shown
        // before are cleared first.
        std::fill(m_priceSlots.begin(), m_priceSlots.end(), PriceSlot{});
        std::fill(m_volume.begin(), m_volume.end(), 0);
        std::fill(m_average.begin(), m_average.end(), 0);
        int bodyClose = p.At<int32_t>(kDayBodyOffset + kBodyPrevClose);
        if (!IsPlausibleDayPrice(bodyClose, chosen, m_pStock.get())) bodyClose = 0;
        const int fallback = bodyClose >= 1 ? bodyClose : chosen;
        const bool forex = IsForex();
        int dropped = 0;
        for (int i = 0; i < count; ++i) {
            const int at = kDayRecords + kDayRecordSize * i;
            const int32_t price = PlausibleAnswerPrice(p.At<int32_t>(at), chosen, m_pStock.get(), dropped);
            const uint32_t total = price == 0 && p.At<int32_t>(at) != 0 ? 0 : p.At<uint32_t>(at + 4);
            m_volume[i] = 0;
            // Volumes follow the market in the same three ways as in OnTrendOfDay.
            if (total != 0 && (MarketClassOf(StockMarket()) == kMarketClassHongKong || total > m_dLastTotalVolume || forex)) {
                if (forex) {
                    m_volume[i] = static_cast<int32_t>(total);
                } else if (MarketClassOf(StockMarket()) == kMarketClassHongKong) {
                    m_volume[i] = static_cast<int32_t>(total);
                    m_dLastTotalVolume += total;
                } else {
                    m_volume[i] = static_cast<int32_t>(std::min(total - m_dLastTotalVolume, 2147483646.0));
                    m_dLastTotalVolume = total;
                }
            }
            if (m_volume[i] > 0 || price > 0) m_priceSlots[i].price = price;
            else if (i > 0) Carry(i);
            else m_priceSlots[i].price = fallback;
            m_dTotalAmount += static_cast<double>(m_priceSlots[i].price) * m_volume[i];
            // For the two codes that set the flag, the record's third field is a change in
            // ten-thousandths of the base. With base 3200 and a field of 625, the line stands at
            // 3200 * 1.0625 = 3400.
            if (m_bIndexLead) {
                const float lead = p.At<float>(at + 8);
                const double v = (lead / 10000.0 + 1.0) * chosen;
                m_average[i] = std::isfinite(v) && std::fabs(v) < 2147483647.0 ? static_cast<int32_t>(v) : 0;
            } else {
                UpdateAverage(i, fallback);
            }
        }
        ReportDroppedAnswerPrices(dropped);
        m_nPrevClose = chosen >= 1 ? chosen : m_pStock->m_lPrevClose;
    }
    // Merged days do not set a base above, so the stock's own is used.
    if (TestState(kMultiDay)) m_nPrevClose = m_pStock->m_lPrevClose;
    FeedFigures(0, 0, 0);
    ScrollToStart();
    m_rcPrev = m_rect;
    if (CVqView* host = GetOwnHost()) host->RedrawObject(this);
}

// Fills the present slots from a packet with its own layout: close at 16, count at 96, and 8-byte
// records from 100 on. The series are cleared first because the answer may be shorter than the
// capacity.
void CCutStockTrend::OnSmallTrend(const IntradayPacket& p) {
    const int count = p.Clamp(p.At<int16_t>(96), 100, 8, m_nSlotCapacity);
    m_nSlotCount = count;
    m_dLastTotalVolume = m_dTotalAmount = 0.0;
    std::fill(m_priceSlots.begin(), m_priceSlots.end(), PriceSlot{});
    std::fill(m_volume.begin(), m_volume.end(), 0);
    std::fill(m_average.begin(), m_average.end(), 0);
    const int answerClose = PlausibleOrZero(p.At<int32_t>(16));
    const int fallback = answerClose >= 1 ? answerClose : m_pStock->m_lPrevClose;
    const bool forex = IsForex();
    int dropped = 0;
    for (int i = 0; i < count; ++i) {
        // Prices are judged against the answer's own close when it is believable, else against the
        // stock's.
        const int32_t price = PlausibleAnswerPrice(p.At<int32_t>(100 + 8 * i), fallback, m_pStock.get(), dropped);
        const uint32_t total = price == 0 && p.At<int32_t>(100 + 8 * i) != 0 ? 0 : p.At<uint32_t>(100 + 8 * i + 4);
        m_volume[i] = 0;
        if (total != 0 && (total > m_dLastTotalVolume || forex)) {
            if (forex) m_volume[i] = static_cast<int32_t>(total);
            else {
                m_volume[i] = static_cast<int32_t>(std::min(total - m_dLastTotalVolume, 2147483646.0));
                m_dLastTotalVolume = total;
            }
        }
        // Forex volume alone does not make a zero price count; such a minute carries the one
        // before.
        if ((m_volume[i] > 0 && !forex) || price > 0) m_priceSlots[i].price = price;
        else if (i > 0) Carry(i);
        else m_priceSlots[i].price = fallback;
        m_dTotalAmount += static_cast<double>(m_priceSlots[i].price) * m_volume[i];
        UpdateAverage(i, fallback);
    }
    ReportDroppedAnswerPrices(dropped);
    m_nPrevClose = m_pStock->m_lPrevClose;
    FeedFigures(0, 0, 0);
}
