/*
 * Runs a modeless find dialog that reports to its owner window by a registered message. Create
 * stores the search text and options, OnInitDialog puts them into the controls, and ReadControls
 * takes them back before each notification. The owner gets the object itself through lParam and
 * reads the results from it. The object deletes itself once its window is gone, so it must be
 * allocated with new.
 */
#include "platform/ui/FindReplaceDialog.h"

#include "platform/ui/Controls.h"

IMPLEMENT_DYNAMIC(CFindReplaceDialog, CDialog)

namespace {

DialogTemplate MakeFindTemplate() {
    DialogTemplate t;
    t.caption = "查找";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.rect = RECT{0, 0, 236, 62};
    const DWORD shown = WS_VISIBLE, button = WS_VISIBLE | WS_TABSTOP;
    using F = CFindReplaceDialog;
    // The whole-word box is created without WS_VISIBLE, so the user doesn't see it, yet it still
    // carries the flag given to Create through to ReadControls. WS_GROUP on the up button starts
    // the radio group it shares with the down button.
    t.items = {
        DialogItem("Static", 0xFFFF, "查找内容(&N):", shown | SS_LEFT, RECT{4, 8, 48, 10}),
        DialogItem("Edit", F::IDC_FIND_WHAT, "", button | WS_BORDER | ES_AUTOHSCROLL, RECT{54, 6, 120, 13}),
        DialogItem("Button", F::IDC_WHOLE_WORD, "全字匹配(&W)", WS_TABSTOP | BS_AUTOCHECKBOX, RECT{4, 26, 70, 12}),
        DialogItem("Button", F::IDC_MATCH_CASE, "区分大小写(&C)", button | BS_AUTOCHECKBOX, RECT{4, 42, 70, 12}),
        DialogItem("Button", 0xFFFF, "方向", shown | BS_GROUPBOX, RECT{90, 24, 84, 32}),
        DialogItem("Button", F::IDC_UP, "向上(&U)", button | WS_GROUP | BS_AUTORADIOBUTTON, RECT{96, 38, 36, 12}),
        DialogItem("Button", F::IDC_DOWN, "向下(&D)", button | BS_AUTORADIOBUTTON, RECT{134, 38, 36, 12}),
        DialogItem("Button", IDOK, "查找下一个(&F)", button | BS_DEFPUSHBUTTON, RECT{180, 5, 52, 14}),
        DialogItem("Button", IDCANCEL, "取消", button | BS_PUSHBUTTON, RECT{180, 23, 52, 14}),
    };
    return t;
}

}  // namespace

CFindReplaceDialog::CFindReplaceDialog() : m_findTemplate(MakeFindTemplate()) {}

CFindReplaceDialog::~CFindReplaceDialog() = default;

UINT CFindReplaceDialog::MessageId() {
    static const UINT id = ::RegisterWindowMessage(FINDMSGSTRING);
    return id;
}

CFindReplaceDialog* CFindReplaceDialog::GetNotifier(LPARAM lParam) {
    return reinterpret_cast<CFindReplaceDialog*>(lParam);
}

BOOL CFindReplaceDialog::Create(BOOL findOnly, LPCTSTR findWhat, LPCTSTR, DWORD flags, CWnd* parent) {
    // No window exists yet at this point, so PostNcDestroy won't run and the object stays with the
    // caller.
    if (!findOnly) return FALSE;
    // Text and flags must be set before CreateIndirect, as OnInitDialog reads them during
    // creation.
    m_findWhat = findWhat ? findWhat : "";
    m_flags = flags & (FR_DOWN | FR_MATCHCASE | FR_WHOLEWORD);
    m_owner = parent ? parent->GetSafeHwnd() : nullptr;
    if (!CreateIndirect(&m_findTemplate, parent)) return FALSE;
    CenterWindow(parent);
    ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CFindReplaceDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_FIND_WHAT, m_findWhat);
    CheckDlgButton(IDC_MATCH_CASE, MatchCase() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_WHOLE_WORD, MatchWholeWord() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_UP, SearchDown() ? BST_UNCHECKED : BST_CHECKED);
    CheckDlgButton(IDC_DOWN, SearchDown() ? BST_CHECKED : BST_UNCHECKED);
    if (CWnd* what = GetDlgItem(IDC_FIND_WHAT)) {
        what->SetFocus();
        // FALSE tells the dialog manager to leave the focus where it was just set.
        return FALSE;
    }
    return TRUE;
}

void CFindReplaceDialog::ReadControls() {
    GetDlgItemText(IDC_FIND_WHAT, m_findWhat);
    // Rebuilt from nothing, which also drops the event bits of the last notification. Up has no
    // flag of its own: it is the absence of FR_DOWN.
    m_flags = 0;
    if (IsDlgButtonChecked(IDC_DOWN) == BST_CHECKED) m_flags |= FR_DOWN;
    if (IsDlgButtonChecked(IDC_MATCH_CASE) == BST_CHECKED) m_flags |= FR_MATCHCASE;
    if (IsDlgButtonChecked(IDC_WHOLE_WORD) == BST_CHECKED) m_flags |= FR_WHOLEWORD;
}

void CFindReplaceDialog::Notify(DWORD what) {
    // Leaves one event bit beside the options: a downward, case-sensitive search gives FR_DOWN |
    // FR_MATCHCASE | FR_FINDNEXT. SendMessage returns only after the owner has handled it, so the
    // object is still alive while being read.
    m_flags = (m_flags & ~(FR_FINDNEXT | FR_DIALOGTERM)) | what;
    if (::IsWindow(m_owner)) ::SendMessage(m_owner, MessageId(), 0, reinterpret_cast<LPARAM>(this));
}

// Doesn't call the base class, so the dialog stays open for the next search; empty text sends
// nothing.
void CFindReplaceDialog::OnOK() {
    ReadControls();
    if (m_findWhat.IsEmpty()) return;
    Notify(FR_FINDNEXT);
}

void CFindReplaceDialog::OnCancel() {
    // The owner's handler may close the dialog again from within the notification; the flag keeps
    // that to one notice and one destruction.
    if (m_terminated) return;
    m_terminated = true;
    ReadControls();
    Notify(FR_DIALOGTERM);
    // Must come last, since destroying the window deletes this object.
    DestroyWindow();
}

void CFindReplaceDialog::PostNcDestroy() { delete this; }
