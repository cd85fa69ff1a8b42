/*
 * Shows one modal message box; a null title leaves the quotes empty, and without a main window the
 * box has no owner.
 */
#include "frames/MissingWindowNotice.h"

#include "platform/CString.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

void ShowMissingWindowNotice(CWnd* owner, const char* title) {
    if (!owner) owner = AfxGetMainWnd();
    const CString text = CString::Formatted("“%s”窗口尚未提供。", title ? title : "");
    ::MessageBox(owner ? owner->GetSafeHwnd() : nullptr, text, "提示", MB_OK | MB_ICONINFORMATION);
}
