/*
 * Edits the rows stored for one label at a time, with the list control as the working copy. The
 * label picked in the combo gives the file key: LoadList fills the rows from it, and each editing
 * handler changes the rows and then has SaveList write them all back under the same key.
 * OnInitDialog has to fill m_labelList and select a label before the first load, since loading and
 * saving both go through SelectedLabel.
 */
#include "dialogs/settings/DlgRightTabSetting.h"

#include "app/ProfileHelpers.h"
#include "app/RightTabCaption.h"
#include "app/Environment.h"
#include "app/SystemUtils.h"
#include "controls/ListBitmaps.h"
#include "chart/drawing/DlgLabelAdd.h"
#include "dialogs/layout/RowListDialog.h"
#include "platform/Profile.h"
#include "platform/ui/Resources.h"

namespace {

constexpr int kPageKindFlagged = 96;
constexpr int kRowImage = 7;

ResourceRegistrar s_dlgRightTabSettingTemplate([] {
    using D = CDlgRightTabSetting;
    RegisterRowListDialog({D::IDD, D::IDC_LABEL, D::IDC_LIST, D::IDC_UP, D::IDC_DOWN, D::IDC_ADD, 0, D::IDC_DELETE,
                           D::IDC_DELETE_ALL},
                          "底部指标列表设置...", "标签名称");
});

}  // namespace

BEGIN_MESSAGE_MAP(CDlgRightTabSetting, CNuvBaseDialog)
    ON_CONTROL(CBN_SELCHANGE, IDC_LABEL, OnLabelChange)
    ON_BN_CLICKED(IDC_ADD, OnAdd)
    ON_BN_CLICKED(IDC_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_DELETE_ALL, OnDeleteAll)
    ON_BN_CLICKED(IDC_UP, OnUp)
    ON_BN_CLICKED(IDC_DOWN, OnDown)
END_MESSAGE_MAP()

CDlgRightTabSetting::CDlgRightTabSetting(CWnd* parent) : CNuvBaseDialog(IDD, parent) {}

std::vector<CDlgRightTabSetting::Label> CDlgRightTabSetting::Labels(int flag) {
    return {{flag, 0x1000, "股票"}, {flag, 0x2000, "港股"}, {flag, 0x4000, "期货"}, {flag, 0x5000, "外盘"},
            {flag, 0x8000, "外汇"}};
}

// The key is part of the file's format, so another spelling would no longer find the stored lists.
// %hx prints lower-case hex without a prefix: flag 1 and class 0x2000 give "1-2000".
CString CDlgRightTabSetting::LabelKey(const Label& label) {
    return CString::Formatted("%i-%hx", label.flag, label.marketClass);
}

void CDlgRightTabSetting::DoDataExchange(CDataExchange* pDX) {
    CNuvBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LABEL, m_labels);
    DDX_Control(pDX, IDC_LIST, m_list);
}

BOOL CDlgRightTabSetting::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    m_list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, "名称", LVCFMT_LEFT, 405);
    AttachRowImages();
    const int flag = m_pageKind == kPageKindFlagged ? 1 : 0;
    m_labelList = Labels(flag);
    int selected = 0;
    for (size_t i = 0; i < m_labelList.size(); ++i) {
        const int at = m_labels.InsertString(static_cast<int>(i), m_labelList[i].name);
        m_labels.SetItemData(at, i);
        // Only the top four bits of the market type are compared: 0x2105 masks to 0x2000 and picks
        // the second label. A type that matches no label leaves the first one selected.
        if (m_labelList[i].marketClass == (m_marketType & 0xF000) && m_labelList[i].flag == flag)
            selected = static_cast<int>(i);
    }
    m_labels.SetCurSel(m_labels.GetCount() > 0 ? selected : -1);
    // A selection set by code sends no CBN_SELCHANGE, so the first list is loaded by hand.
    LoadList();
    return TRUE;
}

// The rows' star comes from the environment's shared list images; before the
// formula library made that list, the dialog cuts its own from the same bitmap.
void CDlgRightTabSetting::AttachRowImages() {
    CEnvironment* environment = GetEnvironment();
    auto* shared = environment ? static_cast<CImageList*>(environment->m_pFormulaImageList) : nullptr;
    if (!shared || !shared->IsCreated()) {
        // If the bitmap cannot be cut either, the list simply gets no images. The own list is a
        // member because the control goes on using it after this call.
        if (!m_ownImages.IsCreated() && !CreateImageListFromBitmap(m_ownImages, kListImagesBitmap, RGB(0, 128, 128)))
            return;
        shared = &m_ownImages;
    }
    m_list.SetImageList(shared, LVSIL_SMALL);
}

// The result points into m_labelList and holds only while that vector is not refilled. Null means
// no usable selection, and LoadList and SaveList then leave the file alone.
const CDlgRightTabSetting::Label* CDlgRightTabSetting::SelectedLabel() const {
    const int index = SelectedPickerIndex(m_labels, m_labelList.size());
    return index >= 0 ? &m_labelList[static_cast<size_t>(index)] : nullptr;
}

void CDlgRightTabSetting::LoadList() {
    m_list.DeleteAllItems();
    const Label* label = SelectedLabel();
    if (!label) return;
    AppendRowTexts(m_list, GetPrivateProfileCString(kSection, LabelKey(*label), "", GetRightTabFilePath()), kRowImage);
}

void CDlgRightTabSetting::SaveList() {
    const Label* label = SelectedLabel();
    if (!label) return;
    WriteIniString(kSection, LabelKey(*label), JoinRowTexts(m_list), GetRightTabFilePath());
}

void CDlgRightTabSetting::OnLabelChange() { LoadList(); }

void CDlgRightTabSetting::OnAdd() {
    LabelButtonRecord record;
    CDlgLabelAdd add(this, &record, CDlgLabelAdd::kPanelTab);
    // Tabs already listed are not offered again.
    add.m_pUsedList = &m_list;
    // Command 0 counts as nothing chosen, even after OK.
    if (add.DoModal() != IDOK || record.m_nCommand == 0) return;
    m_list.InsertItem(m_list.GetItemCount(),
                      CString::Formatted("%i-%s", record.m_nCommand, record.m_strName.GetString()), kRowImage);
    SaveList();
}

void CDlgRightTabSetting::OnDelete() {
    if (DeleteSelectedRow(m_list)) SaveList();
}

void CDlgRightTabSetting::OnDeleteAll() {
    m_list.DeleteAllItems();
    SaveList();
}

// The order of the rows is the stored order. Step -1 is for moving up and 1 for moving down; the
// file is written only when the swap reports success.
void CDlgRightTabSetting::MoveLine(int step) {
    if (SwapSelectedRowText(m_list, step)) SaveList();
}

void CDlgRightTabSetting::OnUp() { MoveLine(-1); }
void CDlgRightTabSetting::OnDown() { MoveLine(1); }
