/*
 * Builds the common template of the list-setting dialogs and carries out their row operations on a
 * list control. The rows themselves are the data: AppendRowTexts creates them from a ";"-separated
 * value and JoinRowTexts turns them back into one. Deleting and swapping find their row through
 * the list's selection mark, which MoveRowSelection keeps in step with the highlighted row.
 */
#include "dialogs/layout/RowListDialog.h"

#include <utility>
#include <vector>

#include "app/SystemUtils.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Resources.h"

namespace {
constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr int kButtonLeft = 295, kButtonWidth = 56, kButtonHeight = 14, kButtonPitch = 18;
}  // namespace

void RegisterRowListDialog(const RowListDialogIds& ids, const char* caption, const char* pickerLabel) {
    DialogTemplate t;
    t.id = ids.dialog;
    t.caption = caption;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 358, 178};
    t.items = {
        DialogItem("Static", 0xFFFF, pickerLabel, WS_VISIBLE | SS_LEFT, {7, 9, 40, 10}),
        DialogItem("ComboBox", ids.picker, "", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, {50, 7, 160, 150}),
        DialogItem("SysListView32", ids.list, "",
                   WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                   {7, 26, 280, 145}),
        DialogItem("Button", ids.up, "上移", kButton, {kButtonLeft, 26, kButtonWidth, kButtonHeight}),
        DialogItem("Button", ids.down, "下移", kButton, {kButtonLeft, 44, kButtonWidth, kButtonHeight}),
    };
    // Add and what follows it stack down from 72.
    std::vector<std::pair<UINT, const char*>> lower = {{ids.add, "添加"}};
    // Without an edit id the button is left out and the later ones move up: Delete and Delete all
    // sit at 90 and 108 instead of 108 and 126.
    if (ids.edit != 0) lower.emplace_back(ids.edit, "修改");
    lower.emplace_back(ids.remove, "删除");
    lower.emplace_back(ids.removeAll, "删除所有");
    int top = 72;
    for (const auto& [id, text] : lower) {
        t.items.push_back(DialogItem("Button", id, text, kButton, {kButtonLeft, top, kButtonWidth, kButtonHeight}));
        top += kButtonPitch;
    }
    // Close has a fixed place below the stack, whose last button ends at 140 even with Edit
    // present.
    t.items.push_back(DialogItem("Button", IDCANCEL, "关闭", kButton, {kButtonLeft, 157, kButtonWidth, kButtonHeight}));
    RegisterDialogTemplate(std::move(t));
}

int SelectedPickerIndex(const CComboBox& picker, size_t size) {
    const int selected = picker.GetCurSel();
    if (selected < 0) return -1;
    const size_t index = picker.GetItemData(selected);
    // The entry's data is checked against the caller's list: with size 3, 2 is returned and 3
    // gives -1.
    return index < size ? static_cast<int>(index) : -1;
}

CString JoinRowTexts(const CListCtrl& list) {
    CString value;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        const CString text = list.GetItemText(i, 0);
        // Empty rows are skipped, as AppendRowTexts does, so they do not survive a round trip.
        if (!text.IsEmpty()) value += text + ";";
    }
    return value;
}

void AppendRowTexts(CListCtrl& list, const CString& value, std::optional<int> image) {
    std::vector<CString> rows;
    SplitText(value, ";", rows);
    for (const CString& row : rows) {
        if (row.IsEmpty()) continue;
        if (image) list.InsertItem(list.GetItemCount(), row, *image);
        else list.InsertItem(list.GetItemCount(), row);
    }
}

bool DeleteSelectedRow(CListCtrl& list) {
    const int mark = list.GetSelectionMark();
    // The mark is -1 when nothing was selected and is also checked against the row count before
    // use.
    if (mark < 0 || mark >= list.GetItemCount()) return false;
    list.DeleteItem(mark);
    return true;
}

bool SwapSelectedRowText(CListCtrl& list, int step) {
    const int mark = list.GetSelectionMark();
    const int other = mark + step;
    if (mark < 0 || other < 0 || other >= list.GetItemCount()) return false;
    // Only first-column texts change places; images and other columns stay with their rows.
    const CString moved = list.GetItemText(mark, 0);
    list.SetItemText(mark, 0, list.GetItemText(other, 0));
    list.SetItemText(other, 0, moved);
    MoveRowSelection(list, mark, other);
    return true;
}

void MoveRowSelection(CListCtrl& list, int from, int to) {
    list.SetItemState(from, 0, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetItemState(to, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The mark must follow the highlight, or the next delete or move would act on the old row.
    list.SetSelectionMark(to);
}
