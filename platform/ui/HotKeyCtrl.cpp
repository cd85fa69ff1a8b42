/*
 * Gives the hot-key window class its behaviour and CHotKeyCtrl its methods. Each window's key and
 * modifiers sit in a map under its handle, not in the CWnd object, so SetHotKey and GetHotKey work
 * by sending messages that HotKeyDefault answers. Key presses and HKM_SETHOTKEY both end in Set,
 * which stores and repaints only a real change. A static registrar hands the handler and a maker
 * for template controls to the control layer at start-up.
 */
#include "platform/ui/HotKeyCtrl.h"

#include <map>

#include "platform/SysColors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dc.h"
#include "platform/ui/detail/ControlWidget.h"

using namespace uidetail;

namespace {

// Both bytes zero mean an empty box; a zero vk with modifiers set is a combination still waiting
// for its key.
struct HotKeyState {
    BYTE vk = 0;
    BYTE modifiers = 0;
};

// Entries appear at the first States()[h] and go at WM_NCDESTROY. A std::map never moves its
// entries on insertion, so a HotKeyState reference stays good while the parent handles EN_CHANGE.
std::map<HWND, HotKeyState>& States() {
    static std::map<HWND, HotKeyState> states;
    return states;
}

BYTE HeldModifiers() {
    BYTE flags = 0;
    // A negative GetKeyState result means the key is down.
    if (GetKeyState(VK_SHIFT) < 0) flags |= HOTKEYF_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) flags |= HOTKEYF_CONTROL;
    if (GetKeyState(VK_MENU) < 0) flags |= HOTKEYF_ALT;
    return flags;
}

bool IsModifierKey(WPARAM vk) {
    return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || (vk >= 0xA0 && vk <= 0xA5);
}

CString KeyName(BYTE vk) {
    CString name;
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) {
        name.Format("%c", vk);
    } else if (vk >= VK_F1 && vk <= VK_F1 + 23) {
        // VK_F1 + 10 gives "F11".
        name.Format("F%d", vk - VK_F1 + 1);
    } else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) {
        name.Format("Num %d", vk - VK_NUMPAD0);
    } else {
        static const std::map<BYTE, const char*> kNames = {
            {VK_BACK, "Backspace"}, {VK_TAB, "Tab"},       {VK_RETURN, "Enter"},   {VK_ESCAPE, "Esc"},
            {VK_SPACE, "Space"},    {VK_PRIOR, "Page Up"}, {VK_NEXT, "Page Down"}, {VK_END, "End"},
            {VK_HOME, "Home"},      {VK_LEFT, "Left"},     {VK_UP, "Up"},          {VK_RIGHT, "Right"},
            {VK_DOWN, "Down"},      {VK_INSERT, "Insert"}, {VK_DELETE, "Delete"},  {0x6A, "Num *"},
            {0x6B, "Num +"},        {0x6D, "Num -"},       {0x6E, "Num Del"},      {0x6F, "Num /"},
            {0xBA, ";"},            {0xBB, "="},           {0xBC, ","},            {0xBD, "-"},
            {0xBE, "."},            {0xBF, "/"},           {0xC0, "`"},            {0xDB, "["},
            {0xDC, "\\"},           {0xDD, "]"},           {0xDE, "'"}};
        // A key without a name shows as its hex code. Zero gives an empty name, so modifiers alone
        // read "Ctrl + ".
        const auto it = kNames.find(vk);
        if (it != kNames.end())
            name = it->second;
        else if (vk)
            name.Format("0x%02X", vk);
    }
    return name;
}

void Notify(CWnd* w) {
    if (CWnd* parent = w->GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(w->GetDlgCtrlID()), EN_CHANGE),
                            reinterpret_cast<LPARAM>(w->GetSafeHwnd()));
}

void Set(CWnd* w, HotKeyState& s, BYTE vk, BYTE modifiers, bool notify) {
    // Leaving here on an unchanged pair keeps a key that repeats while held from sending EN_CHANGE
    // again and again.
    if (s.vk == vk && s.modifiers == modifiers) return;
    // The state is stored before Notify, so a parent that asks for the hot key while handling
    // EN_CHANGE gets the new one.
    s.vk = vk;
    s.modifiers = modifiers;
    w->Invalidate();
    if (notify) Notify(w);
}

void Paint(CWnd* w, const HotKeyState& s) {
    CPaintDC dc(w);
    CRect rc;
    w->GetClientRect(&rc);
    const bool enabled = w->IsWindowEnabled() != FALSE;
    dc.FillSolidRect(&rc, GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    CFont* font = w->GetFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    const CString text = s.vk || s.modifiers ? CHotKeyCtrl::GetHotKeyName(s.vk, s.modifiers) : CString("无");
    CRect inner = rc;
    inner.DeflateRect(3, 0);
    dc.DrawText(text, &inner, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (old) dc.SelectObject(old);
}

bool HotKeyDefault(CWnd* w, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* r) {
    HWND h = w->GetSafeHwnd();
    switch (msg) {
        case HKM_SETHOTKEY:
            // A hot key set by message changes the box without EN_CHANGE; only the user's keys
            // notify.
            Set(w, States()[h], LOBYTE(LOWORD(wParam)), HIBYTE(LOWORD(wParam)), false);
            *r = 0;
            return true;
        case HKM_GETHOTKEY: {
            // Ctrl + F11 is vk 0x7A with modifiers 0x02 and answers 0x027A.
            const HotKeyState& s = States()[h];
            *r = MAKEWORD(s.vk, s.modifiers);
            return true;
        }
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            HotKeyState& s = States()[h];
            const BYTE held = HeldModifiers();
            // Modifier keys are tested first, or they would be stored as the key itself. Pressing
            // one also drops the key chosen before. With a modifier held, Backspace, Delete and
            // Space are ordinary keys.
            if (IsModifierKey(wParam))
                Set(w, s, 0, held, true);
            else if (!held && (wParam == VK_BACK || wParam == VK_DELETE || wParam == VK_SPACE))
                Set(w, s, 0, 0, true);
            else
                Set(w, s, static_cast<BYTE>(wParam), held, true);
            *r = 0;
            return true;
        }
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            // Modifiers let go before any key leave the box empty.
            HotKeyState& s = States()[h];
            // Once a key is stored, releasing modifiers changes nothing, so Ctrl + F11 stays after
            // both keys are up. Without a key, the box follows what is still held: from Ctrl and
            // Shift, letting Shift go leaves Ctrl.
            if (!s.vk && IsModifierKey(wParam)) Set(w, s, 0, HeldModifiers(), true);
            *r = 0;
            return true;
        }
        case WM_CHAR:
        // The key was already taken at key-down, so its character is swallowed.
        case WM_SYSCHAR: *r = 0; return true;
        case WM_LBUTTONDOWN: w->SetFocus(); *r = 0; return true;
        case WM_GETDLGCODE: *r = DLGC_WANTARROWS | 0x0080 /* DLGC_WANTCHARS */; return true;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        // Only the look is refreshed; the false answer leaves the message to further default
        // handling.
        case WM_ENABLE: w->Invalidate(); return false;
        case WM_PAINT: Paint(w, States()[h]); *r = 0; return true;
        // Without the erase, a later window given the same handle would start with this one's hot
        // key.
        case WM_NCDESTROY: States().erase(h); return false;
        default: return false;
    }
}

struct Registrar {
    Registrar() {
        RegisterControlDefault(HOTKEY_CLASS, &HotKeyDefault);
        RegisterTemplateControl(HOTKEY_CLASS, []() -> CWnd* { return new RuntimeControl<CHotKeyCtrl>; });
    }
} s_registrar;

}  // namespace

IMPLEMENT_DYNAMIC(CHotKeyCtrl, CWnd)

CHotKeyCtrl::CHotKeyCtrl() = default;
CHotKeyCtrl::~CHotKeyCtrl() = default;
BOOL CHotKeyCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(HOTKEY_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}
LRESULT CHotKeyCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlDefault(this, message, wParam, lParam);
}
void CHotKeyCtrl::SetHotKey(WORD wVirtualKeyCode, WORD wModifiers) {
    ::SendMessage(m_hWnd, HKM_SETHOTKEY, MAKEWORD(static_cast<BYTE>(wVirtualKeyCode), static_cast<BYTE>(wModifiers)), 0);
}
DWORD CHotKeyCtrl::GetHotKey() const { return static_cast<DWORD>(::SendMessage(m_hWnd, HKM_GETHOTKEY, 0, 0)); }
void CHotKeyCtrl::GetHotKey(WORD& wVirtualKeyCode, WORD& wModifiers) const {
    const DWORD key = GetHotKey();
    wVirtualKeyCode = LOBYTE(LOWORD(key));
    wModifiers = HIBYTE(LOWORD(key));
}
// The prefix order is fixed as Ctrl, Shift, Alt, whatever the order of the bits; 'A' with flags
// 0x03 gives "Ctrl + Shift + A". HOTKEYF_EXT adds no text.
CString CHotKeyCtrl::GetHotKeyName(WORD wVirtualKeyCode, WORD wModifiers) {
    CString text;
    if (wModifiers & HOTKEYF_CONTROL) text += "Ctrl + ";
    if (wModifiers & HOTKEYF_SHIFT) text += "Shift + ";
    if (wModifiers & HOTKEYF_ALT) text += "Alt + ";
    return text + KeyName(static_cast<BYTE>(wVirtualKeyCode));
}
