// The bottom panel's creators: one get-or-create operation per panel. Each
// makes its panel once, sets it up for the host, gives it the region's stock,
// keeps it in the created-panels array and registers it with the host.
#include <algorithm>

#include "chart/framework/VqView.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/panels/CutRBottom.h"
#include "chart/panels/DrawRAlarmPane.h"
#include "chart/panels/DrawRBuySellLevels.h"
#include "chart/panels/DrawRHKBrokerQueue.h"
#include "chart/panels/DrawRIndexInfo.h"
#include "chart/panels/DrawRHKBidAsk.h"
#include "chart/panels/DrawRHKRelatedStocks.h"
#include "chart/panels/DrawRForexQuote.h"
#include "chart/panels/DrawRFuturesInfo.h"
#include "chart/panels/DrawRFuturesPosition.h"
#include "chart/panels/DrawRHKExtendedInfo.h"
#include "chart/panels/DrawRHKFiveLevels.h"
#include "chart/panels/DrawRHKStaticData.h"
#include "chart/panels/DrawRHKTextQuote.h"
#include "chart/panels/DrawRPriceStats.h"
#include "chart/panels/DrawRStockBSTen.h"
#include "chart/panels/DrawRStockInfo.h"
#include "chart/panels/DrawRStockPrice.h"
#include "chart/panels/DrawRStockTicks.h"
#include "chart/framework/AnswerTests.h"
#include "data/MarketType.h"
#include "chart/panels/DrawRStockTitle.h"
#include "chart/special/CutRSubChart.h"
#include "chart/special/DrawROrderSize.h"
#include "app/Environment.h"
#include "data/KindNavigation.h"

namespace {
constexpr RECT kPriceTableMargins{60, 30, 30, 40};
constexpr DWORD kTrendTitleHidden = 0x10000000;
// Display options that make the Hong Kong strip show its text quote.
constexpr DWORD kHkTextQuoteOptions = 0x84;

// Modes 1, 2 and 4 take slots 0, 1 and 2, and any other value falls into slot 3. TabObject reads
// the same slots by tab, for example m_pUnits[2] for 40056, so a change of order here has to be
// made there too.
int UnitSlot(int mode) { return mode == 1 ? 0 : mode == 2 ? 1 : mode == 4 ? 2 : 3; }

// Gives the command that GetIndicatorUnit passes to AddFigure. The mapping is the inverse of the
// one in GetTabPanel for 40051, 40056 and 40055: mode 4 gives 40056 here, and tab 40056 asks for
// mode 4 there. The fallback is 40055, which pairs with slot 3.
int UnitCommand(int mode) { return mode == 1 ? 40008 : mode == 2 ? 40051 : mode == 4 ? 40056 : 40055; }
}  // namespace

// True when the region is compact and the selected tab is not in the list; outside compact mode
// nothing is declined. The test looks at m_nCommand, not at the panel asked for. Creators call it
// before they look at their field, so a panel that already exists is also withheld: in compact
// mode on tab 40010, GetIndexInfoPanel returns null even if it made its panel earlier.
bool CCutRBottom::CompactDeclines(std::initializer_list<int> allowed) {
    if (!IsCompact()) return false;
    return std::find(allowed.begin(), allowed.end(), m_nCommand) == allowed.end();
}

// Lists the panel among the region's children and passes on the host, which may be null. There is
// no check for duplicates, so a creator must call it once per panel, after it has found its field
// empty.
template <typename Panel>
Panel* CCutRBottom::Adopt(Panel* panel) {
    m_children.push_back(panel);
    panel->SetHost(m_pHost);
    return panel;
}

namespace {

// The last common steps: the created-panels array, then the host's lists
// (drawn, and sent answers).
void Register(std::vector<CVqDrawObj*>& created, CVqDrawObj* panel, CVqView* host) {
    // Recorded before the host test, so a panel made while there is no host is still known.
    // OnInitialUpdate walks this array later and lists each entry with the host it is given.
    created.push_back(panel);
    if (!host) return;
    host->AddObject(panel);
    host->AddAnswerTarget(panel);
}

template <typename Table>
void GiveStock(Table* table, const StockInfo* stock, CVqView* host) {
    // The second argument is the number of stocks: 1 with a record, 0 when the region has none
    // yet. A panel can therefore be created before a stock is chosen.
    table->SetStock(stock, stock ? 1 : 0, host);
}

}  // namespace

// Runs the common steps in a fixed order: adopt, build the table, give the stock, register. The
// field is a reference to the member and is filled before the build step runs. It is overwritten
// without a test, so callers must return an existing panel themselves; otherwise a second one
// would be created and listed beside the first.
template <typename Panel, typename Build>
Panel* CCutRBottom::MakePanel(Panel*& field, Panel* made, Build build) {
    field = Adopt(made);
    build(field);
    GiveStock(field, GetStockRecord(), m_pHost);
    Register(m_created, field, m_pHost);
    return field;
}

CDrawRStockTitle* CCutRBottom::GetStatusStrip() {
    if (m_pStatusStrip) return m_pStatusStrip;
    m_pStatusStrip = Adopt(new CDrawRStockTitle(m_pHost));
    m_pStatusStrip->BuildTable(m_pHost);
    GiveStock(m_pStatusStrip, GetStockRecord(), m_pHost);
    Register(m_created, m_pStatusStrip, m_pHost);
    return m_pStatusStrip;
}

// One panel per kind, held in m_pFive. The index goes unchecked into both kKinds and m_pFive, so
// it must be 0, 1 or 2. OnLButtonDblClk searches the same array to learn whether the top panel is
// one of these.
CDrawRBuySellLevels* CCutRBottom::MakeFiveLevels(int which) {
    static constexpr int kKinds[3] = {CDrawRBuySellLevels::kStock, CDrawRBuySellLevels::kBond,
                                      CDrawRBuySellLevels::kFund};
    CDrawRBuySellLevels*& panel = m_pFive[which];
    if (panel) return panel;
    panel = Adopt(new CDrawRBuySellLevels(m_pHost, kKinds[which]));
    panel->BuildTable(m_pHost);
    GiveStock(panel, GetStockRecord(), m_pHost);
    Register(m_created, panel, m_pHost);
    return panel;
}

// In compact mode this panel is available on five tabs, while the other two five-level panels are
// available on 40000 alone. The list is tested on each call, so the answer can change with the tab
// although the panel itself stays.
CDrawRBuySellLevels* CCutRBottom::GetFiveLevelPanel1() {
    return CompactDeclines({40000, 40012, 40021, 40027, 40026}) ? nullptr : MakeFiveLevels(0);
}

CDrawRBuySellLevels* CCutRBottom::GetFiveLevelPanel2() { return CompactDeclines({40000}) ? nullptr : MakeFiveLevels(1); }

CDrawRBuySellLevels* CCutRBottom::GetFiveLevelPanel3() { return CompactDeclines({40000}) ? nullptr : MakeFiveLevels(2); }

CDrawRStockBSTen* CCutRBottom::GetTenLevelPanel() {
    if (m_pTenLevel) return m_pTenLevel;
    m_pTenLevel = Adopt(new CDrawRStockBSTen(CRect(), 0));
    m_pTenLevel->BuildTable(m_pHost);
    GiveStock(m_pTenLevel, GetStockRecord(), m_pHost);
    Register(m_created, m_pTenLevel, m_pHost);
    return m_pTenLevel;
}

CDrawRStockInfo* CCutRBottom::GetStockInfoPanel() {
    if (m_pStockInfo) return m_pStockInfo;
    m_pStockInfo = Adopt(new CDrawRStockInfo(CRect(), 0));
    m_pStockInfo->BuildTable(m_pHost);
    GiveStock(m_pStockInfo, GetStockRecord(), m_pHost);
    Register(m_created, m_pStockInfo, m_pHost);
    return m_pStockInfo;
}

CDrawRIndexInfo* CCutRBottom::GetIndexInfoPanel() {
    if (CompactDeclines({40000})) return nullptr;
    if (m_pIndexInfo) return m_pIndexInfo;
    m_pIndexInfo = Adopt(new CDrawRIndexInfo(m_pHost));
    m_pIndexInfo->BuildTable(m_pHost);
    GiveStock(m_pIndexInfo, GetStockRecord(), m_pHost);
    Register(m_created, m_pIndexInfo, m_pHost);
    return m_pIndexInfo;
}

// The layout mode is applied only when the panel is created. A later call with another mode
// returns the existing panel unchanged, so a caller whose mode depends on the stock has to set it
// again, as GetTickPanelF does.
CDrawRStockTicks* CCutRBottom::MakeTicks(CDrawRStockTicks*& field, int mode) {
    if (field) return field;
    field = Adopt(new CDrawRStockTicks(CRect()));
    field->SetLayoutMode(m_pHost, mode);
    GiveStock(field, GetStockRecord(), m_pHost);
    Register(m_created, field, m_pHost);
    return field;
}

// Serves market classes 0x1000 and 0x2000 only. Without a stock the class counts as 0, so the
// result is null and no panel is created. The class is read again on each call, which means an
// existing panel is withheld once the stock belongs to another class.
CDrawRStockTicks* CCutRBottom::GetTickPanel0() {
    const StockInfo* stock = GetStockRecord();
    const MarketType cls = stock ? MarketClassOf(stock->m_code.m_wMarket) : 0;
    if (cls != 0x1000 && cls != 0x2000) return nullptr;
    if (CompactDeclines({40010, 40025})) return nullptr;
    return MakeTicks(m_pTick0, 0);
}

CDrawRStockTicks* CCutRBottom::GetTickPanelL(int mode) { return MakeTicks(m_pTickL, mode); }

CDrawRStockTicks* CCutRBottom::GetTickPanelF() {
    if (CompactDeclines({40025})) return nullptr;
    CDrawRStockTicks* ticks = MakeTicks(m_pTickF, 2);
    // Foreign markets outside the depth groups show the change column.
    const StockInfo* stock = GetStockRecord();
    const WORD market = stock ? stock->m_code.m_wMarket : 0;
    // Set on each call because the stock may have changed since the panel was made. Class 0x5000
    // outside the extended list gets mode 3; everything else, including class 0x5000 inside the
    // list, gets mode 2.
    ticks->SetLayoutMode(m_pHost, MarketClassOf(market) == 0x5000 && !IsExtendedListMarket(market) ? 3 : 2);
    return ticks;
}

CDrawRStockTicks* CCutRBottom::GetTickPanelX() {
    if (CompactDeclines({40010})) return nullptr;
    return MakeTicks(m_pTickX, 4);
}

CDrawRStockPrice* CCutRBottom::GetPriceLevelTable() {
    if (m_pPriceTable) return m_pPriceTable;
    m_pPriceTable = Adopt(new CDrawRStockPrice(CRect(), kPriceTableMargins));
    m_pPriceTable->SetStateBits(0x2000);
    const StockInfo* stock = GetStockRecord();
    m_pPriceTable->SetStock(stock, stock ? 1 : 0, m_pHost);
    Register(m_created, m_pPriceTable, m_pHost);
    return m_pPriceTable;
}

// Builds a trend cut and lists its parts. The cut's children join the region's children, but only
// those that are drawing objects get the host and enter its object list. The figures are not put
// in m_created, which is why OnInitialUpdate has to look inside each cut to list them with a new
// host.
CCutStockTrend* CCutRBottom::MakeTrend(const StockInfo* stock, DWORD kindBits, const char* name) {
    auto* cut = new CCutStockTrend(CRect(), m_pHost, stock, kindBits);
    cut->SetName(name);
    cut->SetState(kTrendTitleHidden | kindBits);
    m_children.push_back(cut);
    // The cut keeps its figures; the region and the host only list them.
    for (CVqBase* child : cut->m_children) {
        m_children.push_back(child);
        auto* object = dynamic_cast<CVqDrawObj*>(child);
        if (!object) continue;
        object->SetHost(m_pHost);
        if (m_pHost) m_pHost->AddObject(object);
    }
    cut->SetHost(m_pHost);
    Register(m_created, cut, m_pHost);
    return cut;
}

CCutStockTrend* CCutRBottom::GetCommodityTrend() {
    if (m_pCommodityTrend) return m_pCommodityTrend;
    m_pCommodityTrend = MakeTrend(GetStockRecord(), trendstate::kMini, "[商品-右小图势]");
    m_pCommodityTrend->SetTitleShown(FALSE);
    return m_pCommodityTrend;
}

CCutStockTrend* CCutRBottom::GetIndexTrend() {
    if (m_pIndexTrend) return m_pIndexTrend;
    const StockInfo* own = GetStockRecord();
    const bool shanghai = own && (own->m_code.m_wMarket & 0xFFF0) == 0x1100;
    // The mask drops the low four bits of the market: 0x1102 becomes 0x1100 and selects 17, while
    // 0x1201 becomes 0x1200 and selects 26. No stock also selects 26. If no index record is found,
    // the trend falls back to the region's own stock. ChangeStock repeats the same choice, so keep
    // both in step.
    const StockInfo* index = GetMajorIndexStock(shanghai ? 17 : 26);
    m_pIndexTrend = MakeTrend(index ? index : own, trendstate::kMini | trendstate::kIndexMini, "[个股-右小图指]");
    return m_pIndexTrend;
}

// Keeps one pane per command in a map, so the three tabs that share this creator each have their
// own. The pane is stored before it gets its stock, and ChangeStock later updates the panes
// through the same map.
CDrawRAlarmPane* CCutRBottom::GetAlarmPane(int command) {
    if (auto it = m_alarmPanes.find(command); it != m_alarmPanes.end()) return it->second;
    auto* pane = Adopt(new CDrawRAlarmPane(command));
    m_alarmPanes[command] = pane;
    pane->ChangeStock(GetStockRecord());
    Register(m_created, pane, m_pHost);
    return pane;
}

// Chooses between two separately kept panels by the market of the current stock. The depth form
// gets the stock when its table is built and the plain form gets null, so their tables are never
// rebuilt here when the market changes; the other panel is returned instead, and both may exist.
CDrawRFuturesInfo* CCutRBottom::GetFuturesInfoPanel() {
    if (CompactDeclines({40026, 40000})) return nullptr;
    const StockInfo* stock = GetStockRecord();
    return stock && IsExtendedListMarket(stock->m_code.m_wMarket) ? GetFuturesInfoDepthPanel()
                                                                  : GetFuturesInfoPlainPanel();
}

CDrawRFuturesInfo* CCutRBottom::GetFuturesInfoPlainPanel() {
    if (m_pFuturesInfo) return m_pFuturesInfo;
    return MakePanel(m_pFuturesInfo, new CDrawRFuturesInfo, [&](auto* p) { p->BuildTable(m_pHost, nullptr); });
}

CDrawRFuturesInfo* CCutRBottom::GetFuturesInfoDepthPanel() {
    if (m_pFuturesInfoDepth) return m_pFuturesInfoDepth;
    return MakePanel(m_pFuturesInfoDepth, new CDrawRFuturesInfo,
                     [&](auto* p) { p->BuildTable(m_pHost, GetStockRecord()); });
}

// Any nonzero form counts as 1, which keeps the index within the two slots. Form 1 belongs to tab
// 40019 and form 0 to tab 40022.
CDrawRHKStaticData* CCutRBottom::GetHkStaticData(int form) {
    CDrawRHKStaticData*& field = m_pHkStatic[form ? 1 : 0];
    if (field) return field;
    return MakePanel(field, new CDrawRHKStaticData(form ? 1 : 0), [&](auto* p) { p->BuildTable(m_pHost); });
}

CDrawRHKRelatedStocks* CCutRBottom::GetHkRelatedStocks() {
    if (m_pHkRelated) return m_pHkRelated;
    return MakePanel(m_pHkRelated, new CDrawRHKRelatedStocks, [&](auto* p) { p->BuildTable(m_pHost, 3); });
}

// Four panels can exist, indexed by side and then by names. The side goes to the constructor and
// the names flag to the table build. Tab 40016, for example, asks for (1, 1) and gets
// m_pHkBrokers[1][1]. BrokerPanelOfTab finds the same slots without creating anything.
CDrawRHKBrokerQueue* CCutRBottom::GetHkBrokerQueue(int side, int names) {
    CDrawRHKBrokerQueue*& field = m_pHkBrokers[side ? 1 : 0][names ? 1 : 0];
    if (field) return field;
    return MakePanel(field, new CDrawRHKBrokerQueue(side ? 1 : 0), [&](auto* p) { p->BuildTable(m_pHost, names ? 1 : 0); });
}

CDrawRHKBidAsk* CCutRBottom::GetHkBidAsk() {
    if (m_pHkBidAsk) return m_pHkBidAsk;
    return MakePanel(m_pHkBidAsk, new CDrawRHKBidAsk, [&](auto* p) { p->BuildTable(m_pHost); });
}

// Answers only while 40012 is the selected tab, even if the panel already exists. m_nCommand must
// therefore be set before this is called for a new tab. GetHkTextQuote2 follows the same rule for
// 40021.
CDrawRHKTextQuote* CCutRBottom::GetHkTextQuote1() {
    if (m_nCommand != 40012) return nullptr;
    if (m_pHkText1) return m_pHkText1;
    return MakePanel(m_pHkText1, new CDrawRHKTextQuote(1), [&](auto* p) { p->BuildTable(m_pHost); });
}

CDrawRHKTextQuote* CCutRBottom::GetHkTextQuote2() {
    if (m_nCommand != 40021) return nullptr;
    if (m_pHkText2) return m_pHkText2;
    return MakePanel(m_pHkText2, new CDrawRHKTextQuote(0), [&](auto* p) { p->BuildTable(m_pHost); });
}

CDrawRHKExtendedInfo* CCutRBottom::GetHkExtendedInfo(int form) {
    CDrawRHKExtendedInfo*& field = m_pHkExtended[form ? 1 : 0];
    if (field) return field;
    return MakePanel(field, new CDrawRHKExtendedInfo, [&](auto* p) { p->BuildTable(m_pHost, form ? 1 : 0); });
}

CDrawRHKFiveLevels* CCutRBottom::GetHkFiveLevels() {
    // All three conditions must hold for the panel to be withheld. They are tested before the
    // field, so an existing panel is withheld as well.
    if (GetEnvironment()->IsOptionSet(kHkTextQuoteOptions) && HostHas(kHostEmbedded) && m_nCommand != rtab::kTrend)
        return nullptr;
    if (m_pHkFive) return m_pHkFive;
    return MakePanel(m_pHkFive, new CDrawRHKFiveLevels, [&](auto* p) { p->BuildTable(m_pHost); });
}

CDrawRPriceStats* CCutRBottom::GetPriceStats() {
    if (m_pPriceStats) return m_pPriceStats;
    return MakePanel(m_pPriceStats, new CDrawRPriceStats, [&](auto* p) { p->BuildTable(m_pHost); });
}

CDrawRForexQuote* CCutRBottom::GetForexQuotePanel() {
    if (CompactDeclines({40027})) return nullptr;
    if (m_pForexQuote) return m_pForexQuote;
    return MakePanel(m_pForexQuote, new CDrawRForexQuote, [&](auto* p) { p->BuildSummaryTable(m_pHost, 0); });
}

CDrawRFuturesPosition* CCutRBottom::GetFuturesPosition() {
    if (m_pFuturesPosition) return m_pFuturesPosition;
    return MakePanel(m_pFuturesPosition, new CDrawRFuturesPosition, [&](auto* p) { p->BuildTable(m_pHost); });
}

CDrawROrderSize* CCutRBottom::GetOrderSizeUnit() {
    if (m_pOrderSize) return m_pOrderSize;
    m_pOrderSize = Adopt(new CDrawROrderSize(CRect()));
    m_pOrderSize->ChangeStock(GetStockRecord());
    Register(m_created, m_pOrderSize, m_pHost);
    return m_pOrderSize;
}

// Creates the unit for a mode once and adds its figure. Mode 8 uses slot 3 and command 40055, the
// slot TabObject reads for that tab. The unit gets its host before the figure is added, and the
// figure enters the host's object list ahead of the unit.
CCutRSubChart* CCutRBottom::GetIndicatorUnit(int mode) {
    CCutRSubChart*& unit = m_pUnits[UnitSlot(mode)];
    if (unit) return unit;
    unit = new CCutRSubChart(CRect(), GetStockRecord(), m_pHost, mode);
    if (mode == CCutRSubChart::kCostChart) unit->SetName("[个股-右小图成]");
    m_children.push_back(unit);
    unit->SetHost(m_pHost);
    // The unit keeps its figure; the region and the host only list it.
    CVqDrawObj* figure = unit->AddFigure(UnitCommand(mode), &m_children, nullptr);
    if (m_pHost && figure) m_pHost->AddObject(figure);
    Register(m_created, unit, m_pHost);
    return unit;
}

// Returns the panel of a tab and creates it if needed, whereas TabObject only looks it up. Null
// can mean an unknown command or a creator that declined in the present state, so callers have to
// be ready for it on known tabs too.
CVqDrawObj* CCutRBottom::GetTabPanel(int command) {
    switch (command) {
    case rtab::kPriceLevels: return GetPriceLevelTable();
    case rtab::kTrend: return GetCommodityTrend();
    case rtab::kIndexTrend: return GetIndexTrend();
    case rtab::kTicksForeign: return GetTickPanelF();
    case rtab::kAlarms: case rtab::kSelection: case rtab::kUnusual: return GetAlarmPane(command);
    case 40012: return GetHkTextQuote1();
    case 40013: return GetHkBidAsk();
    case 40014: return GetHkBrokerQueue(1, 0);
    case 40015: return GetHkBrokerQueue(0, 0);
    case 40016: return GetHkBrokerQueue(1, 1);
    case 40017: return GetHkBrokerQueue(0, 1);
    case 40018: return GetHkRelatedStocks();
    case 40019: return GetHkStaticData(1);
    case 40020: return GetHkExtendedInfo(1);
    case 40021: return GetHkTextQuote2();
    case 40022: return GetHkStaticData(0);
    case 40023: return GetHkExtendedInfo(0);
    case 40024: return GetPriceStats();
    case 40026: return GetFuturesInfoPanel();
    case 40027: return GetForexQuotePanel();
    case 40028: return GetFuturesPosition();
    case 40035: return GetOrderSizeUnit();
    case rtab::kCost: return GetIndicatorUnit(1);
    case 40051: return GetIndicatorUnit(2);
    case 40056: return GetIndicatorUnit(4);
    case 40055: return GetIndicatorUnit(8);
    default: return nullptr;
    }
}
