#include "dialogs/layout/DlgTechLabelSetting.h"

#include "app/ProfileHelpers.h"
#include "app/SystemUtils.h"
#include "dialogs/settings/TechUnionDlg.h"
#include "formula/CExpression.h"
#include "platform/Profile.h"
#include "platform/ui/Resources.h"

namespace {

constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

ResourceRegistrar s_template([] {
    using D = CDlgTechLabelSetting;
    DialogTemplate t;
    t.id = D::IDD;
    t.caption = "底部指标列表设置...";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 358, 178};
    t.items = {
        DialogItem("Static", 0xFFFF, "标签名称", WS_VISIBLE | SS_LEFT, {7, 9, 40, 10}),
        DialogItem("ComboBox", D::IDC_CATEGORY, "", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                   {50, 7, 160, 150}),
        DialogItem("SysListView32", D::IDC_LIST, "",
                   WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                   {7, 26, 280, 145}),
        DialogItem("Button", D::IDC_UP, "上移", kButton, {295, 26, 56, 14}),
        DialogItem("Button", D::IDC_DOWN, "下移", kButton, {295, 44, 56, 14}),
        DialogItem("Button", D::IDC_ADD, "添加", kButton, {295, 72, 56, 14}),
        DialogItem("Button", D::IDC_DELETE, "删除", kButton, {295, 90, 56, 14}),
        DialogItem("Button", D::IDC_DELETE_ALL, "删除所有", kButton, {295, 108, 56, 14}),
        DialogItem("Button", IDCANCEL, "关闭", kButton, {295, 157, 56, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

BEGIN_MESSAGE_MAP(CDlgTechLabelSetting, CNuvBaseDialog)
    ON_CONTROL(CBN_SELCHANGE, IDC_CATEGORY, OnCategoryChange)
    ON_BN_CLICKED(IDC_ADD, OnAdd)
    ON_BN_CLICKED(IDC_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_DELETE_ALL, OnDeleteAll)
    ON_BN_CLICKED(IDC_UP, OnUp)
    ON_BN_CLICKED(IDC_DOWN, OnDown)
END_MESSAGE_MAP()

CDlgTechLabelSetting::CDlgTechLabelSetting(CWnd* parent) : CNuvBaseDialog(IDD, parent) {}

void CDlgTechLabelSetting::DoDataExchange(CDataExchange* pDX) {
    CNuvBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CATEGORY, m_categories);
    DDX_Control(pDX, IDC_LIST, m_list);
}

BOOL CDlgTechLabelSetting::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    m_list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, "指标名称", LVCFMT_LEFT, 405);
    m_categoryList = ReadIndicatorCategories();
    for (size_t i = 0; i < m_categoryList.size(); ++i) {
        const int at = m_categories.InsertString(static_cast<int>(i), m_categoryList[i].name);
        m_categories.SetItemData(at, i);
    }
    const int match = m_marketType ? MatchIndicatorCategory(m_categoryList, m_marketType) : -1;
    m_categories.SetCurSel(match >= 0 ? match : (m_categories.GetCount() > 0 ? 0 : -1));
    LoadList();
    return TRUE;
}

const IndicatorCategory* CDlgTechLabelSetting::SelectedCategory() const {
    const int selected = m_categories.GetCurSel();
    if (selected < 0) return nullptr;
    const size_t index = m_categories.GetItemData(selected);
    return index < m_categoryList.size() ? &m_categoryList[index] : nullptr;
}

void CDlgTechLabelSetting::LoadList() {
    m_list.DeleteAllItems();
    const IndicatorCategory* category = SelectedCategory();
    if (!category) return;
    const CString value =
        GetPrivateProfileCString(kIndicatorListSection, IndicatorListKey(*category), "", GetAdvanceFileCfgPath());
    std::vector<CString> names;
    SplitText(value, ";", names);
    for (const CString& name : names)
        if (!name.IsEmpty()) m_list.InsertItem(m_list.GetItemCount(), name);
}

void CDlgTechLabelSetting::SaveList() {
    const IndicatorCategory* category = SelectedCategory();
    if (!category) return;
    CString value;
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
        const CString text = m_list.GetItemText(i, 0);
        if (!text.IsEmpty()) value += text + ";";
    }
    WriteIniString(kIndicatorListSection, IndicatorListKey(*category), value, GetAdvanceFileCfgPath());
}

void CDlgTechLabelSetting::OnCategoryChange() { LoadList(); }

void CDlgTechLabelSetting::OnAdd() {
    CExpression* formula = CTechUnionDlg::ChooseIndicator(this, kChooserPrompt);
    if (!formula) return;
    CString text = formula->GetName();
    const CString description = formula->GetDescribe();
    if (!description.IsEmpty()) text = CString::Formatted("%s-%s", text.GetString(), description.GetString());
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        if (m_list.GetItemText(i, 0).CompareNoCase(text) == 0) return;
    m_list.InsertItem(m_list.GetItemCount(), text);
    SaveList();
}

void CDlgTechLabelSetting::OnDelete() {
    const int mark = m_list.GetSelectionMark();
    if (mark < 0 || mark >= m_list.GetItemCount()) return;
    m_list.DeleteItem(mark);
    SaveList();
}

void CDlgTechLabelSetting::OnDeleteAll() {
    m_list.DeleteAllItems();
    SaveList();
}

void CDlgTechLabelSetting::MoveLine(int step) {
    const int mark = m_list.GetSelectionMark();
    const int other = mark + step;
    if (mark < 0 || other < 0 || other >= m_list.GetItemCount()) return;
    const CString moved = m_list.GetItemText(mark, 0);
    m_list.SetItemText(mark, 0, m_list.GetItemText(other, 0));
    m_list.SetItemText(other, 0, moved);
    m_list.SetItemState(mark, 0, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.SetItemState(other, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.SetSelectionMark(other);
    SaveList();
}

void CDlgTechLabelSetting::OnUp() { MoveLine(-1); }
void CDlgTechLabelSetting::OnDown() { MoveLine(1); }
