/*
 * Joins a stock's quote record with the totals of its ten-level answers in one table. OnData finds
 * the record in each type of answer and passes its head and body to FillFromRecord, which writes
 * the prices, volumes and derived ratios. HandleLevelAnswer writes the totals and also keeps them
 * in members, because DrawContent turns them into bars at each paint. Volume per trade needs both
 * sources, so each stores its half and calls PutPerTrade. In the history state live quotes are
 * ignored and a history quote supplies its own reference price.
 */
#include "chart/panels/DrawRStockInfo.h"

#include <cmath>
#include <cstring>

#include "app/NumberFormat.h"
#include "app/NumericUtil.h"
#include "app/EnvItems.h"
#include "app/Environment.h"
#include "controls/EnvironmentPainting.h"
#include "chart/framework/AnswerTests.h"
#include "chart/framework/VqView.h"
#include "chart/panels/DrawRStockBSTen.h"
#include "chart/panels/HistoryPrevClose.h"
#include "chart/panels/HostHistoryDay.h"
#include "chart/panels/PanelTexts.h"
#include "data/FinanceRecord.h"
#include "data/MarketType.h"
#include "data/PriceRules.h"
#include "data/QuoteRecordIntake.h"
#include "data/TradingSessions.h"
#include "chart/framework/FrameDataAccess.h"
#include "platform/ByteReader.h"
#include "platform/ui/Dc.h"

namespace {
constexpr SHORT kColourFixedText = 5;
constexpr SHORT kColourHorizontal = 17;
constexpr SHORT kColourVertical = 18;
constexpr SHORT kFontFixedText = 2003;
constexpr DWORD kStateHistory = 0x800000;
constexpr int kHeadSize = 20;
constexpr int kBodySize = 112;

int32_t I32(const BYTE* p, int offset) { return LoadUnaligned<int32_t>(p + offset); }

using paneltext::Price;
using paneltext::WidePrice;

CString Count(LONG value) { return Price(value, 0, 1, 0); }

// Both limits are exclusive: 250000000 becomes 2.50亿 and 35000 becomes 3.50万, but exactly 10000 is
// still written out in full.
CString Magnitude(double value) {
    char out[64];
    if (value > 100000000.0) return CString(CVqDrawObj::FormatDouble(value, 0, 100000000, 2, out, sizeof(out), 0)) + "亿";
    if (value > 10000.0) return CString(CVqDrawObj::FormatDouble(value, 0, 10000, 2, out, sizeof(out), 0)) + "万";
    return CString(CVqDrawObj::FormatDouble(value, 0, 1, 0, out, sizeof(out), 0));
}
}  // namespace

CDrawRStockInfo::CDrawRStockInfo(const CRect& rect, int mode) : m_nMode(mode) {
    m_rect = rect;
    ApplySidePanelStyle();
}

int CDrawRStockInfo::BuildTable(CVqView* host) {
    const COLORREF* fixed = EnvColour(kColourFixedText);
    const PenSpec pen(6, 1, 1, EnvColour(kColourHorizontal), EnvColour(kColourVertical));
    CellLayoutArray columns;
    columns.Add(CellLayout(0, "买卖", kCellFlexible | kCellValue, 1, fixed, nullptr));
    // With 13 rows to a group, row n + 13 is the same line of the second group as row n of the
    // first. Rows 22 to 25 have blank captions because they hold the values for captions 9 to 12,
    // whose own cells are kept free for the bars. The other methods address cells by these
    // indexes, so a caption cannot be moved alone.
    const char* captions[26] = {"最新", "涨跌", "涨幅", "总手", "现手", "总额", "涨停", "总笔", "内盘",
                                "总卖均价", "总买均价", "总卖", "总买", "均价", "换手", "今开", "最高", "最低",
                                "量比", "跌停", "每笔", "外盘", " ", " ", " ", " "};
    CellLayoutArray rows;
    for (int i = 0; i < 26; ++i) {
        CellLayout* row = rows.Add(CellLayout(0, captions[i], 0x4A00, 2, fixed, nullptr));
        // Rows 8 to 12 and 21 to 25 are the same lines in both groups, so the pen runs across the
        // whole table.
        if ((i >= 8 && i <= 12) || i >= 21) row->pen = pen;
    }
    m_nDataRows = 26;
    return InitTable(0, 1, 13, 2, GetEnvironment()->FindFontItem(kFontFixedText), pen, &columns, &rows, host);
}

// Called after either half changes: the volume comes from quotes and the trade count from
// ten-level answers, in any order. Until a count has arrived the result is 0, which also avoids
// dividing by zero. The division drops the remainder.
void CDrawRStockInfo::PutPerTrade(CDC* dc) {
    SetCellText(0, 20, Count(m_nTradeCount ? static_cast<LONG>(m_nVolume / m_nTradeCount) : 0).GetString(), dc);
}

// A reference of 0 or less selects the stock record's previous close. Nothing is written when the
// body, the head, the stock record or the data sink is missing.
void CDrawRStockInfo::FillFromRecord(const BYTE* body, const BYTE* head, CDC* dc, LONG reference) {
    const StockInfo* stock = GetStockRecord();
    if (!body || !head || !stock || !GetFrameDataSink()) return;
    const StockCode& code = stock->m_code;
    if (reference <= 0) reference = stock->m_lPrevClose;
    int lot = GetLotSizeOfCode(&code, LoadUnaligned<int16_t>(body + 104));
    // The lot is a divisor several times below, so it must be positive.
    if (lot <= 0) lot = 100;
    const LONG unit = GetPriceUnitOfCode(&code);
    const SHORT decimals = static_cast<SHORT>(GetPriceDecimalsEx(&code));
    const LONG open = I32(body, 0), high = I32(body, 4), low = I32(body, 8), latest = I32(body, 12);
    const DWORD volume = LoadUnaligned<uint32_t>(body + 16);
    const double amount = LoadUnaligned<float>(body + 20);
    const int minutes = LoadUnaligned<uint16_t>(head);
    auto put = [&](int row, const CString& text) { SetCellText(0, row, text.GetString(), dc); };

    put(0, Price(latest, reference, unit, decimals));
    // Both prices must be present, or the change would be measured from or to zero; otherwise both
    // cells are shown as for no price.
    if (latest > 0 && reference > 0) {
        put(1, WidePrice(int64_t{latest} - reference, 0, unit, decimals));
        // The reference serves as the divisor: latest 1050 against 1000 gives 50 * 100 = 5000, and
        // 5000 / 1000 is 5.00. The 64-bit product keeps a large change from overflowing.
        put(2, WidePrice((int64_t{latest} - reference) * 100, 0, reference, 2, 0x14));
    } else {
        put(1, Price(0, reference, unit, decimals));
        put(2, Price(0, reference, unit, decimals));
    }
    put(4, Count(I32(head, 4)));
    put(5, Magnitude(amount));
    // 0 (shown as for no price) for a code without a daily limit.
    const DailyLimitPrices limits = StockLimitPrices(*stock, reference);
    put(6, WidePrice(limits.up, reference, unit, decimals));
    put(19, WidePrice(limits.down, reference, unit, decimals));
    // Kept undivided for PutPerTrade, which has to run after this line to use the new volume.
    m_nVolume = volume;
    // Whole lots only: a volume of 1250 with a lot of 100 shows 12.
    put(3, Magnitude(static_cast<double>(volume / static_cast<DWORD>(lot))));
    PutPerTrade(dc);
    if (volume != 0) {
        // Scaled by unit so that the average can be formatted like the other prices. With a lot of
        // 100, an amount of 1000000, a volume of 100000 and a unit of 1000 the result is 10000,
        // shown as 10. The surrounding test keeps a zero volume out of the divisor.
        int64_t average = TruncateToInt64(amount * unit / (static_cast<double>(volume) * 100.0 / lot));
        // For this kind the result is raised tenfold; with a lot of 10 that cancels the 100 / lot
        // factor in the divisor above.
        if (MarketClassOf(code.m_wMarket) == kMarketClassStocks && KindOf(code.m_wMarket) == 3) average *= 10;
        put(13, WidePrice(average, reference, unit, decimals));
    } else {
        put(13, Price(0, reference, unit, decimals));
    }
    if (const FinanceRecord* finance = LookupFinanceRecord(code)) {
        double c = GetFinanceRatioValue(finance, &code);
        // A value that is not finite or is too large counts as 0. Then neither division below runs
        // and t stays 0.
        if (!std::isfinite(c) || c >= 2147483647.0) c = 0;
        double t = 0;
        if (c > 10000) t = volume / (c / 10000 * lot);
        else if (c != 0) t = volume / (lot * c);
        char out[64];
        CString text(FormatDouble(t, 0, 100, 2, out, sizeof(out), 0));
        // The placeholder for an empty value must not get a percent sign.
        if (text != GetEmptyValueText()) text += "%";
        put(14, text);
    } else {
        put(14, CString(" -"));
    }
    put(15, Price(open, reference, unit, decimals));
    put(16, Price(high, reference, unit, decimals));
    put(17, Price(low, reference, unit, decimals));
    if (stock->m_lAvgVolume5 > 0) {
        // The day's volume so far is scaled up to a full day and compared with the stored average.
        // For example, 600000 * 240 slots / (10000 * 120 minutes) is 120, shown as 1.20. Adding 1
        // to minutes keeps the divisor above zero in minute 0.
        const double r = static_cast<double>(volume) * GetMinuteSlotCount(code.m_wMarket) /
                         (static_cast<double>(stock->m_lAvgVolume5) * (minutes + 1));
        put(18, WidePrice(TruncateToInt64(std::round(r)), 0, 100, 2));
    } else {
        put(18, Count(0));
    }
    // Rows 8 and 21 face each other in the two groups. A history quote has zeros in these head
    // fields, so both show its volumes as none.
    put(8, Magnitude(static_cast<double>(LoadUnaligned<uint32_t>(head + 12) / static_cast<DWORD>(lot))));
    put(21, Magnitude(static_cast<double>(LoadUnaligned<uint32_t>(head + 8) / static_cast<DWORD>(lot))));
}

// Writes the totals into rows 22 to 25, beside the captions of rows 9 to 12, and remembers what
// later steps need. Records of other stocks have no effect, as TenLevelBodiesOf drops them.
void CDrawRStockInfo::HandleLevelAnswer(const BYTE* packet, int length, CDC* dc) {
    const StockInfo* stock = GetStockRecord();
    if (!packet || !stock || !GetFrameDataSink()) return;
    const LONG unit = GetPriceUnitOfCode(&stock->m_code);
    const SHORT decimals = static_cast<SHORT>(GetPriceDecimalsEx(&stock->m_code));
    char out[64];
    for (const BYTE* body : TenLevelBodiesOf(packet, length, stock->m_code)) {
        const float totalAsk = LoadUnaligned<float>(body + 92), totalBid = LoadUnaligned<float>(body + 80);
        SetCellText(0, 24, (CString(FormatDouble(totalAsk, 0, 10000, 2, out, sizeof(out), 0)) + "万").GetString(), dc);
        m_fTotalAsk = totalAsk;
        SetCellText(0, 23, FormatDouble(LoadUnaligned<float>(body + 84), stock->m_lPrevClose, unit, decimals, out,
                                        sizeof(out), 0), dc);
        SetCellText(0, 25, (CString(FormatDouble(totalBid, 0, 10000, 2, out, sizeof(out), 0)) + "万").GetString(), dc);
        m_fTotalBid = totalBid;
        SetCellText(0, 22, FormatDouble(LoadUnaligned<float>(body + 96), stock->m_lPrevClose, unit, decimals, out,
                                        sizeof(out), 0), dc);
        // Stored before PutPerTrade, which divides the last quote's volume by it.
        m_nTradeCount = static_cast<DWORD>(I32(body, 104));
        SetCellText(0, 7, FormatLong(m_nTradeCount, 0, 1, 0, out, sizeof(out), 0), dc);
        PutPerTrade(dc);
    }
}

// Draws the table first and the bars over it, so the order matters. The bars use the totals of the
// last ten-level answer; while both are 0 none are drawn.
void CDrawRStockInfo::DrawContent(CDC* dc, int mode) {
    if (!dc) return;
    // Blanks the cells of the captions whose figures stand in the second group, so no text lies
    // under the bars.
    for (int row : {11, 12, 9, 10}) SetCellText(0, row, "  ", dc);
    CDrawRTable::DrawContent(dc, mode);
    if (m_fTotalBid == 0 && m_fTotalAsk == 0) return;
    int bidPercent = 100, askPercent = 100;
    // The larger side fills its cell and the smaller is scaled to it: bid 300 and ask 200 give 100
    // and 66, the fraction being cut off. Equal totals leave both at 100.
    if (m_fTotalBid > m_fTotalAsk && m_fTotalBid != 0) askPercent = TruncateToInt32(m_fTotalAsk * 100.0 / m_fTotalBid);
    else if (m_fTotalBid < m_fTotalAsk && m_fTotalAsk != 0) bidPercent = TruncateToInt32(m_fTotalBid * 100.0 / m_fTotalAsk);
    // Returns false when the cell has no rectangle. The width is a share of the cell's: 66 percent
    // of 90 pixels is 59.
    auto bar = [&](int row, int topInset, int bottomInset, int percent, COLORREF outer, COLORREF inner) {
        CRect cell;
        const CPoint at = IndexToCell(CellToIndex(0, row));
        if (!GetCellRect(at.x, at.y, cell)) return false;
        CRect rect(cell.left, cell.top + topInset, cell.left + cell.Width() * percent / 100, cell.bottom - bottomInset);
        const int middle = rect.top + rect.Height() / 2;
        // Two mirrored gradients meet at the middle line, so the inner colour forms a band along
        // the bar's centre.
        FillGradientRect(dc, RECT{rect.left, rect.top, rect.right, middle}, outer, inner, FALSE);
        FillGradientRect(dc, RECT{rect.left, middle, rect.right, rect.bottom}, inner, outer, FALSE);
        return true;
    };
    if (!bar(12, 2, 3, bidPercent, RGB(0xA8, 0x38, 0x5C), RGB(0xC9, 0x5D, 0x80))) return;
    bar(11, 1, 4, askPercent, RGB(0x25, 0x6E, 0x3C), RGB(0x36, 0xA1, 0x58));
}

void CDrawRStockInfo::OnData(const CommNotify* answer, CVqView* host) {
    const int length = UsableAnswerLength(answer);
    if (length < 0) return;
    const BYTE* data = answer->m_pData;
    CVqView* view = HostOr(host);
    if (IsAnswerType(data, 0)) {
        if (TestState(kStateHistory)) return;
        const BYTE* record = nullptr;
        if (FindRealTimeRecord(answer, &record, nullptr, nullptr, 0) < 0 || !record) return;
        // The whole head and body must lie inside the answer before FillFromRecord reads them.
        if (data + length - record < kRealtimeRecordHead + kBodySize) return;
        {
            CSelectClientDC dc(view, m_pFontItem);
            FillFromRecord(record + kRealtimeRecordHead, record + 8, dc.Get(), 0);
        }
        if (IsVisible() && view) {
            m_rcPrev = m_rect;
            view->RedrawObject(this);
        }
        return;
    }
    const WORD type = LoadUnaligned<WORD>(data);
    if (type == 0x020A || type == 0x0A0B) {
        CSelectClientDC dc(view, m_pFontItem);
        HandleLevelAnswer(data, length, dc.Get());
    } else {
        if (!IsSameStock(answer, nullptr)) return;
        // Offset of the record, not of its body: the head starts 8 bytes after it and the body
        // kRealtimeRecordHead after it. 0 means no live record to read.
        int at = 0;
        LONG reference = 0;
        // A history answer has no live head. Only the minutes are copied in, and the zeros make
        // the current, inner and outer volumes come out as 0.
        BYTE historyHead[24] = {};
        switch (type) {
            case 0x0201: {
                if (TestState(kStateHistory) || LoadUnaligned<uint16_t>(data + 16) < 1) return;
                const BYTE* record = data + kHeadSize;
                if (NextAnswerRecord(record, data + length, nullptr, nullptr) == record) return;
                const StockCode code = LoadUnaligned<StockCode>(record);
                if (!IsSameStockCode(&code, &GetStockRecord()->m_code)) return;
                at = kHeadSize;
                break;
            }
            case 0x0301:
            case 0x0E06:
                if (!TestState(kStateHistory)) at = 12;
                break;
            case 0x0305:
                if (!TestState(kStateHistory)) at = 8;
                break;
            case 0x0304:
            case 0x0309:
                // 138 bytes cover the body from 24 to 136 and the two bytes of minutes after it.
                if (!TestState(kStateHistory) || length < 138) return;
                if (HostHistoryDay(view) && HostHistoryDay(view) != I32(data, 16)) return;
                // Comes before the shared previous close is changed, so a refused quote leaves
                // that and the cells untouched.
                if (!TakeHistoryQuote(GetStockRecord()->m_code, data, length)) return;
                reference = I32(data, 20);
                SetHistoryPrevClose(reference);
                std::memcpy(historyHead, data + 136, 2);
                {
                    CSelectClientDC dc(view, m_pFontItem);
                    FillFromRecord(data + 24, historyHead, dc.Get(), reference);
                }
                break;
            default: break;
        }
        // The record must fit completely and also be the one QuoteRecordOfAnswer accepts at this
        // very place. If not, the old figures stay and only the repaint follows.
        if (at && length >= at + kRealtimeRecordHead + kBodySize && QuoteRecordOfAnswer(data, length) == data + at) {
            CSelectClientDC dc(view, m_pFontItem);
            FillFromRecord(data + at + kRealtimeRecordHead, data + at + 8, dc.Get(), 0);
        }
    }
    m_rcPrev = m_rect;
    if (view) view->RedrawObject(this);
}
