/*
 * Keeps a strip of tabs in step with the page beside it. A tab is keyed by its panel's command
 * number, held as item data, and the caption is looked up from that number. SetPageKind clears the
 * strip and refills it by page kind and market class, while BuildTabs adds a given or a common
 * set. A running position, passed by reference through AddAt and AddPanelTab, fixes the order.
 * CreatePanel makes the windows behind some tabs and hands them to the host, which must be set
 * before windows can be hidden or a single tab removed.
 */
#include "pages/TabRight.h"

#include <memory>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/RightTabCaption.h"
#include "chart/panels/DefRightBase.h"
#include "chart/panels/RightPanelMaker.h"
#include "pages/ViewRight.h"
#include "platform/Profile.h"
#include "tasks/monitor/WndAlarmList.h"

namespace {

// The option-mask bit that draws the cost distribution over the K-line chart:
// the chart shows it, so the strip offers no cost tab.
constexpr DWORD kNoCostTabOption = 0x200000;
constexpr WORD kClassStock = 0x1000;
constexpr WORD kClassHongKong = 0x2000;
constexpr WORD kClassFutures = 0x4000;
constexpr WORD kClassForeign = 0x5000;
constexpr WORD kClassForex = 0x8000;
constexpr DWORD kLeftFixedItem = 0x8000;

// The top four bits carry the class: 0x1203 and 0x110E both give 0x1000.
WORD ClassOf(WORD market) { return market & 0xF000; }

bool IsTicksKind(int kind) { return kind == 3 || kind == 6 || kind == 7 || kind == 15; }

// The setting is read at each call, so a changed file takes effect at the next rebuild; a missing
// entry counts as off.
bool HtmlOnly() {
    const CString filter = GetDirectory(DIR_SETTING) + "FilterMenu.cfg";
    return GetPrivateProfileInt("选项", "右边小图只显示ie页面", 0, filter) != 0;
}

constexpr int kFirstTablePanel = 40030;
constexpr int kLastTablePanel = 40034;
constexpr int kTicksTab = 40001;
constexpr int kPriceTab = 40002;
constexpr int kIndexTab = 40004;
constexpr int kCostTab = 40008;
constexpr int kFinanceTab = 40030;
constexpr int kPlacingTab = 40032;
constexpr int kValueTab = 40034;

bool IsTablePanel(int id) { return id >= kFirstTablePanel && id <= kLastTablePanel; }

// The table panels come with the report grids: without their maker (a
// program part without grids) they get no tab, so that no tab opens an
// empty area.
bool Offered(int id) { return !IsTablePanel(id) || HasRightPanelMaker(); }

bool CostTabAllowed() { return !GetEnvironment()->TestOptionMask(kNoCostTabOption, 0); }

}  // namespace

// The dark fill keeps the light captions readable beside the dark panels.
// The fixed item 左 opens the left tree bar; the tabs sit 3 pixels closer
// than the strip's own.
CTabRight::CTabRight() : CNuvCoolTab(kTabTop | kTabDarkFill) {
    AddFixedItems(kLeftFixedItem, nullptr);
    SetItemOverlap(3);
    SetSkinPrefix("右小图-");
}

int CTabRight::FindTabById(int panelId) const { return FindItemByData(panelId); }

// The lookup keeps a command to one tab, whatever caption or position a repeated call brings.
int CTabRight::AddTab(const char* caption, int panelId, int position) {
    if (FindItemByData(panelId) >= 0) return 1;
    if (position == -1) position = GetItemCount();
    return InsertItem(0, position, caption, 0, panelId);
}

// A command that is not offered leaves the position alone, so the next tab takes its place without
// a gap.
void CTabRight::AddAt(int panelId, int& position) {
    if (!Offered(panelId)) return;
    AddTab(GetRightTabCaption(panelId, 1), panelId, position);
    ++position;
}

CWnd* CTabRight::CreatePanel(CViewRight* host, int panelId, int position) {
    if (panelId == -1) panelId = 40000;
    if (!host) return nullptr;
    m_pHost = host;
    // The pane belongs to this pointer until the host adopts it; when its window cannot be
    // created, it is destroyed on return.
    std::unique_ptr<CDefRightBase> pane;
    if (panelId >= kIndicatorAlertPanel && panelId <= kServerAlertPanel) pane = std::make_unique<CWndAlarmList>(panelId);
    else if (IsTablePanel(panelId)) pane = MakeRightPanel(panelId);
    CWnd* made = nullptr;
    if (pane && pane->CreatePane(host, CRect(0, 0, 0, 0), static_cast<UINT>(panelId)))
        made = host->AdoptPanelWindow(panelId, std::move(pane));
    if (IsTablePanel(panelId) && !made) return nullptr;  // no tab that would open nothing
    AddTab(GetRightTabCaption(panelId, 1), panelId, position);
    return made;
}

// A new window's tab is already inserted by CreatePanel, and the AddTab after it then changes
// nothing. That AddTab counts when the window exists but its tab is gone, as after HideAllPanels.
void CTabRight::AddPanelTab(int panelId, int& position) {
    if (!Offered(panelId) || !m_pHost) return;
    if (!m_pHost->GetPanelWindow(panelId) && !CreatePanel(m_pHost, panelId, position)) return;
    AddTab(GetRightTabCaption(panelId, 1), panelId, position);
    ++position;
}

void CTabRight::BuildTabs(CViewRight* host, const std::vector<int>* ids) {
    m_pHost = host;
    if (!host) return;
    int position = 0;
    if (ids) {
        for (int id : *ids) AddAt(id, position);
        return;
    }
    for (int id : {kTicksTab, kPriceTab, kIndexTab}) AddAt(id, position);
    AddPanelTab(kValueTab, position);
    AddPanelTab(kPlacingTab, position);
    // The kind starts at -1, which is neither 0 nor a ticks kind, so a strip built before the
    // first SetPageKind can have the cost tab.
    if (!(m_nPageKind == 0 || IsTicksKind(m_nPageKind)) && CostTabAllowed()) AddAt(kCostTab, position);
    AddPanelTab(kFinanceTab, position);
}

int CTabRight::SetPageKind(int flag, int pageKind, WORD market) {
    if (pageKind == m_nPageKind && ClassOf(market) == ClassOf(m_wMarket)) return 0;
    // Stored ahead of the early returns below, so that a strip ending in one of them also counts
    // as built for this kind and class.
    m_nPageKind = pageKind;
    m_wMarket = market;
    HideAllPanels();
    int position = 0;
    if (HtmlOnly()) {
        AddAt(40007, position);
        return 0;
    }
    if (flag) {
        if (pageKind != 3 && pageKind != 6 && pageKind != 7 && pageKind != 9) AddAt(40003, position);
        return 0;
    }
    const WORD cls = ClassOf(market);
    const bool futures = cls == kClassFutures || cls == kClassForeign;
    if (IsTicksKind(pageKind)) {
        AddAt(futures ? 40025 : 40001, position);
        // Foreign exchange stops at this single tab on a ticks page; on other kinds it gets 40001
        // and 40003 but no 40002.
        if (cls == kClassForex) {
            SetCurSel(0, TRUE);
            return 1;
        }
        AddAt(40002, position);
        if (cls == kClassStock) AddAt(40004, position);
        SetCurSel(0, TRUE);
    } else {
        if (cls == kClassForex) {
            AddAt(40001, position);
            AddAt(40003, position);
            SetCurSel(0, TRUE);
            return 1;
        }
        // The cost tab ends up last: the tabs after it go in before it.
        if (cls == kClassStock && CostTabAllowed()) AddTab(GetRightTabCaption(40008, 1), 40008, GetItemCount());
        // The cost tab did not move the position, which is still 0 here. For a stock the inserts
        // run 40001, 40002, 40003, 40004 at 0 to 3, then 40032, 40030, 40034 at 4 to 6, each
        // pushing 40008 further back.
        AddAt(futures ? 40025 : 40001, position);
        AddAt(40002, position);
        AddAt(40003, position);
        if (cls == kClassStock) AddAt(40004, position);
    }
    if (cls == kClassHongKong) {
        AddAt(40014, position);
        AddAt(40015, position);
        AddAt(40018, position);
        // The low four bits decide: 0x2003 gets 40023, 0x2001 gets 40020.
        AddAt((market & 0x000F) == 3 ? 40023 : 40020, position);
    } else if (cls == kClassStock) {
        for (int id : {kPlacingTab, kFinanceTab, kValueTab}) AddAt(id, position);
    } else if (cls == kClassForeign) {
        AddAt(40024, position);
    }
    return 0;
}

int CTabRight::CalcStripLayout(CRect& strip, CRect* remaining) {
    if (!GetIdealRect(&strip)) strip.SetRectEmpty();
    // With a strip 24 high, a remaining bottom of 500 becomes 475; an empty strip takes nothing.
    if (remaining && !strip.IsRectEmpty()) remaining->bottom -= strip.Height() + 1;
    return 0;
}

void CTabRight::HideAllPanels() {
    // The tabs' item data is the way to the windows, so these are hidden before the items go. The
    // windows stay with the host for later use, and without a host the tabs are still removed.
    if (m_pHost) {
        for (int i = 0; i < GetItemCount(); ++i) {
            const CoolTabItem* item = GetItemAt(i);
            CWnd* window = item ? m_pHost->GetPanelWindow(static_cast<int>(item->data)) : nullptr;
            if (window) window->ShowWindow(SW_HIDE);
        }
    }
    DeleteAllItems();
}

int CTabRight::RemoveTab(int panelId) {
    if (!m_pHost) return 0;
    const int index = FindItemByData(panelId);
    if (index < 0) return -1;
    DeleteItem(index);
    // The window is hidden, not destroyed, so AddPanelTab can find it again and only add the tab.
    if (CWnd* window = m_pHost->GetPanelWindow(panelId); window && window->IsWindowVisible())
        window->ShowWindow(SW_HIDE);
    return index;
}
