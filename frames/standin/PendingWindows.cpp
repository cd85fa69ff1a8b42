/*
 * Logs each request for an unavailable window, then tells the user in a message box.
 */
#include "frames/standin/PendingWindows.h"

#include "platform/CString.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace standin {

std::vector<PendingWindowCall>& PendingWindowCalls() {
    static std::vector<PendingWindowCall> calls;
    return calls;
}

void ShowPendingWindow(CWnd* owner, const char* title, int argument) {
    const char* name = title ? title : "";
    // Recorded before the box opens, because the box blocks until it is answered; a null title is
    // logged as empty.
    PendingWindowCalls().push_back({name, argument});
    if (!owner) owner = AfxGetMainWnd();
    const CString text = CString::Formatted("“%s”窗口尚未提供。", name);
    ::MessageBox(owner ? owner->GetSafeHwnd() : nullptr, text, "提示", MB_OK | MB_ICONINFORMATION);
}

}  // namespace standin
