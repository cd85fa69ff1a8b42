#include "pages/ViewRight.h"

#include "app/DirectoryTable.h"
#include "chart/panels/CutRMainManager.h"
#include "platform/Profile.h"

IMPLEMENT_DYNCREATE(CViewRight, CViewCutPage)

namespace {
constexpr int kFirstTab = 40000;
constexpr int kLastTab = 40056;
constexpr int kHtmlTab = 40007;
constexpr DWORD kHostHtmlOnly = 0x2000000;
}  // namespace

CViewRight::CViewRight() { m_bSideablePanel = TRUE; }

CCutRMainManager* CViewRight::GetManager() { return dynamic_cast<CCutRMainManager*>(GetRightPanelManager()); }

void CViewRight::OnInitialUpdate() {
    CViewCutPage::OnInitialUpdate();
    if (GetManager()) return;
    // The strip follows its partner: its stock and its page kind.
    StockInfo* stock = nullptr;
    int figure = 0;
    if (CViewCutPage* partner = GetPartner()) {
        if (CVqDrawObj* cut = partner->GetCurrentCut()) stock = cut->GetStockRecord();
        figure = partner->GetPageState(&partner->GetPageRequest());
        if (stock) GetPageRequest().m_code = stock->m_code;
    }
    if (!ShowRightPanelPage(stock, figure)) return;
    const CString filter = GetDirectory(DIR_SETTING) + "FilterMenu.cfg";
    if (GetPrivateProfileInt("选项", "右边小图只显示ie页面", 0, filter)) {
        if (CCutRMainManager* manager = GetManager()) manager->OnPanelCommand(kHtmlTab);
        SetHostFlag(kHostHtmlOnly, FALSE);
    }
    LayoutCuts(CRect());
}

BOOL CViewRight::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int command = static_cast<int>(LOWORD(wParam));
    if (command >= kFirstTab && command <= kLastTab) {
        if (CCutRMainManager* manager = GetManager()) manager->OnPanelCommand(command);
        return TRUE;
    }
    return CViewCutPage::OnCommand(wParam, lParam);
}
