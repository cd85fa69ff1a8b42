// CViewRight: the page view of the right-hand strip beside a chart page. At
// its initial update it shows the right-panel page (the strip's manager) for
// its partner's stock and page kind; the tab commands 40000-40056 go to the
// manager. The tab strip itself comes later: the view only remembers whether
// it should show one. With the option "右边小图只显示ie页面" of [选项] in
// FilterMenu.cfg the strip shows its HTML tab alone (host flag 0x2000000).
#pragma once

#include "pages/ViewCutPage.h"

class CCutRMainManager;

class CViewRight : public CViewCutPage {
    DECLARE_DYNCREATE(CViewRight)
public:
    CViewRight();

    void OnInitialUpdate() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void ShowRightTabStrip(BOOL show) override { m_bTabStripShown = show; }
    CCutRMainManager* GetManager();

    BOOL m_bTabStripShown = FALSE;
};
