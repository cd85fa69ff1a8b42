// CViewRight: the page view of the right-hand strip beside a chart page. At
// its initial update it shows the right-panel page (the strip's manager) for
// its partner's stock and page kind; the tab commands 40000-40056 go to the
// manager. The tab strip itself comes later: the view only remembers whether
// it should show one. With the option "右边小图只显示ie页面" of [选项] in
// FilterMenu.cfg the strip shows its HTML tab alone (host flag 0x2000000).
//
// The windows of the tabs 40030-40048 are registered by panel id, one a tab
// (kept as handles: a destroyed window is none). The strip's notice for such
// a tab shows and enables a hidden window; a record of the tab's own kind is
// its request record, sent as "NUV_PARENT_MSG" (wParam the id); a record
// with an area moves the window there (device units). A notice without a
// record hides and disables a shown window.
#pragma once

#include <map>

#include "pages/ViewCutPage.h"

class CCutRMainManager;
struct PanelRequestRecord;

class CViewRight : public CViewCutPage {
    DECLARE_DYNCREATE(CViewRight)
public:
    CViewRight();

    void OnInitialUpdate() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void ShowRightTabStrip(BOOL show) override { m_bTabStripShown = show; }
    CCutRMainManager* GetManager();
    int OnObjectNotify(int code, void* object) override;

    // 1 when registered. A second window for a registered id is destroyed
    // instead (0); the registered window itself is destroyed and forgotten.
    int RegisterPanelWindow(int panelId, CWnd* window);
    // The registered window of an id, or null.
    CWnd* GetPanelWindow(int panelId) const;

    BOOL m_bTabStripShown = FALSE;

private:
    HWND PanelWindowHandle(int panelId) const;
    int DispatchPanel(int panelId, PanelRequestRecord* record);

    std::map<int, HWND> m_panelWindows;
};
