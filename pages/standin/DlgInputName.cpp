/*
 * Describes the template name dialog and moves its input into the fields the caller reads.
 * OnInitDialog puts the stock's details into the scope buttons' labels, so m_pStock must be set
 * before the dialog opens. DoDataExchange ties controls to fields, and OnOK uses it to fetch the
 * input before testing the name.
 */
#include "pages/standin/DlgInputName.h"

#include "app/Environment.h"
#include "data/StockInfo.h"
#include "pages/PageBottomTab.h"
#include "platform/ui/Resources.h"

namespace {

const ResourceRegistrar s_template([] {
    DialogTemplate t;
    t.id = CDlgInputName::IDD;
    t.caption = "保存指标模板";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 220, 146};
    // The buttons' order here sets the scope value. WS_GROUP on the first starts the radio group,
    // and WS_GROUP on the check box ends it.
    const DWORD radio = WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON;
    t.items = {
        DialogItem("Static", 0xFFFF, "模板名称", WS_VISIBLE | SS_LEFT, {7, 9, 40, 10}),
        DialogItem("Edit", CDlgInputName::IDC_NAME, "", WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
                   {50, 7, 163, 13}),
        DialogItem("Static", 0xFFFF, "模板类型", WS_VISIBLE | SS_LEFT, {7, 28, 40, 10}),
        DialogItem("Button", CDlgInputName::IDC_SCOPE_ALL, "通用模板", radio | WS_GROUP, {50, 27, 163, 12}),
        DialogItem("Button", CDlgInputName::IDC_SCOPE_KIND, "类型专用模板", radio, {50, 42, 163, 12}),
        DialogItem("Button", CDlgInputName::IDC_SCOPE_CLASS, "类型专用模板", radio, {50, 57, 163, 12}),
        DialogItem("Button", CDlgInputName::IDC_SCOPE_STOCK, "个股专用模板", radio, {50, 72, 163, 12}),
        DialogItem("Button", CDlgInputName::IDC_AUTO_SWITCH, "自动切换",
                   WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, {50, 92, 163, 12}),
        DialogItem("Button", IDOK, "确定", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, {106, 124, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, {163, 124, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

CDlgInputName::CDlgInputName(CWnd* parent) : AnswerableDialog(IDD, parent) {}

BOOL CDlgInputName::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    // Without a stock the labels stay generic, and the kind and class buttons read the same.
    if (!m_pStock) return TRUE;
    // The scope buttons name what they stand for: "\"kind\" 类型专用模板".
    auto relabel = [this](UINT id, const CString& what) {
        CString own, text;
        // The template's text is kept as the suffix, so running this twice on one button would add
        // a second prefix.
        GetDlgItemText(static_cast<int>(id), own);
        text.Format("\"%s\" %s", what.GetString(), own.GetString());
        SetDlgItemText(static_cast<int>(id), text);
    };
    const WORD type = m_pStock->m_code.m_wMarket;
    CString kindName;
    if (CEnvironment* env = GetEnvironment()) env->GetMarketKindName(kindName, type, 0);
    relabel(IDC_SCOPE_KIND, kindName);
    relabel(IDC_SCOPE_CLASS, TabTemplateClassName(type));
    relabel(IDC_SCOPE_STOCK, FieldText(m_pStock->m_szName, sizeof m_pStock->m_szName).c_str());
    return TRUE;
}

void CDlgInputName::DoDataExchange(CDataExchange* pDX) {
    CNuvBaseDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NAME, m_strName);
    // The value is the button's position in the group, not its id: choosing IDC_SCOPE_CLASS, the
    // third button, gives 2.
    DDX_Radio(pDX, IDC_SCOPE_ALL, m_nScope);
    DDX_Check(pDX, IDC_AUTO_SWITCH, m_bAutoSwitch);
}

void CDlgInputName::OnOK() {
    if (!UpdateData(TRUE)) return;
    m_strName.Trim();
    if (m_strName.IsEmpty()) return;
    // Ends the dialog directly, since another UpdateData(TRUE) would replace the trimmed name with
    // the raw edit text.
    EndDialog(IDOK);
}
