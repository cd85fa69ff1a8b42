// The bottom panel's requests, stock changes, answers and input routing.
//
// Tick requests (little-endian, a 20-byte request head and 8-byte units):
//   0x0603 / 0x0B08, 36 bytes: head (count 2), the code, rows u16 at 28.
//   0x0604, 44 bytes: head (count 3), the code, rows -1, the history date
//   i32 at 32, 8 zero bytes.
//   0x0A06, 28 bytes: the Hong Kong detail push subscription (count 1).
// The key of each is the lower (tick) panel.
#include <algorithm>
#include <cstring>

#include "app/Environment.h"
#include "app/RequestSerial.h"
#include "chart/framework/AnswerTests.h"
#include "chart/framework/PanelRequest.h"
#include "chart/framework/RequestQuoteData.h"
#include "chart/framework/VqView.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/panels/CutRBottom.h"
#include "chart/panels/DrawRAlarmPane.h"
#include "chart/panels/DrawRBuySellLevels.h"
#include "chart/panels/DrawRHKBrokerQueue.h"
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
#include "chart/panels/DrawRStockPrice.h"
#include "chart/panels/DrawRStockTicks.h"
#include "chart/panels/DrawRStockTitle.h"
#include "chart/special/CutRSubChart.h"
#include "chart/special/DrawROrderSize.h"
#include "data/KindNavigation.h"
#include "data/MarketType.h"
#include "platform/ByteReader.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr WORD kTickRequest = 0x0603;
constexpr WORD kHistoryTickRequest = 0x0604;
constexpr WORD kLevel2TickRequest = 0x0B08;
constexpr WORD kDetailPush = 0x0A06;
constexpr int kTickRequestSize = 36;
constexpr int kHistoryTickRequestSize = 44;
constexpr int kDetailPushSize = 28;
constexpr int kDefaultTickRows = 18;
constexpr int kHostModeHistory = 2;
constexpr UINT kChineseBrokerNames = 29988;
constexpr UINT kEnglishBrokerNames = 29989;
constexpr UINT kBrokerCodes = 29990;

// Fills the shared head: type at 0, low byte of the serial at 2, key at 4, code at 8, count at 16,
// and the code again at 20 as the first unit. Bytes that are not set stay zero. The size must be
// at least 28 to hold the second code. Only one byte of the serial is kept, so 300 is sent as 44.
RequestPacket RequestHead(WORD type, int serial, DWORD key, const StockCode& code, int count, int size) {
    RequestPacket p(static_cast<size_t>(size), 0);
    StoreUnaligned<WORD>(&p[0], type);
    p[2] = static_cast<BYTE>(serial);
    StoreUnaligned<DWORD>(&p[4], key);
    std::memcpy(&p[8], &code, sizeof(StockCode));
    StoreUnaligned<int16_t>(&p[16], static_cast<int16_t>(count));
    std::memcpy(&p[20], &code, sizeof(StockCode));
    return p;
}

void Append(RequestPacketList& packets, RequestPacket&& packet) {
    // Builders return an empty packet when they have nothing to ask, and dropping it here keeps
    // empty entries out of the list.
    if (!packet.empty()) packets.push_back(std::move(packet));
}

bool In(int command, std::initializer_list<int> list) {
    return std::find(list.begin(), list.end(), command) != list.end();
}

// The tabs whose object takes keys and double clicks: ticks, price levels
// and the two trends.
bool IsChartTab(int command) {
    return In(command, {rtab::kTicks, rtab::kTicksOnly, rtab::kTicksForeign, rtab::kPriceLevels, rtab::kTrend,
                        rtab::kIndexTrend});
}

}  // namespace

// ---- requests ----

RequestPacket CCutRBottom::BuildTickPacket(WORD type, int serial) {
    // The lower panel's own stock comes first and the region's is the fallback. Without a lower
    // panel there is no key for the answer, so the result is empty.
    const StockInfo* stock = m_pLower ? m_pLower->GetStockRecord() : nullptr;
    if (!stock) stock = GetStockRecord();
    if (!m_pLower || !stock) return {};
    if (type == kHistoryTickRequest) {
        RequestPacket p =
            RequestHead(type, serial, m_pLower->GetKeyHandle(), stock->m_code, 3, kHistoryTickRequestSize);
        StoreUnaligned<int16_t>(&p[28], -1);
        const auto* trend = m_pHost ? dynamic_cast<const CCutStockTrend*>(m_pHost->GetCurrentCut()) : nullptr;
        const auto* day = trend ? static_cast<const IntradayDayHead*>(trend->GetHistoryDayData()) : nullptr;
        // The date comes from the trend that is the host's current cut. If the current cut is not
        // a trend or has no history day, 0 is sent.
        StoreUnaligned<int32_t>(&p[32], day ? day->date : 0);
        return p;
    }
    RequestPacket p = RequestHead(type, serial, m_pLower->GetKeyHandle(), stock->m_code, 2, kTickRequestSize);
    const int rows = m_pLower->m_nRows;
    // Asks for two rows more than the panel shows: 25 rows give 27. A count below 2 is replaced by
    // the default of 18.
    StoreUnaligned<int16_t>(&p[28], static_cast<int16_t>(rows < 2 ? kDefaultTickRows : rows + 2));
    return p;
}

// Adds the push subscription to the list, while the tick packet is returned by the caller. Only
// market class 0x2000 gets it, and it carries the same lower-panel key as the tick request.
void CCutRBottom::AppendHongKongPush(int serial, RequestPacketList& packets) {
    const StockInfo* stock = GetStockRecord();
    if (!stock || !m_pLower || MarketClassOf(stock->m_code.m_wMarket) != 0x2000) return;
    packets.push_back(RequestHead(kDetailPush, serial, m_pLower->GetKeyHandle(), stock->m_code, 1, kDetailPushSize));
}

void CCutRBottom::AppendTopExtras(int serial, RequestStockList& codes, RequestPacketList& packets) {
    const StockInfo* stock = GetStockRecord();
    if (!m_pTop || !stock || !GetEnvironment()->IsOptionSet(0x01)) return;
    if (!IsExtendedListMarket(stock->m_code.m_wMarket)) return;
    m_pTop->BuildRequests(serial, codes, packets);  // only its extra requests are wanted
}

// Returns the main packet of the tab and puts further packets and codes in the two lists. When a
// quote tab is asked for while another is selected, it selects that tab briefly and calls itself
// with command 0, which cannot recurse again. With 40012 asked for and 40024 selected, the top
// panel's packet goes into the list and the price statistics packet is returned. m_nCommand must
// be restored, or the strip would stay on the wrong tab.
RequestPacket CCutRBottom::BuildTabRequests(int serial, int command, RequestStockList& codes,
                                            RequestPacketList& packets) {
    if (command != m_nCommand && In(command, {40000, 40049, 40012, 40021, 40026, 40027, 40029})) {
        // The top panel's requests come along with every tab.
        const int current = m_nCommand;
        m_nCommand = command;
        Append(packets, BuildTabRequests(serial, 0, codes, packets));
        m_nCommand = current;
    }
    const int c = m_nCommand;
    // On these tabs the top panel is the only one asked. The list includes every command the block
    // above can select, so the nested call ends here.
    if (In(c, {40000, 40012, 40021, 40026, 40027, 40028, 40029, 40049, 40053}))
        return m_pTop ? m_pTop->BuildRequests(serial, codes, packets) : RequestPacket{};
    switch (c) {
    case rtab::kTicks: case rtab::kTicksOnly: case rtab::kTicksForeign: {
        if (!m_pLower) return {};
        if (m_pHost && m_pHost->IsHostMode(kHostModeHistory)) {
            const StockInfo* stock = GetStockRecord();
            if (!stock) return {};
            // The lower panel gets the region's stock first, because BuildTickPacket prefers the
            // stock that panel holds.
            m_pLower->SetStock(stock, 1, m_pHost);
            return BuildTickPacket(kHistoryTickRequest, serial);
        }
        CWnd* window = m_pHost ? m_pHost->GetWindowObject() : nullptr;
        // A hidden window asks for nothing, so the push and the top panel's extras are left out
        // too. The history request above is decided earlier and does not depend on visibility.
        if (window && window->GetSafeHwnd() && !window->IsWindowVisible()) return {};
        RequestPacket ticks = BuildTickPacket(kTickRequest, serial);
        AppendHongKongPush(serial, packets);
        AppendTopExtras(serial, codes, packets);
        return ticks;
    }
    case rtab::kPriceLevels:
        return m_pPriceTable ? m_pPriceTable->BuildRequests(serial, codes, packets) : RequestPacket{};
    case rtab::kTrend: {
        if (!m_pCommodityTrend) return {};
        RequestPacket trend = m_pCommodityTrend->BuildRequests(serial, codes, packets);
        AppendTopExtras(serial, codes, packets);
        return trend;
    }
    case rtab::kIndexTrend:
        return m_pIndexTrend ? m_pIndexTrend->BuildRequests(serial, codes, packets) : RequestPacket{};
    case 40031: case 40033: case 40034: {
        // The page builds these.
        RequestPacket built;
        PanelRequestRecord record;
        record.kind = c;
        record.serial = serial;
        // The record and the packet it points to are locals. The receiver has to fill the packet
        // during Notify and must not keep these pointers afterwards.
        record.result = &built;
        record.stock = GetStockRecord();
        record.packets = &packets;
        record.extra = &codes;
        Notify(c, &record);
        return built;
    }
    case 40013: case 40014: case 40015: case 40016: case 40017: case 40019: case 40020: case 40022:
    case 40023: case 40024: {
        // Only a panel that exists asks.
        CVqDrawObj* panel = TabObject(c);
        return panel ? panel->BuildRequests(serial, codes, packets) : RequestPacket{};
    }
    case 40035: {
        // The codes this unit reports go into a local list and are dropped, so they do not join
        // the caller's codes. Its packets still reach the caller's list.
        RequestStockList none;
        return GetOrderSizeUnit()->BuildRequests(serial, none, packets);
    }
    case rtab::kAlarms: case rtab::kSelection: case rtab::kUnusual: {
        CDrawRAlarmPane* pane = GetAlarmPane(c);
        return pane ? pane->BuildRequests(serial, codes, packets) : RequestPacket{};
    }
    case 40052: {
        // Two panels can ask on this tab but only one packet can be returned. The top panel's
        // packet goes into the list, and the tick packet is returned if the lower panel is
        // visible.
        if (m_pTop) Append(packets, m_pTop->BuildRequests(serial, codes, packets));
        if (!m_pLower || !m_pLower->IsVisible()) return {};
        RequestPacket ticks = BuildTickPacket(kTickRequest, serial);
        AppendHongKongPush(serial, packets);
        return ticks;
    }
    case rtab::kLevel2Ticks:
        return m_pLower ? BuildTickPacket(kLevel2TickRequest, serial) : RequestPacket{};
    default:
        return {};
    }
}

RequestPacket CCutRBottom::BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) {
    // The page collects the whole strip: the top panel and the tab.
    return BuildTabRequests(serial, rtab::kQuote, codes, packets);
}

// Sends the strip's own request, where BuildRequests only hands the packets to the page. The tab's
// panels add codes first, then the host's objects add theirs. The region's own stock is used only
// if the list is still empty after both.
void CCutRBottom::RequestData() {
    if (HostHas(kHostEmbedded | kHostSplit)) return;
    const int serial = NextRequestSerial(1);
    RequestPacketList packets;
    RequestStockList codes;
    Append(packets, BuildTabRequests(serial, rtab::kQuote, codes, packets));
    if (m_pHost) m_pHost->CollectObjects(codes);
    if (codes.empty() && m_pStock) codes.push_back(m_pStock.get());
    // The index tab draws another stock than the page's: its code joins the
    // page's pushed codes (a plain send would leave it out, and its trend
    // would stop at the minute the tab opened).
    const bool otherStock = m_nCommand == rtab::kIndexTrend && m_pIndexTrend;
    RequestQuoteData(serial, packets, codes, otherStock ? 1 : 0x801);
}

// The result 1 means that the window was visible and RequestData was called. It does not show that
// anything was sent, since RequestData returns early for some hosts.
int CCutRBottom::AskAgainForItself() {
    CWnd* window = m_pHost ? m_pHost->GetWindowObject() : nullptr;
    if (!window || !window->GetSafeHwnd() || !window->IsWindowVisible()) return 0;
    RequestData();
    return 1;
}

// ---- stock ----

int CCutRBottom::ChangeStock(const StockInfo* stock) {
    if (!stock) return 0;
    const bool historyActive = m_pHost && m_pHost->m_pActiveObj && m_pHost->m_pActiveObj->TestState(kStateHistoryDay);
    // The same stock is normally ignored. It is processed again when the host's active object
    // shows a history day.
    if (m_pStock && SameStockRecord(m_pStock.get(), stock) && !historyActive) return 0;
    SetStockRecord(stock);
    LayoutContent(m_rect, m_pHost, 0);
    if (m_nCommand == rtab::kIndexTrend && m_pIndexTrend) {
        const bool shanghai = (stock->m_code.m_wMarket & 0xFFF0) == 0x1100;
        // Uses the same mask and index numbers as GetIndexTrend. If no index record is found, the
        // trend keeps the one it has. This runs before topStock is chosen, so the top panel can
        // take up the new index.
        if (const StockInfo* index = GetMajorIndexStock(shanghai ? 17 : 26)) m_pIndexTrend->ChangeStock(index);
        // The page asks for its new stock alone: the strip asks for the
        // index's day and its pushes again, so that the index line goes on
        // (it was left empty after a stock change).
        RequestData();
    }
    // On the index tab the top panel shows the trend's index, as chosen.
    const StockInfo* topStock = m_nCommand == rtab::kIndexTrend && m_pIndexTrend ? GetStockRecord() : stock;
    // The top panel may be something other than a table, in which case the cast gives null and it
    // is skipped.
    if (auto* table = dynamic_cast<CDrawRTable*>(m_pTop)) table->SetStock(topStock, 1, m_pHost);
    if (m_pLower) m_pLower->SetStock(stock, 1, m_pHost);
    if (m_pPriceTable) m_pPriceTable->SetStock(stock, 1, m_pHost);
    if (m_pCommodityTrend) m_pCommodityTrend->ChangeStock(stock);
    if (m_pOrderSize) m_pOrderSize->ChangeStock(stock);
    for (auto& [command, pane] : m_alarmPanes) pane->ChangeStock(stock);
    const MarketType cls = MarketClassOf(stock->m_code.m_wMarket);
    // Collects the panels that follow stocks of this market class. Class 0x2000 gives twelve
    // entries, eight listed and four broker queues. Entries are null for panels not made yet,
    // hence the test in the loop, and the top panel is left out because it already has its stock.
    std::vector<CDrawRTable*> followers;
    if (cls == 0x2000) {
        followers = {m_pHkStatic[0], m_pHkStatic[1], m_pHkRelated,     m_pHkBidAsk,      m_pHkText1,
                     m_pHkText2,     m_pHkExtended[0], m_pHkExtended[1]};
        for (auto& side : m_pHkBrokers) followers.insert(followers.end(), std::begin(side), std::end(side));
    } else if (cls == 0x4000 || cls == 0x5000) {
        followers = {m_pPriceStats, m_pFuturesPosition};
    }
    for (CDrawRTable* panel : followers)
        if (panel && panel != m_pTop) panel->SetStock(stock, 1, m_pHost);
    // Comes after SetStock above, so the levels are cleared once the table already holds the new
    // stock.
    if (m_pPriceTable) m_pPriceTable->ClearLevels();
    PanelRequestRecord record;
    // The record is a local, so a receiver of Notify can use it only during the call.
    record.stock = GetStockRecord();
    record.window = m_hHtml;
    Notify(m_nCommand, &record);
    // The title names what the strip shows: the index on the index tab.
    if (m_pStatusStrip && (!IsCompact() || m_nCommand == rtab::kTitleOnly))
        m_pStatusStrip->SetStock(topStock, 1, m_pHost);
    return 0;
}

// While a tab cut is set, its stock stands in for the region's. The creators and request builders
// read the stock through here, so on such a tab they work with what the cut shows.
StockInfo* CCutRBottom::GetStockRecord() const {
    if (m_pTabCut) return m_pTabCut->GetStockRecord();
    return CCutBase::GetStockRecord();
}

// ---- answers ----

void CCutRBottom::OnData(const CommNotify* answer, CVqView* view) {
    // The page hands answers to the panels it lists; the others get them here.
    const std::vector<CVqDrawObj*> panels = m_created;
    for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
        if (std::find(m_created.begin(), m_created.end(), *it) == m_created.end()) continue;
        if (m_pHost && m_pHost->IsAnswerTarget(*it)) continue;
        (*it)->OnData(answer, view);
    }
}

// Attaches everything made so far to a host. This is needed for panels created without one, which
// Register kept in m_created but could not list. A cut's figures are listed before the cut itself,
// the same order as in MakeTrend. A null host returns 0 and changes nothing.
int CCutRBottom::OnInitialUpdate(CVqView* host, int addSelf) {
    if (!host) return 0;
    SetHost(host);
    for (CVqDrawObj* panel : m_created) {
        panel->SetHost(host);
        if (auto* cut = dynamic_cast<CCutBase*>(panel)) {
            for (CVqBase* child : cut->m_children) {
                if (auto* figure = dynamic_cast<CVqDrawObj*>(child)) {
                    figure->SetHost(host);
                    host->AddObject(figure);
                }
            }
        }
        host->AddObject(panel);
        host->AddAnswerTarget(panel);
    }
    if (addSelf) host->AddObject(this);
    return 1;
}

const void* CCutRBottom::GetHistoryDayData() const {
    if (m_nCommand == rtab::kTrend && m_pCommodityTrend) return m_pCommodityTrend->GetHistoryDayData();
    if (m_nCommand == rtab::kIndexTrend && m_pIndexTrend) return m_pIndexTrend->GetHistoryDayData();
    return nullptr;
}

int CCutRBottom::GetContextMenuId(UINT kind, int x, int y) {
    return m_pTabCut ? m_pTabCut->GetContextMenuId(kind, x, y) : CCutBase::GetContextMenuId(kind, x, y);
}

// ---- names and input ----

CVqDrawObj* CCutRBottom::TabObject(int command) {
    switch (command) {
    case rtab::kTicks: case rtab::kTicksOnly: case rtab::kTicksForeign: return m_pLower;
    case rtab::kPriceLevels: return m_pPriceTable;
    case rtab::kTrend: return m_pCommodityTrend;
    case rtab::kIndexTrend: return m_pIndexTrend;
    case 40012: return m_pHkText1;
    case 40013: return m_pHkBidAsk;
    case 40014: case 40015: case 40016: case 40017: return BrokerPanelOfTab(command);
    case 40018: return m_pHkRelated;
    case 40019: return m_pHkStatic[1];
    case 40020: return m_pHkExtended[1];
    case 40022: return m_pHkStatic[0];
    case 40023: return m_pHkExtended[0];
    case 40024: return m_pPriceStats;
    case rtab::kCost: return m_pUnits[0];
    case 40051: return m_pUnits[1];
    case 40056: return m_pUnits[2];
    case 40055: return m_pUnits[3];
    default: return nullptr;
    }
}

// Tabs 40014 and 40016 are side 1, 40015 and 40017 side 0; from 40016 on the names form is used.
// So 40017 gives m_pHkBrokers[0][1], the same slot GetTabPanel fills for that tab. Commands
// outside the range give null, which lets OnButtonUp call it for any tab.
CDrawRHKBrokerQueue* CCutRBottom::BrokerPanelOfTab(int command) {
    if (command < 40014 || command > 40017) return nullptr;
    const int side = command == 40014 || command == 40016 ? 1 : 0;
    return m_pHkBrokers[side][command >= 40016 ? 1 : 0];
}

CString CCutRBottom::GetName() const {
    // The futures panel of the depth groups names itself wherever it shows.
    const CDrawRFuturesInfo* depth = m_pFuturesInfoDepth;
    // The starting value is kept if the cursor position cannot be read. Otherwise the point goes
    // from screen to window to logical coordinates, since m_rect is compared in logical ones.
    POINT mouse{-1, -1};
    GetCursorPos(&mouse);
    if (m_pHost) {
        if (CWnd* window = m_pHost->GetWindowObject()) window->ScreenToClient(&mouse);
        mouse = m_pHost->DeviceToLogical(CPoint(mouse));
    }
    if (depth && !IsMaximised(m_nCommand) && m_nCommand != rtab::kCost && depth->m_rect.PtInRect(CPoint(mouse)))
        return depth->GetName();
    static constexpr int kNamed[] = {rtab::kTicks, rtab::kTicksForeign, rtab::kPriceLevels, rtab::kTrend,
                                     rtab::kIndexTrend, rtab::kCost, 40051, 40055, 40056};
    if (std::find(std::begin(kNamed), std::end(kNamed), m_nCommand) == std::end(kNamed)) return CCutBase::GetName();
    // TabObject is not const but only reads fields, so casting the constness away changes nothing
    // in the region.
    const CVqDrawObj* object = const_cast<CCutRBottom*>(this)->TabObject(m_nCommand);
    return object ? object->GetName() : CCutBase::GetName();
}

// Offers the click to the status strip, then to the panel of tabs 40012 to 40019, then to the top
// and lower panels, and stops at the first that takes it. The first two receive the selected
// command in place of the mouse flags.
int CCutRBottom::OnLButtonDown(UINT flags, int x, int y, int extra) {
    if (m_pStatusStrip && m_pStatusStrip->IsVisible() && m_pStatusStrip->OnLButtonDown(m_nCommand, x, y, extra))
        return 1;
    if (m_nCommand >= 40012 && m_nCommand <= 40019)
        if (CVqDrawObj* panel = TabObject(m_nCommand); panel && panel->OnLButtonDown(m_nCommand, x, y, extra))
            return 1;
    for (CVqDrawObj* panel : {m_pTop, static_cast<CVqDrawObj*>(m_pLower)})
        if (panel && panel->OnLButtonDown(flags, x, y, extra)) return 1;
    return 0;
}

int CCutRBottom::OnLButtonDblClk(UINT flags, int x, int y, int extra) {
    if (m_pTop && m_pTop->OnLButtonDblClk(flags, x, y, extra)) return 1;
    const int c = m_nCommand;
    const bool tickTab = c == rtab::kTicks || c == rtab::kTicksOnly || c == rtab::kTicksForeign;
    if (tickTab && m_pLower && m_pLower->OnLButtonDblClk(flags, x, y, extra)) return 1;
    // The search also succeeds when m_pTop is null and one of the slots is still empty. The test
    // of m_pTop in the next condition is therefore needed before it is used.
    const bool fiveLevels = std::find(std::begin(m_pFive), std::end(m_pFive), m_pTop) != std::end(m_pFive);
    if (m_pTop && fiveLevels && m_pTop->IsVisible() && !m_pTop->TestState(kStateHistoryDay) &&
        m_pTop->m_rect.PtInRect(CPoint(x, y)))
        return 1;
    // Leaves before the maximise step below, so a double click on the trend does not resize it in
    // this host mode.
    if (c == rtab::kTrend && m_pHost && m_pHost->IsHostMode(kHostModeHistory)) return 0;
    if (c >= 40014 && c <= 40017) {
        CDrawRHKBrokerQueue* broker = BrokerPanelOfTab(c);
        return broker && broker->OnLButtonDblClk(flags, x, y, extra) ? 1 : 0;
    }
    CVqDrawObj* object = IsChartTab(c) ? TabObject(c) : nullptr;
    if (object) ShowPanels(nullptr, object, c, m_rect);
    // Chart tabs need an existing object to get here, while the window tabs qualify by command
    // alone. The maximised flag is toggled per command unless the host has the history-day flag;
    // the layout is run again in both cases. The result stays 0 even after a toggle.
    if (object || (c >= 40030 && c <= rtab::kWindowLast)) {
        if (!HostHas(kHostHistoryDay)) SetMaximised(c, !IsMaximised(c));
        LayoutContent(m_rect, m_pHost, 0);
    }
    return 0;
}

int CCutRBottom::OnMouseMoveElsewhere(UINT flags, int x, int y, int extra) {
    for (CVqDrawObj* panel : {m_pTop, static_cast<CVqDrawObj*>(m_pLower)})
        if (panel && panel->OnMouseMoveElsewhere(flags, x, y, extra)) return 1;
    return 0;
}

int CCutRBottom::OnContextMenu(UINT flags, int x, int y, int a, int b) {
    return m_pTop ? m_pTop->OnContextMenu(flags, x, y, a, b) : 0;
}

int CCutRBottom::OnKey(UINT key, UINT repeat, UINT flags, CVqView* host) {
    const int c = m_nCommand;
    // Makes sure the object of these three tabs exists, because TabObject only looks it up and the
    // key would otherwise be lost. The lower panel is not created here, so on a tick tab without
    // one the result is 0.
    if (c == rtab::kPriceLevels) GetPriceLevelTable();
    else if (c == rtab::kTrend) GetCommodityTrend();
    else if (c == rtab::kIndexTrend) GetIndexTrend();
    CVqDrawObj* object = IsChartTab(c) ? TabObject(c) : nullptr;
    return object ? object->OnKey(key, repeat, flags, host ? host : m_pHost) : 0;
}

// Indicator tabs create their unit on demand, while the other tabs use a panel only if it exists.
// Tabs not named here leave the object null and return 0.
int CCutRBottom::OnMouseWheel(UINT flags, short delta, int x, int y) {
    CVqBase* object = nullptr;
    switch (m_nCommand) {
    case rtab::kTicks: case rtab::kTicksOnly: case rtab::kTicksForeign: object = m_pLower; break;
    case rtab::kPriceLevels: object = m_pPriceTable; break;
    case rtab::kCost: object = GetIndicatorUnit(1); break;
    case 40020: object = m_pHkExtended[1]; break;
    case 40023: object = m_pHkExtended[0]; break;
    case 40024: object = m_pPriceStats; break;
    case 40051: object = GetIndicatorUnit(2); break;
    case 40055: object = GetIndicatorUnit(8); break;
    case 40056: object = GetIndicatorUnit(4); break;
    default: break;
    }
    return object ? object->OnMouseWheel(flags, delta, x, y) : 0;
}

int CCutRBottom::OnButtonUp(UINT flags, CPoint point) {
    CDrawRHKBrokerQueue* broker = BrokerPanelOfTab(m_nCommand);
    return broker && broker->OnButtonUp(flags, point) ? 1 : 0;
}

// Only the units of tabs 40056 and 40055 are told, and only when they exist. Slots 2 and 3 match
// UnitSlot for modes 4 and 8.
int CCutRBottom::OnHostNotify(int a, int b) {
    if (m_nCommand == 40056 && m_pUnits[2]) return m_pUnits[2]->OnHostNotify(a, b);
    if (m_nCommand == 40055 && m_pUnits[3]) return m_pUnits[3]->OnHostNotify(a, b);
    return 0;
}

// ---- broker names and codes ----

int CCutRBottom::SwitchBrokerPanel(int side, int names, int language) {
    CDrawRHKBrokerQueue* target = GetHkBrokerQueue(side, names);
    if (names) target->m_nDisplayMode = language;
    target->CopyFrom(GetHkBrokerQueue(side, names ? 0 : 1));
    const int tab = names ? (side ? 40016 : 40017) : (side ? 40014 : 40015);
    if (m_pHost) {
        // SendMessage returns only after the window has handled the command, so SelectPanel below
        // runs after the host's own reaction to the tab change.
        if (CWnd* window = m_pHost->GetWindowObject()) window->SendMessage(WM_COMMAND, static_cast<WPARAM>(tab), 0);
    }
    SelectPanel(tab);
    return 1;
}

// On a codes tab, choosing a language switches to the names panel of the same side. On other tabs
// it updates the names panels that exist and returns 1 even if there are none. The codes command
// is handled only on 40016 and 40017; elsewhere it returns 0 and is left to others.
int CCutRBottom::OnCommand(UINT id, LPARAM) {
    if (id == kChineseBrokerNames || id == kEnglishBrokerNames) {
        const int language = id == kChineseBrokerNames ? CDrawRHKBrokerQueue::kChineseNames
                                                       : CDrawRHKBrokerQueue::kEnglishNames;
        if (m_nCommand == 40014) return SwitchBrokerPanel(1, 1, language);
        if (m_nCommand == 40015) return SwitchBrokerPanel(0, 1, language);
        for (CDrawRHKBrokerQueue* names : {m_pHkBrokers[1][1], m_pHkBrokers[0][1]}) {
            if (!names) continue;
            // The mode is set before CopyFrom, the same order as in SwitchBrokerPanel. Both sides
            // are updated, so the language stays the same when the user moves between them.
            names->m_nDisplayMode = language;
            names->CopyFrom(names);
        }
        return 1;
    }
    if (id == kBrokerCodes) {
        if (m_nCommand == 40016) return SwitchBrokerPanel(1, 0, 0);
        if (m_nCommand == 40017) return SwitchBrokerPanel(0, 0, 0);
    }
    return 0;
}
