#include "pages/ViewRight.h"

#include "app/DirectoryTable.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/PanelRequest.h"
#include "chart/panels/CutRMainManager.h"
#include "platform/Profile.h"
#include "platform/ui/Wnd.h"

IMPLEMENT_DYNCREATE(CViewRight, CViewCutPage)

namespace {
constexpr int kFirstTab = 40000;
constexpr int kLastTab = 40056;
constexpr int kHtmlTab = 40007;
constexpr DWORD kHostHtmlOnly = 0x2000000;
constexpr int kFirstWindowTab = 40030;
constexpr int kLastWindowTab = 40048;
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

// ---- tab windows ----

HWND CViewRight::PanelWindowHandle(int panelId) const {
    const auto it = m_panelWindows.find(panelId);
    return it != m_panelWindows.end() && ::IsWindow(it->second) ? it->second : nullptr;
}

CWnd* CViewRight::GetPanelWindow(int panelId) const {
    const HWND window = PanelWindowHandle(panelId);
    return window ? CWnd::FromHandle(window) : nullptr;
}

int CViewRight::RegisterPanelWindow(int panelId, CWnd* window) {
    if (!window) return 0;
    const HWND given = window->GetSafeHwnd();
    const HWND registered = PanelWindowHandle(panelId);
    if (!registered) {
        m_panelWindows[panelId] = given;
        return 1;
    }
    if (given == registered) m_panelWindows.erase(panelId);
    if (given) ::DestroyWindow(given);
    return 0;
}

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
        const CRect device = LogicalToDevice(*record->area);
        ::MoveWindow(window, device.left, device.top, device.Width(), device.Height(), TRUE);
    }
    return 0;
}

int CViewRight::OnObjectNotify(int code, void* object) {
    if (code >= kFirstWindowTab && code <= kLastWindowTab)
        return DispatchPanel(code, static_cast<PanelRequestRecord*>(object));
    return CViewCutPage::OnObjectNotify(code, object);
}
