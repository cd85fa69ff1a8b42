// The hot-key control ("msctls_hotkey32"): a box that takes the key pressed
// in it, with the modifiers then held, and shows it as text ("Ctrl + F11").
// HKM_SETHOTKEY sets the key (wParam: low byte the virtual key, high byte
// the modifier flags), HKM_GETHOTKEY answers it the same way. Pressing only
// modifiers shows them with no key; Backspace, Delete or Space without a
// modifier clear the box. Each change tells the parent EN_CHANGE.
#pragma once

#include "platform/ui/Wnd.h"

#define HOTKEY_CLASS "msctls_hotkey32"
#define HKM_SETHOTKEY (WM_USER + 1)
#define HKM_GETHOTKEY (WM_USER + 2)
#define HOTKEYF_SHIFT 0x01
#define HOTKEYF_CONTROL 0x02
#define HOTKEYF_ALT 0x04
#define HOTKEYF_EXT 0x08

class CHotKeyCtrl : public CWnd {
    DECLARE_DYNAMIC(CHotKeyCtrl)
public:
    CHotKeyCtrl();
    ~CHotKeyCtrl() override;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void SetHotKey(WORD wVirtualKeyCode, WORD wModifiers);
    DWORD GetHotKey() const;
    void GetHotKey(WORD& wVirtualKeyCode, WORD& wModifiers) const;
    // The shown text of a key with modifier flags: "Ctrl + Shift + A".
    static CString GetHotKeyName(WORD wVirtualKeyCode, WORD wModifiers);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
