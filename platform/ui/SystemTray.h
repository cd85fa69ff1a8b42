// The notification-area icon (Shell_NotifyIcon over QSystemTrayIcon). An
// icon is owned by (hWnd, uID); its activation is posted to hWnd as the
// callback message with wParam uID and lParam WM_LBUTTONDOWN (a click),
// WM_LBUTTONDBLCLK (a double click) or WM_RBUTTONUP (the context request).
// Without a system tray (off-screen) NIM_ADD fails.
#pragma once

#include "platform/ui/Wnd.h"

#define NIM_ADD 0x00000000
#define NIM_MODIFY 0x00000001
#define NIM_DELETE 0x00000002
#define NIF_MESSAGE 0x00000001
#define NIF_ICON 0x00000002
#define NIF_TIP 0x00000004
#define NIF_INFO 0x00000010

struct NOTIFYICONDATA {
    DWORD cbSize;
    HWND hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HICON hIcon;
    CHAR szTip[128];
    DWORD dwState;
    DWORD dwStateMask;
    CHAR szInfo[256];
    UINT uTimeout;
    CHAR szInfoTitle[64];
    DWORD dwInfoFlags;
};

BOOL Shell_NotifyIcon(DWORD dwMessage, NOTIFYICONDATA* lpData);
