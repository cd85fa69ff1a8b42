/*
 * Runs one dialog in four modes that edit a page record or pick one from the saved pages. Opening
 * the dialog swaps the template's name placeholder for a combo box, then either shows m_record or
 * lists the saved pages. While it is open, name box notifications arrive in OnCommand and refresh
 * the hot key and description fields. OnOK copies the fields into m_record and closes the dialog
 * only when the checks of the mode pass; nothing here stores the record. Deleting a page, in
 * contrast, acts on the registry at once.
 */
#include "pages/NuvDlgNewPage.h"

#include <cstring>

#include "data/InitialsTable.h"
#include "chart/framework/PageFrames.h"
#include "pages/PageKinds.h"
#include "pages/PageRegistry.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

constexpr UINT kIconNewPage = 10157;
constexpr UINT kIconSaveAs = 10112;
constexpr UINT kIconOpen = 10113;

constexpr auto* Item = &DialogItem;

// Template 10110: name, hot key and description on top with the buttons at
// the right; the options group below, cut off in the short modes.
ResourceRegistrar s_nuvDlgNewPageTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    DialogTemplate t;
    t.id = CNuvDlgNewPage::IDD;
    t.caption = "新建页面";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 230, 140};
    // The name entry is a placeholder whose place CreateNameBox takes for the combo box. The
    // delete button lacks WS_VISIBLE, so it stays hidden until FillSavedPages finds a page to
    // list.
    t.items = {
        Item("Static", CNuvDlgNewPage::IDC_ICON, "", kShown | SS_ICON, {8, 8, 20, 20}),
        Item("Static", 0xFFFF, "名称：", kShown | SS_LEFT, {34, 10, 40, 10}),
        Item("Static", CNuvDlgNewPage::IDC_NAME, "", kShown, {76, 8, 90, 12}),
        Item("Static", 0xFFFF, "键盘精灵：", kShown | SS_LEFT, {34, 28, 40, 10}),
        Item("Edit", CNuvDlgNewPage::IDC_HOTKEY, "", kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
             {76, 26, 90, 12}),
        Item("Static", 0xFFFF, "描述：", kShown | SS_LEFT, {34, 46, 40, 10}),
        Item("Edit", CNuvDlgNewPage::IDC_DESCRIPTION, "", kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
             {76, 44, 90, 12}),
        Item("Button", IDOK, "确定", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, {174, 8, 50, 14}),
        Item("Button", IDCANCEL, "取消", kShown | WS_TABSTOP | BS_PUSHBUTTON, {174, 26, 50, 14}),
        Item("Button", CNuvDlgNewPage::IDC_DELETE, "删除", WS_TABSTOP | BS_PUSHBUTTON, {174, 44, 50, 14}),
        Item("Button", 0xFFFF, "其他选项：", kShown | BS_GROUPBOX, {8, 72, 216, 62}),
        Item("Button", CNuvDlgNewPage::IDC_NO_AUTOSAVE, "页面关闭时，不自动保存。",
             kShown | WS_TABSTOP | BS_AUTOCHECKBOX, {16, 84, 200, 10}),
        Item("Button", CNuvDlgNewPage::IDC_FIXED_SIZE, "不允拆分窗口大小拖动。",
             kShown | WS_TABSTOP | BS_AUTOCHECKBOX, {16, 98, 200, 10}),
        Item("Static", CNuvDlgNewPage::IDC_TAB_LABEL, "报价分类名：", kShown | SS_LEFT, {16, 114, 50, 10}),
        Item("Edit", CNuvDlgNewPage::IDC_TAB_NAME, "", kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
             {68, 112, 100, 12}),
    };
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

IMPLEMENT_DYNAMIC(CNuvDlgNewPage, CNuvBaseDialog)

CNuvDlgNewPage::CNuvDlgNewPage(CWnd* pParent) : CNuvBaseDialog(IDD, pParent) {}

// The name has no entry here: OnInitDialog writes it to the combo box and OnOK reads it back with
// NameText. In the modes outside the condition the three option fields of m_record keep the
// caller's values.
void CNuvDlgNewPage::DoDataExchange(CDataExchange* pDX) {
    CNuvBaseDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_HOTKEY, m_record.m_strHotKey);
    DDX_Text(pDX, IDC_DESCRIPTION, m_record.m_strDescription);
    if (m_nMode == kSavePage || m_nMode == kPageProperties) {
        DDX_Check(pDX, IDC_NO_AUTOSAVE, m_record.m_bNotOverwritable);
        DDX_Check(pDX, IDC_FIXED_SIZE, m_record.m_bFixedSize);
        DDX_Text(pDX, IDC_TAB_NAME, m_record.m_strFixedTabName);
    }
}

// Replaces the placeholder under the same id, so the old window must be destroyed first or
// GetDlgItem(IDC_NAME) could find it instead of the combo box. Refuse relies on that id.
void CNuvDlgNewPage::CreateNameBox() {
    CWnd* placeholder = GetDlgItem(IDC_NAME);
    CRect rect(76, 12, 250, 34);
    if (placeholder) {
        placeholder->GetWindowRect(&rect);
        ScreenToClient(&rect);
        placeholder->DestroyWindow();
    }
    DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_SORT | CBS_AUTOHSCROLL | CBS_UPPERCASE | WS_TABSTOP;
    if (m_nMode == kOpenPage) {
        style |= CBS_DROPDOWNLIST;
        // The height given to a drop-down combo box includes its opened list, hence 300 pixels
        // from the top; the closed box stays one line high.
        rect.bottom = rect.top + 300;
    } else {
        style |= CBS_SIMPLE;
    }
    m_cbName.Create(style, rect, this, IDC_NAME);
    m_cbName.SetFont(GetFont());
}

BOOL CNuvDlgNewPage::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    if (!m_strCaption.IsEmpty()) SetWindowText(m_strCaption);
    // The combo box must exist before the switch below, which sets its text or fills it.
    CreateNameBox();
    m_nIconId = m_nMode == kSavePageAs ? kIconSaveAs : m_nMode == kOpenPage ? kIconOpen : kIconNewPage;
    if (m_nMode == kSavePage || m_nMode == kOpenPage) {
        CRect window;
        GetWindowRect(&window);
        SetWindowPos(nullptr, 0, 0, window.Width(), kShortHeight, SWP_NOMOVE | SWP_NOZORDER);
    }
    switch (m_nMode) {
    case kPageProperties:
        // OnOK overwrites m_record.m_strName on each attempt, even a refused one, so the starting
        // name is kept apart for the comparison there.
        m_strOriginalName = m_record.m_strName;
        [[fallthrough]];
    case kSavePage:
    case kSavePageAs:
        UpdateData(FALSE);
        m_cbName.SetWindowText(m_record.m_strName);
        break;
    case kOpenPage:
        FillSavedPages();
        break;
    default: break;
    }
    m_cbName.SetFocus();
    m_cbName.SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    ::SendMessage(GetDlgItem(IDC_HOTKEY)->GetSafeHwnd(), EM_LIMITTEXT, 6, 0);
    return FALSE;  // the focus is set
}

void CNuvDlgNewPage::FillSavedPages() {
    for (int id : {IDC_HOTKEY, IDC_DESCRIPTION})
        if (CWnd* edit = GetDlgItem(id)) ::SendMessage(edit->GetSafeHwnd(), EM_SETREADONLY, TRUE, 0);
    const PageRecord* active = PageFrames().ActivePageRecord();
    CPageRegistry* registry = GetPageRegistry();
    for (const CString& name : registry->PageNames()) {
        PageRecord page;
        if (registry->ReadPage(name, &page) == 0 || !page.m_bShowInMainMenu) continue;
        // The active page is left out, ignoring case, so it can be neither opened again nor
        // deleted from here.
        if (active && active->m_strName.CompareNoCase(name) == 0) continue;
        m_cbName.AddString(name);
    }
    if (m_cbName.GetCount() > 0) {
        m_cbName.SetCurSel(0);
        // SetCurSel sends no CBN_SELCHANGE, so the fields are filled by a direct call.
        OnNameSelChange();
        if (CWnd* remove = GetDlgItem(IDC_DELETE)) remove->ShowWindow(SW_SHOW);
    } else if (CWnd* ok = GetDlgItem(IDOK)) {
        // With no page to pick, OK is blocked; OnOK makes no check of the name in this mode.
        ok->EnableWindow(FALSE);
    }
}

void CNuvDlgNewPage::SetItemText(int id, const CString& text) {
    if (CWnd* control = GetDlgItem(id)) control->SetWindowText(text);
}

CString CNuvDlgNewPage::NameText() const {
    CString name;
    m_cbName.GetWindowText(name);
    return name;
}

BOOL CNuvDlgNewPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    // A nonzero lParam marks a notification from the control itself. All of the name box's codes
    // end here and do not reach the base class.
    if (id == IDC_NAME && lParam) {
        if (code == CBN_EDITCHANGE) OnNameEditChange();
        if (code == CBN_SELCHANGE && m_nMode == kOpenPage) OnNameSelChange();
        return TRUE;
    }
    if (id == IDC_DELETE && code == BN_CLICKED) {
        OnDelete();
        return TRUE;
    }
    return CNuvBaseDialog::OnCommand(wParam, lParam);
}

// Derives the hot key from the name at each edit, so a hot key typed earlier is replaced; an empty
// name clears it.
void CNuvDlgNewPage::OnNameEditChange() {
    const CString name = NameText();
    CString hotKey;
    if (!name.IsEmpty()) {
        char field[16] = {};
        MakeNameAbbreviation(name, field, name.GetLength());
        hotKey = CString(std::string(field, strnlen(field, sizeof field)));
    }
    SetItemText(IDC_HOTKEY, hotKey);
}

void CNuvDlgNewPage::OnNameSelChange() {
    const int sel = m_cbName.GetCurSel();
    if (sel < 0) return;
    CString name;
    m_cbName.GetLBText(sel, name);
    PageRecord page;
    if (GetPageRegistry()->ReadPage(name, &page) == 1) {
        SetItemText(IDC_HOTKEY, page.m_strHotKey);
        SetItemText(IDC_DESCRIPTION, page.m_strDescription);
    }
}

void CNuvDlgNewPage::Refuse(const CString& text, int focusId) {
    ::MessageBox(GetSafeHwnd(), text, "提示", MB_ICONWARNING);
    // The focus moves after the message box has closed, since the box takes the focus while it is
    // shown.
    if (CWnd* field = GetDlgItem(focusId)) GotoDlgCtrl(field);
}

void CNuvDlgNewPage::OnOK() {
    if (!UpdateData(TRUE)) return;
    const CString name = NameText();
    m_record.m_strName = name;
    // The name comes from the list of saved pages, so the checks for new names are skipped.
    if (m_nMode == kOpenPage) {
        EndDialog(IDOK);
        return;
    }
    if (name.IsEmpty()) return Refuse("页面名称不能为空，请输入。", IDC_NAME);
    if (HasForbiddenPageChar(name)) return Refuse(ForbiddenPageCharsMessage(), IDC_NAME);
    if (m_record.m_strHotKey.IsEmpty()) return Refuse("键盘精灵不能为空，请输入。", IDC_HOTKEY);
    CString systemNames;
    if (IsSystemPageName(name, &systemNames)) {
        return Refuse(CString::Formatted("\r\n1、抱歉！\" %s \"是系统页面名称，请换一个名称。\r\n\r\n2、%s", name.GetString(),
                                         systemNames.GetString()),
                      IDC_NAME);
    }
    if (m_nMode == kPageProperties) {
        PageRecord existing;
        // The comparison ignores case, so a change from Abc to ABC passes as the same page;
        // otherwise any nonzero read result counts as a taken name.
        if (name.CompareNoCase(m_strOriginalName) != 0 && GetPageRegistry()->ReadPage(name, &existing) != 0)
            return Refuse(CString::Formatted("页面 [%s] 已经存在,请换个名称。", name.GetString()), IDC_NAME);
    } else if (PageFrames().IsPageOpen(name)) {
        return Refuse("该页面已经打开,无法产生", IDC_NAME);
    }
    EndDialog(IDOK);
}

void CNuvDlgNewPage::OnDelete() {
    const int sel = m_cbName.GetCurSel();
    if (sel < 0) return;
    CString name;
    m_cbName.GetLBText(sel, name);
    // This comes before the question; when it fails, the deletion ends with the record untouched.
    if (!ClosePageIfOpen(name)) {
        ::MessageBox(GetSafeHwnd(), "当前页面不能删除!", "提示", MB_ICONWARNING);
        return;
    }
    const CString question = CString::Formatted("您确定删除页面\" %s \"吗？", name.GetString());
    if (::MessageBox(GetSafeHwnd(), question, "提示", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    CPageRegistry* registry = GetPageRegistry();
    PageRecord page;
    const int kind = registry->ReadPage(name, &page);
    // This is the flag the IDC_NO_AUTOSAVE box edits, so a page saved with that box ticked is
    // refused here.
    if (page.m_bNotOverwritable) {
        ::MessageBox(GetSafeHwnd(), "系统页面，不能删除!", "提示", MB_ICONWARNING);
        return;
    }
    if (kind == 1) registry->RegisterPageHotKeys(&page, true);
    if (!registry->DeletePageByName(name)) return;
    // The entry goes only after the registry has deleted the page, so a failed delete leaves the
    // list as it was.
    m_cbName.DeleteString(static_cast<UINT>(sel));
    if (m_cbName.GetCount() > 0) {
        m_cbName.SetCurSel(0);
        OnNameSelChange();
        return;
    }
    m_cbName.Invalidate();
    for (int id : {static_cast<int>(IDC_DELETE), static_cast<int>(IDOK), static_cast<int>(IDC_HOTKEY),
                   static_cast<int>(IDC_DESCRIPTION)})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(FALSE);
}
