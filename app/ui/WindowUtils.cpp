/*
 * Wraps window, screen and menu calls with checks, so a missing window or menu yields 0.
 */
#include "app/ui/WindowUtils.h"

#include <algorithm>

#include "platform/SysColors.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Wnd.h"

int ShowWindowChecked(CWnd* pWnd, int nCmdShow) {
    if (!pWnd || !::IsWindow(pWnd->GetSafeHwnd())) return 0;
    const BOOL visible = pWnd->IsWindowVisible();
    // Other commands, such as SW_MAXIMIZE on a visible window, still go through.
    if ((nCmdShow == SW_HIDE && !visible) || (nCmdShow == SW_SHOW && visible)) return nCmdShow;
    return pWnd->ShowWindow(nCmdShow);
}

BOOL IsSmallScreen() { return GetSystemMetrics(SM_CXSCREEN) <= 800 ? TRUE : FALSE; }

int DeleteMenuItemsFrom(CMenu* pMenu, int nPosition) {
    if (!pMenu || !pMenu->GetSafeHmenu()) return 0;
    const int first = std::max(nPosition, 0);
    int deleted = 0;
    // Counting down keeps the remaining positions valid: with five items and first 2, positions 4,
    // 3 and 2 go.
    for (int i = pMenu->GetMenuItemCount() - 1; i >= first; --i)
        if (pMenu->DeleteMenu(static_cast<UINT>(i), MF_BYPOSITION)) ++deleted;
    return deleted;
}
