// The holder of the program's notification-area icon. The frame replaces
// its icon with SetIcon once the icon exists; a click, double click or
// right-button release on the icon (the callback message, wParam the icon
// id, lParam's low word the mouse message) brings the main window back.
// Nothing adds the icon: SetIcon before that answers 0.
#pragma once

#include "platform/ui/SystemTray.h"
#include "platform/ui/Wnd.h"

class CNuvSystemTray : public CWnd {
    DECLARE_DYNAMIC(CNuvSystemTray)
public:
    CNuvSystemTray();
    ~CNuvSystemTray() override;

    // Replaces the icon when it exists; the system's result, else 0.
    BOOL SetIcon(HICON hIcon);
    // 0 for another id; 1 otherwise (a click, double click or right-button
    // release restores and raises the main window first).
    virtual LRESULT OnTrayNotification(WPARAM wParam, LPARAM lParam);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    BOOL m_bIconAdded = FALSE;
    NOTIFYICONDATA m_nid;
    // The main window, looked up on first use when not set.
    CWnd* m_pMainWnd = nullptr;
};

// The program's one tray holder.
CNuvSystemTray& GetSystemTray();
