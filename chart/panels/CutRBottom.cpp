/*
 * Runs the tabbed region: picks its panels by tab command, panel type and market, divides the
 * rectangle among them and shows or hides them. SelectPanel stores the command, has the panels
 * chosen and made, sends the requests and ends in LayoutContent, which chooses the panels again,
 * works out the areas and passes them to ShowPanels. That method sets the visibility of the
 * created panels and reports the areas to the host. m_pTop, m_pLower and m_pTabCut only point at
 * panels that m_created holds, so DeleteContents clears them along with the panels.
 */
#include "chart/panels/CutRBottom.h"

#include <algorithm>

#include "app/Environment.h"
#include "chart/framework/PanelRequest.h"
#include "chart/framework/VqView.h"
#include "chart/pages/CutStockTrend.h"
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
#include "chart/panels/DrawRStockTitle.h"
#include "chart/special/CutRSubChart.h"
#include "chart/special/DrawROrderSize.h"
#include "data/MarketType.h"
#include "platform/Archive.h"
#include "platform/ui/Wnd.h"

IMPLEMENT_SERIAL(CCutRBottom, CCutBase, 0)

namespace {

// Tabs with a maximised flag: byte 0 bits 0-7, then byte 1 bits 0-3.
constexpr int kMaximisedTabs[] = {40001, 40002, 40003, 40004, 40030, 40005, 40006, 40007,
                                  40008, 40032, 40034, 40031};

// The position in kMaximisedTabs is the bit number, so reordering the table would change which
// flag a tab reads. 40052, 40053 and 40054 share the ticks flag, bit 0; -1 means the tab has none.
int MaximisedBit(int command) {
    if (command == 40052 || command == 40053 || command == 40054) command = rtab::kTicks;
    const auto* end = std::end(kMaximisedTabs);
    const auto* it = std::find(std::begin(kMaximisedTabs), end, command);
    return it == end ? -1 : static_cast<int>(it - std::begin(kMaximisedTabs));
}

}  // namespace

CCutRBottom::CCutRBottom() = default;

CCutRBottom::CCutRBottom(const CRect& rect, const StockInfo* stock, CVqView* host) : CCutBase(rect, 0, host, 0) {
    if (stock) SetStockRecord(stock);
    else m_pStock = std::make_unique<StockInfo>();
    SetName("[个股-右小图基本信息]");
}

CCutRBottom::~CCutRBottom() { DeleteContents(); }

void CCutRBottom::Serialize(CArchive&) {}

bool CCutRBottom::HostHas(DWORD flags) const { return m_pHost && m_pHost->TestHostFlag(flags) != 0; }

bool CCutRBottom::IsCompact() { return !m_pHost || m_pHost->IsEmbeddedOrSplit(); }

// ---- ownership ----

void CCutRBottom::DestroyPanel(CVqDrawObj* panel) {
    // The children are copied together with the panel because a cut's figures may stand in the
    // host's lists as well. They have to leave while the pointers are still valid, that is before
    // panel->DeleteContents and the delete.
    std::vector<CVqBase*> parts{panel};
    if (auto* cut = dynamic_cast<CCutBase*>(panel)) parts.insert(parts.end(), cut->m_children.begin(), cut->m_children.end());
    for (CVqBase* part : parts) {
        std::erase(m_children, part);
        if (m_pZoomedChild == part) m_pZoomedChild = nullptr;
        auto* object = dynamic_cast<CVqDrawObj*>(part);
        if (!m_pHost || !object) continue;
        m_pHost->RemoveObject(object);
        m_pHost->RemoveAnswerTarget(object);
        m_pHost->ForgetObject(object);
    }
    panel->DeleteContents();
    delete panel;
}

void CCutRBottom::DeleteContents() {
    // Last created first; each panel leaves the host's lists before it goes.
    while (!m_created.empty()) {
        CVqDrawObj* panel = m_created.back();
        // Taken out before the destruction, so m_created never holds a deleted panel.
        m_created.pop_back();
        DestroyPanel(panel);
    }
    // These fields do not own their panels and now point at deleted ones. A field added for
    // another panel has to be cleared here too, or later code that tests it for null would use the
    // dead panel.
    m_pStatusStrip = nullptr;
    std::fill(std::begin(m_pFive), std::end(m_pFive), nullptr);
    m_pTenLevel = nullptr;
    m_pStockInfo = nullptr;
    m_pIndexInfo = nullptr;
    m_pTop = m_pLower = nullptr;
    m_pTick0 = m_pTickL = m_pTickF = m_pTickX = nullptr;
    m_pPriceTable = nullptr;
    m_pCommodityTrend = m_pIndexTrend = nullptr;
    m_pFuturesInfo = m_pFuturesInfoDepth = nullptr;
    std::fill(std::begin(m_pHkStatic), std::end(m_pHkStatic), nullptr);
    m_pHkRelated = nullptr;
    for (auto& side : m_pHkBrokers) std::fill(std::begin(side), std::end(side), nullptr);
    m_pHkBidAsk = nullptr;
    m_pHkText1 = m_pHkText2 = nullptr;
    std::fill(std::begin(m_pHkExtended), std::end(m_pHkExtended), nullptr);
    m_pHkFive = nullptr;
    m_pPriceStats = nullptr;
    m_pForexQuote = nullptr;
    m_pFuturesPosition = nullptr;
    m_pOrderSize = nullptr;
    std::fill(std::begin(m_pUnits), std::end(m_pUnits), nullptr);
    m_alarmPanes.clear();
    m_pTabCut = nullptr;
    m_children.clear();
    // The window is not destroyed directly: the host is asked to do it through the notice, with
    // the handle in the record. The handle is forgotten in either case, with or without a host.
    if (m_hHtml && m_pHost) {
        PanelRequestRecord record;
        record.kind = kPanelHtmlDestroy;
        record.window = m_hHtml;
        Notify(kNotifyHtmlWindow, &record);
    }
    m_hHtml = nullptr;
    CCutBase::DeleteContents();
}

int CCutRBottom::Notify(int code, void* record) {
    return m_pHost ? m_pHost->OnObjectNotify(code, record) : 0;
}

// ---- maximised tabs ----

BOOL CCutRBottom::IsMaximised(int command) const {
    // A history-day host makes every command count as maximised, even one without a bit. Otherwise
    // 40034, at position 10 in the table, is read as byte 1, bit 2.
    if (HostHas(kHostHistoryDay)) return TRUE;
    const int bit = MaximisedBit(command);
    return bit >= 0 && (m_maximised[bit / 8] >> (bit % 8) & 1);
}

void CCutRBottom::SetMaximised(int command, BOOL value) {
    if (command < rtab::kTicks || command > 40034) return;
    const int bit = MaximisedBit(command);
    if (bit < 0) return;
    const BYTE mask = static_cast<BYTE>(1 << (bit % 8));
    if (value) m_maximised[bit / 8] |= mask;
    else m_maximised[bit / 8] &= static_cast<BYTE>(~mask);
}

bool CCutRBottom::IsTicksMaximised() {
    return (m_pLower && m_pLower->TestState(kStateHistoryDay)) || IsMaximised(rtab::kTicks) || HostHas(kHostEmbedded);
}

// ---- tabs ----

void CCutRBottom::SetPanelType(int type) {
    if (HostHas(kHostEmbedded | kHostSplit | kHostHtmlOnly)) return;
    m_nPanelType = type;
    // The type chooses a tab only while none is current, so a later call does not replace a chosen
    // tab here. Type 17 is not in the switch and leaves -1 for SelectPanel to replace.
    if (m_nCommand == -1) {
        switch (type) {
        case 3: case 15: m_nCommand = rtab::kTicks; break;
        case 4: m_nCommand = rtab::kTrend; break;
        case 18: m_nCommand = 40052; break;
        case 19: m_nCommand = 40053; break;
        default: break;
        }
    }
    if (TestState(kStateHistoryDay)) return;
    CWnd* window = m_pHost ? m_pHost->GetWindowObject() : nullptr;
    if (type == 3 || type == 15 || type == 17) {
        // SendMessage returns after the window has handled the command, so if that handler selects
        // the tab, it is already current when SelectPanel runs, which then returns at once.
        if (window) window->SendMessage(WM_COMMAND, rtab::kTicks, 0);
        SelectPanel(rtab::kTicks);
    } else if (type == 4) {
        if (window) window->SendMessage(WM_COMMAND, rtab::kTrend, 0);
    }
}

int CCutRBottom::SelectPanel(int command) {
    if (command == m_nCommand) return 0;
    // m_pTabCut still belongs to the old tab here, so its indicator unit can be told that it is no
    // longer active before the pointer is dropped.
    if (auto* unit = dynamic_cast<CCutRSubChart*>(m_pTabCut)) unit->OnTabActivate(0);
    m_pTabCut = nullptr;
    m_nCommand = command;
    // The panels the tab's requests go out for are those of its stock.
    ChooseTopAndLowerPanels();
    const StockInfo* stock = GetStockRecord();
    const MarketType market = stock ? stock->m_code.m_wMarket : 0;
    switch (command) {
    case rtab::kQuote: case 40031: case 40033: case 40034: RequestData(); break;
    case rtab::kTicks: case rtab::kTicksOnly:
        if (MarketClassOf(market) == 0x1000 || MarketClassOf(market) == 0x2000) GetTickPanel0();
        RequestData();
        break;
    case rtab::kPriceLevels: GetPriceLevelTable(); RequestData(); break;
    case rtab::kTrend: m_pTabCut = GetCommodityTrend(); RequestData(); break;
    case rtab::kIndexTrend:
        // The trend's index is the strip's stock from here on and chooses
        // the top panel (the index's information): both are asked for.
        m_pTabCut = GetIndexTrend();
        ChooseTopAndLowerPanels();
        RequestData();
        break;
    case rtab::kHtml:
        // The host makes the window and returns its handle in record.window. It is made once and
        // kept on a tab change, where ShowPanels only sends the hide notice.
        if (!m_hHtml) {
            PanelRequestRecord record;
            record.kind = kPanelHtmlCreate;
            record.stock = stock;
            Notify(kNotifyHtmlWindow, &record);
            m_hHtml = record.window;
        }
        break;
    case rtab::kLevel2Ticks:
        m_pLower = GetTickPanelL(0);
        m_pLower->m_nSubKind = 2;
        RequestData();
        break;
    case rtab::kCost: m_pTabCut = GetIndicatorUnit(1); break;
    case 40051: m_pTabCut = GetIndicatorUnit(2); break;
    case 40056: m_pTabCut = GetIndicatorUnit(4); break;
    case 40055: {
        CCutRSubChart* unit = GetIndicatorUnit(8);
        m_pTabCut = unit;
        unit->OnTabActivate(1);
        break;
    }
    case 40018: case 40026: case 40027: case 40028: GetTabPanel(command); break;
    default:
        // GetTabPanel makes the panel on first use, so it comes before RequestData. A command that
        // no case or range matches, such as 40005, makes no tab panel and sends no request here.
        if ((command >= 40013 && command <= 40025 && command != 40018 && command != 40021) ||
            (command >= 40035 && command <= rtab::kUnusual)) {
            GetTabPanel(command);
            RequestData();
        }
        break;
    }
    PanelRequestRecord record;
    record.stock = GetStockRecord();
    record.window = m_hHtml;
    Notify(command, &record);
    if (m_pTabCut && m_pHost) {
        m_pTabCut->DetachFigures(0, 1);
        m_pTabCut->OnInitialUpdate(m_pHost, 1);
    }
    // The title names the strip's stock: the index on the index tab, the
    // page's stock again on the others.
    if (m_pStatusStrip && stock && !SameStockRecord(m_pStatusStrip->GetStockRecord(), GetStockRecord()))
        m_pStatusStrip->SetStock(GetStockRecord(), 1, m_pHost);
    LayoutContent(m_rect, m_pHost, 0);
    return 0;
}

CVqBase* CCutRBottom::GetTabCut(int command) {
    if (m_nCommand == rtab::kIndexTrend && command == rtab::kIndexTrend) return GetIndexTrend();
    // Only an existing unit is asked: m_pUnits is read directly, so this query does not create an
    // indicator unit. The index trend above does go through its creator.
    if (m_nCommand == rtab::kCost && m_pUnits[0]) return m_pUnits[0]->RegisterFigure(command);
    if (m_nCommand == 40051 && m_pUnits[1]) return m_pUnits[1]->RegisterFigure(command);
    return nullptr;
}

// ---- layout ----

int CCutRBottom::SetRectOnHost(const CRect& rect, CVqView* host) {
    const int result = CVqDrawObj::SetRectOnHost(rect, host);
    if (result) LayoutContent(rect, host, 1);
    return result;
}

void CCutRBottom::Layout(int flag, const CRect& rect) {
    LayoutContent(rect.IsRectEmpty() ? m_rect : rect, m_pHost, flag);
}

void CCutRBottom::ChooseTopAndLowerPanels() {
    const StockInfo* stock = GetStockRecord();
    if (!stock) return;
    if (m_nCommand == rtab::kTitleOnly || m_nCommand == rtab::kHtml) {
        m_pTop = m_pLower = nullptr;
        return;
    }
    const MarketType market = stock->m_code.m_wMarket;
    const bool index = IsIndexType(market);
    const MarketType cls = MarketClassOf(market);
    const int kind = KindOf(market);
    const bool group1200 = (market & 0xFFF0) == 0x1200;
    // The order of the tests counts: panel types 18 and 19 win over the market, and type 18 gives
    // way for an index, which then falls to its market class. A class without a branch keeps the
    // panels chosen before.
    if (m_nPanelType == 18 && !index) {
        m_pTop = GetTenLevelPanel();
        m_pLower = GetTickPanelL(1);
        m_pLower->m_nSubKind = 1;
    } else if (m_nPanelType == 19) {
        m_pTop = GetStockInfoPanel();
        GetTickPanelL(0)->m_nSubKind = 2;
    } else if (cls == 0x4000 || cls == 0x5000) {
        m_pTop = GetFuturesInfoPanel();
        m_pLower = GetTickPanelF();
    } else if (cls == 0x8000) {
        m_pTop = GetForexQuotePanel();
        m_pLower = GetTickPanelX();
    } else if (cls == 0x2000) {
        if (GetEnvironment()->IsOptionSet(0x84) && HostHas(kHostEmbedded))
            m_pTop = kind == 3 ? static_cast<CVqDrawObj*>(GetHkTextQuote2()) : GetHkTextQuote1();
        else
            m_pTop = GetHkFiveLevels();
        m_pLower = GetTickPanel0();
    } else if (cls == 0x1000) {
        if (index) m_pTop = GetIndexInfoPanel();
        else if (kind == 3) m_pTop = GetFiveLevelPanel2();
        else if (kind == 4 || kind == 8) m_pTop = GetFiveLevelPanel3();
        else m_pTop = GetFiveLevelPanel1();
        m_pLower = group1200 ? GetTickPanelL(1) : GetTickPanel0();
    }
}

// Hides the listed candidates for the top place that were not chosen. LayoutContent calls it
// before it works out the areas, so they are hidden even on a path that never reaches ShowPanels,
// such as the HTML tab while its window is not visible.
void CCutRBottom::HideAllExcept(CVqDrawObj* keep) {
    const CVqDrawObj* tops[] = {m_pFive[0],    m_pFive[1],         m_pFive[2], m_pFuturesInfo, m_pFuturesInfoDepth,
                                m_pTenLevel,   m_pStockInfo,       m_pIndexInfo, m_pHkFive,    m_pHkText2,
                                m_pForexQuote};
    for (const CVqDrawObj* top : tops)
        if (top && top != keep) const_cast<CVqDrawObj*>(top)->SetVisible(FALSE, m_pHost, TRUE);
}

int CCutRBottom::LayoutContent(const CRect& R, CVqView* host, int) {
    if (m_nCommand == -1) return 0;
    if (!host) host = m_pHost;
    ChooseTopAndLowerPanels();
    if (m_nCommand == rtab::kTitleOnly) {
        if (CDrawRStockTitle* strip = GetStatusStrip()) strip->SetRectOnHost(R, host);
        return 1;
    }
    HideAllExcept(m_pTop);
    // A is what remains for the tab, T the top panel's area and X the title strip's. X stays all
    // zero in a compact host and for type 19 with a top panel, where no strip takes room.
    CRect A = R, T = R, X(0, 0, 0, 0);
    auto placeTop = [&] {
        // The panel keeps its own height (a new one takes its rows' least).
        CRect own = A;
        // With A from 20 to 500 and a panel 150 high, the panel gets 20 to 170 and A becomes 170
        // to 499. On a history-day host the panel gets all of A and nothing is left for the tab.
        if (!HostHas(kHostHistoryDay)) own.bottom = own.top + m_pTop->m_rect.Height();
        m_pTop->SetRectOnHost(own, host);
        T = HostHas(kHostHistoryDay) ? A : m_pTop->m_rect;
        A.top = T.bottom;
        A.bottom -= 1;
    };
    if (IsCompact()) {
        if (m_pTop && m_pTop->IsVisible()) m_pTop->SetRectOnHost(R, host);
        A.DeflateRect(1, 1);
    } else {
        CDrawRStockTitle* strip = GetStatusStrip();
        CRect s = R;
        const CellLayout* row = strip->m_arrRowLayouts.GetAt(0);
        CRect outer(0, 0, 0, row ? row->size : kTableRowHeightWithoutHost);
        strip->GetOuterRect(outer);
        s.bottom = s.top + outer.Height();
        strip->SetRectOnHost(s, host);
        if (m_nPanelType == 19 && m_pTop) {
            strip->SetVisible(FALSE, host, TRUE);
            A.top = R.top;
            placeTop();
        } else if (m_pTop) {
            A.top = strip->m_rect.bottom;
            placeTop();
            X = strip->m_rect;
        } else {
            X = strip->m_rect;
        }
    }
    // A top panel as high as the area leaves A reversed, such as top 500 and bottom 499; it
    // becomes an empty rectangle at 499.
    if (A.Height() < 1) A.top = A.bottom;
    if (A.Width() < 1) A.left = A.right;
    CVqDrawObj* shownTop = m_pTop;
    const int c = m_nCommand;
    auto maximise = [&](int gap) {
        // Gives the top panel's room to the tab: the area starts gap pixels below the strip, and a
        // null shownTop makes ShowPanels hide the panel. It must run before A is passed on.
        A.top = X.bottom + gap;
        shownTop = nullptr;
    };
    switch (c) {
    case rtab::kQuote: case rtab::kEtf: case 40026: case 40027: case 40029:
        ShowPanels(m_pTop, nullptr, rtab::kQuote, T);
        if (host) host->RedrawObject(this);
        return 1;
    case rtab::kTicksOnly:
        A.top = X.bottom;
        A.bottom -= 3;
        if (m_pLower) m_pLower->SetRectOnHost(A, host);
        ShowPanels(nullptr, m_pLower, rtab::kTicksOnly, A);
        return 1;
    case rtab::kTicks: case 40052: case 40053: case rtab::kLevel2Ticks:
        if (IsTicksMaximised()) maximise(1);
        A.bottom -= 3;
        if (m_pLower) m_pLower->SetRectOnHost(A, host);
        // All four commands are passed on as kTicks, which is what makes ShowPanels send the tick
        // window area for each of them.
        ShowPanels(shownTop, m_pLower, rtab::kTicks, A);
        return 1;
    case 40035:
        if (IsTicksMaximised()) maximise(1);
        if (m_pOrderSize) m_pOrderSize->SetRectOnHost(A, host);
        ShowPanels(shownTop, m_pOrderSize, c, A);
        return 1;
    case rtab::kAlarms: case rtab::kSelection: case rtab::kUnusual: {
        if (IsTicksMaximised()) maximise(1);
        CDrawRAlarmPane* pane = GetAlarmPane(c);
        if (pane) pane->SetRectOnHost(A, host);
        ShowPanels(shownTop, pane, c, A);
        return 1;
    }
    case rtab::kPriceLevels: {
        CDrawRStockPrice* table = GetPriceLevelTable();
        if (table->TestState(kStateHistoryDay) || IsMaximised(c) || HostHas(kHostEmbedded)) maximise(1);
        A.bottom -= 3;
        table->SetRectOnHost(A, host);
        ShowPanels(shownTop, table, c, A);
        return 1;
    }
    case rtab::kTrend: case rtab::kIndexTrend: {
        CCutStockTrend* cut = c == rtab::kTrend ? GetCommodityTrend() : GetIndexTrend();
        if (IsMaximised(c) || HostHas(kHostEmbedded)) {
            maximise(1);
            A.left += 1;
        }
        A.bottom -= 3;
        if (cut) cut->SetRectOnHost(A, host);
        ShowPanels(shownTop, cut, c, A);
        return 1;
    }
    case rtab::kNothing:
        ShowPanels(nullptr, nullptr, c, CRect(0, X.bottom, 0, 20));
        return 1;
    case rtab::kCost: case 40051: {
        CCutRSubChart* unit = GetIndicatorUnit(c == rtab::kCost ? 1 : 2);
        // The chart starts at the region's top, over the place of strip and top panel; tab 40051
        // moves it down again by the strip's height on a host that is not compact.
        A.top = R.top;
        A.bottom -= 3;
        // The frame's K-line page reaches the shown chart through the sink.
        unit->RegisterFigure(1);
        if (IsCompact()) {
            unit->SetRectOnHost(A, host);
            ShowPanels(nullptr, unit, rtab::kCost, A);
            if (m_pStatusStrip) m_pStatusStrip->SetVisible(FALSE, host, TRUE);
            return 1;
        }
        if (c == 40051 && m_pStatusStrip) A.top += m_pStatusStrip->m_rect.Height();
        unit->SetRectOnHost(A, host);
        ShowPanels(nullptr, unit, c, A);
        // This has to follow ShowPanels, which can make the strip visible again.
        if (c == 40051 && m_pStatusStrip) m_pStatusStrip->SetVisible(FALSE, host, TRUE);
        return 1;
    }
    case rtab::kHtml: {
        if (!m_hHtml || !::IsWindow(m_hHtml) || !::IsWindowVisible(m_hHtml)) return 1;
        A.top = R.top + (m_pStatusStrip ? m_pStatusStrip->m_rect.Height() : 0);
        A.bottom -= 3;
        // MoveWindow wants device coordinates, while the layout works in the host's logical ones.
        const CRect device = host ? host->LogicalToDevice(A) : A;
        ::MoveWindow(m_hHtml, device.left, device.top, device.Width(), device.Height(), TRUE);
        ShowPanels(nullptr, nullptr, c, A);
        return 1;
    }
    case 40055: case 40056: {
        CCutRSubChart* unit = GetIndicatorUnit(c == 40056 ? 4 : 8);
        A.bottom -= 3;
        unit->SetRectOnHost(A, host);
        ShowPanels(shownTop, unit, c, A);
        return 1;
    }
    case 40033:
        ShowPanels(nullptr, nullptr, c, R);
        return 1;
    default: break;
    }
    if ((c >= 40012 && c <= rtab::kTicksForeign) || c == 40028) {
        if (c == 40024 && GetEnvironment()->IsOptionSet(0x04)) A.bottom -= 10;
        // 1 makes LayoutTabPanel set the area to the panel's own height.
        const int fit = (c >= 40014 && c <= 40018) || c == 40028 ? 1 : 0;
        // For 40025 GetTabPanel is called only for its side effect, and the lower panel is the one
        // laid out.
        CVqDrawObj* panel = c == rtab::kTicksForeign ? (GetTabPanel(c), m_pLower) : GetTabPanel(c);
        LayoutTabPanel(c, shownTop, panel, A, fit);
        return 1;
    }
    // The window commands left over have no panel of their own here: ShowPanels hands their area
    // to the host. A maximised flag or an embedded host gives them the top panel's room as well.
    if (c < rtab::kWindowFirst || c > rtab::kWindowLast) return 1;
    if (IsMaximised(c) || HostHas(kHostEmbedded)) {
        A.top = X.bottom + 2;
        A.bottom -= 3;
        shownTop = nullptr;
    }
    ShowPanels(shownTop, nullptr, c, A);
    return 1;
}

void CCutRBottom::LayoutTabPanel(int command, CVqDrawObj* top, CVqDrawObj* panel, CRect A, int fit) {
    // Returns before ShowPanels, so the previous tab's panel keeps its visibility.
    if (!panel) return;
    // A host that is embedded or a split unit (its own answer) shows the
    // tab's panel alone: the top panel holds the whole area there.
    if (panel->TestState(kStateHistoryDay) || IsMaximised(command) || (m_pHost && m_pHost->IsEmbeddedOrSplit()))
        top = nullptr;
    // With A from 100 to 300, a panel 250 high stretches the area to 350. One 80 high keeps 300,
    // or ends at 180 when fit is 1.
    const int h = A.top + panel->GetClientRect().Height();
    if (A.bottom < h || fit == 1) A.bottom = h;
    panel->SetRectOnHost(A, m_pHost);
    ShowPanels(top, panel, command, A);
    if (m_pHost) m_pHost->RedrawObject(this);
}

void CCutRBottom::ShowPanels(CVqDrawObj* top, CVqDrawObj* panel, int command, const CRect& area) {
    const bool stripShown = !IsCompact() && m_nPanelType != 19;
    for (CVqDrawObj* p : m_created) {
        // A trend cut is shown only as the tab's own panel; being m_pTabCut does not suffice for
        // it, as it does for the others.
        bool show = p == panel;
        if (p != m_pCommodityTrend && p != m_pIndexTrend)
            show = show || p == top || p == m_pTabCut || (p == m_pStatusStrip && stripShown);
        p->SetVisible(show, m_pHost, TRUE);
    }
    CRect shown = area;
    if (command == rtab::kTicks) Notify(kNotifyTickWindowArea, &shown);
    PanelRequestRecord html;
    html.kind = command == rtab::kHtml ? kPanelHtmlShow : kPanelHtmlHide;
    html.window = m_hHtml;
    Notify(kNotifyHtmlWindow, &html);
    // Each window command gets a notice on every call: for 40031 the host receives one record with
    // the area and the stock, and null for the other nineteen.
    for (int c = rtab::kWindowFirst; c <= rtab::kWindowLast; ++c) {
        if (c != command) {
            Notify(c, nullptr);
            continue;
        }
        PanelRequestRecord record;
        record.area = &shown;
        record.stock = GetStockRecord();
        Notify(c, &record);
    }
}
