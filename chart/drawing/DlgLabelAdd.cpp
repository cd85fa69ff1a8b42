/*
 * Lets the user fill a caller's LabelButtonRecord with a function from a fixed table, a picture
 * name, a tooltip and two parameters. OnInitDialog copies the record into the controls and fills
 * the combo box from Catalogue, leaving out what IsInUse finds in the owner's list; OnOK copies
 * the fields back and ends the dialog. Combo entries carry indexes into m_catalogue, so that
 * vector has to stay unchanged between the two. The used list must be set before the dialog opens,
 * because it is read while the combo box is filled.
 */
#include "chart/drawing/DlgLabelAdd.h"

#include <cstdlib>

#include "app/DirectoryTable.h"
#include "platform/Path.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/Resources.h"

namespace {

// Registered under D::IDD, the id the constructor passes to its base, so the two must change
// together. Labels that code has to find have ids of their own; the others share 0xFFFF and cannot
// be told apart.
const ResourceRegistrar s_dlgLabelAddTemplate([] {
    using D = CDlgLabelAdd;
    DialogTemplate t;
    t.id = D::IDD;
    t.caption = "添加...";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 230, 124};
    const DWORD shown = WS_VISIBLE;
    const DWORD edit = shown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
    t.items = {
        DialogItem("Static", D::IDC_PICTURE_LABEL, "图片名称", shown | SS_LEFT, {7, 9, 40, 10}),
        DialogItem("Edit", D::IDC_PICTURE, "", edit, {50, 7, 116, 13}),
        DialogItem("Button", D::IDC_BROWSE, "浏览", shown | WS_TABSTOP | BS_PUSHBUTTON, {173, 6, 50, 14}),
        DialogItem("Static", 0xFFFF, "功能", shown | SS_LEFT, {7, 28, 40, 10}),
        DialogItem("ComboBox", D::IDC_FUNCTION, "", shown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                   {50, 26, 173, 140}),
        DialogItem("Static", D::IDC_TIP_LABEL, "提示信息", shown | SS_LEFT, {7, 47, 40, 10}),
        DialogItem("Edit", D::IDC_TIP, "", edit, {50, 45, 173, 13}),
        DialogItem("Static", 0xFFFF, "参数1", shown | SS_LEFT, {7, 66, 40, 10}),
        DialogItem("Edit", D::IDC_PARAM1, "", edit, {50, 64, 60, 13}),
        DialogItem("Static", 0xFFFF, "参数2", shown | SS_LEFT, {120, 66, 30, 10}),
        DialogItem("Edit", D::IDC_PARAM2, "", edit, {163, 64, 60, 13}),
        DialogItem("Button", IDOK, "确定", shown | WS_TABSTOP | BS_DEFPUSHBUTTON, {116, 103, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", shown | WS_TABSTOP | BS_PUSHBUTTON, {173, 103, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

struct CatalogueRow {
    const char* name;
    int32_t kind;
    int32_t command;
};

// The command of a row is what IsInUse compares with the owner's list, so two rows with one
// command would disappear together.
constexpr CatalogueRow kPanelTabs[] = {
    {"笔", 0, 40001}, {"价", 0, 40002}, {"势", 0, 40003}, {"指", 0, 40004}, {"成", 0, 40008},
    {"财", 0, 40030}, {"配", 0, 40032}, {"值", 0, 40034}, {"预", 0, 40036}, {"选", 0, 40037},
};

constexpr CatalogueRow kButtonFunctions[] = {
    {"前一走势", 0, 6},
    {"后一走势", 0, 7},
    {"快速预警列表", 0, 8},
    {"分时走势", 512, 30013},
    {"技术分析", 512, 30012},
    {"TICK分笔图", 512, 30038},
    {"成交明细（限分时图）", 512, 28402},
    {"分价表（限分时图）", 512, 28407},
    {"个股资料", 512, 30014},
    {"备忘录", 512, 29804},
    {"选择指标", 512, 29862},
    {"历史播放", 512, 30070},
    {"分时日线顶部标签设置", 512, 27192},
    {"选择股票", 512, 29878},
    {"叠加指数", 512, 29879},
    {"重新初始化数据", 512, 29894},
    {"返回", 512, 30009},
    {"公式服务", 512, 30451},
    {"预警系统", 512, 29903},
    {"画线工具条", 512, 29797},
    {"公式管理", 512, 30006},
    {"选股系统", 512, 29864},
    {"系统评测", 512, 29876},
    {"财务/除权数据", 512, 30019},
    {"画线交易", 512, 30102},
};

}  // namespace

// The record is kept by pointer, so it must outlive the dialog. With a null record the fields
// start empty and OnOK returns without closing.
CDlgLabelAdd::CDlgLabelAdd(CWnd* parent, LabelButtonRecord* record, int mode)
    : AnswerableDialog(IDD, parent), m_pRecord(record), m_nMode(mode) {}

std::vector<LabelFunctionItem> CDlgLabelAdd::Catalogue(int mode) {
    std::vector<LabelFunctionItem> items;
    auto add = [&](const auto& rows) {
        for (const CatalogueRow& row : rows) items.push_back({row.kind, row.command, row.name});
    };
    // Any mode other than kPanelTab gets the button functions, so adding and editing offer the
    // same rows.
    if (mode == kPanelTab) add(kPanelTabs);
    else add(kButtonFunctions);
    return items;
}

// Rows are matched by number, not by name: a first column of "40002" hides "价". Without a list, or
// before its window exists, nothing counts as used.
bool CDlgLabelAdd::IsInUse(const LabelFunctionItem& item) const {
    if (!m_pUsedList || !m_pUsedList->GetSafeHwnd()) return false;
    for (int row = 0; row < m_pUsedList->GetItemCount(); ++row) {
        const CString text = m_pUsedList->GetItemText(row, 0);
        if (!text.IsEmpty() && std::atol(text.GetString()) == item.m_nCommand) return true;
    }
    return false;
}

BOOL CDlgLabelAdd::OnInitDialog() {
    m_function.SubclassDlgItem(IDC_FUNCTION, this);
    CNuvBaseDialog::OnInitDialog();
    if (m_pRecord) {
        SetDlgItemText(IDC_PICTURE, m_pRecord->m_strPicture);
        SetDlgItemText(IDC_TIP, m_pRecord->m_strTip);
        SetDlgItemText(IDC_PARAM1, m_pRecord->m_strParam1);
        SetDlgItemText(IDC_PARAM2, m_pRecord->m_strParam2);
    }
    // A tab has no picture and no tooltip.
    if (m_nMode == kPanelTab)
        for (UINT id : {static_cast<UINT>(IDC_BROWSE), static_cast<UINT>(IDC_PICTURE), static_cast<UINT>(IDC_TIP),
                        static_cast<UINT>(IDC_TIP_LABEL), static_cast<UINT>(IDC_PICTURE_LABEL)})
            if (CWnd* item = GetDlgItem(id)) item->ShowWindow(SW_HIDE);
    m_catalogue = Catalogue(m_nMode);
    int chosen = -1;
    for (size_t i = 0; i < m_catalogue.size(); ++i) {
        const LabelFunctionItem& item = m_catalogue[i];
        if (IsInUse(item)) continue;
        const int entry = m_function.AddString(item.m_strName);
        // The catalogue index goes along because skipped rows make the two counts differ: with "价"
        // (index 1) in use, "势" is combo entry 1 but carries 2.
        m_function.SetItemData(entry, i);
        // Kind and command must both match. The combo box has no CBS_SORT, so entries are appended
        // and a number kept in chosen stays right while more are added.
        if (m_pRecord && item.m_nKind == m_pRecord->m_nKind && item.m_nCommand == m_pRecord->m_nCommand)
            chosen = entry;
    }
    // Nothing is chosen for the trader unless the record names a function.
    m_function.SetCurSel(chosen);
    return TRUE;
}

BOOL CDlgLabelAdd::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_BROWSE && HIWORD(wParam) == BN_CLICKED) {
        OnBrowse();
        return TRUE;
    }
    return AnswerableDialog::OnCommand(wParam, lParam);
}

void CDlgLabelAdd::OnOK() {
    const int entry = m_function.GetCurSel();
    // With no function chosen the dialog stays open and the record is untouched.
    if (entry < 0 || !m_pRecord) return;
    GetDlgItemText(IDC_PICTURE, m_pRecord->m_strPicture);
    GetDlgItemText(IDC_TIP, m_pRecord->m_strTip);
    GetDlgItemText(IDC_PARAM1, m_pRecord->m_strParam1);
    GetDlgItemText(IDC_PARAM2, m_pRecord->m_strParam2);
    // A label button is refused without a picture name; a tab passes, since its picture field is
    // hidden.
    if (m_nMode != kPanelTab && m_pRecord->m_strPicture.IsEmpty()) return;
    // GetItemData answers CB_ERR on failure, which becomes a huge size_t and is caught by the
    // range check below.
    const size_t index = static_cast<size_t>(m_function.GetItemData(entry));
    if (index >= m_catalogue.size()) return;
    const LabelFunctionItem& item = m_catalogue[index];
    m_pRecord->m_nKind = item.m_nKind;
    m_pRecord->m_nCommand = item.m_nCommand;
    m_pRecord->m_strName = item.m_strName;
    EndDialog(IDOK);
}

void CDlgLabelAdd::OnBrowse() {
    const CString folder = GetDirectory(DIR_OBJECT_BUTTOM);
    CString filter;
    // Gives "图片文件(*.bmp)|*.bmp||": the shown text, the pattern, and the double bar that ends the
    // list.
    filter.Format("图片文件(%s)|%s||", "*.bmp", "*.bmp");
    CFileDialog chooser(TRUE, nullptr, "*.bmp", OFN_HIDEREADONLY, filter, this);
    // The chooser gets a bare pointer into this string, so folder has to live until DoModal
    // returns.
    chooser.m_ofn.lpstrInitialDir = folder.GetString();
    if (chooser.DoModal() != IDOK) return;
    // Both as system paths with one kind of separator, lower-cased.
    CString path = path::Normalize(chooser.GetPathName().GetString()).c_str();
    CString inside = path::Normalize(folder.GetString()).c_str();
    // CString::Find is case-sensitive while Windows file names are not, so both sides are lowered
    // before the search.
    path.MakeLower();
    inside.MakeLower();
    // Only the button folder's pictures can be shown on a button.
    if (path.Find(inside) < 0) return;
    SetDlgItemText(IDC_PICTURE, chooser.GetFileName());
}
