/*
 * Turns a page name into a bracketed phrase and passes it to the window notice, which builds the
 * sentence and shows it.
 */
#include "app/ui/NotBuiltNotice.h"

#include "platform/CString.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Wnd.h"

void TellPageNotReady(CWnd* owner, const char* pageName) {
    CString name;
    name.Format("「%s」页面", pageName ? pageName : "");
    TellWindowNotReady(owner, name);
}

void TellWindowNotReady(CWnd* owner, const char* windowName) {
    CString text;
    text.Format("%s尚未完成，暂时不能打开。", windowName ? windowName : "");
    // Without a usable owner window the box opens unowned.
    CWnd* top = owner && owner->GetSafeHwnd() ? owner->GetTopLevelParent() : nullptr;
    ::MessageBox(top ? top->GetSafeHwnd() : nullptr, text, "提示", MB_OK | MB_ICONINFORMATION);
}
