/*
 * Edits one list of indicator names per market category, each stored as a single value in the
 * indicator list section. The combo picks an entry of m_categoryList, from which LoadList and
 * SaveList derive the profile key. The handlers change the rows first and then save, so the row
 * texts are the only data kept between the two.
 */
#include "dialogs/layout/DlgTechLabelSetting.h"

#include "app/ProfileHelpers.h"
#include "app/SystemUtils.h"
#include "dialogs/layout/RowListDialog.h"
#include "dialogs/settings/TechUnionDlg.h"
#include "formula/CExpression.h"
#include "platform/Profile.h"
#include "platform/ui/Resources.h"

namespace {

ResourceRegistrar s_dlgTechLabelSettingTemplate([] {
    using D = CDlgTechLabelSetting;
    // The 0 stands where the edit button's id would go: this dialog has no edit command.
    RegisterRowListDialog({D::IDD, D::IDC_CATEGORY, D::IDC_LIST, D::IDC_UP, D::IDC_DOWN, D::IDC_ADD, 0, D::IDC_DELETE,
                           D::IDC_DELETE_ALL},
                          "底部指标列表设置...", "标签名称");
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
        // The item data is the entry's index in m_categoryList, which ties the combo entry to its
        // category.
        m_categories.SetItemData(at, i);
    }
    // Market type 0 skips the matching. Without a match the first category is selected, or -1 when
    // the combo is empty, and then LoadList leaves the list empty.
    const int match = m_marketType ? MatchIndicatorCategory(m_categoryList, m_marketType) : -1;
    m_categories.SetCurSel(match >= 0 ? match : (m_categories.GetCount() > 0 ? 0 : -1));
    LoadList();
    return TRUE;
}

// The pointer leads into m_categoryList, which is filled once in OnInitDialog before the first
// call, so it stays valid while the dialog runs.
const IndicatorCategory* CDlgTechLabelSetting::SelectedCategory() const {
    const int index = SelectedPickerIndex(m_categories, m_categoryList.size());
    return index >= 0 ? &m_categoryList[static_cast<size_t>(index)] : nullptr;
}

void CDlgTechLabelSetting::LoadList() {
    m_list.DeleteAllItems();
    const IndicatorCategory* category = SelectedCategory();
    if (!category) return;
    AppendRowTexts(m_list,
                   GetPrivateProfileCString(kIndicatorListSection, IndicatorListKey(*category), "", GetAdvanceFileCfgPath()));
}

void CDlgTechLabelSetting::SaveList() {
    const IndicatorCategory* category = SelectedCategory();
    if (!category) return;
    // All rows are joined into this one value, so no old keys have to be removed first.
    WriteIniString(kIndicatorListSection, IndicatorListKey(*category), JoinRowTexts(m_list), GetAdvanceFileCfgPath());
}

void CDlgTechLabelSetting::OnCategoryChange() { LoadList(); }

void CDlgTechLabelSetting::OnAdd() {
    CExpression* formula = CTechUnionDlg::ChooseIndicator(this, kChooserPrompt);
    if (!formula) return;
    CString text = formula->GetName();
    const CString description = formula->GetDescribe();
    // A name "KD" with the description "X" becomes the row "KD-X"; without a description the name
    // stands alone. The duplicate test below compares this whole text, ignoring case, and a
    // duplicate ends the call without saving.
    if (!description.IsEmpty()) text = CString::Formatted("%s-%s", text.GetString(), description.GetString());
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        if (m_list.GetItemText(i, 0).CompareNoCase(text) == 0) return;
    m_list.InsertItem(m_list.GetItemCount(), text);
    SaveList();
}

void CDlgTechLabelSetting::OnDelete() {
    // The profile is written only when a row was really deleted; MoveLine does the same for swaps.
    if (DeleteSelectedRow(m_list)) SaveList();
}

void CDlgTechLabelSetting::OnDeleteAll() {
    m_list.DeleteAllItems();
    SaveList();
}

void CDlgTechLabelSetting::MoveLine(int step) {
    if (SwapSelectedRowText(m_list, step)) SaveList();
}

void CDlgTechLabelSetting::OnUp() { MoveLine(-1); }
void CDlgTechLabelSetting::OnDown() { MoveLine(1); }
