/*
 * Lets the user edit named address templates, each stored as one key of a section in the main
 * profile. Adding and deleting write to the profile at once, so closing the dialog with Cancel
 * does not take them back. The caller's pair is separate: it fills the fields at start and is
 * rewritten from them only on OK. The address box follows the list, as picking a name reads its
 * template from the profile again.
 */
#include "html/views/VqIERelationStrSetDlg.h"

#include <vector>

#include "app/MainProfile.h"
#include "app/ProfileHelpers.h"
#include "platform/Profile.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

// The template has to be registered under IDD, the number the constructor hands to the base
// dialog.
ResourceRegistrar s_vqIERelationStrSetDlgTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE | WS_TABSTOP;
    DialogTemplate t;
    t.id = CVqIERelationStrSetDlg::IDD;
    t.caption = "设置";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    // The rows share the right edge 252 of the 260 wide dialog: 54 + 198 for the address box, 228
    // + 24 for the delete button, 200 + 52 for Cancel.
    t.rect = RECT{0, 0, 260, 96};
    t.items.push_back(DialogItem("Static", 0xFFFF, "关联名称:", WS_VISIBLE | SS_LEFT, {8, 10, 44, 10}));
    // CBS_DROPDOWN keeps an edit field above the list, so a new name can be typed; OnAdd and OnOK
    // read that field.
    t.items.push_back(DialogItem("ComboBox", CVqIERelationStrSetDlg::IDC_NAMES, "",
                                 kShown | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL, {54, 8, 140, 100}));
    t.items.push_back(DialogItem("Button", CVqIERelationStrSetDlg::IDC_ADD, "加", kShown | BS_PUSHBUTTON,
                                 {200, 7, 24, 14}));
    t.items.push_back(DialogItem("Button", CVqIERelationStrSetDlg::IDC_DELETE, "删", kShown | BS_PUSHBUTTON,
                                 {228, 7, 24, 14}));
    t.items.push_back(DialogItem("Static", 0xFFFF, "关联字串:", WS_VISIBLE | SS_LEFT, {8, 30, 44, 10}));
    t.items.push_back(DialogItem("Edit", CVqIERelationStrSetDlg::IDC_ADDRESS, "",
                                 kShown | WS_BORDER | ES_AUTOHSCROLL, {54, 28, 198, 12}));
    t.items.push_back(DialogItem("Static", 0xFFFF, "注：关联字串可用%s代替当前的代码。", WS_VISIBLE | SS_LEFT,
                                 {8, 48, 244, 10}));
    t.items.push_back(DialogItem("Button", IDOK, "确定", kShown | BS_DEFPUSHBUTTON, {140, 74, 52, 14}));
    t.items.push_back(DialogItem("Button", IDCANCEL, "取消", kShown | BS_PUSHBUTTON, {200, 74, 52, 14}));
    RegisterDialogTemplate(std::move(t));
});

CString ProfilePath() { return GetMainProfilePath(); }

}  // namespace

IMPLEMENT_DYNAMIC(CVqIERelationStrSetDlg, CNuvBaseDialog)

BEGIN_MESSAGE_MAP(CVqIERelationStrSetDlg, CNuvBaseDialog)
    ON_CONTROL(CBN_SELCHANGE, IDC_NAMES, OnSelectName)
    ON_BN_CLICKED(IDC_ADD, OnAdd)
    ON_BN_CLICKED(IDC_DELETE, OnDelete)
END_MESSAGE_MAP()

CVqIERelationStrSetDlg::CVqIERelationStrSetDlg(CWnd* parent) : CNuvBaseDialog(IDD, parent) {}

void CVqIERelationStrSetDlg::DoDataExchange(CDataExchange* pDX) {
    CNuvBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NAMES, m_names);
    DDX_Control(pDX, IDC_ADDRESS, m_address);
}

// A name already in the section gets its old template replaced.
void CVqIERelationStrSetDlg::WritePair(const CString& name, const CString& address) {
    WritePrivateProfileString(kSection, name, address, ProfilePath());
}

BOOL CVqIERelationStrSetDlg::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    if (m_pair) {
        m_names.SetWindowText(m_pair->name);
        m_address.SetWindowText(m_pair->address);
        // A complete pair from the caller is stored before the names are read below, so it appears
        // in the list too.
        if (!m_pair->name.IsEmpty() && !m_pair->address.IsEmpty()) WritePair(m_pair->name, m_pair->address);
    }
    std::vector<CString> names;
    GetIniKeyNames(kSection, names, ProfilePath());
    for (const CString& name : names) m_names.AddString(name);
    return TRUE;
}

void CVqIERelationStrSetDlg::OnSelectName() {
    const int index = m_names.GetCurSel();
    if (index < 0) return;
    CString name;
    // While CBN_SELCHANGE is handled the edit field still holds the former text, so the name is
    // taken from the list entry.
    m_names.GetLBText(index, name);
    m_address.SetWindowText(GetPrivateProfileCString(kSection, name, "", ProfilePath()));
}

void CVqIERelationStrSetDlg::OnAdd() {
    CString name, address;
    m_names.GetWindowText(name);
    m_address.GetWindowText(address);
    // The name is checked before the address; a failed check puts the focus in the empty field and
    // writes nothing.
    if (name.IsEmpty()) {
        ::MessageBox(GetSafeHwnd(), "\"关联名称\"不能为空!", "提示", MB_OK);
        m_names.SetFocus();
        return;
    }
    if (address.IsEmpty()) {
        ::MessageBox(GetSafeHwnd(), "\"关联字串\"不能为空!", "提示", MB_OK);
        m_address.SetFocus();
        return;
    }
    WritePair(name, address);
    ::MessageBox(GetSafeHwnd(), "加入成功!", "提示", MB_OK);
}

void CVqIERelationStrSetDlg::OnDelete() {
    const int index = m_names.GetCurSel();
    if (index >= 0) {
        CString name;
        m_names.GetLBText(index, name);
        // A null value removes the key itself. This is reached only for a name selected in the
        // list; with typed text the index is -1 and just the two fields are cleared.
        WritePrivateProfileString(kSection, name, nullptr, ProfilePath());
        m_names.DeleteString(static_cast<UINT>(index));
    }
    m_names.SetWindowText("");
    m_address.SetWindowText("");
}

void CVqIERelationStrSetDlg::OnOK() {
    // The fields are read before the base class ends the dialog. The caller gets them even when
    // one is empty, but only a complete pair is stored.
    if (m_pair) {
        m_names.GetWindowText(m_pair->name);
        m_address.GetWindowText(m_pair->address);
        if (!m_pair->name.IsEmpty() && !m_pair->address.IsEmpty()) WritePair(m_pair->name, m_pair->address);
    }
    CNuvBaseDialog::OnOK();
}
