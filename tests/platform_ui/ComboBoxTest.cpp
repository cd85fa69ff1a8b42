// Combo boxes: adding rows leaves the selection and the edit text alone.
#include <gtest/gtest.h>

#include "platform/ui/Controls.h"
#include "platform/ui/Wnd.h"

namespace {

struct ComboCase {
    const char* name;
    DWORD style;
    bool insert;  // CB_INSERTSTRING rather than CB_ADDSTRING
};

}  // namespace

TEST(ComboBox, AddingRowsKeepsTheSelectionAndTheEditText) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "top", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr, nullptr));
    const ComboCase cases[] = {
        {"editable, added", CBS_DROPDOWN, false},
        {"editable, inserted", CBS_DROPDOWN, true},
        {"list, added", CBS_DROPDOWNLIST, false},
        {"sorted editable", CBS_DROPDOWN | CBS_SORT, false},
    };
    for (const ComboCase& c : cases) {
        CComboBox combo;
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | c.style, CRect(0, 0, 120, 100), &parent, 7)) << c.name;
        // The low two bits hold the drop-down kind, so the mask drops CBS_SORT and the sorted case
        // still counts as editable.
        const bool editable = (c.style & 3) == CBS_DROPDOWN;
        // This text matches none of the rows, so an edit field overwritten by an added row would
        // show.
        if (editable) combo.SetWindowText("行情");
        for (const char* row : {"新浪", "网易"}) {
            // Index -1 inserts at the end of the list.
            if (c.insert) combo.InsertString(-1, row);
            else combo.AddString(row);
        }
        EXPECT_EQ(2, combo.GetCount()) << c.name;
        EXPECT_EQ(CB_ERR, combo.GetCurSel()) << c.name;
        CString text;
        combo.GetWindowText(text);
        EXPECT_EQ(CString(editable ? "行情" : ""), text) << c.name;
        combo.SetCurSel(1);
        combo.AddString("搜狐");
        // The selection is compared by its text rather than its index, because in the sorted combo
        // the new row may land before the selected one and shift it.
        EXPECT_EQ(CString("网易"), [&] {
            CString now;
            combo.GetLBText(combo.GetCurSel(), now);
            return now;
        }()) << c.name;
        // Each case creates its combo under the same parent with the same id 7, so the old one
        // goes first.
        combo.DestroyWindow();
    }
    parent.DestroyWindow();
}
