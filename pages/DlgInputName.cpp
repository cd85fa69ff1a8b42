/*
 * Lets the user name an indicator template and choose its scope, or pick or delete one already in
 * the configuration file. The caller's section and stock must be set before the dialog opens,
 * because OnInitDialog uses them to fill the list and label the scope buttons. Choosing a list
 * entry writes only to the controls; OnOK carries their contents into the members that the caller
 * reads. Deleting acts on the file immediately, so Cancel does not bring a template back.
 */
#include "pages/DlgInputName.h"

#include <algorithm>
#include <vector>

#include "app/Environment.h"
#include "app/ProfileHelpers.h"
#include "app/ui/ListImages.h"
#include "controls/ListBitmaps.h"
#include "data/StockInfo.h"
#include "pages/PageBottomTab.h"
#include "platform/Profile.h"
#include "platform/ui/Resources.h"

namespace {

constexpr int kTemplateImage = 12;
// Indexed by a rule's mode, 0 to 3, so the order must match both the modes and the order of the
// radio buttons in the template.
constexpr UINT kScopeButtons[] = {CDlgInputName::IDC_SCOPE_ALL, CDlgInputName::IDC_SCOPE_KIND,
                                  CDlgInputName::IDC_SCOPE_CLASS, CDlgInputName::IDC_SCOPE_STOCK};

// Registers the layout during static initialisation, so it is in place before a dialog is opened
// at run time.
const ResourceRegistrar s_dlgInputNameTemplate([] {
    using D = CDlgInputName;
    DialogTemplate t;
    t.id = D::IDD;
    t.caption = "保存指标模板";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 300, 150};
    const DWORD shown = WS_VISIBLE;
    const DWORD radio = shown | WS_TABSTOP | BS_AUTORADIOBUTTON;
    const DWORD button = shown | WS_TABSTOP | BS_PUSHBUTTON;
    // The order of the items matters. The radio group starts at the first button with WS_GROUP and
    // ends before the check box, which carries the next one; DDX_Radio counts the buttons in this
    // order.
    t.items = {
        DialogItem("Static", 0xFFFF, "名称", shown | SS_LEFT, {7, 7, 80, 10}),
        DialogItem(WC_LISTVIEW, D::IDC_LIST, "",
                   shown | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                   {7, 19, 92, 124}),
        DialogItem("Static", 0xFFFF, "模板名称", shown | SS_LEFT, {107, 9, 40, 10}),
        DialogItem("Edit", D::IDC_NAME, "", shown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, {150, 7, 143, 13}),
        DialogItem("Static", 0xFFFF, "模板类型", shown | SS_LEFT, {107, 28, 40, 10}),
        DialogItem("Button", D::IDC_SCOPE_ALL, "通用模板", radio | WS_GROUP, {150, 27, 143, 12}),
        DialogItem("Button", D::IDC_SCOPE_KIND, "类型专用模板", radio, {150, 42, 143, 12}),
        DialogItem("Button", D::IDC_SCOPE_CLASS, "类型专用模板", radio, {150, 57, 143, 12}),
        DialogItem("Button", D::IDC_SCOPE_STOCK, "个股专用模板", radio, {150, 72, 143, 12}),
        DialogItem("Button", D::IDC_AUTO_SWITCH, "自动切换", shown | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX,
                   {150, 92, 143, 12}),
        DialogItem("Button", D::IDC_DELETE, "删除", button | WS_DISABLED, {107, 129, 50, 14}),
        DialogItem("Button", IDOK, "确定", shown | WS_TABSTOP | BS_DEFPUSHBUTTON, {186, 129, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", button, {243, 129, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

CString AdvanceFilePath() { return GetAdvanceFileCfgPath(); }

// The rule of a template of the section; false when its value has none.
bool ReadRule(const CString& section, const CString& name, TabTemplateRule& rule) {
    CString value;
    ReadIniString(section.GetString(), name.GetString(), value, AdvanceFilePath().GetString());
    return ParseTabTemplateRule(value, rule);
}

}  // namespace

CDlgInputName::CDlgInputName(CWnd* parent) : AnswerableDialog(IDD, parent) {}

BOOL CDlgInputName::OnInitDialog() {
    // Attaches m_list to the control, which has to happen before the list calls below.
    m_list.SubclassDlgItem(IDC_LIST, this);
    CNuvBaseDialog::OnInitDialog();
    // Static, so the images are loaded at the first opening and used again by later ones.
    static CImageList images;
    if (!images.IsCreated()) CreateImageListFromBitmap(images, kListImagesBitmap, RGB(0, 128, 128));
    m_list.SetImageList(&images, LVSIL_SMALL);
    CRect client;
    m_list.GetClientRect(&client);
    // Leaves four pixels free: a client width of 150 gives a column of 146, and a very narrow list
    // still gets 40.
    m_list.InsertColumn(0, "", LVCFMT_LEFT, std::max(40, client.Width() - 4));
    FillTemplates();
    RelabelScopes();
    return TRUE;
}

// Clears the list first, so it can be filled again. Each name is inserted at the current item
// count, which keeps the order in which the names were read.
void CDlgInputName::FillTemplates() {
    m_list.DeleteAllItems();
    std::vector<CString> names;
    GetIniKeyNames(m_strSection.GetString(), names, AdvanceFilePath().GetString());
    for (const CString& name : names) {
        TabTemplateRule rule;
        if (ReadRule(m_strSection, name, rule) && rule.mode != 0) {
            if (!m_pStock || !TabTemplateRuleMatches(rule, *m_pStock)) continue;
        }
        m_list.InsertItem(m_list.GetItemCount(), name, kTemplateImage);
    }
}

// Puts a name in front of each button's present text, so it must run once per opening; a second
// run would add a second name.
void CDlgInputName::RelabelScopes() {
    if (!m_pStock) return;
    // The scope buttons name what they stand for: "\"kind\" 类型专用模板".
    auto relabel = [this](UINT id, const CString& what) {
        CString own, text;
        GetDlgItemText(static_cast<int>(id), own);
        text.Format("\"%s\" %s", what.GetString(), own.GetString());
        SetDlgItemText(static_cast<int>(id), text);
    };
    const WORD type = m_pStock->m_code.m_wMarket;
    CString kindName;
    // Splits the market word into its upper bits and its lowest four: 0x1101 is passed as 0x1100
    // and 1. Without an environment the name stays empty and the label starts with an empty pair
    // of quotes.
    if (CEnvironment* env = GetEnvironment()) env->GetMarketKindName(kindName, type & 0xFFF0, type & 0xF);
    relabel(IDC_SCOPE_KIND, kindName);
    relabel(IDC_SCOPE_CLASS, TabTemplateClassName(type));
    relabel(IDC_SCOPE_STOCK, m_pStock->GetName());
}

void CDlgInputName::DoDataExchange(CDataExchange* pDX) {
    CNuvBaseDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NAME, m_strName);
    // Stores the position within the group, not a control id: the stock button gives 3, the same
    // number a rule uses as its mode. With no button checked, DDX_Radio stores -1.
    DDX_Radio(pDX, IDC_SCOPE_ALL, m_nScope);
    DDX_Check(pDX, IDC_AUTO_SWITCH, m_bAutoSwitch);
}

void CDlgInputName::OnTemplateChosen(int item) {
    const CString name = m_list.GetItemText(item, 0);
    SetDlgItemText(IDC_NAME, name);
    TabTemplateRule rule;
    // The range test protects the array index below. When the rule cannot be read, the name is
    // still taken over but the scope and the check box stay as they were.
    if (ReadRule(m_strSection, name, rule) && rule.mode >= 0 && rule.mode <= 3) {
        // CheckDlgButton changes just the button it is given, so the old choice has to be cleared
        // by hand.
        for (UINT id : kScopeButtons) CheckDlgButton(static_cast<int>(id), BST_UNCHECKED);
        CheckDlgButton(static_cast<int>(kScopeButtons[rule.mode]), BST_CHECKED);
        CheckDlgButton(IDC_AUTO_SWITCH, rule.autoSwitch ? BST_CHECKED : BST_UNCHECKED);
    }
    // The button starts disabled in the template and becomes usable once an entry has been chosen.
    if (CWnd* remove = GetDlgItem(IDC_DELETE)) remove->EnableWindow(TRUE);
}

void CDlgInputName::OnDelete() {
    const int item = m_list.GetSelectionMark();
    // The mark is -1 when nothing was chosen, and it may point past the end after a deletion.
    if (item < 0 || item >= m_list.GetItemCount()) return;
    const CString name = m_list.GetItemText(item, 0);
    // A null value makes this call remove the key itself rather than store an empty one.
    WritePrivateProfileString(m_strSection.GetString(), name.GetString(), nullptr, AdvanceFilePath().GetString());
    m_list.DeleteItem(item);
    m_bDeleted = true;
}

BOOL CDlgInputName::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_DELETE && HIWORD(wParam) == BN_CLICKED) {
        OnDelete();
        return TRUE;
    }
    return AnswerableDialog::OnCommand(wParam, lParam);
}

BOOL CDlgInputName::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == IDC_LIST && header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // One click can raise several of these notices. The entry losing the selection reports a
        // new state without the selected flag and is passed over; the one going from no state to
        // both selected and focused counts as chosen.
        if (change->uOldState == 0 && change->uNewState == (LVIS_SELECTED | LVIS_FOCUSED) && change->iItem >= 0)
            OnTemplateChosen(change->iItem);
        *pResult = 0;
        return TRUE;
    }
    return AnswerableDialog::OnNotify(wParam, lParam, pResult);
}

void CDlgInputName::OnOK() {
    if (!UpdateData(TRUE)) return;
    // Trimming comes before the test, so a name of blanks counts as empty and keeps the dialog
    // open.
    m_strName.Trim();
    if (m_strName.IsEmpty()) return;
    // Ends the dialog directly, because MFC's own OnOK would read the controls again and put the
    // untrimmed name back.
    EndDialog(IDOK);
}
