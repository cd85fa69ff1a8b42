/*
 * Converts label buttons between their comma-separated profile value and a record, and runs the
 * dialog that edits them as rows. LoadList parses the selected section into m_records and hands
 * each row to ShowRecord, which ties the row's texts and its record pointer together. Adding,
 * editing, deleting and moving change the rows and then call SaveList, which rebuilds the section
 * from the rows in display order. The rows thus decide what is stored, while m_records only keeps
 * the records alive.
 */
#include "dialogs/layout/DlgLabelSetting.h"

#include <cstdlib>
#include <utility>

#include "app/ProfileHelpers.h"
#include "app/SystemUtils.h"
#include "dialogs/layout/RowListDialog.h"
#include "platform/Profile.h"
#include "platform/ui/Resources.h"

namespace {

ResourceRegistrar s_dlgLabelSettingTemplate([] {
    using D = CDlgLabelSetting;
    RegisterRowListDialog({D::IDD, D::IDC_PAGE, D::IDC_LIST, D::IDC_UP, D::IDC_DOWN, D::IDC_ADD, D::IDC_EDIT, D::IDC_DELETE,
                           D::IDC_DELETE_ALL},
                          "分时/日线顶部页签设置...", "页面名称");
});

CString WithoutCommas(CString text) {
    // "," is a single byte that no GBK character holds as its second byte.
    text.Replace(",", "，");
    return text;
}

}  // namespace

// The field count is checked before the record is reset, so a rejected value leaves the caller's
// record as it was. "a,2,7" gives picture "a", kind 2, command 7 and, for want of a seventh field,
// the caption "a".
bool ParseLabelButton(const CString& value, LabelButtonRecord& record) {
    std::vector<CString> fields;
    SplitText(value, ",", fields);
    if (fields.size() < 3) return false;
    record = LabelButtonRecord{};
    record.m_strPicture = fields[0];
    // atol turns text that is not a number into 0, so such a field does not reject the value.
    record.m_nKind = static_cast<int32_t>(std::atol(fields[1]));
    record.m_nCommand = static_cast<int32_t>(std::atol(fields[2]));
    if (fields.size() >= 4) record.m_strParam1 = fields[3];
    if (fields.size() >= 5) record.m_strParam2 = fields[4];
    if (fields.size() >= 6) record.m_strTip = fields[5];
    if (fields.size() >= 7) record.m_strName = fields[6];
    if (record.m_strName.IsEmpty()) record.m_strName = record.m_strPicture;
    return true;
}

// All seven fields are written, empty ones too, so that each keeps the position ParseLabelButton
// expects. The strings returned by WithoutCommas live until the end of the whole expression, which
// keeps the GetString pointers valid while formatting.
CString FormatLabelButton(const LabelButtonRecord& record) {
    return CString::Formatted("%s,%i,%i,%s,%s,%s,%s", WithoutCommas(record.m_strPicture).GetString(),
                              static_cast<int>(record.m_nKind), static_cast<int>(record.m_nCommand),
                              WithoutCommas(record.m_strParam1).GetString(),
                              WithoutCommas(record.m_strParam2).GetString(), WithoutCommas(record.m_strTip).GetString(),
                              WithoutCommas(record.m_strName).GetString());
}

BEGIN_MESSAGE_MAP(CDlgLabelSetting, CNuvBaseDialog)
    ON_CONTROL(CBN_SELCHANGE, IDC_PAGE, OnPageChange)
    ON_BN_CLICKED(IDC_ADD, OnAdd)
    ON_BN_CLICKED(IDC_EDIT, OnEdit)
    ON_BN_CLICKED(IDC_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_DELETE_ALL, OnDeleteAll)
    ON_BN_CLICKED(IDC_UP, OnUp)
    ON_BN_CLICKED(IDC_DOWN, OnDown)
END_MESSAGE_MAP()

CDlgLabelSetting::CDlgLabelSetting(CWnd* parent) : CNuvBaseDialog(IDD, parent) {}

void CDlgLabelSetting::DoDataExchange(CDataExchange* pDX) {
    CNuvBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PAGE, m_pages);
    DDX_Control(pDX, IDC_LIST, m_list);
}

BOOL CDlgLabelSetting::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    m_list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, "功能", LVCFMT_LEFT, 180);
    m_list.InsertColumn(1, "图片名称", LVCFMT_LEFT, 80);
    m_list.InsertColumn(2, "提示信息", LVCFMT_LEFT, 140);
    m_pages.AddString(kIntradaySection);
    m_pages.AddString(kTechnicalSection);
    // The index relies on the order of the two AddString calls. SetCurSel sends no CBN_SELCHANGE,
    // so LoadList has to be called explicitly.
    m_pages.SetCurSel(m_nChartKind == 105 || m_nChartKind == 40 ? 1 : 0);
    LoadList();
    return TRUE;
}

// Empty when no page is selected; LoadList and SaveList both stop on that.
CString CDlgLabelSetting::SelectedSection() const {
    CString text;
    if (m_pages.GetCurSel() >= 0) m_pages.GetLBText(m_pages.GetCurSel(), text);
    return text;
}

// Null for a line outside the list, including the -1 that GetSelectionMark gives when no row is
// marked.
LabelButtonRecord* CDlgLabelSetting::RecordAt(int line) const {
    if (line < 0 || line >= m_list.GetItemCount()) return nullptr;
    return reinterpret_cast<LabelButtonRecord*>(m_list.GetItemData(line));
}

// The row keeps the record's address, so the record must outlive the row or be replaced in it.
void CDlgLabelSetting::ShowRecord(int line, const LabelButtonRecord& record) {
    m_list.SetItemText(line, 0, record.m_strName);
    m_list.SetItemText(line, 1, record.m_strPicture);
    m_list.SetItemText(line, 2, record.m_strTip);
    m_list.SetItemData(line, reinterpret_cast<DWORD_PTR>(&record));
}

void CDlgLabelSetting::LoadList() {
    m_list.DeleteAllItems();
    // The rows go first because their item data points into these records.
    m_records.clear();
    const CString section = SelectedSection();
    if (section.IsEmpty()) return;
    const CString file = GetAdvanceFileCfgPath();
    for (const CString& key : GetProfileKeyNames(section, file)) {
        auto record = std::make_unique<LabelButtonRecord>();
        if (!ParseLabelButton(GetPrivateProfileCString(section, key, "", file), *record)) continue;
        const int line = m_list.InsertItem(m_list.GetItemCount(), "");
        ShowRecord(line, *record);
        // Moving the unique_ptr, or a later growth of the vector, does not move the record itself,
        // so the row's pointer stays valid.
        m_records.push_back(std::move(record));
    }
}

void CDlgLabelSetting::SaveList() {
    const CString section = SelectedSection();
    if (section.IsEmpty()) return;
    const CString file = GetAdvanceFileCfgPath();
    // The whole section is removed before the rows are written under keys counted from 1.
    // Otherwise, deleting one of three rows would leave the old key 3 beside the new 1 and 2.
    WriteIniString(section, nullptr, nullptr, file);
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        if (const LabelButtonRecord* record = RecordAt(i))
            WriteIniString(section, CString::Formatted("%i", i + 1), FormatLabelButton(*record), file);
}

void CDlgLabelSetting::OnPageChange() { LoadList(); }

void CDlgLabelSetting::OnAdd() {
    // Until OK the record belongs only to this function, so cancelling frees it without touching
    // the list.
    auto record = std::make_unique<LabelButtonRecord>();
    CDlgLabelAdd editor(this, record.get(), CDlgLabelAdd::kAddButton);
    if (editor.DoModal() != IDOK) return;
    const int line = m_list.InsertItem(m_list.GetItemCount(), "");
    ShowRecord(line, *record);
    m_records.push_back(std::move(record));
    SaveList();
}

void CDlgLabelSetting::OnEdit() {
    const int mark = m_list.GetSelectionMark();
    LabelButtonRecord* record = RecordAt(mark);
    if (!record) return;
    CDlgLabelAdd editor(this, record, CDlgLabelAdd::kEditButton);
    if (editor.DoModal() != IDOK) return;
    ShowRecord(mark, *record);
    SaveList();
}

void CDlgLabelSetting::OnDelete() {
    const int mark = m_list.GetSelectionMark();
    if (!RecordAt(mark)) return;
    // Only the row goes; its record stays in m_records until the next LoadList.
    m_list.DeleteItem(mark);
    SaveList();
}

void CDlgLabelSetting::OnDeleteAll() {
    m_list.DeleteAllItems();
    SaveList();
}

void CDlgLabelSetting::MoveLine(int step) {
    const int mark = m_list.GetSelectionMark();
    const int other = mark + step;
    LabelButtonRecord* moved = RecordAt(mark);
    LabelButtonRecord* displaced = RecordAt(other);
    if (!moved || !displaced) return;
    ShowRecord(mark, *displaced);
    ShowRecord(other, *moved);
    MoveRowSelection(m_list, mark, other);
    SaveList();
}

void CDlgLabelSetting::OnUp() { MoveLine(-1); }
void CDlgLabelSetting::OnDown() { MoveLine(1); }
