/*
 * Thin wrappers over ShowDataTip: the id variant loads its strings and calls the text variant,
 * which supplies the main window, while closing is the same call with its last argument set.
 */
#include "controls/DialogTips.h"

#include "app/MainFrameAccess.h"
#include "controls/DataTip.h"
#include "platform/ui/Resources.h"

void ShowDialogTip(int x, int y, const char* first, const char* second, int, DWORD flags) {
    ShowDataTip(x, y, first, second, flags, GetMainFrameWnd(), nullptr);
}

void ShowDialogTipByIds(int x, int y, UINT firstId, UINT secondId, DWORD flags) {
    const CString first = LoadStringResource(firstId);
    const CString second = LoadStringResource(secondId);
    if (first.IsEmpty() || second.IsEmpty()) return;
    ShowDialogTip(x, y, first.GetString(), second.GetString(), 0, flags);
}

CWnd* CloseDataTip() {
    // The close argument only has to be given; it points at the value 1.
    static int closeValue = 1;
    // The cast only carries a pointer; it must not be used as a window.
    return ShowDataTip(0, 0, "", "", 0, nullptr, reinterpret_cast<CWnd*>(&closeValue));
}
