// CViewRight: the page view of the right-hand strip beside a chart page. At
// its initial update it shows the right-panel page (the strip's manager) for
// its partner's stock and page kind and fits its tab strip (CTabRight, along
// the bottom) to them; a chosen tab and the commands 40000-40056 select that
// panel: its window, when the tab has one, is made through the strip and
// given the stock, then the manager takes the command. With the option
// "右边小图只显示ie页面" of [选项] in FilterMenu.cfg the strip shows its HTML
// tab alone (host flag 0x2000000).
//
// The windows of the tabs 40030-40048 are registered by panel id, one a tab
// (kept as handles: a destroyed window is none). The strip's notice for such
// a tab shows and enables a hidden window; a record of the tab's own kind is
// its request record, sent as "NUV_PARENT_MSG" (wParam the id); a record
// with an area moves the window there (device units). A notice without a
// record hides and disables a shown window.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "pages/ViewCutPage.h"

class CCutRMainManager;
class CTabRight;
struct PanelRequestRecord;

class CViewRight : public CViewCutPage {
    DECLARE_DYNCREATE(CViewRight)
public:
    CViewRight();
    ~CViewRight() override;

    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnDestroy() override;
    void OnInitialUpdate() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // Shows or hides the tab strip and lays the page out again.
    void ShowRightTabStrip(BOOL show) override;
    CCutRMainManager* GetManager();
    // For windows that embed the page instead of its initial update: with a
    // panel type the panels of that type are made for the page's stock
    // (embedding windows pass 18); 0 makes nothing.
    void InitWithPanel(int panelType);
    // The page's description with the stock the panels show; without a
    // shown stock the partner page's description, else the page's own.
    CStockParam& GetPageDescription();
    int OnObjectNotify(int code, void* object) override;
    // The strip under the panels; null before the window exists.
    CTabRight* GetTabStrip() const { return m_pTab.get(); }
    CWnd* GetTabBar() override;
    void LayoutTabBars(CRect& client) override;

    // Makes a panel current: its tab selected, its window (40030-40047) made
    // through the strip when missing and given the id and the stock, then
    // the manager's command; the page is repainted.
    void SelectPanel(int panelId);
    int GetCurrentPanel() const { return m_nCurrentPanel; }
    // The partner page now shows a page of that cut kind (intraday or
    // K-line: the tabbed panels with the kind's tabs; an index page: its
    // index panel without tabs). Other kinds, or the kind already shown,
    // change nothing.
    void FollowPageKind(int kind);
    // A tab of the strip was chosen (code -1) or pressed again: the panel of
    // its command takes over. Hover, double click and fixed items do nothing.
    void OnTabSelected(int index, int code);

    // Keys: numeric-pad plus and minus step the strip's tab (wrapping round,
    // the page told as by a click), Up and Down go to the current tab's
    // window or the panels, F-keys to the page. Enter, Esc, PgUp and PgDn
    // act only while the strip is embedded (host flag 0x2); an index is
    // never taken.
    int HandleKeyDown(UINT key, UINT repeat, UINT flags) override;
    // The keyboard wizard picked a stock: one of the shown stock's market
    // class is taken as Enter would take it (in an embedded strip);
    // another class is handed back (0x1000) for a page of its own.
    int OnStockChosen(int code, const StockPick* pick) override;
    // The wheel over the current tab's window steps it (Up or Down per
    // notch); elsewhere the panels or the page take it.
    BOOL OnMouseWheel(UINT flags, short delta, CPoint screen) override;
    // The strip takes a stock for its panels; an index code is ignored. 0.
    int ShowStockRecord(const StockInfo* stock, DWORD flags) override;
    // A page switch keeps the right-panel manager and shows the panel the
    // description names (its option word); the third argument keeps the tab.
    int ShowPage(const CStockParam& request, BOOL withStock, BOOL activate, int keepTab, BOOL forceIntraday) override;
    // The page header, then the current panel (32 bits), selected again
    // when loaded.
    void SerializePageHeader(CArchive& ar) override;
    // The window of a panel: the registered one, or for 40035 a new pie
    // chart pane. With an answer, the window is sent it ("NUV Comm Data").
    CWnd* GetOrCreatePanel(int panelId, LPARAM answer);
    // 40008 selects the cost tab (when the strip has it): 40008; another
    // id -1; without a window 0.
    int OnPanelCommand40008(int panelId);

    // 1 when registered. A second window for a registered id is destroyed
    // instead (0); the registered window itself is destroyed and forgotten.
    int RegisterPanelWindow(int panelId, CWnd* window);
    // The registered window of an id, or null.
    CWnd* GetPanelWindow(int panelId) const;
    // Registers a window the strip made; the page keeps it until it goes.
    // The window, or null when the id had one already (the new one is
    // destroyed).
    CWnd* AdoptPanelWindow(int panelId, std::unique_ptr<CWnd> window);

    BOOL m_bTabStripShown = FALSE;
    // The page shows the one panel its description named, without the strip.
    BOOL m_bOnePanel = FALSE;

private:
    HWND PanelWindowHandle(int panelId) const;
    int DispatchPanel(int panelId, PanelRequestRecord* record);
    // The strip's tabs for the manager's page kind and stock, the current
    // command's tab selected.
    void FitTabStrip();
    // The strip selects the tab of a command (when it has one).
    void FollowTab(int panelId);
    // The strip selects the tab index and the page hears it as from a click.
    void StepTab(int step);
    // Enter, Esc, PgUp, PgDn of an embedded strip; -1 for other keys.
    int HandleEmbeddedKey(UINT key);

    std::map<int, HWND> m_panelWindows;
    std::vector<std::unique_ptr<CWnd>> m_ownedPanels;
    std::unique_ptr<CTabRight> m_pTab;
    int m_nCurrentPanel = 40000;
};
