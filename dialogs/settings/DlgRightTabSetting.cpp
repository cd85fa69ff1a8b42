#include "dialogs/settings/DlgRightTabSetting.h"

#include "app/ProfileHelpers.h"
#include "app/RightTabCaption.h"
#include "app/Environment.h"
#include "app/SystemUtils.h"
#include "controls/ListBitmaps.h"
#include "chart/drawing/DlgLabelAdd.h"
#include "platform/Profile.h"
#include "platform/ui/Resources.h"

namespace {

constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr int kPageKindFlagged = 96;
constexpr int kRowImage = 7;

ResourceRegistrar s_template([] {
    using D = CDlgRightTabSetting;
    DialogTemplate t;
    t.id = D::IDD;
    t.caption = "底部指标列表设置...";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 358, 178};
    t.items = {
        DialogItem("Static", 0xFFFF, "标签名称", WS_VISIBLE | SS_LEFT, {7, 9, 40, 10}),
        DialogItem("ComboBox", D::IDC_LABEL, "", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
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
        if (m_labelList[i].marketClass == (m_marketType & 0xF000) && m_labelList[i].flag == flag)
            selected = static_cast<int>(i);
    }
    m_labels.SetCurSel(m_labels.GetCount() > 0 ? selected : -1);
    LoadList();
    return TRUE;
}

// The rows' star comes from the environment's shared list images; before the
// formula library made that list, the dialog cuts its own from the same bitmap.
void CDlgRightTabSetting::AttachRowImages() {
    CEnvironment* environment = GetEnvironment();
    auto* shared = environment ? static_cast<CImageList*>(environment->m_pFormulaImageList) : nullptr;
    if (!shared || !shared->IsCreated()) {
        if (!m_ownImages.IsCreated() && !CreateImageListFromBitmap(m_ownImages, kListImagesBitmap, RGB(0, 128, 128)))
            return;
        shared = &m_ownImages;
    }
    m_list.SetImageList(shared, LVSIL_SMALL);
}

const CDlgRightTabSetting::Label* CDlgRightTabSetting::SelectedLabel() const {
    const int selected = m_labels.GetCurSel();
    if (selected < 0) return nullptr;
    const size_t index = m_labels.GetItemData(selected);
    return index < m_labelList.size() ? &m_labelList[index] : nullptr;
}

void CDlgRightTabSetting::LoadList() {
    m_list.DeleteAllItems();
    const Label* label = SelectedLabel();
    if (!label) return;
    const CString value = GetPrivateProfileCString(kSection, LabelKey(*label), "", GetRightTabFilePath());
    std::vector<CString> rows;
    SplitText(value, ";", rows);
    for (const CString& row : rows)
        if (!row.IsEmpty()) m_list.InsertItem(m_list.GetItemCount(), row, kRowImage);
}

void CDlgRightTabSetting::SaveList() {
    const Label* label = SelectedLabel();
    if (!label) return;
    CString value;
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
        const CString text = m_list.GetItemText(i, 0);
        if (!text.IsEmpty()) value += text + ";";
    }
    WriteIniString(kSection, LabelKey(*label), value, GetRightTabFilePath());
}

void CDlgRightTabSetting::OnLabelChange() { LoadList(); }

void CDlgRightTabSetting::OnAdd() {
    LabelButtonRecord record;
    CDlgLabelAdd add(this, &record, CDlgLabelAdd::kPanelTab);
    // Tabs already listed are not offered again.
    add.m_pUsedList = &m_list;
    if (add.DoModal() != IDOK || record.m_nCommand == 0) return;
    m_list.InsertItem(m_list.GetItemCount(),
                      CString::Formatted("%i-%s", record.m_nCommand, record.m_strName.GetString()), kRowImage);
    SaveList();
}

void CDlgRightTabSetting::OnDelete() {
    const int mark = m_list.GetSelectionMark();
    if (mark < 0 || mark >= m_list.GetItemCount()) return;
    m_list.DeleteItem(mark);
    SaveList();
}

void CDlgRightTabSetting::OnDeleteAll() {
    m_list.DeleteAllItems();
    SaveList();
}

void CDlgRightTabSetting::MoveLine(int step) {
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

void CDlgRightTabSetting::OnUp() { MoveLine(-1); }
void CDlgRightTabSetting::OnDown() { MoveLine(1); }
