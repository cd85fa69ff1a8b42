#include "chart/framework/PageHostFrame.h"

#include "platform/ui/WinApp.h"

namespace {
// A window handle, so that a destroyed frame is seen as gone.
HWND g_currentPageHost = nullptr;
}  // namespace

void SetCurrentPageHost(CPageHostFrame* frame) { g_currentPageHost = frame ? frame->GetSafeHwnd() : nullptr; }

CPageHostFrame* GetCurrentPageHost() {
    if (!g_currentPageHost || !::IsWindow(g_currentPageHost)) return nullptr;
    return dynamic_cast<CPageHostFrame*>(CWnd::FromHandlePermanent(g_currentPageHost));
}

CPageHostFrame* GetActivePageHost(CWnd* frameWindow) {
    CWnd* frame = frameWindow ? frameWindow : AfxGetMainWnd();
    auto* mdiFrame = dynamic_cast<CMDIFrameWnd*>(frame);
    if (!mdiFrame || !::IsWindow(mdiFrame->GetSafeHwnd())) return GetCurrentPageHost();
    auto* child = dynamic_cast<CPageHostFrame*>(mdiFrame->GetActiveFrame());
    if (child && ::IsWindow(child->GetSafeHwnd())) return child;
    return GetCurrentPageHost();
}
