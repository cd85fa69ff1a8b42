// Typing into edit controls: every character a key types reaches the text,
// also the keys the layout gives no virtual key of their own ("(" and ")" of
// shift+9 and shift+0, "*", "!", "@").
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Controls.h"
#include "platform/ui/RichEditCtrl.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/Wnd.h"

namespace {

struct EditCase {
    const char* name;
    std::function<std::unique_ptr<CWnd>(CWnd* parent)> make;
};

TEST(EditKeys, CharactersWithoutAVirtualKeyReachTheText) {
    const EditCase cases[] = {
        {"edit",
         [](CWnd* parent) {
             auto edit = std::make_unique<CEdit>();
             EXPECT_TRUE(edit->Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 24}, parent, 11));
             return std::unique_ptr<CWnd>(std::move(edit));
         }},
        {"multi-line edit",
         [](CWnd* parent) {
             auto edit = std::make_unique<CEdit>();
             EXPECT_TRUE(edit->Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, RECT{0, 0, 200, 80}, parent,
                                      12));
             return std::unique_ptr<CWnd>(std::move(edit));
         }},
        {"rich edit",
         [](CWnd* parent) {
             auto edit = std::make_unique<CRichEditCtrl>();
             EXPECT_TRUE(edit->Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, RECT{0, 0, 200, 80}, parent, 13));
             return std::unique_ptr<CWnd>(std::move(edit));
         }},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        CWnd parent;
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, 0, 0, 220, 100, nullptr, nullptr));
        std::unique_ptr<CWnd> edit = c.make(&parent);
        ASSERT_TRUE(edit && edit->GetSafeHwnd());
        edit->SetFocus();
        SimulateKey(edit.get(), 'M', "M", /*shift=*/true);
        SimulateKey(edit.get(), 'A', "A", /*shift=*/true);
        for (const char* character : {"(", "C", ",", "9", ")", "*", "!", "@"})
            if (*character >= 'A' && *character <= 'Z')
                SimulateKey(edit.get(), *character, character, /*shift=*/true);
            else if (*character >= '0' && *character <= '9')
                SimulateKey(edit.get(), *character, character);
            else
                SimulateCharacterKey(edit.get(), character);
        CString text;
        edit->GetWindowText(text);
        EXPECT_EQ(std::string(text.GetString()), "MA(C,9)*!@");
        edit->DestroyWindow();
        parent.DestroyWindow();
    }
}

// A multi-line edit holds lines (it was a one-line box that showed a
// formula or a prompt on one line): its text keeps CR LF, offsets count a
// line break as two characters, and Enter breaks the line.
TEST(EditKeys, AMultiLineEditKeepsItsLines) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, 0, 0, 220, 100, nullptr, nullptr));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, RECT{0, 0, 200, 80}, &parent, 12));
    edit.SetWindowText("line1\r\nline2");
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(std::string(text.GetString()), "line1\r\nline2");
    edit.SetSel(7, 12);
    int start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 7);
    EXPECT_EQ(end, 12);
    edit.ReplaceSel("X");
    edit.GetWindowText(text);
    EXPECT_EQ(std::string(text.GetString()), "line1\r\nX");
    edit.SetFocus();
    edit.SetSel(-1, -1);
    edit.SetSel(8, 8);
    SimulateKey(&edit, VK_RETURN, "\r");
    SimulateKey(&edit, 'Y', "Y", /*shift=*/true);
    edit.GetWindowText(text);
    EXPECT_EQ(std::string(text.GetString()), "line1\r\nX\r\nY");
    edit.DestroyWindow();
    parent.DestroyWindow();
}

// Selection offsets count the bytes of the program's GBK text: a Chinese
// character is two, in one-line and multi-line boxes alike.
TEST(EditKeys, SelectionOffsetsCountGbkBytes) {
    for (const DWORD style : {DWORD{0}, DWORD{ES_MULTILINE | ES_WANTRETURN}}) {
        SCOPED_TRACE(style);
        CWnd parent;
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, 0, 0, 220, 100, nullptr, nullptr));
        CEdit edit;
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | style, RECT{0, 0, 200, 80}, &parent, 12));
        edit.SetWindowText("中a文");
        int start = 0, end = 0;
        edit.SetSel(2, 3);
        edit.GetSel(start, end);
        EXPECT_EQ(start, 2);
        EXPECT_EQ(end, 3);
        edit.ReplaceSel("X");
        CString text;
        edit.GetWindowText(text);
        EXPECT_EQ(std::string(text.GetString()), "中X文");
        // The end of the text is at its byte length.
        edit.SetSel(0, -1);
        edit.GetSel(start, end);
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, 5);
        edit.SetSel(99, 99);
        edit.GetSel(start, end);
        EXPECT_EQ(start, 5);
        EXPECT_EQ(end, 5);
        edit.DestroyWindow();
        parent.DestroyWindow();
    }
}

// A rich edit with ENM_CHANGE tells its parent of typed text and of
// EM_REPLACESEL, not of WM_SETTEXT; with ES_WANTRETURN Enter is its own,
// so a dialog leaves it to the control instead of pressing its default
// button; one without ES_MULTILINE keeps one line.
TEST(EditKeys, ARichEditReportsEditsAndTakesEnterWhenAskedTo) {
    struct Parent : CWnd {
        int changes = 0;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && LOWORD(wParam) == 13) ++changes;
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, 0, 0, 220, 100, nullptr, nullptr));
    CRichEditCtrl edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, RECT{0, 0, 200, 80}, &parent, 13));
    edit.SetWindowText("quiet");
    edit.SetFocus();
    SimulateKey(&edit, 'A', "a");
    EXPECT_EQ(parent.changes, 0) << "no change events before they are asked for";
    edit.SetEventMask(ENM_CHANGE);
    SimulateKey(&edit, 'B', "b");
    EXPECT_EQ(parent.changes, 1);
    edit.ReplaceSel("c");
    EXPECT_EQ(parent.changes, 2);
    edit.SetWindowText("set");
    EXPECT_EQ(parent.changes, 2);
    EXPECT_TRUE(edit.SendMessage(WM_GETDLGCODE, VK_RETURN) & DLGC_WANTALLKEYS);
    EXPECT_FALSE(edit.SendMessage(WM_GETDLGCODE, VK_ESCAPE) & DLGC_WANTALLKEYS);
    edit.ModifyStyle(ES_WANTRETURN, 0);
    EXPECT_FALSE(edit.SendMessage(WM_GETDLGCODE, VK_RETURN) & DLGC_WANTALLKEYS);
    edit.DestroyWindow();
    parent.DestroyWindow();
}

}  // namespace
