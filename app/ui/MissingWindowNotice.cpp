/*
 * Builds the notice from a name and the word for window or page, then shows it in a message box.
 */
#include "app/ui/MissingWindowNotice.h"

#include "platform/CString.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace {

void ShowNotice(CWnd* owner, const char* name, const char* kind) {
    // An owner without a window handle counts as none; if the main window is missing too, the box
    // opens unowned.
    CWnd* top = owner && owner->GetSafeHwnd() ? owner->GetTopLevelParent() : nullptr;
    if (!top) top = AfxGetMainWnd();
    const CString text = CString::Formatted("“%s”%s尚未提供。", name ? name : "", kind);
    ::MessageBox(top ? top->GetSafeHwnd() : nullptr, text, "提示", MB_OK | MB_ICONINFORMATION);
}

}  // namespace

void ShowMissingWindowNotice(CWnd* owner, const char* title) { ShowNotice(owner, title, "窗口"); }

void ShowMissingPageNotice(CWnd* owner, const char* pageName) { ShowNotice(owner, pageName, "页面"); }
