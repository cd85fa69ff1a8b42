// The intraday page's title line over the price figure: a compact quote
// line (price, change, change percent, last trade) on a compact host, else a
// legend of coloured names whose end the overlays' name labels follow.
#include <algorithm>
#include <cmath>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "chart/framework/VqView.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainter.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "chart/framework/FrameDataAccess.h"
#include "platform/ByteReader.h"

using namespace trendstate;

namespace {
// Colour items of the title line.
constexpr SHORT kLastTradeItem = 13;     // 现手
constexpr SHORT kVolumeTextItem = 25;    // 成交量纵坐标文本
constexpr SHORT kRatioTextItem = 26;     // 量比纵坐标文本
constexpr SHORT kForceTextItem = 27;     // 买卖力道纵坐标文本
constexpr SHORT kPriceLineItem = 30;     // 分时图, 价格线
constexpr SHORT kAverageItem = 32;       // 均线
constexpr DWORD kHostCompactOnly = 0x1000000;
constexpr DWORD kHostPartnerStyle = 0x2;
// The day record's quote body: latest price at 12, the lot size at 104;
// its common record: the last trade's volume at 4.
constexpr int kBodyLatest = 12;
constexpr int kBodyLot = 104;
constexpr int kCommonLastVolume = 4;
// A price, change or percentage no larger than this, in either direction, is shown with a dash.
constexpr double kNearZero = 0.0001;

// Gives text a colour that stands out from the background; white serves when no background
// attribute is set.
COLORREF InverseBackground() {
    CLineAttr* background = chartenv::Color(chartenv::kBackground);
    return background ? background->GetInverseColor() : RGB(255, 255, 255);
}

CString StockName(const StockInfo& stock) { return CString(FieldText(stock.m_szName, sizeof stock.m_szName).c_str()); }
}  // namespace

// The compact line needs a host with the compact style and without the partner flag; a page that
// has no host draws the legend.
bool CCutStockTrend::DrawsCompactQuoteLine() const {
    CVqView* host = GetOwnHost();
    return host && host->HasCompactStyle() && !host->TestHostFlag(kHostPartnerStyle);
}

// DrawTitleLine picks these items by position, so their order is fixed: name, price, change,
// percentage, then the rest. There are five items before the first trade and six after it; without
// a stock or a data sink the list is empty.
std::vector<LabelValueItem> CCutStockTrend::CompactQuoteItems() const {
    std::vector<LabelValueItem> items;
    const StockInfo* stock = GetStockRecord();
    if (!stock || !GetFrameDataSink()) return items;
    const StockCode& code = stock->m_code;
    // Prices are integers scaled by this unit; the lower limit of 1 keeps the divisions below
    // defined.
    const double unit = std::max(GetPriceUnitOfCode(&code), 1);
    const SHORT decimals = static_cast<SHORT>(GetPriceDecimalsEx(&code));
    const BYTE* body = m_historyDay.head.body;
    // The body is a plain byte array, so the price is read without assuming alignment.
    const int32_t latest = LoadUnaligned<int32_t>(body + kBodyLatest);
    const int32_t prevClose = stock->m_lPrevClose;
    // Before the first trade there is no latest price to compare: flat,
    // not a fall to 0.
    const COLORREF direction = chartenv::ColorValue(latest == 0 || latest == prevClose ? chartenv::kFlat
                                                    : latest > prevClose               ? chartenv::kRise
                                                                                       : chartenv::kFall);
    const COLORREF lastTrade = chartenv::ColorValue(kLastTradeItem);
    CVqView* host = GetOwnHost();
    // The name is boxed only while the host is the active view.
    const BYTE nameFlags = host && host->IsActiveView() ? LabelValueItem::kBox : 0;
    items.emplace_back(StockName(*stock), 0.0, InverseBackground(), 0, nameFlags);
    if (latest == 0) {
        const double close = prevClose / unit;
        // Before the first trade the previous close stands in as the price, and a close of 0 adds
        // a dash to the caption.
        items.emplace_back(std::fabs(close) <= kNearZero ? " 价:-" : " 价:", close, direction, decimals, 0);
        items.emplace_back(" -", 0.0, direction, 0, 0);
        items.emplace_back(" -%", 0.0, direction, 0, 0);
        items.emplace_back(" 现手:-", 0.0, lastTrade, 0, 0);
        return items;
    }
    // With a latest price of 10500, a previous close of 10000 and a unit of 1000, the change is
    // 0.5 and the percentage 5.
    const double change = (latest - prevClose) / unit;
    // A previous close of 0 has no percentage.
    const double percent = prevClose != 0 ? (static_cast<double>(latest) - prevClose) * 100.0 / prevClose : 0.0;
    int lot = GetLotSizeOfCode(&code, LoadUnaligned<int16_t>(body + kBodyLot));
    // The lot size divides the volume next, so 0 or a negative size becomes 1.
    if (lot <= 0) lot = 1;
    // Whole lots only: 1250 shares in lots of 100 give 12, and fewer than 100 give 0, which is
    // shown as a dash.
    const int hands = LoadUnaligned<int32_t>(m_historyDay.common + kCommonLastVolume) / lot;
    CString changeCaption(" ");
    if (std::fabs(change) <= kNearZero) changeCaption += "-";
    // The dash for an unchanged percentage is put in the change's caption, so an unchanged price
    // reads " - -"; the percentage item then has an empty caption.
    if (std::fabs(percent) <= kNearZero) changeCaption += " -";
    items.emplace_back(" 价:", latest / unit, direction, decimals, 0);
    items.emplace_back(changeCaption, change, direction, decimals, LabelValueItem::kArrow);
    items.emplace_back(std::fabs(percent) <= kNearZero ? "" : " ", percent, direction, 2, 0);
    items.emplace_back("%", 0.0, direction, 0, 0);
    items.emplace_back(hands == 0 ? " 现手:-" : " 现手:", hands, lastTrade, 0, 0);
    return items;
}

// Builds the coloured names in drawing order: stock, view, lines, sub-chart, overlays. A
// historical or mini page gets none, which matches the early return in DrawTitleLine.
std::vector<LabelValueItem> CCutStockTrend::LegendItems() const {
    std::vector<LabelValueItem> items;
    const StockInfo* stock = GetStockRecord();
    if (!stock || TestState(kHistory | kMini)) return items;
    auto add = [&](const CString& caption, COLORREF colour) { items.emplace_back(caption, 0.0, colour, 0, 0); };
    CString code;
    // The environment formats the code when there is one; otherwise the stock's own code is shown.
    if (CEnvironment* env = GetEnvironment()) env->GetCodeText(code, &stock->m_code);
    else code = stock->GetCode();
    add(StockName(*stock) + " " + code, InverseBackground());
    CString view("分时");
    // m_nDays counts the days besides the current one, so 4 gives "最近5日分时".
    if (TestState(kMultiDay)) view.Format("最近%d日分时", m_nDays + 1);
    else if (TestState(kTick)) view = "TICK图";
    add(view, chartenv::ColorValue(kPriceLineItem));
    // Forex has a single tick-volume name in place of the average and volume names.
    if (IsForex()) {
        add("跳动量", chartenv::ColorValue(kVolumeTextItem));
    } else {
        add("均线", chartenv::ColorValue(kAverageItem));
        add("成交量", chartenv::ColorValue(kVolumeTextItem));
    }
    // The sub-mode is a character, not a number; a mode outside '1' to '4' adds no name.
    switch (m_nSubMode) {
    case '1': add("买卖力道", chartenv::ColorValue(kForceTextItem)); break;
    case '2': add("量比指标", chartenv::ColorValue(kRatioTextItem)); break;
    case '3': add("总持指标", chartenv::ColorValue(kVolumeTextItem)); break;
    case '4':
        // The ETF lines shown, by their catalogue names and colours.
        for (const auto& entry : m_priceLineSet.Lines())
            if (const CLineAttr* attr = TrendLineSet::LineAttr(entry.first)) add(attr->name, attr->color);
        break;
    default: break;
    }
    for (const auto& overlay : m_overlays) {
        // An overlay without a stock record yet is passed over, and one without a colour of its
        // own takes the price line's.
        const StockInfo* other = overlay.second->GetStockRecord();
        if (!other) continue;
        const CLineAttr* colour = overlay.second->m_pColor;
        add(StockName(*other), colour ? colour->color : chartenv::ColorValue(kPriceLineItem));
    }
    return items;
}

// Returns the x position where the legend ends, or 0 when there is nothing to draw or the compact
// line was drawn. A call with extra items appends them to the legend and skips the overlays'
// cursor values.
int CCutStockTrend::DrawTitleLine(CChartPainter* painter, const std::vector<LabelValueItem>* extra) {
    if (!painter || !GetStockRecord()) return 0;
    if (DrawsCompactQuoteLine()) {
        const std::vector<LabelValueItem> items = CompactQuoteItems();
        if (items.empty()) return 0;
        // Gives null past the end, which happens for the sixth item before the first trade.
        auto at = [&](size_t i) { return i < items.size() ? &items[i] : nullptr; };
        painter->DrawFormattedText({at(0), at(1), at(2), at(3), at(4), at(5)});
        return 0;
    }
    // Nothing is drawn here, so the end stored by an earlier call is returned.
    if (TestState(kHistory | kMini)) return m_nLegendEnd;
    std::vector<LabelValueItem> items = LegendItems();
    // The extra items go in before any pointer is taken, because the insertion can move the
    // vector's contents.
    if (extra) items.insert(items.end(), extra->begin(), extra->end());
    std::vector<const LabelValueItem*> list;
    for (const LabelValueItem& item : items) list.push_back(&item);
    m_nLegendEnd = static_cast<int16_t>(painter->DrawTitleItems(list));
    // m_nLegendEnd is already updated at this point, so the overlay values are drawn after the new
    // legend.
    if (!extra) m_nOverlayValuesEnd = static_cast<int16_t>(DrawOverlayCursorItems(painter->GetDC(), painter));
    return m_nLegendEnd;
}
