/*
 * Runs the panel strip beside a chart page, where a tab bar chooses the panel and a panel manager
 * holds the stock. A tab click or a step key ends in SelectPanel, which marks the tab, finds or
 * makes the tab's window and passes the command to the manager. Notices come back through
 * OnObjectNotify, which marks the tab again or shows, moves and hides the tab windows. These are
 * found by id in m_panelWindows, while m_ownedPanels keeps the objects adopted here. The manager
 * must exist before the tabs can be fitted, so set-up shows the panel first, then fits the strip
 * and lays out the page.
 */
#include "pages/ViewRight.h"

#include "app/DirectoryTable.h"
#include "app/PendingKeyInput.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/PanelRequest.h"
#include "chart/panels/CutRBottom.h"
#include "chart/panels/CutRMainManager.h"
#include "chart/panels/DefRightBase.h"
#include "chart/panels/DrawRAlarmPane.h"
#include "data/StockInfo.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/DetailKinds.h"
#include "pages/PageKeys.h"
#include "pages/TabRight.h"
#include "pages/split/VqSplitViewBase.h"
#include "platform/Archive.h"
#include "platform/Profile.h"
#include "platform/ui/Wnd.h"
#include "tasks/monitor/WndPieChart.h"

IMPLEMENT_DYNCREATE(CViewRight, CViewCutPage)

namespace {
constexpr int kFirstTab = 40000;
constexpr int kLastTab = 40056;
constexpr int kHtmlTab = 40007;
constexpr int kFirstWindowTab = 40030;
constexpr int kLastWindowTab = 40048;
// Tabs whose window the strip makes on first selection.
constexpr int kLastMadeWindowTab = 40047;
constexpr int kFirstAlarmTab = 40036;
constexpr int kLastAlarmTab = 40038;
constexpr int kFirstBrokerCommand = 29988;
constexpr int kLastBrokerCommand = 29990;
constexpr int kCostTab = 40008;
constexpr DWORD kStripEmbedded = 0x2;
constexpr UINT kLastFunctionKey = 0x87;  // F24
constexpr int kWheelNotch = 120;
// Tab codes that leave the current panel: fixed items, hover, double click.
bool IgnoredTabCode(int code) { return code == -6 || code == -5 || code == -3 || code == -2; }
bool IsIndex(const StockInfo* stock) { return stock && IsIndexMarketType(stock->m_code.m_wMarket); }
}  // namespace

CViewRight::CViewRight() { m_bSideablePanel = TRUE; }

CViewRight::~CViewRight() = default;

int CViewRight::OnCreate(LPCREATESTRUCT lpcs) {
    if (CViewCutPage::OnCreate(lpcs) == -1) return -1;
    if (!m_pTab) {
        m_pTab = std::make_unique<CTabRight>();
        m_pTab->Create(this, 0x56000000, static_cast<UINT>(-1));
    }
    return 0;
}

void CViewRight::OnDestroy() {
    // The panel windows go first; their handles then resolve to nothing.
    for (auto& window : m_ownedPanels)
        if (::IsWindow(window->GetSafeHwnd())) window->DestroyWindow();
    if (m_pTab && ::IsWindow(m_pTab->GetSafeHwnd())) m_pTab->DestroyWindow();
    CViewCutPage::OnDestroy();
    // The window objects are freed last, once their windows are destroyed and the base class has
    // finished. The handle map is emptied with them, so no id refers to an old window.
    m_ownedPanels.clear();
    m_panelWindows.clear();
}

CWnd* CViewRight::GetTabBar() { return m_pTab && m_pTab->GetSafeHwnd() ? m_pTab.get() : nullptr; }

void CViewRight::LayoutTabBars(CRect& client) {
    if (!m_pTab || !m_pTab->GetSafeHwnd() || !m_pTab->IsWindowVisible()) return;
    CRect strip;
    m_pTab->CalcStripLayout(strip, &client);
    if (strip.IsRectEmpty()) return;
    // The strip lies one pixel below the area left to the client: a bottom of 500 and a strip
    // height of 20 give 501 to 521.
    const CRect place(client.left, client.bottom + 1, client.right, client.bottom + 1 + strip.Height());
    CRect now;
    m_pTab->GetWindowRect(&now);
    ScreenToClient(&now);
    // The window is moved only when its place has changed, which spares a repaint on each layout.
    if (now != place) m_pTab->MoveWindow(&place, TRUE);
}

void CViewRight::ShowRightTabStrip(BOOL show) {
    m_bTabStripShown = show;
    if (!m_pTab || !m_pTab->GetSafeHwnd()) return;
    m_pTab->ShowWindow(show ? SW_SHOW : SW_HIDE);
    // The layout runs after the visibility has changed, because LayoutTabBars skips a hidden
    // strip.
    if (GetSafeHwnd()) LayoutCuts(CRect());
}

void CViewRight::FitTabStrip() {
    CCutRMainManager* manager = GetManager();
    if (!m_pTab || !m_pTab->GetSafeHwnd() || !manager) return;
    const StockInfo* stock = manager->GetStockRecord();
    CCutRBottom* bottom = manager->GetBottomPanel();
    const int command = bottom ? bottom->GetCommand() : -1;
    // This is asked before SetPageKind replaces the tabs. Afterwards it could no longer be told
    // whether the panel's tab has just disappeared or was never in the strip.
    const bool wasTab = command >= 0 && m_pTab->FindTabById(command) >= 0;
    // Without a stock the tabs are those of market 0x1000.
    m_pTab->SetPageKind(0, manager->GetPanelType(), stock ? stock->m_code.m_wMarket : 0x1000);
    if (bottom && wasTab && m_pTab->FindTabById(command) < 0 && m_pTab->GetItemCount() > 0) {
        // The tab shown before is not one of this market's (值 of a Hong Kong
        // stock beside a futures contract): the first tab shows, not the
        // old panel with the old stock's figures.
        if (const CoolTabItem* first = m_pTab->GetItemAt(0)) SelectPanel(static_cast<int>(first->data));
    } else if (bottom) {
        FollowTab(command);
    }
    // A page held to one panel keeps its strip hidden, even when the manager's panel type has
    // tabs.
    ShowRightTabStrip(manager->IsBottomPanelType() && !m_bOnePanel);
}

void CViewRight::FollowPageKind(int kind) {
    CCutRMainManager* manager = GetManager();
    // The tabbed panel beside intraday and K-line pages, the index panels
    // (5, 6, 7, 9) beside the index pages.
    const bool known = kind == kPageIntraday || kind == kPageKLine || kind == 5 || kind == 6 || kind == 7 || kind == 9;
    if (!GetSafeHwnd() || !manager || !known) return;
    const StockInfo* stock = manager->GetStockRecord();
    // A panel that already suits the page kind and market is left alone, so the selected tab
    // survives a switch between like pages.
    if (manager->IsPanelTypeFor(kind, stock ? stock->m_code.m_wMarket : 0)) return;
    manager->SwitchPanel(kind);
    FitTabStrip();
    LayoutCuts(CRect());
    Invalidate(FALSE);
}

// Brings up the panel of a tab id. The tab is marked first, then a window is found or made for the
// ids 40030 to 40047, and the manager is told last, so a notice it sends back for that window
// finds a handle in DispatchPanel. Other ids have no window here and are the manager's alone.
void CViewRight::SelectPanel(int panelId) {
    if (!GetSafeHwnd()) return;
    FollowTab(panelId);
    CWnd* window = nullptr;
    if (panelId >= kFirstWindowTab && panelId <= kLastMadeWindowTab) {
        // A registered window is used again; the strip is asked to make one only when
        // GetOrCreatePanel has none.
        window = GetOrCreatePanel(panelId, 0);
        if (!window && m_pTab) window = m_pTab->CreatePanel(this, panelId, -1);
    }
    CCutRMainManager* manager = GetManager();
    if (auto* pane = dynamic_cast<CDefRightBase*>(window))
        pane->OnPanelCommand(panelId, manager ? manager->GetStockRecord() : nullptr);
    if (manager) manager->OnPanelCommand(panelId);
    // The unusual-movement list picks its kinds through the strip's pane.
    CCutRBottom* bottom = manager ? manager->GetBottomPanel() : nullptr;
    if (window && bottom && panelId >= kFirstAlarmTab && panelId <= kLastAlarmTab)
        window->SendMessage(g_uMsgCommData, g_uMsgCommData, reinterpret_cast<LPARAM>(bottom->GetAlarmPane(panelId)));
    Invalidate(FALSE);
}

void CViewRight::OnTabSelected(int index, int code) {
    if (!GetSafeHwnd() || IgnoredTabCode(code) || !m_pTab) return;
    const CoolTabItem* item = m_pTab->GetItemAt(index);
    if (!item) return;
    const int panelId = static_cast<int>(item->data);
    // The cost tab is the page's command: its K-line computes the
    // distribution at its current bar and hands the tab back here.
    if (panelId == kCostTab)
        if (CViewCutPage* page = GetPartnerView(); page && page != this) {
            page->SendMessage(WM_COMMAND, kCostTab, 0);
            // The selection stops here without SelectPanel, since the page hands the tab back
            // through OnPanelCommand40008. Without a partner page the tab is selected like any
            // other.
            return;
        }
    SelectPanel(panelId);
}

BOOL CViewRight::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // The test against 0 keeps a message id that was never registered from matching message 0.
    if (message != 0 && message == g_uMsgTabActivated && lParam) {
        const auto* info = reinterpret_cast<const POINT*>(lParam);
        // The point is no position: x holds the tab code and y the sending strip's window handle,
        // cut to a LONG. StepTab fills it the same way, so both sides must keep the same cast.
        if (m_pTab && info->y == static_cast<LONG>(reinterpret_cast<intptr_t>(m_pTab->GetSafeHwnd()))) {
            OnTabSelected(static_cast<int>(wParam), info->x);
            *pResult = 0;
            return TRUE;
        }
    }
    return CViewCutPage::OnWndMsg(message, wParam, lParam, pResult);
}

// The result is null when there is no right panel manager or it is of another class, so callers
// test it.
CCutRMainManager* CViewRight::GetManager() { return dynamic_cast<CCutRMainManager*>(GetRightPanelManager()); }

void CViewRight::InitWithPanel(int panelType) {
    if (!panelType || !ShowRightPanelPage(nullptr, panelType)) return;
    FitTabStrip();
    LayoutCuts(CRect());
}

// Finds the description in three steps: the own request with the manager's stock, else the
// partner's request, else the own one as it stands. The first step writes the stock's code into
// the own request, so calling this can change the page.
CStockParam& CViewRight::GetPageDescription() {
    CCutRMainManager* manager = GetManager();
    // The host's own request: the page's panels may read it as theirs.
    CStockParam& own = CViewCutPage::GetPageRequest();
    if (const StockInfo* stock = manager ? manager->GetStockRecord() : nullptr) {
        own.m_code = stock->m_code;
        return own;
    }
    if (CViewCutPage* partner = GetPartner(); partner && partner != this) return partner->GetPageRequest();
    return own;
}

void CViewRight::OnInitialUpdate() {
    CViewCutPage::OnInitialUpdate();
    // A page that already has its panel, such as one set up through InitWithPanel, keeps it and is
    // not filled from its partner.
    if (GetManager()) return;
    // The strip follows its partner: its stock and its page kind.
    StockInfo* stock = nullptr;
    int figure = 0;
    if (CViewCutPage* partner = GetPartner()) {
        if (CVqDrawObj* cut = partner->GetCurrentCut()) stock = cut->GetStockRecord();
        figure = partner->GetPageState(&partner->GetPageRequest());
        // The code is stored before the panel is shown, so whatever reads the page's request
        // meanwhile finds the partner's stock.
        if (stock) GetPageRequest().m_code = stock->m_code;
    }
    if (!ShowRightPanelPage(stock, figure)) return;
    const CString filter = GetDirectory(DIR_SETTING) + "FilterMenu.cfg";
    if (GetPrivateProfileInt("选项", "右边小图只显示ie页面", 0, filter)) {
        if (CCutRMainManager* manager = GetManager()) manager->OnPanelCommand(kHtmlTab);
        SetHostFlag(kHostHtmlOnly, FALSE);
    }
    FitTabStrip();
    LayoutCuts(CRect());
}

int CViewRight::ShowPage(const CStockParam& request, BOOL, BOOL, int keepTab, BOOL) {
    // The page's content is its right-panel manager, whatever the page
    // kind: a page switch takes the description and the panel it names.
    SetPageRequest(request);
    if (!m_pTab || !m_pTab->GetSafeHwnd()) return 0;
    // A kind from 40000 to 40056 is itself a tab id, so it is selected directly. m_bOnePanel then
    // stays set, and a later FitTabStrip does not bring the strip back.
    if (!keepTab && request.m_lKind >= kFirstTab && request.m_lKind <= kLastTab) {
        SelectPanel(static_cast<int>(request.m_lKind));
        m_bOnePanel = TRUE;
    }
    ClearHostFlag(0x10, FALSE);
    ShowRightTabStrip(FALSE);
    return 0;
}

BOOL CViewRight::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int command = static_cast<int>(LOWORD(wParam));
    if (command >= kFirstTab && command <= kLastTab) {
        SelectPanel(command);
        return TRUE;
    }
    // The broker names and codes of the Hong Kong broker tabs.
    if (command >= kFirstBrokerCommand && command <= kLastBrokerCommand) {
        CCutRMainManager* manager = GetManager();
        if (manager && manager->OnCommand(static_cast<UINT>(command), lParam)) return TRUE;
    }
    return CViewCutPage::OnCommand(wParam, lParam);
}

// ---- tab windows ----

HWND CViewRight::PanelWindowHandle(int panelId) const {
    const auto it = m_panelWindows.find(panelId);
    // A handle whose window is gone counts as not registered, so its id can be taken again without
    // first removing the old entry.
    return it != m_panelWindows.end() && ::IsWindow(it->second) ? it->second : nullptr;
}

CWnd* CViewRight::GetPanelWindow(int panelId) const {
    const HWND window = PanelWindowHandle(panelId);
    return window ? CWnd::FromHandle(window) : nullptr;
}

// Returns 1 when the id was free and the window is now recorded. If a live window already holds
// the id, the one passed in is destroyed and 0 returned; the caller must not use that window
// again.
int CViewRight::RegisterPanelWindow(int panelId, CWnd* window) {
    if (!window) return 0;
    const HWND given = window->GetSafeHwnd();
    const HWND registered = PanelWindowHandle(panelId);
    // The id is free here, or its old window no longer exists and its entry is overwritten.
    if (!registered) {
        m_panelWindows[panelId] = given;
        return 1;
    }
    // The same window registered twice is destroyed below, so its entry has to go first.
    if (given == registered) m_panelWindows.erase(panelId);
    if (given) ::DestroyWindow(given);
    return 0;
}

// Takes ownership in either case. On refusal the object is freed when this returns, and the caller
// gets null. On success the pointer returned is only borrowed, and it stays valid while the list
// grows because the list holds pointers, not the objects.
CWnd* CViewRight::AdoptPanelWindow(int panelId, std::unique_ptr<CWnd> window) {
    if (!window || !RegisterPanelWindow(panelId, window.get())) return nullptr;
    m_ownedPanels.push_back(std::move(window));
    return m_ownedPanels.back().get();
}

// Carries out a notice for one tab window. No record hides it; any record shows it first and then
// does one of three things: passes the record on when its kind is the panel id, moves the window
// when there is an area, or else sets the stock.
int CViewRight::DispatchPanel(int panelId, PanelRequestRecord* record) {
    const HWND window = PanelWindowHandle(panelId);
    if (!window) return 0;
    if (!record) {
        if (::IsWindowVisible(window)) {
            ::ShowWindow(window, SW_HIDE);
            ::EnableWindow(window, FALSE);
        }
        return 0;
    }
    if (!::IsWindowVisible(window)) {
        ::ShowWindow(window, SW_SHOW);
        ::EnableWindow(window, TRUE);
    }
    if (record->kind == panelId)
        return static_cast<int>(::SendMessage(window, g_uMsgParent, static_cast<WPARAM>(panelId),
                                              reinterpret_cast<LPARAM>(record)));
    if (record->area) {
        // The area comes in logical units, and MoveWindow needs device pixels.
        const CRect device = LogicalToDevice(*record->area);
        ::MoveWindow(window, device.left, device.top, device.Width(), device.Height(), TRUE);
    } else if (auto* pane = dynamic_cast<CDefRightBase*>(CWnd::FromHandle(window))) {
        pane->SetStock(record->stock);
    }
    return 0;
}

void CViewRight::FollowTab(int panelId) {
    // The panel is remembered even without a strip, because SerializePageHeader stores this value.
    m_nCurrentPanel = panelId;
    if (!m_pTab || !m_pTab->GetSafeHwnd()) return;
    const int tab = m_pTab->FindTabById(panelId);
    // This only moves the mark and sends no activation message, so SelectPanel can call it without
    // being entered again.
    if (tab >= 0 && tab != m_pTab->GetCurSel()) {
        m_pTab->SetCurSel(tab);
        m_pTab->Invalidate(FALSE);
    }
}

int CViewRight::OnObjectNotify(int code, void* object) {
    // A tab-change notice: the strip shows the tab the panel took.
    // A stock of another market class gets that class's tabs.
    const auto* notice = static_cast<const PanelRequestRecord*>(object);
    if (code >= kFirstTab && code <= kLastTab && notice && notice->kind == 0 && !notice->area) {
        FollowTab(code);
        const WORD market = notice->stock ? notice->stock->m_code.m_wMarket : 0;
        // Only the top hex digit of the market counts, so going from 0x1101 to 0x1201 keeps the
        // tabs. A change to 0x4000 fits them anew.
        if (notice->stock && m_pTab && (market & 0xF000) != (m_pTab->GetMarket() & 0xF000)) FitTabStrip();
    }
    if (code >= kFirstWindowTab && code <= kLastWindowTab)
        return DispatchPanel(code, static_cast<PanelRequestRecord*>(object));
    return CViewCutPage::OnObjectNotify(code, object);
}

// ---- keys, wheel, stock, page files ----

void CViewRight::StepTab(int step) {
    const int count = m_pTab->GetItemCount();
    if (count <= 0) return;
    int index = m_pTab->GetCurSel() + step;
    // The step wraps round at both ends: with five tabs, one step on from index 4 gives 5 and then
    // 0, and one step back from 0 gives -1 and then 4.
    if (index >= count) index = 0;
    if (index < 0) index = count - 1;
    m_pTab->SetCurSel(index);
    // Setting the selection alone does not change the panel, so the strip's activation message is
    // sent to this page. The code -1 is not among the ignored ones, so OnTabSelected acts on it as
    // on a click.
    POINT from{-1, static_cast<LONG>(reinterpret_cast<intptr_t>(m_pTab->GetSafeHwnd()))};
    SendMessage(g_uMsgTabActivated, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&from));
}

int CViewRight::HandleKeyDown(UINT key, UINT repeat, UINT flags) {
    if (!GetSafeHwnd()) return 0;
    // The parent receives these two keys as well; the strip still steps its own tab below.
    if (key == VK_ADD || key == VK_SUBTRACT)
        if (CWnd* parent = GetParent()) parent->SendMessage(WM_KEYDOWN, key, 0);
    if (key >= VK_F1 && key <= kLastFunctionKey) return CViewCutPage::HandleKeyDown(key, repeat, flags);
    CCutRMainManager* manager = GetManager();
    if (m_pTab && m_pTab->GetSafeHwnd()) {
        if (key == VK_ADD || key == VK_SUBTRACT) {
            StepTab(key == VK_ADD ? 1 : -1);
            return 1;
        }
        // The selected tab's own window gets the arrows first; a tab without one leaves them to
        // the manager.
        if (key == VK_UP || key == VK_DOWN) {
            const CoolTabItem* item = m_pTab->GetItemAt(m_pTab->GetCurSel());
            if (CWnd* panel = item ? GetPanelWindow(static_cast<int>(item->data)) : nullptr)
                return static_cast<int>(panel->SendMessage(WM_KEYDOWN, key, MAKELPARAM(repeat, flags)));
            return manager ? manager->OnKey(key, repeat, flags, this) : 0;
        }
    }
    const int embedded = HandleEmbeddedKey(key);
    // HandleEmbeddedKey's -1 for a key it does not take becomes 0 here, the answer for an
    // unhandled key.
    return embedded < 0 ? 0 : embedded;
}

int CViewRight::OnStockChosen(int code, const StockPick* pick) {
    constexpr int kStockPickKind = 0x1000, kNotAStock = 0x1001, kWizardConfirm = 0x1000;
    if (code != kStockPickKind || !pick || pick->kind == kNotAStock) return 0;
    const StockInfo* shown = GetCurrentStock();
    // A pick of the shown market kind, or any stock pick while nothing is shown, is handled as the
    // page's Enter. For another kind the code is returned and nothing here changes.
    if (!shown || (shown->m_code.m_wMarket & 0xF000) == (pick->code.m_wMarket & 0xF000))
        return HandleKeyDown(VK_RETURN, kWizardConfirm, 0);
    return kStockPickKind;
}

// Returns -1 for a key that is not handled here, 0 when there is no stock to show and 1 after a
// change of stock; Escape returns what OnBackKey gives. Keys are taken only in an embedded strip
// or a split unit that has a manager and a child frame.
int CViewRight::HandleEmbeddedKey(UINT key) {
    CCutRMainManager* manager = GetManager();
    // A split unit's panel takes them as a strip does, whether its page
    // was inserted or read from a page file.
    CVqSplitViewBase* unit = FindOwningUnit();
    if (!(TestHostFlag(kStripEmbedded) || unit) || !manager || !GetChildFrame()) return -1;
    const StockInfo* stock = nullptr;
    switch (key) {
    case VK_RETURN:
        // A unit's panel shows the stock the keyboard wizard chose.
        if (unit) stock = WizardStock(GetPendingKeyInput(), GetPendingKeyInput().GetText());
        // Outside a unit, or when the wizard chose nothing, Enter takes the stock that
        // FindStockOrCurrent gives.
        if (!stock) stock = FindStockOrCurrent(nullptr, false);
        break;
    case VK_ESCAPE: return OnBackKey(1);
    case VK_PRIOR:
    case VK_NEXT: stock = StepStock(manager->GetStockRecord(), key == VK_NEXT); break;
    default: return -1;
    }
    // An index is not shown in this panel, so stepping onto one leaves the present stock in place.
    if (!stock || IsIndex(stock)) return 0;
    manager->ChangeStock(stock);
    Invalidate(FALSE);
    // In a unit the units linked to it follow, and all ask together.
    if (unit) unit->ShowStockInLinkedUnits(stock);
    else RequestPageData();
    return 1;
}

BOOL CViewRight::OnMouseWheel(UINT flags, short delta, CPoint screen) {
    CPoint client = screen;
    ScreenToClient(&client);
    const CoolTabItem* item = m_pTab && m_pTab->GetSafeHwnd() ? m_pTab->GetItemAt(m_pTab->GetCurSel()) : nullptr;
    CWnd* panel = item ? GetPanelWindow(static_cast<int>(item->data)) : nullptr;
    if (panel && panel->IsWindowVisible()) {
        CRect place;
        panel->GetWindowRect(&place);
        // The wheel acts on the tab's window only while the pointer is over it; elsewhere the
        // manager is asked, then the base page.
        if (place.PtInRect(screen)) {
            // Away from the user is up.
            const UINT key = delta > 0 ? VK_UP : VK_DOWN;
            // Each full 120 of the wheel is one key press: -360 sends three downs, while 60 sends
            // none and still counts as handled.
            for (int steps = std::abs(static_cast<int>(delta)) / kWheelNotch; steps > 0; --steps)
                panel->SendMessage(WM_KEYDOWN, key, 0);
            return TRUE;
        }
    }
    CCutRMainManager* manager = GetManager();
    if (manager && manager->OnMouseWheel(flags, delta, client.x, client.y)) return TRUE;
    return CViewCutPage::OnMouseWheel(flags | 0xF000, delta, screen);
}

int CViewRight::ShowStockRecord(const StockInfo* stock, DWORD) {
    if (IsSingleCut() || !stock || IsIndex(stock)) return 0;
    CCutRMainManager* manager = GetManager();
    if (manager) manager->ChangeStock(stock);
    // The tabs are fitted after the stock has changed, because FitTabStrip reads the market from
    // the manager's stock.
    if (m_pTab && m_pTab->GetSafeHwnd() && manager) FitTabStrip();
    return 0;
}

// The panel id follows the base header as one LONG. Reading and writing must keep this order and
// width, or the rest of the page file shifts.
void CViewRight::SerializePageHeader(CArchive& ar) {
    CViewCutPage::SerializePageHeader(ar);
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(m_nCurrentPanel);
        return;
    }
    LONG panel = 0;
    ar >> panel;
    // An id outside the tab range, such as 0, selects nothing, and the page keeps the panel it
    // has.
    if (panel >= kFirstTab && panel <= kLastTab) SelectPanel(static_cast<int>(panel));
}

// Makes only the pie chart itself; for any other id without a window the result is null, and
// SelectPanel turns to the strip. An answer, when given, is passed to the panel, whether found or
// new.
CWnd* CViewRight::GetOrCreatePanel(int panelId, LPARAM answer) {
    CWnd* panel = GetPanelWindow(panelId);
    if (!panel && panelId == CWndPieChart::kPanelId && GetSafeHwnd()) {
        auto pie = std::make_unique<CWndPieChart>();
        // The pane starts with an empty rectangle and gets its place later, when DispatchPanel
        // receives an area. If the creation fails, the object is freed here and the result stays
        // null.
        if (pie->CreatePane(this, CRect(0, 0, 0, 0), static_cast<UINT>(panelId)))
            panel = AdoptPanelWindow(panelId, std::move(pie));
    }
    if (panel && answer) panel->SendMessage(g_uMsgCommData, g_uMsgCommData, answer);
    return panel;
}

// Marks the cost tab once its page has handled it. The result is 0 without a window, -1 for
// another id and 40008 otherwise, even when the strip has no such tab.
int CViewRight::OnPanelCommand40008(int panelId) {
    if (!GetSafeHwnd()) return 0;
    if (panelId != kCostTab) return -1;
    if (m_pTab && m_pTab->FindTabById(kCostTab) >= 0) FollowTab(kCostTab);
    return kCostTab;
}
