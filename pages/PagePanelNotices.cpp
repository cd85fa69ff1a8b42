/*
 * Acts on two notices from panels and moves, creates, shows or destroys the windows they concern.
 * One branch places a trading window whose handle the page holds; the other works on an HTML
 * window whose handle lives in the sender's record, so create stores it there and the later kinds
 * read it back.
 */
#include "pages/PagePanelNotices.h"

#include "app/DirectoryTable.h"
#include "app/ProfileHelpers.h"
#include "app/HtmlPageView.h"
#include "pages/PageViewClasses.h"
#include "chart/framework/PanelRequest.h"
#include "pages/ViewCutPage.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr UINT kHtmlViewId = 10163;

void PlaceTradeWindow(CViewCutPage& page, const CRect* area) {
    const HWND window = page.m_hTradeWindow;
    // Hiding on a null area also stops later rectangles from taking effect, because an invisible
    // window returns here. Something else has to show it again first.
    if (!window || !::IsWindow(window) || !::IsWindowVisible(window)) return;
    if (!area) {
        ::ShowWindow(window, SW_HIDE);
        return;
    }
    const CRect device = page.LogicalToDevice(*area);
    ::MoveWindow(window, device.left, device.top, device.Width(), device.Height(), TRUE);
}

HWND CreateHtmlWindow(CViewCutPage& page) {
    CString name;
    const CString filter = GetDirectory(DIR_SETTING) + "FilterMenu.cfg";
    if (!ReadIniString("选项", "右边小图htm", name, filter) || name.IsEmpty()) name = "right.htm";
    CWnd* view = CreateHtmlPageWindow(&page, kHtmlViewId, name, TRUE);
    if (!view) return nullptr;
    // The view starts with no area, so nothing appears until it is given a rectangle.
    view->MoveWindow(0, 0, 0, 0);
    return view->GetSafeHwnd();
}

void ShowEnabled(HWND window, bool show) {
    // The BOOL is turned into a bool before the comparison. A window already in the wanted state
    // returns here, so its enabled state is not touched either.
    if (!window || !::IsWindow(window) || (::IsWindowVisible(window) != FALSE) == show) return;
    ::ShowWindow(window, show ? SW_SHOW : SW_HIDE);
    ::EnableWindow(window, show ? TRUE : FALSE);
}

void HandleHtmlWindow(CViewCutPage& page, PanelRequestRecord& record) {
    switch (record.kind) {
    case kPanelHtmlDestroy:
        if (record.window && ::IsWindow(record.window)) ::DestroyWindow(record.window);
        break;
    case kPanelHtmlCreate: record.window = CreateHtmlWindow(page); break;
    case 0:
    case kPanelHtmlShow: ShowEnabled(record.window, true); break;
    case kPanelHtmlHide: ShowEnabled(record.window, false); break;
    default: break;
    }
}

}  // namespace

int HandlePanelNotice(CViewCutPage& page, int code, void* record) {
    if (code == kNotifyTickWindowArea) {
        PlaceTradeWindow(page, static_cast<const CRect*>(record));
    } else if (code == kNotifyHtmlWindow && record) {
        HandleHtmlWindow(page, *static_cast<PanelRequestRecord*>(record));
    }
    return 0;
}
