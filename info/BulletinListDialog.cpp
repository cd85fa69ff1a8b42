/*
 * Shows a buffer of fixed-size bulletin records as list rows in a modal dialog. The constructor
 * copies the buffer and bounds the count, OnInitDialog turns each counted record into a row in
 * buffer order, and from then on a row's index is also its record's index. ShowFile relies on that
 * to find the content file of the selected row, first when the dialog opens and again on each
 * selection change.
 */
#include "info/BulletinListDialog.h"

#include <cstring>

#include "app/InfoRecordFiles.h"
#include "platform/ByteReader.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

namespace {

ResourceRegistrar s_template([] {
    constexpr DWORD kShown = WS_VISIBLE;
    DialogTemplate t;
    t.id = CBulletinListDialog::IDD;
    t.caption = "当前实时公告";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 320, 190};
    t.items = {
        DialogItem("ListBox", CBulletinListDialog::IDC_LIST, "",
                   kShown | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, {6, 6, 308, 140}),
        DialogItem("Static", CBulletinListDialog::IDC_FILE, "", kShown | SS_LEFT, {6, 150, 308, 12}),
        DialogItem("Button", IDCANCEL, "关闭", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, {258, 168, 56, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

// Byte offsets within a record: the title takes bytes 11 to 74, so the content file name starts at
// 75. The odd offsets are why the integers are loaded unaligned.
constexpr size_t kDate = 3, kTime = 7, kTitle = 11, kTitleSize = 64, kContentFile = 75, kContentFileSize = 80;

// The text ends at the first null or at the field's size, as a full field need not hold a null.
CString Field(const BYTE* at, size_t size) {
    const auto* text = reinterpret_cast<const char*>(at);
    return CString(text, static_cast<int>(strnlen(text, size)));
}

}  // namespace

CBulletinListDialog::CBulletinListDialog(const std::vector<BYTE>& records, int count, int current, CWnd* parent,
                                         const char* caption)
    : CNuvBaseDialog(IDD, parent), m_records(records), m_current(current), m_caption(caption ? caption : "") {
    // Only whole records that the buffer holds.
    const int whole = static_cast<int>(m_records.size() / kInfoRecordSize);
    // With 520-byte records a buffer of 1300 bytes holds 2 whole ones, so a count of 3 becomes 2.
    m_count = count < 0 ? 0 : (count > whole ? whole : count);
}

CString CBulletinListDialog::RowText(const BYTE* record) {
    // Both numbers are read as decimal digits: 20240315 gives 2024-03-15 and 93005 gives 09:30:05.
    const int date = LoadUnaligned<int32_t>(record + kDate), time = LoadUnaligned<int32_t>(record + kTime);
    CString text;
    text.Format("%04d-%02d-%02d %02d:%02d:%02d  ", date / 10000, date / 100 % 100, date % 100, time / 10000,
                time / 100 % 100, time % 100);
    return text + Field(record + kTitle, kTitleSize);
}

BOOL CBulletinListDialog::OnInitDialog() {
    m_list.SubclassDlgItem(IDC_LIST, this);
    CNuvBaseDialog::OnInitDialog();
    if (!m_caption.IsEmpty()) SetWindowText(m_caption);
    for (int i = 0; i < m_count; ++i) m_list.AddString(RowText(m_records.data() + static_cast<size_t>(i) * kInfoRecordSize));
    if (m_current >= 0 && m_current < m_count) m_list.SetCurSel(m_current);
    // SetCurSel sends no LBN_SELCHANGE, so the file line is filled here.
    ShowFile();
    return TRUE;
}

void CBulletinListDialog::ShowFile() {
    const int row = m_list.GetCurSel();
    const CString file = row >= 0 && row < m_count
                             ? Field(m_records.data() + static_cast<size_t>(row) * kInfoRecordSize + kContentFile,
                                     kContentFileSize)
                             : CString();
    SetDlgItemText(IDC_FILE, file);
}

BOOL CBulletinListDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_LIST && HIWORD(wParam) == LBN_SELCHANGE) {
        ShowFile();
        return TRUE;
    }
    return CNuvBaseDialog::OnCommand(wParam, lParam);
}

void ShowBulletinList(const std::vector<BYTE>& records, int count, int current) {
    CBulletinListDialog dialog(records, count, current, AfxGetMainWnd());
    dialog.DoModal();
}
