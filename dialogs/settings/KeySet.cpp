/*
 * Edits the key combination and text of one shortcut entry through string members. DoDataExchange
 * moves the values between the entry, the strings and the controls, while PreTranslateMessage
 * catches combinations pressed in the key edit and puts their text there. The entry changes only
 * when data is saved from the controls, so cancelling leaves it as it was.
 */
#include "dialogs/settings/KeySet.h"

#include "platform/ui/Resources.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr DWORD kShown = WS_VISIBLE;

ResourceRegistrar s_keySetTemplate([] {
    DialogTemplate t;
    t.id = CKeySet::IDD;
    t.caption = "定义键盘";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 186, 86};
    t.items = {
        DialogItem("Static", CKeySet::IDC_NAME, "", kShown | SS_LEFT, {10, 8, 166, 10}),
        DialogItem("Static", 0xFFFF, "快键:", kShown | SS_LEFT, {10, 26, 40, 10}),
        DialogItem("Edit", CKeySet::IDC_KEY, "", kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, {54, 24, 122, 13}),
        DialogItem("Static", 0xFFFF, "键盘精灵:", kShown | SS_LEFT, {10, 46, 42, 10}),
        DialogItem("Edit", CKeySet::IDC_TEXT, "", kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, {54, 44, 122, 13}),
        DialogItem("Button", IDOK, "确认", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, {70, 66, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", kShown | WS_TABSTOP | BS_PUSHBUTTON, {126, 66, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

// The high bit of GetKeyState means the key is down; the low bit is only the toggle state and is
// masked off.
bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

CKeySet::CKeySet(CWnd* parent, const CString& name, HotKeyEntry* entry)
    : CNuvBaseDialog(IDD, parent), m_strName(name), m_entry(entry) {}

void CKeySet::DoDataExchange(CDataExchange* pDX) {
    CNuvBaseDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NAME, m_strName);
    // The order matters in both directions: the entry must reach the strings before DDX_Text fills
    // the controls, and the controls must reach the strings before the entry is set below.
    if (!pDX->m_bSaveAndValidate && m_entry) {
        m_strKey = m_entry->code.GetText();
        m_strText = m_entry->text;
    }
    DDX_Text(pDX, IDC_KEY, m_strKey);
    DDX_Text(pDX, IDC_TEXT, m_strText);
    if (pDX->m_bSaveAndValidate && m_entry) {
        m_entry->code.ParseText(m_strKey);
        m_entry->text = m_strText;
    }
}

BOOL CKeySet::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    if (CWnd* key = GetDlgItem(IDC_KEY)) GotoDlgCtrl(key);
    // FALSE keeps the focus just set; TRUE would let the dialog manager move it to the first tab
    // stop.
    return FALSE;
}

// Modifiers are written in a fixed order whatever order they were pressed in: F5 with Shift, Ctrl
// and Alt held gives "Ctrl+Shift+Alt+F5". Alt with F5 alone, or a key without a name, gives an
// empty text.
CString CKeySet::CapturedText(UINT key) {
    const bool ctrl = Held(VK_CONTROL), shift = Held(VK_SHIFT), alt = Held(VK_MENU);
    // Alt alone is not enough: it is the menus' key.
    if (!ctrl && !shift) return CString();
    const CString name = HotKeyCode::GetKeyName(key);
    if (name.IsEmpty()) return CString();
    CString text;
    if (ctrl) text += "Ctrl+";
    if (shift) text += "Shift+";
    if (alt) text += "Alt+";
    return text + name;
}

BOOL CKeySet::PreTranslateMessage(MSG* pMsg) {
    CWnd* keyEdit = GetDlgItem(IDC_KEY);
    // The range takes in the WM_SYSKEY messages too, which is how a key pressed with Shift and Alt
    // arrives.
    if (pMsg && keyEdit && pMsg->hwnd == keyEdit->GetSafeHwnd() && pMsg->message >= WM_KEYFIRST &&
        pMsg->message <= WM_KEYFIRST + 9) {
        const CString captured = CapturedText(static_cast<UINT>(pMsg->wParam));
        if (!captured.IsEmpty()) {
            // The edit shows just the combination: the key itself types nothing.
            keyEdit->SetWindowText(captured);
            // TRUE ends the message here, before it is translated, so no character message follows
            // from it.
            return TRUE;
        }
    }
    return CNuvBaseDialog::PreTranslateMessage(pMsg);
}
