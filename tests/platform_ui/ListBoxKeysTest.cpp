// A list box tells its owner of every selection the user makes, by mouse or
// by keyboard; a selection set by the program is not announced.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/Wnd.h"

namespace {

class NoticeRecorder : public CWnd {
public:
    std::vector<int> selections;  // the list's selection at each LBN_SELCHANGE
    CListBox* list = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND && HIWORD(wParam) == LBN_SELCHANGE && list) selections.push_back(list->GetCurSel());
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(ListBoxKeys, AnArrowKeyAnnouncesTheSelectionItMoved) {
    for (DWORD style : {DWORD{LBS_NOTIFY}, DWORD{LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS}, DWORD{0}}) {
        SCOPED_TRACE(style);
        NoticeRecorder parent;
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, 0, 0, 220, 200, nullptr, nullptr));
        CListBox list;
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | style, RECT{0, 0, 200, 180}, &parent, 21));
        parent.list = &list;
        for (const char* text : {"代码", "名称", "10076", "现价"}) list.AddString(text);
        list.SetCurSel(1);
        EXPECT_TRUE(parent.selections.empty()) << "the program's own choice is not announced";
        list.SetFocus();
        SimulateKey(&list, VK_DOWN);
        SimulateKey(&list, VK_UP);
        SimulateKey(&list, VK_UP);
        SimulateKey(&list, VK_UP);  // already at the top: nothing moves
        if (style & LBS_NOTIFY)
            EXPECT_EQ(parent.selections, (std::vector<int>{2, 1, 0}));
        else
            EXPECT_TRUE(parent.selections.empty());
        EXPECT_EQ(list.GetCurSel(), 0);
        parent.list = nullptr;
        list.DestroyWindow();
        parent.DestroyWindow();
    }
}

}  // namespace
