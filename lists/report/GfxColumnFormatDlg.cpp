/*
 * Edits column definitions through a list box whose rows carry the index of their definition as
 * item data. The caller sets m_listSet before the dialog opens; without it the list stays empty
 * and the field handlers do nothing. Selecting a row fills the fields, and leaving a field or
 * clicking a button writes its value into the working copy at once. OK takes over the fields once
 * more and swaps the definitions into the list's set; Cancel leaves that set alone. Rebuilding the
 * list's columns and storing the set are left to the caller.
 */
#include "lists/report/GfxColumnFormatDlg.h"

#include <cstdlib>

#include "lists/report/GfxColumnsDlg.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dc.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

constexpr auto* Item = &DialogItem;
constexpr int kMaxWidthChars = 1024;
constexpr int kComboKillFocus = 4;  // CBN_KILLFOCUS

ResourceRegistrar s_gfxColumnFormatDlgTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    // Auto radio buttons clear the others of their group by themselves; only the first of the
    // three carries WS_GROUP, which puts them in one group.
    constexpr DWORD kRadio = WS_VISIBLE | BS_AUTORADIOBUTTON;
    DialogTemplate t;
    t.id = CGfxColumnFormatDlg::IDD;
    t.caption = "列设置";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 250, 150};
    t.items = {
        Item("Static", 0xFFFF, "列/字段:", kShown | SS_LEFT, {7, 7, 80, 10}),
        Item("ListBox", CGfxColumnFormatDlg::IDC_COLUMNS, "", kShown | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY,
             {7, 18, 90, 105}),
        Item("Static", 0xFFFF, "格式:", kShown | SS_LEFT, {105, 9, 30, 10}),
        Item("ComboBox", CGfxColumnFormatDlg::IDC_FORMAT, "", kShown | WS_TABSTOP | CBS_DROPDOWNLIST, {140, 7, 60, 60}),
        Item("Static", CGfxColumnFormatDlg::IDC_EDITOR_KIND, "", kShown | SS_LEFT, {205, 9, 40, 10}),
        Item("Static", 0xFFFF, "标签1:", kShown | SS_LEFT, {105, 27, 30, 10}),
        Item("Edit", CGfxColumnFormatDlg::IDC_LABEL1, "", kShown | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, {140, 25, 103, 13}),
        Item("Static", 0xFFFF, "标签2:", kShown | SS_LEFT, {105, 45, 30, 10}),
        Item("Edit", CGfxColumnFormatDlg::IDC_LABEL2, "", kShown | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, {140, 43, 103, 13}),
        Item("Static", 0xFFFF, "宽度:", kShown | SS_LEFT, {105, 63, 30, 10}),
        Item("Edit", CGfxColumnFormatDlg::IDC_WIDTH, "", kShown | WS_BORDER | WS_TABSTOP | ES_NUMBER, {140, 61, 40, 13}),
        Item("Static", 0xFFFF, "字符", kShown | SS_LEFT, {185, 63, 30, 10}),
        Item("Static", 0xFFFF, "位置:", kShown | SS_LEFT, {105, 83, 30, 10}),
        Item("Button", CGfxColumnFormatDlg::IDC_LEFT, "左边", kRadio | WS_GROUP | WS_TABSTOP, {140, 82, 32, 10}),
        Item("Button", CGfxColumnFormatDlg::IDC_CENTER, "居中", kRadio, {175, 82, 32, 10}),
        Item("Button", CGfxColumnFormatDlg::IDC_RIGHT, "右边", kRadio, {210, 82, 32, 10}),
        Item("Button", IDOK, "确定", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, {138, 129, 50, 14}),
        Item("Button", IDCANCEL, "取消", kShown | WS_TABSTOP | BS_PUSHBUTTON, {193, 129, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

CGfxColumnFormatDlg::CGfxColumnFormatDlg(CWnd* parent) : CNuvBaseDialog(IDD, parent) {}
CGfxColumnFormatDlg::~CGfxColumnFormatDlg() = default;

// Divides the extent of a sample text by 26, so 156 pixels give 6. The result is at least 1
// because ShowColumn divides by it.
int CGfxColumnFormatDlg::AverageCharWidth() {
    CClientDC dc(this);
    // A fresh device context does not hold the dialog's font, so it is selected for measuring and
    // the old one put back before the context goes.
    CFont* old = dc.SelectObject(GetFont());
    const int width = dc.GetTextExtent(CString("AbCdEfGhIj MnOpQrStUvWxYz")).cx / 26;
    dc.SelectObject(old);
    return width > 0 ? width : 1;
}

BOOL CGfxColumnFormatDlg::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    if (!m_listSet) return TRUE;
    // Indexes into the definitions mean the same column in the copy and in the list's set.
    m_workSet = std::make_unique<CGfxColumnSet>(*m_listSet);
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_COLUMNS));
    if (!list) return TRUE;
    // The list box is not sorted, so its rows follow the display order. Ids without a definition
    // and columns without a display name get no row.
    for (int id : m_workSet->Shown()) {
        const int k = m_workSet->FindDefinition(id);
        if (k < 0) continue;
        const CString name = GfxColumnDisplayName(m_workSet->Definitions()[static_cast<size_t>(k)]);
        if (name.IsEmpty()) continue;
        const int at = list->AddString(name);
        // The definition index is stored because row numbers differ from it once columns are
        // hidden, reordered or skipped.
        list->SetItemData(at, static_cast<DWORD_PTR>(k));
    }
    if (list->GetCount() > 0) {
        list->SetCurSel(0);
        // SetCurSel sends no LBN_SELCHANGE, so the first column is shown by hand.
        ShowColumn(static_cast<int>(list->GetItemData(0)));
    }
    return TRUE;
}

// Returns -1 when no row is selected; the handlers test for that before they index the
// definitions.
int CGfxColumnFormatDlg::SelectedDefinition() const {
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_COLUMNS));
    const int sel = list ? list->GetCurSel() : -1;
    return sel < 0 ? -1 : static_cast<int>(list->GetItemData(sel));
}

// Fills every field from definition k. Setting the texts does not write back, because OnCommand
// reacts to the edit fields only when they lose the focus.
void CGfxColumnFormatDlg::ShowColumn(int k) {
    if (!m_workSet || k < 0 || k >= static_cast<int>(m_workSet->Definitions().size())) return;
    const GfxColumnDef& def = m_workSet->Definitions()[static_cast<size_t>(k)];
    SetDlgItemText(IDC_EDITOR_KIND, "");
    // The range has to run from the lowest id to the highest, here right to left; the id 0 matches
    // no button and clears all three.
    CheckRadioButton(IDC_RIGHT, IDC_LEFT, 0);
    CString width;
    // Pixels become whole characters, rounded down: 100 pixels at 6 per character show as 16, and
    // OnWidthChanged turns 16 into 96.
    width.Format("%d", def.width / AverageCharWidth());
    SetDlgItemText(IDC_WIDTH, width);
    auto* format = static_cast<CComboBox*>(GetDlgItem(IDC_FORMAT));
    // Image columns offer one format and the others three, so the box is refilled for each column.
    format->ResetContent();
    const bool image = (def.kind & kGfxKindImage) != 0;
    if (image) {
        SetDlgItemText(IDC_LABEL1, GfxColumnDisplayName(def));
        SetDlgItemText(IDC_LABEL2, "");
        GetDlgItem(IDC_LABEL2)->EnableWindow(FALSE);
        format->SetItemData(format->AddString("Image"), 0);
        format->SetCurSel(0);
        CheckRadioButton(IDC_RIGHT, IDC_LEFT, IDC_CENTER);
    } else {
        SetDlgItemText(IDC_LABEL1, def.text);
        SetDlgItemText(IDC_LABEL2, def.label2);
        GetDlgItem(IDC_LABEL2)->EnableWindow(TRUE);
        // The item data is the kind flag OnFormatChanged sets: 0 for none, 8 for kGfxKindNumeric,
        // 16 for kGfxKindCurrency. The selection below relies on this order of rows.
        format->SetItemData(format->AddString("Text"), 0);
        format->SetItemData(format->AddString("Numeric"), 8);
        format->SetItemData(format->AddString("Valute"), 16);
        // If both number flags are set, numeric wins.
        format->SetCurSel((def.kind & kGfxKindNumeric) ? 1 : (def.kind & kGfxKindCurrency) ? 2 : 0);
        const char* kind = (def.kind & kGfxKindDropList) ? "Drop list"
                           : (def.kind & kGfxKindDropDown) ? "Drop down list"
                           : (def.kind & kGfxKindEdit) ? "Edit"
                                                        : "";
        SetDlgItemText(IDC_EDITOR_KIND, kind);
        CheckRadioButton(IDC_RIGHT, IDC_LEFT, def.alignment == 1 ? IDC_RIGHT : def.alignment == 2 ? IDC_CENTER : IDC_LEFT);
    }
    // OnWidthChanged skips a disabled field, so the stored width of an image column is not
    // overwritten.
    for (int id : {IDC_LEFT, IDC_CENTER, IDC_RIGHT, IDC_WIDTH}) GetDlgItem(id)->EnableWindow(!image);
}

// Writes the heading, or the description for an image column, and renews the row in the list box.
// An empty text is ignored and the old one stays.
void CGfxColumnFormatDlg::OnLabel1Changed() {
    const int k = SelectedDefinition();
    if (k < 0 || !m_workSet) return;
    CString text;
    GetDlgItemText(IDC_LABEL1, text);
    if (text.IsEmpty()) return;
    GfxColumnDef& def = m_workSet->Definitions()[static_cast<size_t>(k)];
    ((def.kind & kGfxKindImage) ? def.description : def.text) = text;
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_COLUMNS));
    const int sel = list->GetCurSel();
    // A list box row's text cannot be changed in place, so the row is deleted and inserted again
    // at the same position. Its item data and the selection go with the old row and must be set
    // again.
    list->DeleteString(static_cast<UINT>(sel));
    const int at = list->InsertString(sel, text);
    list->SetItemData(at, static_cast<DWORD_PTR>(k));
    list->SetCurSel(at);
}

// The field is disabled for image columns, which keep their second label. An empty field leaves
// the stored label as it was.
void CGfxColumnFormatDlg::OnLabel2Changed() {
    const int k = SelectedDefinition();
    if (k < 0 || !m_workSet || !GetDlgItem(IDC_LABEL2)->IsWindowEnabled()) return;
    CString text;
    GetDlgItemText(IDC_LABEL2, text);
    if (!text.IsEmpty()) m_workSet->Definitions()[static_cast<size_t>(k)].label2 = text;
}

// The result matters to OnOK, which stays open on false; on loss of focus it is ignored.
bool CGfxColumnFormatDlg::OnWidthChanged() {
    const int k = SelectedDefinition();
    if (k < 0 || !m_workSet || !GetDlgItem(IDC_WIDTH)->IsWindowEnabled()) return true;
    CString text;
    GetDlgItemText(IDC_WIDTH, text);
    char* end = nullptr;
    const long chars = std::strtol(text, &end, 10);
    // The empty text needs its own test because strtol reads it as 0 with nothing left over.
    // Trailing characters as in "12x" are caught through end, and an overflowing number comes back
    // far above the limit.
    if (text.IsEmpty() || (end && *end) || chars < 0 || chars > kMaxWidthChars) {
        AfxMessageBox("请输入一个在 0 和 1024 之间的整数。", MB_OK | MB_ICONEXCLAMATION);
        GetDlgItem(IDC_WIDTH)->SetFocus();
        return false;
    }
    // Stored in pixels: 20 characters at 6 pixels each give 120.
    m_workSet->Definitions()[static_cast<size_t>(k)].width = AverageCharWidth() * static_cast<int>(chars);
    return true;
}

void CGfxColumnFormatDlg::OnFormatChanged() {
    const int k = SelectedDefinition();
    if (k < 0 || !m_workSet) return;
    GfxColumnDef& def = m_workSet->Definitions()[static_cast<size_t>(k)];
    auto* format = static_cast<CComboBox*>(GetDlgItem(IDC_FORMAT));
    if ((def.kind & kGfxKindImage) || format->GetCurSel() < 0) return;
    // The two number flags exclude each other, so both are cleared before the chosen one is set;
    // other flags stay. Kind 0x0C (edit, numeric) with "Valute" chosen becomes 0x04, then 0x14.
    def.kind = (def.kind & ~static_cast<DWORD>(kGfxKindNumeric | kGfxKindCurrency)) |
               static_cast<DWORD>(format->GetItemData(format->GetCurSel()));
}

void CGfxColumnFormatDlg::OnAlignment(int alignment) {
    const int k = SelectedDefinition();
    if (k >= 0 && m_workSet) m_workSet->Definitions()[static_cast<size_t>(k)].alignment = alignment;
}

void CGfxColumnFormatDlg::OnOK() {
    // The field being edited counts, as when it loses the focus.
    OnLabel1Changed();
    OnLabel2Changed();
    // A refused width keeps the dialog open before anything reaches the list's set; the labels
    // just taken over are only in the copy.
    if (!OnWidthChanged()) return;
    OnFormatChanged();
    // Only the definitions change hands, not the shown ids. Pointers into the list's definitions
    // taken earlier now point into this dialog's copy and die with it.
    if (m_workSet && m_listSet) m_workSet->SwapDefinitions(*m_listSet);
    EndDialog(IDOK);
}

// Known controls are answered here whatever the notification code, and only the codes tested act.
// OK and Cancel go on to the base class.
BOOL CGfxColumnFormatDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (id) {
        case IDC_COLUMNS:
            if (code == LBN_SELCHANGE) ShowColumn(SelectedDefinition());
            return TRUE;
        case IDC_LEFT: if (code == BN_CLICKED) OnAlignment(0); return TRUE;
        case IDC_CENTER: if (code == BN_CLICKED) OnAlignment(2); return TRUE;
        case IDC_RIGHT: if (code == BN_CLICKED) OnAlignment(1); return TRUE;
        case IDC_LABEL1: if (code == EN_KILLFOCUS) OnLabel1Changed(); return TRUE;
        case IDC_LABEL2: if (code == EN_KILLFOCUS) OnLabel2Changed(); return TRUE;
        case IDC_WIDTH: if (code == EN_KILLFOCUS) OnWidthChanged(); return TRUE;
        case IDC_FORMAT:
            // Both notifications may come for one choice; setting the same flag twice changes
            // nothing.
            if (code == kComboKillFocus || code == CBN_SELCHANGE) OnFormatChanged();
            return TRUE;
        default: return CNuvBaseDialog::OnCommand(wParam, lParam);
    }
}
