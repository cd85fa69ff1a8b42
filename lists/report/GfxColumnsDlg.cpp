/*
 * Lets the user pick and order the columns of a report list by moving rows between two list boxes,
 * one for hidden columns and one for shown ones. OnInitDialog fills both from the column set and
 * keeps the column id as the row's item data, so the id travels with the text when MoveEntry or
 * OnMove relocates a row. Moves and selection changes end in RefreshButtons, which derives the
 * button states from the boxes. The set stays untouched until OnOK reads the ids back in row
 * order. m_columnSet must be assigned before the dialog opens.
 */
#include "lists/report/GfxColumnsDlg.h"

#include <algorithm>
#include <vector>

#include "lists/report/GfxColumnSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

constexpr auto* Item = &DialogItem;

ResourceRegistrar s_gfxColumnsDlgTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    DialogTemplate t;
    t.id = CGfxColumnsDlg::IDD;
    t.caption = "列/字段定制";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 250, 150};
    // The move buttons and the confirm button start disabled: RefreshButtons enables the former
    // according to the selection, a move enables the latter. The available box sorts its rows,
    // while the shown box has no LBS_SORT because its row order is the column order that OnOK
    // stores.
    t.items = {
        Item("Static", 0xFFFF, "可选列:", kShown | SS_LEFT, {7, 7, 80, 10}),
        Item("ListBox", CGfxColumnsDlg::IDC_AVAILABLE, "", kShown | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_SORT | LBS_EXTENDEDSEL,
             {7, 18, 85, 105}),
        Item("Button", CGfxColumnsDlg::IDC_ADD, "添加 ->", kShown | WS_DISABLED | WS_TABSTOP | BS_PUSHBUTTON, {98, 30, 50, 14}),
        Item("Button", CGfxColumnsDlg::IDC_REMOVE, "<- 删除", kShown | WS_DISABLED | WS_TABSTOP | BS_PUSHBUTTON, {98, 50, 50, 14}),
        Item("Button", CGfxColumnsDlg::IDC_UP, "向上", kShown | WS_DISABLED | WS_TABSTOP | BS_PUSHBUTTON, {98, 76, 50, 14}),
        Item("Button", CGfxColumnsDlg::IDC_DOWN, "向下", kShown | WS_DISABLED | WS_TABSTOP | BS_PUSHBUTTON, {98, 96, 50, 14}),
        Item("Static", 0xFFFF, "显示的列:", kShown | SS_LEFT, {155, 7, 80, 10}),
        Item("ListBox", CGfxColumnsDlg::IDC_SHOWN, "", kShown | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_EXTENDEDSEL,
             {155, 18, 88, 105}),
        Item("Button", IDOK, "确认", kShown | WS_DISABLED | WS_TABSTOP | BS_DEFPUSHBUTTON, {7, 129, 50, 14}),
        Item("Button", IDCANCEL, "取消", kShown | WS_TABSTOP | BS_PUSHBUTTON, {63, 129, 50, 14}),
        Item("Button", CGfxColumnsDlg::IDC_RESTORE, "恢复缺省", kShown | WS_TABSTOP | BS_PUSHBUTTON, {193, 129, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

// An image column without a description falls back to its text, like a column of another kind.
// OnInitDialog leaves a column with an empty result out of both boxes.
CString GfxColumnDisplayName(const GfxColumnDef& def) {
    if ((def.kind & kGfxKindImage) && !def.description.IsEmpty()) return def.description;
    return def.text;
}

CGfxColumnsDlg::CGfxColumnsDlg(CWnd* parent) : CNuvBaseDialog(IDD, parent) {}

CListBox* CGfxColumnsDlg::List(int id) const { return static_cast<CListBox*>(GetDlgItem(id)); }

BOOL CGfxColumnsDlg::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    CListBox* available = List(IDC_AVAILABLE);
    CListBox* shown = List(IDC_SHOWN);
    // Without a column set or one of the boxes the dialog still opens, with its lists empty and
    // the buttons as the template set them.
    if (!m_columnSet || !available || !shown) return TRUE;
    for (const GfxColumnDef& def : m_columnSet->Definitions()) {
        const CString name = GfxColumnDisplayName(def);
        if (m_columnSet->IsShown(def.id) || name.IsEmpty()) continue;
        // AddString returns the row where the sorted box placed the text, which need not be the
        // last one, so the id must go to that row.
        const int at = available->AddString(name);
        available->SetItemData(at, static_cast<DWORD_PTR>(def.id));
    }
    // Follows the set's own order rather than that of the definitions, since this box presents the
    // columns in their shown sequence. An id without a definition is skipped.
    for (int id : m_columnSet->Shown()) {
        const GfxColumnDef* def = m_columnSet->Definition(id);
        if (!def || GfxColumnDisplayName(*def).IsEmpty()) continue;
        const int at = shown->AddString(GfxColumnDisplayName(*def));
        shown->SetItemData(at, static_cast<DWORD_PTR>(id));
    }
    RefreshButtons();
    return TRUE;
}

// Text and id are read before DeleteString, because afterwards the index belongs to the next row.
// The id is attached again by hand, as AddString carries over the text alone.
void CGfxColumnsDlg::MoveEntry(CListBox* from, int index, CListBox* to) {
    CString text;
    from->GetText(index, text);
    const DWORD_PTR id = from->GetItemData(index);
    from->DeleteString(static_cast<UINT>(index));
    const int at = to->AddString(text);
    to->SetItemData(at, id);
}

// Sizes the buffer by the selection count, then cuts it to the number of rows really delivered. A
// null box, an empty selection or a negative error result gives an empty vector.
std::vector<int> CGfxColumnsDlg::Selected(CListBox* box) {
    std::vector<int> rows(static_cast<size_t>(box ? std::max(0, box->GetSelCount()) : 0));
    if (!rows.empty()) rows.resize(static_cast<size_t>(std::max(0, box->GetSelItems(static_cast<int>(rows.size()), rows.data()))));
    return rows;
}

void CGfxColumnsDlg::MoveSelected(CListBox* from, CListBox* to) {
    // Highest index first, so the lower indices stay valid.
    std::vector<int> rows = Selected(from);
    if (rows.empty() || !to) return;
    // With rows 1 and 3 selected, row 3 is deleted first and row 1 keeps its index; the other way
    // round, old row 3 would have slid to 2.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) MoveEntry(from, *it, to);
    GetDlgItem(IDOK)->EnableWindow(TRUE);
    // List boxes send no LBN_SELCHANGE for changes made by code, so the button states are worked
    // out again here.
    RefreshButtons();
}

void CGfxColumnsDlg::OnAdd() { MoveSelected(List(IDC_AVAILABLE), List(IDC_SHOWN)); }

void CGfxColumnsDlg::OnRemove() { MoveSelected(List(IDC_SHOWN), List(IDC_AVAILABLE)); }

void CGfxColumnsDlg::OnMove(bool up) {
    CListBox* shown = List(IDC_SHOWN);
    const std::vector<int> rows = Selected(shown);
    // Reordering works on a single row; with none or several selected nothing moves.
    if (rows.size() != 1) return;
    const int index = rows.front();
    GetDlgItem(IDOK)->EnableWindow(TRUE);
    const int target = up ? index - 1 : index + 1;
    // The target holds for the list after the deletion as well. With three rows, moving row 1 down
    // gives target 2: once row 1 is gone two rows remain, and inserting at 2 appends it behind the
    // former row 2.
    if (target >= 0 && target < shown->GetCount()) {
        CString text;
        shown->GetText(index, text);
        const DWORD_PTR id = shown->GetItemData(index);
        shown->DeleteString(static_cast<UINT>(index));
        const int at = shown->InsertString(target, text);
        shown->SetItemData(at, id);
        // Index -1 clears the whole selection, so the moved row ends up as the single selected one
        // and can be moved again at once.
        shown->SetSel(-1, FALSE);
        shown->SetSel(at, TRUE);
    }
    RefreshButtons();
}

void CGfxColumnsDlg::RefreshButtons() {
    CListBox* available = List(IDC_AVAILABLE);
    CListBox* shown = List(IDC_SHOWN);
    if (!available || !shown) return;
    GetDlgItem(IDC_ADD)->EnableWindow(available->GetCount() > 0 && available->GetSelCount() > 0);
    const std::vector<int> rows = Selected(shown);
    const bool any = shown->GetCount() > 0 && !rows.empty();
    const bool one = any && rows.size() == 1;
    GetDlgItem(IDC_REMOVE)->EnableWindow(any);
    // Up and down need exactly one selected row with a neighbour on that side: with three rows,
    // row 2 can go up but not down.
    GetDlgItem(IDC_DOWN)->EnableWindow(one && rows.front() < shown->GetCount() - 1);
    GetDlgItem(IDC_UP)->EnableWindow(one && rows.front() > 0);
}

void CGfxColumnsDlg::OnOK() {
    CListBox* shown = List(IDC_SHOWN);
    // An empty shown list is refused and the dialog stays open, because EndDialog is not reached.
    if (!shown || shown->GetCount() == 0) {
        AfxMessageBox("E' necessario inserire almeno una colonna ..", MB_OK);
        return;
    }
    // Id 0 goes in front of the listed ids and is counted too: rows with ids 4 and 7 pass three
    // values, 0, 4 and 7.
    std::vector<int> ids{0};
    for (int i = 0; i < shown->GetCount(); ++i) ids.push_back(static_cast<int>(shown->GetItemData(i)));
    if (m_columnSet) m_columnSet->SetShownColumns(static_cast<int>(ids.size()), ids.data());
    EndDialog(IDOK);
}

BOOL CGfxColumnsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (id) {
        case IDC_ADD: if (code == BN_CLICKED) OnAdd(); return TRUE;
        case IDC_REMOVE: if (code == BN_CLICKED) OnRemove(); return TRUE;
        case IDC_UP: if (code == BN_CLICKED) OnMove(true); return TRUE;
        case IDC_DOWN: if (code == BN_CLICKED) OnMove(false); return TRUE;
        case IDC_RESTORE:
            if (code == BN_CLICKED) {
                // The dialog ends with IDOK just as after confirming, so this flag is what tells
                // the two apart. Moves made before are dropped, since the column set is not
                // written here.
                m_restoreDefaults = 1;
                EndDialog(IDOK);
            }
            return TRUE;
        case IDC_AVAILABLE:
            // A double click moves the current selection just as the button does, so both routes
            // share the same checks.
            if (code == LBN_DBLCLK) OnAdd();
            else if (code == LBN_SELCHANGE) RefreshButtons();
            return TRUE;
        case IDC_SHOWN:
            if (code == LBN_DBLCLK) OnRemove();
            else if (code == LBN_SELCHANGE) RefreshButtons();
            return TRUE;
        default: return CNuvBaseDialog::OnCommand(wParam, lParam);
    }
}
