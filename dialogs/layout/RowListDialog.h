// What the list-setting dialogs share: a drop-down that picks which rows are
// shown, a list of those rows beside Up, Down, Add, (Edit,) Delete, Delete
// all and Close, and the row operations on that list.
#pragma once

#include <cstddef>
#include <optional>

#include "platform/ui/Controls.h"
#include "platform/ui/ListCtrl.h"

// The control ids of such a dialog; edit 0 for a dialog without Edit.
struct RowListDialogIds {
    UINT dialog = 0;
    UINT picker = 0;
    UINT list = 0;
    UINT up = 0;
    UINT down = 0;
    UINT add = 0;
    UINT edit = 0;
    UINT remove = 0;
    UINT removeAll = 0;
};

// Registers the dialog's template with its caption and the drop-down's label.
void RegisterRowListDialog(const RowListDialogIds& ids, const char* caption, const char* pickerLabel);

// The drop-down's selected entry as an index into a list of `size` entries
// (its item data); -1 for no selection or an index out of the list.
int SelectedPickerIndex(const CComboBox& picker, size_t size);

// The non-empty texts of the rows' first column, each followed by ";".
CString JoinRowTexts(const CListCtrl& list);

// Appends a row for each non-empty ";"-separated text of value, with the
// image when one is given.
void AppendRowTexts(CListCtrl& list, const CString& value, std::optional<int> image = std::nullopt);

// Deletes the selected row; false when no row is selected.
bool DeleteSelectedRow(CListCtrl& list);

// Swaps the first-column texts of the selected row and the row step away
// and selects the latter; false when either row is missing.
bool SwapSelectedRowText(CListCtrl& list, int step);

// Moves the selection (and focus) from row `from` to row `to`.
void MoveRowSelection(CListCtrl& list, int from, int to);
