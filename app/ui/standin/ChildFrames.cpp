#include "app/ui/standin/ChildFrames.h"

#include <algorithm>

#include "app/ui/LocalStoreStartup.h"
#include "app/ui/PluginLibraries.h"
#include "frames/FormulaDataAnswers.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNCREATE(CVqChildFrame, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CChildFrame, CVqChildFrame)
IMPLEMENT_DYNCREATE(CChildFrameSplit, CVqChildFrame)
IMPLEMENT_DYNCREATE(CChildFrameSuperStock, CVqChildFrame)

namespace {
HWND g_currentChildFrame = nullptr;
}  // namespace

void SetCurrentChildFrame(CVqChildFrame* frame) { g_currentChildFrame = frame ? frame->GetSafeHwnd() : nullptr; }

CVqChildFrame* GetCurrentChildFrame() {
    if (!g_currentChildFrame || !::IsWindow(g_currentChildFrame)) return nullptr;
    return dynamic_cast<CVqChildFrame*>(CWnd::FromHandlePermanent(g_currentChildFrame));
}

void CVqChildFrame::AddPageView(HWND view) {
    if (view && std::find(m_pageViews.begin(), m_pageViews.end(), view) == m_pageViews.end())
        m_pageViews.push_back(view);
}

void CVqChildFrame::RemovePageView(HWND view) {
    std::erase(m_pageViews, view);
    if (m_hCurrentPage == view) m_hCurrentPage = nullptr;
    if (m_hPartnerPage == view) m_hPartnerPage = nullptr;
}

void CVqChildFrame::OnDestroy() {
    if (g_currentChildFrame == GetSafeHwnd()) g_currentChildFrame = nullptr;
    CMDIChildWnd::OnDestroy();
}

int CVqChildFrame::Reconnect() { return ++m_reconnects, 1; }
int CVqChildFrame::DisconnectAll() { return ++m_disconnects, 1; }

LRESULT CVqChildFrame::OnCompileData(WPARAM code, LPARAM parameter) {
    return AnswerFormulaDataRequest(static_cast<int>(code), reinterpret_cast<const void*>(parameter));
}

void CVqChildFrame::GetPageRecord(const PageRecord* record) {
    if (!record) return;
    m_pageRecord = *record;
    m_hasPageRecord = TRUE;
}

int CVqChildFrame::OnCreate(LPCREATESTRUCT lpcs) {
    if (CMDIChildWnd::OnCreate(lpcs) == -1) return -1;
    if (CWnd* main = AfxGetMainWnd()) StartLocalStoreOnce(HandleFromHwnd(main->GetSafeHwnd()));
    OnGetMainWindow();
    return 0;
}

void CVqChildFrame::ActivateFrame(int nCmdShow) {
    CMDIChildWnd::ActivateFrame(nCmdShow == -1 ? SW_SHOWMAXIMIZED : nCmdShow);
}

void CVqChildFrame::OnGetMainWindow() {
    if (g_pCompDll && g_pCompDll->Load()) {
        g_pCompDll->OpenCompile(reinterpret_cast<PluginWindow>(GetSafeHwnd()), 0, 2);
    }
}

void CVqChildFrame::OnMenuCommandRange(UINT nID) {
    if (nID >= ID_PAGE_MENU_FIRST && nID <= ID_PAGE_MENU_LAST) m_lastMenuCommand = nID;
}

void CVqChildFrame::OnChar(UINT nChar, UINT, UINT) { m_lastChar = nChar; }

BOOL CVqChildFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (lParam == 0 && id >= ID_PAGE_MENU_FIRST && id <= ID_PAGE_MENU_LAST) {
        OnMenuCommandRange(id);
        return TRUE;
    }
    return CMDIChildWnd::OnCommand(wParam, lParam);
}

void CVqChildFrame::RefreshAllViews() {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    for (POSITION tp = app->GetFirstDocTemplatePosition(); tp;) {
        CDocTemplate* docTemplate = app->GetNextDocTemplate(tp);
        for (POSITION dp = docTemplate->GetFirstDocPosition(); dp;) {
            CDocument* doc = docTemplate->GetNextDoc(dp);
            for (POSITION vp = doc->GetFirstViewPosition(); vp;) {
                CView* view = doc->GetNextView(vp);
                if (view && dynamic_cast<CVqChildFrame*>(view->GetParentFrame()) && ::IsWindow(view->GetSafeHwnd()))
                    view->Invalidate();
            }
        }
    }
}

CVqChildFrame* GetActiveChildFrame(CWnd* frameWindow) {
    CWnd* frame = frameWindow ? frameWindow : AfxGetMainWnd();
    auto* mdiFrame = dynamic_cast<CMDIFrameWnd*>(frame);
    if (!mdiFrame || !::IsWindow(mdiFrame->GetSafeHwnd())) return nullptr;
    auto* child = dynamic_cast<CVqChildFrame*>(mdiFrame->GetActiveFrame());
    if (child && ::IsWindow(child->GetSafeHwnd())) return child;
    return GetCurrentChildFrame();
}

CVqChildFrame* FindFrameByPageName(const char* pageName) {
    CWinApp* app = AfxGetApp();
    if (!app || !pageName || !*pageName) return nullptr;
    for (POSITION tp = app->GetFirstDocTemplatePosition(); tp;) {
        CDocTemplate* docTemplate = app->GetNextDocTemplate(tp);
        for (POSITION dp = docTemplate->GetFirstDocPosition(); dp;) {
            CDocument* doc = docTemplate->GetNextDoc(dp);
            for (POSITION vp = doc->GetFirstViewPosition(); vp;) {
                CView* view = doc->GetNextView(vp);
                auto* frame = view ? dynamic_cast<CVqChildFrame*>(view->GetParentFrame()) : nullptr;
                if (frame && frame->HasPageRecord() && frame->PageRecordRef().m_strName == pageName) return frame;
            }
        }
    }
    return nullptr;
}
