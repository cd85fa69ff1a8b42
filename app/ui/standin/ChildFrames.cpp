#include "app/ui/standin/ChildFrames.h"

#include "bars/IndexStatusBar.h"
#include "bars/MenuXP.h"
#include "frames/MainFrame.h"
#include "frames/RequestSending.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNCREATE(CChildFrame, CVqChildFrame)
IMPLEMENT_DYNCREATE(CChildFrameSplit, CVqChildFrame)
IMPLEMENT_DYNCREATE(CChildFrameSuperStock, CVqChildFrame)

namespace {
HWND g_currentChildFrame = nullptr;
}  // namespace

void CChildFrame::ActivateFrame(int /*nCmdShow*/) {
    CVqChildFrame::ActivateFrame(SW_SHOWMAXIMIZED);
    if (HasPageRecord()) {
        const PageRecord copy = PageRecordRef();
        GetPageRecord(&copy);
    }
    // The main menu follows the market of the page's stock.
    if (auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) {
        main->LoadMarketMenuBar(0);
        main->LoadMarketToolBar(0);
    }
}

int CChildFrame::OnCreate(LPCREATESTRUCT lpcs) {
    if (CVqChildFrame::OnCreate(lpcs) == -1) return -1;
    EnableMenuXP(this, TRUE);
    constexpr WPARAM kSmallIcon = 0, kBigIcon = 1;
    SendMessage(WM_SETICON, kSmallIcon, 0);
    SendMessage(WM_SETICON, kBigIcon, 0);
    return 0;
}

LRESULT CChildFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (MenuXP_WindowMessage(
            this, message, wParam, lParam, [&] { return CVqChildFrame::WindowProc(message, wParam, lParam); },
            &result))
        return result;
    return CVqChildFrame::WindowProc(message, wParam, lParam);
}

BOOL CChildFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The status bar's own settings dialog, so that what OK keeps is saved
    // and shown there at once.
    if (LOWORD(wParam) == kCommandTickerSettings && lParam == 0) {
        if (CIndexStatusBar* bar = GetIndexStatusBar(); bar && ::IsWindow(bar->GetSafeHwnd())) bar->ShowTickerSettings();
        return TRUE;
    }
    return CVqChildFrame::OnCommand(wParam, lParam);
}

void CChildFrame::OnActiveMarketChanged() {
    auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (!main || CMainFrame::IsClosing()) return;
    constexpr int kDefaultMainMenu = 26028;
    const PageRecord* record = HasPageRecord() ? &PageRecordRef() : nullptr;
    const int menu = record && record->m_nMainMenuId ? record->m_nMainMenuId : kDefaultMainMenu;
    const int toolBar = record && record->m_nToolbarId ? record->m_nToolbarId : m_nMenuId;
    main->LoadMarketMenuBar(static_cast<UINT>(menu));
    main->LoadMarketToolBar(static_cast<UINT>(toolBar));
}

void CChildFrame::ForwardAnswer(const CommNotify* record) {
    AnswerReceivers receivers;
    // A page file's first requests are answered while it still opens, before
    // the frame has made its view the active one: the first pane takes them.
    CView* view = GetActiveView();
    if (!view) view = dynamic_cast<CView*>(GetDlgItem(AFX_IDW_PANE_FIRST));
    if (view) receivers.view = view->GetSafeHwnd();
    ::ForwardAnswer(receivers, record);
}

void SetCurrentChildFrame(CVqChildFrame* frame) { g_currentChildFrame = frame ? frame->GetSafeHwnd() : nullptr; }

CVqChildFrame* GetCurrentChildFrame() {
    if (!g_currentChildFrame || !::IsWindow(g_currentChildFrame)) return nullptr;
    return dynamic_cast<CVqChildFrame*>(CWnd::FromHandlePermanent(g_currentChildFrame));
}

CVqChildFrame* GetActiveChildFrame(CWnd* frameWindow) {
    CWnd* frame = frameWindow ? frameWindow : AfxGetMainWnd();
    auto* mdiFrame = dynamic_cast<CMDIFrameWnd*>(frame);
    if (!mdiFrame || !::IsWindow(mdiFrame->GetSafeHwnd())) return GetCurrentChildFrame();
    auto* child = dynamic_cast<CVqChildFrame*>(mdiFrame->GetActiveFrame());
    if (child && ::IsWindow(child->GetSafeHwnd())) return child;
    return GetCurrentChildFrame();
}

