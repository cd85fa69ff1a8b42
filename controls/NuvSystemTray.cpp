/*
 * Changes the tray icon and answers its mouse messages. WindowProc picks out the icon's callback
 * message and hands it to OnTrayNotification, which brings the main window forward; both rely on
 * m_nid being filled in.
 */
#include "controls/NuvSystemTray.h"

#include "platform/ui/WinApp.h"

IMPLEMENT_DYNAMIC(CNuvSystemTray, CWnd)

CNuvSystemTray::CNuvSystemTray() : m_nid{} {}
CNuvSystemTray::~CNuvSystemTray() = default;

CNuvSystemTray& GetSystemTray() {
    static CNuvSystemTray tray;
    return tray;
}

BOOL CNuvSystemTray::SetIcon(HICON hIcon) {
    if (!m_bIconAdded) return 0;
    // Only the icon is flagged, so the tip and callback message stay as they are.
    m_nid.uFlags = NIF_ICON;
    m_nid.hIcon = hIcon;
    return Shell_NotifyIcon(NIM_MODIFY, &m_nid);
}

LRESULT CNuvSystemTray::OnTrayNotification(WPARAM wParam, LPARAM lParam) {
    if (wParam != m_nid.uID) return 0;
    switch (LOWORD(lParam)) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONUP: {
            // The main window is looked up on first use and then remembered.
            if (!m_pMainWnd) m_pMainWnd = AfxGetMainWnd();
            CWnd* main = m_pMainWnd;
            if (!main || !main->GetSafeHwnd()) return 1;
            if (main->IsIconic() || !main->IsWindowVisible()) main->ShowWindow(SW_RESTORE);
            main->SetForegroundWindow();
            return 1;
        }
        default: return 1;
    }
}

LRESULT CNuvSystemTray::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Zero means no callback message is set; without this test WM_NULL, also 0, would pass for a
    // notification.
    if (m_nid.uCallbackMessage != 0 && message == m_nid.uCallbackMessage)
        return OnTrayNotification(wParam, LOWORD(lParam));
    return CWnd::WindowProc(message, wParam, lParam);
}
