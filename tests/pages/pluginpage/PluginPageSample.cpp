// A plug-in page library for the page's tests: its view is a child window
// of the page that draws the code of the last stock it was given. It counts
// the views it made and deleted. Built without XVQ_CreateView when
// SAMPLE_NO_VIEW is set.
#include <cstring>

#include "data/StockInfo.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Wnd.h"

#define SAMPLE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class CodeView : public CWnd {
public:
    char code[7] = {};
    int flags = -1;

protected:
    void OnPaint() override {
        CPaintDC dc(this);
        CRect area;
        GetClientRect(&area);
        dc.FillSolidRect(&area, RGB(0, 0, 64));
        dc.SetTextColor(RGB(255, 255, 0));
        dc.SetBkMode(TRANSPARENT);
        dc.DrawText(code, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    void PostNcDestroy() override { delete this; }
};

int g_made = 0;
int g_deleted = 0;

CodeView* ViewOf(HWND view) { return dynamic_cast<CodeView*>(CWnd::FromHandlePermanent(view)); }

}  // namespace

#if !SAMPLE_NO_VIEW
SAMPLE_EXPORT HWND XVQ_CreateView(HWND page, HWND) {
    auto* view = new CodeView;
    if (!view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), CWnd::FromHandle(page), 1)) {
        delete view;
        return nullptr;
    }
    ++g_made;
    return view->GetSafeHwnd();
}
#endif

SAMPLE_EXPORT void XVQ_SetStockInfo(HWND view, const StockInfo* stock, int flags, int) {
    CodeView* shown = ViewOf(view);
    if (!shown || !stock) return;
    std::memcpy(shown->code, stock->m_code.m_szCode, 6);
    shown->flags = flags;
    shown->Invalidate();
}

SAMPLE_EXPORT void XVQ_Delete(HWND view) {
    if (CodeView* shown = ViewOf(view)) {
        shown->DestroyWindow();
        ++g_deleted;
    }
}

SAMPLE_EXPORT void XVQ_GetRequestData() {}
SAMPLE_EXPORT void XVQ_OnDraw() {}
SAMPLE_EXPORT void XVQ_SetNewsData(HWND, const char*, int) {}

// What the tests read: the views made and deleted, the shown view's code
// and flags.
SAMPLE_EXPORT int SampleViewsMade() { return g_made; }
SAMPLE_EXPORT int SampleViewsDeleted() { return g_deleted; }
SAMPLE_EXPORT const char* SampleViewCode(HWND view) { return ViewOf(view) ? ViewOf(view)->code : ""; }
SAMPLE_EXPORT int SampleViewFlags(HWND view) { return ViewOf(view) ? ViewOf(view)->flags : -1; }
