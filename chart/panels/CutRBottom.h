// CCutRBottom: the tabbed region of the right-hand strip beside a chart.
// Top to bottom it stacks the stock's title strip, the top panel that suits
// the stock's market (five or ten levels, index information ...) and the tab
// area, which shows the panel of the current tab command (ticks, price
// levels, the mini intraday chart, the alarm lists ...). The tab strip itself
// belongs to the page; its commands arrive through SelectPanel.
//
// Panels are made on first use by one creator each (GetXxx) and kept, hidden,
// when the tab changes. Ownership: the created-panels array owns every panel
// (a trend cut owns its own figures); the child list only refers to them.
// Before a panel is deleted it leaves every list of the host, so no answer or
// paint reaches it afterwards. A creator declines (null) in a compact host
// (embedded or split) unless the current command needs it, and for the panels
// this program does not have.
//
// Tab commands 40000-40056; the maximised flags of the tabs that have one
// hide the top panel. Requests of the visible panels go out as one group.
#pragma once

#include <map>
#include <vector>

#include "chart/regions/CutBase.h"

class CCutStockTrend;
class CDrawRAlarmPane;
class CDrawRBuySellLevels;
class CDrawRForexQuote;
class CDrawRFuturesInfo;
class CDrawRFuturesPosition;
class CDrawRHKBidAsk;
class CDrawRHKBrokerQueue;
class CDrawRHKExtendedInfo;
class CDrawRHKFiveLevels;
class CDrawRHKRelatedStocks;
class CDrawRHKStaticData;
class CDrawRHKTextQuote;
class CDrawRPriceStats;
class CCutRSubChart;
class CDrawROrderSize;
class CDrawRIndexInfo;
class CDrawRStockBSTen;
class CDrawRStockInfo;
class CDrawRStockPrice;
class CDrawRStockTicks;
class CDrawRStockTitle;
struct PanelRequestRecord;

// Tab commands of the right-hand strip.
namespace rtab {
inline constexpr int kQuote = 40000;
inline constexpr int kTicks = 40001;
inline constexpr int kPriceLevels = 40002;
inline constexpr int kTrend = 40003;
inline constexpr int kIndexTrend = 40004;
inline constexpr int kNothing = 40005;
inline constexpr int kHtml = 40007;
inline constexpr int kCost = 40008;
inline constexpr int kTicksOnly = 40010;
inline constexpr int kTicksForeign = 40025;
inline constexpr int kWindowFirst = 40029;
inline constexpr int kWindowLast = 40048;
inline constexpr int kAlarms = 40036;
inline constexpr int kSelection = 40037;
inline constexpr int kUnusual = 40038;
inline constexpr int kEtf = 40049;
inline constexpr int kTitleOnly = 40050;
inline constexpr int kLevel2Ticks = 40054;
inline constexpr int kFirst = 40000;
inline constexpr int kLast = 40056;
}  // namespace rtab

// Host flags the strip reads.
inline constexpr DWORD kHostEmbedded = 0x2;
inline constexpr DWORD kHostSplit = 0x1000000;
inline constexpr DWORD kHostHtmlOnly = 0x2000000;
inline constexpr DWORD kHostHistoryDay = 0x800000;
// State bit of a region or panel on a history-day page.
inline constexpr DWORD kStateHistoryDay = 0x800000;

class CCutRBottom : public CCutBase {
    DECLARE_SERIAL(CCutRBottom)
public:
    CCutRBottom();
    CCutRBottom(const CRect& rect, const StockInfo* stock, CVqView* host);
    ~CCutRBottom() override;

    // ---- tabs and layout ----
    // The page's cut kind (3, 4, 15, 17, 18, 19); picks the first tab.
    void SetPanelType(int type);
    int GetPanelType() const { return m_nPanelType; }
    // Makes a tab command current; 0.
    int SelectPanel(int command);
    BOOL IsCommand(int command) const { return command == m_nCommand; }
    int GetCommand() const { return m_nCommand; }
    // The index trend on tab 40004 (asked with 40004), the main figure of the
    // indicator unit on tabs 40008 and 40051, else null.
    CVqBase* GetTabCut(int command);
    // 1, or 0 while no command is current.
    virtual int LayoutContent(const CRect& rect, CVqView* host, int flag);
    BOOL IsMaximised(int command) const;
    void SetMaximised(int command, BOOL value);

    // ---- requests, stock, answers ----
    // Sends the requests of the visible panels as one group.
    void RequestData();
    // RequestData while the strip is shown.
    int AskAgainForItself() override;
    // The packets of the visible panels for a tab (0: the current one) in
    // the order they go out; the main packet comes back, others join packets.
    RequestPacket BuildTabRequests(int serial, int command, RequestStockList& codes, RequestPacketList& packets);

    // ---- overrides ----
    void Serialize(CArchive& ar) override;
    void DeleteContents() override;
    int SetRectOnHost(const CRect& rect, CVqView* host) override;
    void Layout(int flag, const CRect& rect) override;
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    int ChangeStock(const StockInfo* stock) override;
    void OnData(const CommNotify* answer, CVqView* view) override;
    StockInfo* GetStockRecord() const override;
    CString GetName() const override;
    int OnInitialUpdate(CVqView* host, int addSelf) override;
    int OnLButtonDown(UINT flags, int x, int y, int extra) override;
    int OnLButtonDblClk(UINT flags, int x, int y, int extra) override;
    int OnMouseMoveElsewhere(UINT flags, int x, int y, int extra) override;
    int OnContextMenu(UINT flags, int x, int y, int a, int b) override;
    int OnMouseMove(UINT, int, int) override { return 0; }
    int OnKey(UINT key, UINT repeat, UINT flags, CVqView* host) override;
    const void* GetHistoryDayData() const override;
    // The tab cut's menu (the mini trends'), else none (-1).
    int GetContextMenuId(UINT kind, int x, int y) override;
    // Host notices belong to the indicator units of tabs 40055 and 40056: 0
    // on other tabs.
    int OnHostNotify(int a, int b);
    // The broker commands: Chinese (29988) or English (29989) names, broker
    // codes (29990); 1 when taken.
    int OnCommand(UINT id, LPARAM parameter) override;
    // The broker panel of tabs 40014-40017 on a button release.
    int OnButtonUp(UINT flags, CPoint point) override;
    CVqBase* SetTitleShown(BOOL) override { return this; }
    // The wheel goes to the tab's panel; 0 without one.
    int OnMouseWheel(UINT flags, short delta, int x, int y) override;

    // ---- creators ----
    CDrawRStockTitle* GetStatusStrip();
    CDrawRBuySellLevels* GetFiveLevelPanel1();
    CDrawRBuySellLevels* GetFiveLevelPanel2();
    CDrawRBuySellLevels* GetFiveLevelPanel3();
    CDrawRStockBSTen* GetTenLevelPanel();
    CDrawRStockInfo* GetStockInfoPanel();
    CDrawRIndexInfo* GetIndexInfoPanel();
    CDrawRStockTicks* GetTickPanel0();
    // Tick panel L takes its layout mode once, when it is made.
    CDrawRStockTicks* GetTickPanelL(int mode);
    CDrawRStockTicks* GetTickPanelF();
    CDrawRStockTicks* GetTickPanelX();
    CDrawRStockPrice* GetPriceLevelTable();
    CCutStockTrend* GetCommodityTrend();
    CCutStockTrend* GetIndexTrend();
    CDrawRAlarmPane* GetAlarmPane(int command);
    CDrawRFuturesInfo* GetFuturesInfoPanel();
    CDrawRFuturesInfo* GetFuturesInfoPlainPanel();
    CDrawRFuturesInfo* GetFuturesInfoDepthPanel();
    // Form 1 (tab 40019) or 0 (40022).
    CDrawRHKStaticData* GetHkStaticData(int form);
    CDrawRHKRelatedStocks* GetHkRelatedStocks();
    // Side 1 buy, 0 sell; names 1, codes 0.
    CDrawRHKBrokerQueue* GetHkBrokerQueue(int side, int names);
    CDrawRHKBidAsk* GetHkBidAsk();
    CDrawRHKTextQuote* GetHkTextQuote1();
    CDrawRHKTextQuote* GetHkTextQuote2();
    // Form 1 (tab 40020) or 0 (40023).
    CDrawRHKExtendedInfo* GetHkExtendedInfo(int form);
    CDrawRHKFiveLevels* GetHkFiveLevels();
    CDrawRPriceStats* GetPriceStats();
    CDrawRForexQuote* GetForexQuotePanel();
    CDrawRFuturesPosition* GetFuturesPosition();
    CDrawROrderSize* GetOrderSizeUnit();
    // Mode 1 (tab 40008), 2 (40051), 4 (40056) or 8 (40055).
    CCutRSubChart* GetIndicatorUnit(int mode);
    // The panel a tab command shows in the tab area (created on demand), or
    // null for tabs without one and panels this program does not have.
    CVqDrawObj* GetTabPanel(int command);

    // ---- what the strip shows ----
    CVqDrawObj* GetTopPanel() const { return m_pTop; }
    CDrawRStockTicks* GetLowerPanel() const { return m_pLower; }
    CDrawRStockTitle* StatusStrip() const { return m_pStatusStrip; }
    CCutStockTrend* CommodityTrend() const { return m_pCommodityTrend; }
    CCutStockTrend* IndexTrend() const { return m_pIndexTrend; }
    CDrawRBuySellLevels* FiveLevelPanel(int kind) const { return m_pFive[kind - 1]; }
    const std::vector<CVqDrawObj*>& CreatedPanels() const { return m_created; }
    HWND GetHtmlWindow() const { return m_hHtml; }

private:
    // The region's host is compact: none, or embedded or split.
    bool IsCompact();
    bool HostHas(DWORD flags) const;
    bool CompactDeclines(std::initializer_list<int> allowed);
    // The common steps after a panel is made: child list, host, stock,
    // created-panels array, host registration.
    template <typename Panel>
    Panel* Adopt(Panel* panel);
    CDrawRStockTicks* MakeTicks(CDrawRStockTicks*& field, int mode);
    // Five-level panel 1, 2 or 3 (index 0-2): stock, bond or fund layout.
    CDrawRBuySellLevels* MakeFiveLevels(int which);
    CCutStockTrend* MakeTrend(const StockInfo* stock, DWORD kindBits, const char* name);
    // The common steps for a plain table: made, adopted, set up by build,
    // given the stock and registered.
    template <typename Panel, typename Build>
    Panel* MakePanel(Panel*& field, Panel* made, Build build);
    // The broker panel of a tab 40014-40017, else null.
    CDrawRHKBrokerQueue* BrokerPanelOfTab(int command);
    // The names panel of a side takes the language and the codes panel's
    // queue (or the reverse for codes); then the tab goes to it.
    int SwitchBrokerPanel(int side, int names, int language);
    // Takes one panel out of every host list and deletes it.
    void DestroyPanel(CVqDrawObj* panel);
    void ChooseTopAndLowerPanels();
    void HideAllExcept(CVqDrawObj* keep);
    void ShowPanels(CVqDrawObj* top, CVqDrawObj* panel, int command, const CRect& area);
    void LayoutTabPanel(int command, CVqDrawObj* top, CVqDrawObj* panel, CRect area, int fit);
    bool IsTicksMaximised();
    int Notify(int code, void* record);
    // The tick requests of the lower panel (0x0603, 0x0604 or 0x0B08).
    RequestPacket BuildTickPacket(WORD type, int serial);
    void AppendHongKongPush(int serial, RequestPacketList& packets);
    void AppendTopExtras(int serial, RequestStockList& codes, RequestPacketList& packets);
    CVqDrawObj* TabObject(int command);

    CDrawRStockTitle* m_pStatusStrip = nullptr;
    CDrawRBuySellLevels* m_pFive[3] = {};
    CDrawRStockBSTen* m_pTenLevel = nullptr;
    CDrawRStockInfo* m_pStockInfo = nullptr;
    CVqDrawObj* m_pTop = nullptr;
    CDrawRIndexInfo* m_pIndexInfo = nullptr;
    CDrawRStockTicks* m_pTick0 = nullptr;
    CDrawRStockTicks* m_pTickL = nullptr;
    CDrawRStockTicks* m_pTickF = nullptr;
    CDrawRStockTicks* m_pTickX = nullptr;
    CDrawRStockTicks* m_pLower = nullptr;
    CDrawRStockPrice* m_pPriceTable = nullptr;
    CCutStockTrend* m_pCommodityTrend = nullptr;
    CCutStockTrend* m_pIndexTrend = nullptr;
    CDrawRFuturesInfo* m_pFuturesInfo = nullptr;
    CDrawRFuturesInfo* m_pFuturesInfoDepth = nullptr;
    CDrawRHKStaticData* m_pHkStatic[2] = {};
    CDrawRHKRelatedStocks* m_pHkRelated = nullptr;
    // [side][names]: sell 0 / buy 1, codes 0 / names 1.
    CDrawRHKBrokerQueue* m_pHkBrokers[2][2] = {};
    CDrawRHKBidAsk* m_pHkBidAsk = nullptr;
    CDrawRHKTextQuote* m_pHkText1 = nullptr;
    CDrawRHKTextQuote* m_pHkText2 = nullptr;
    CDrawRHKExtendedInfo* m_pHkExtended[2] = {};
    CDrawRHKFiveLevels* m_pHkFive = nullptr;
    CDrawRPriceStats* m_pPriceStats = nullptr;
    CDrawRForexQuote* m_pForexQuote = nullptr;
    CDrawRFuturesPosition* m_pFuturesPosition = nullptr;
    CDrawROrderSize* m_pOrderSize = nullptr;
    // Modes 1, 2, 4, 8 at 0-3.
    CCutRSubChart* m_pUnits[4] = {};
    std::map<int, CDrawRAlarmPane*> m_alarmPanes;
    HWND m_hHtml = nullptr;
    BYTE m_maximised[2] = {};
    int m_nPanelType = -1;
    int m_nCommand = -1;
    std::vector<CVqDrawObj*> m_created;
    CCutBase* m_pTabCut = nullptr;
};
