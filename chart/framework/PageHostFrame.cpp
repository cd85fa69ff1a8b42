/*
 * Keeps the current page frame and carries calls on CPageHostFrame to functions installed from
 * elsewhere. The static operations look up their pointer in the installed table and answer null or
 * 0 when it is empty. A static initialiser also hands the common controls a way to the active
 * frame and its repaint. The current frame is stored as a handle and turned back into an object on
 * each request.
 */
#include "chart/framework/PageHostFrame.h"

#include "controls/ActivePageWindow.h"
#include "platform/ui/WinApp.h"

namespace {
// A window handle, so that a destroyed frame is seen as gone.
HWND g_currentPageHost = nullptr;
PageHostOperations g_operations;
PageCodeCollector g_collector = nullptr;

// The common controls reach the active page frame through this entry.
[[maybe_unused]] const bool g_activePageEntryInstalled = (SetActivePageEntry({
    [] { return static_cast<CWnd*>(GetActivePageHost()); },
    [] {
        if (CPageHostFrame* frame = GetActivePageHost()) frame->RefreshAllViews();
    },
}), true);
}  // namespace

// Copies the whole table, so a later call replaces all four entries, even with null ones.
void CPageHostFrame::InstallOperations(const PageHostOperations& operations) { g_operations = operations; }

CPageHostFrame* CPageHostFrame::OpenLayoutByName(const CString& name, BOOL request) {
    return g_operations.openLayoutByName ? g_operations.openLayoutByName(name, request) : nullptr;
}

CPageHostFrame* CPageHostFrame::OpenLayoutFrom(CPageHostFrame* from, const char* name, const StockInfo* stock) {
    return g_operations.openLayoutFrom ? g_operations.openLayoutFrom(from, name, stock) : nullptr;
}

int CPageHostFrame::MapQuickKey(CStockParam* record, int number) {
    return g_operations.mapQuickKey ? g_operations.mapQuickKey(record, number) : 0;
}

CWnd* CPageHostFrame::OpenKeyboardWizard(CWnd* window, const MSG* message) {
    return g_operations.openKeyboardWizard ? g_operations.openKeyboardWizard(window, message) : nullptr;
}

void SetPageCodeCollector(PageCodeCollector collector) { g_collector = collector; }

PageCodeCollector GetPageCodeCollector() { return g_collector; }

void SetCurrentPageHost(CPageHostFrame* frame) { g_currentPageHost = frame ? frame->GetSafeHwnd() : nullptr; }

CPageHostFrame* GetCurrentPageHost() {
    if (!g_currentPageHost || !::IsWindow(g_currentPageHost)) return nullptr;
    // A window without a permanent object, or with one of another class, gives null here.
    return dynamic_cast<CPageHostFrame*>(CWnd::FromHandlePermanent(g_currentPageHost));
}

CPageHostFrame* GetActivePageHost(CWnd* frameWindow) {
    CWnd* frame = frameWindow ? frameWindow : AfxGetMainWnd();
    auto* mdiFrame = dynamic_cast<CMDIFrameWnd*>(frame);
    if (!mdiFrame || !::IsWindow(mdiFrame->GetSafeHwnd())) return GetCurrentPageHost();
    // GetActiveFrame gives the MDI frame itself when no child is active; the cast then fails and
    // the remembered frame answers.
    auto* child = dynamic_cast<CPageHostFrame*>(mdiFrame->GetActiveFrame());
    if (child && ::IsWindow(child->GetSafeHwnd())) return child;
    return GetCurrentPageHost();
}
