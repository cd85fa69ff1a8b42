// Label editing of the list control: the parent may refuse to start it,
// Enter ends it with the text, Escape with none, and only an accepting
// answer gives the item the new label.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/Wnd.h"

namespace {

class Parent : public CWnd {
public:
    int refuseRow = -1;
    LRESULT acceptEnd = FALSE;
    std::vector<std::string> ended;  // the texts given, "(none)" for a cancel
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        if (message == WM_NOTIFY) {
            const auto* info = reinterpret_cast<const NMLVDISPINFO*>(lParam);
            if (info->hdr.code == LVN_BEGINLABELEDIT) {
                *result = info->item.iItem == refuseRow;
                return TRUE;
            }
            if (info->hdr.code == LVN_ENDLABELEDIT) {
                ended.push_back(info->item.pszText ? info->item.pszText : "(none)");
                *result = acceptEnd;
                return TRUE;
            }
        }
        return CWnd::OnWndMsg(message, wParam, lParam, result);
    }
};

TEST(ListLabelEdit, ParentDecidesWhetherEditsStartAndWhetherTheirTextIsKept) {
    Parent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_EDITLABELS, RECT{0, 0, 200, 150}, &parent, 7));
    list.InsertColumn(0, "名称", LVCFMT_LEFT, 150);
    list.InsertItem(0, "甲");
    list.InsertItem(1, "乙");

    parent.refuseRow = 1;
    EXPECT_EQ(nullptr, list.EditLabel(1));
    EXPECT_EQ(nullptr, list.GetEditControl());

    const auto edit = [&](const char* text, WPARAM key) {
        CEdit* e = list.EditLabel(0);
        ASSERT_NE(e, nullptr);
        CString shown;
        e->GetWindowText(shown);
        EXPECT_EQ(CString(list.GetItemText(0, 0)), shown);
        e->SetWindowText(text);
        e->SendMessage(WM_KEYDOWN, key, 0);
        EXPECT_EQ(nullptr, list.GetEditControl());
    };
    edit("丙", VK_RETURN);  // not accepted: the old label stays
    EXPECT_EQ(CString("甲"), list.GetItemText(0, 0));
    parent.acceptEnd = TRUE;
    edit("丁", VK_ESCAPE);  // cancelled: no text
    EXPECT_EQ(CString("甲"), list.GetItemText(0, 0));
    edit("戊", VK_RETURN);
    EXPECT_EQ(CString("戊"), list.GetItemText(0, 0));
    EXPECT_EQ((std::vector<std::string>{"丙", "(none)", "戊"}), parent.ended);
    parent.DestroyWindow();
}

}  // namespace
