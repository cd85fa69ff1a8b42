/*
 * Drives the in-place editors of the report list with window messages, as a user's keys and clicks
 * would, and checks the text, selection or cell that results. The combo tests go through
 * OpenCombo, which puts a combo on the last column of a one-row list; the last test lets the list
 * open its own editors, with the owner's answer deciding whether an edit is kept. Messages are
 * sent, not posted, so each step is finished before the next line looks at it.
 */
#include <gtest/gtest.h>

#include "lists/report/GfxInPlaceCombo.h"
#include "lists/report/GfxInPlaceEdit.h"
#include "platform/ui/TestInput.h"
#include "tests/lists/ReportListFixture.h"

namespace {

class EditorTest : public ReportListTest {
protected:
    // Returns null if the window could not be made, and deletes the combo itself in that case.
    // After a success the tests end the combo with DestroyWindow and do not delete it.
    CGfxInPlaceCombo* OpenCombo(std::vector<CString> choices, bool editable, const char* text = "") {
        MakeList();
        AddRows({{"a", "1", "10", text}});
        auto* combo = new CGfxInPlaceCombo(0, 4, text, std::move(choices), editable, false);
        CRect cell = Cell(0, 4);
        if (!combo->CreateEditor(cell, &list, 104)) {
            delete combo;
            return nullptr;
        }
        return combo;
    }
};

}  // namespace

TEST_F(EditorTest, ChoiceLookupsAndTypeAheadFromTheCurrentChoice) {
    CGfxInPlaceCombo* combo = OpenCombo({"beta", "Alpha", "", "alpha", "Apple"}, false, "Alpha");
    ASSERT_NE(nullptr, combo);
    EXPECT_EQ(1, combo->Current());
    EXPECT_EQ(3, combo->FindChoice(2, "alpha"));
    // An empty text finds nothing, although choice 2 is empty.
    EXPECT_EQ(-1, combo->FindChoice(-1, ""));
    EXPECT_EQ(1, combo->FindPrefix(-1, "AL"));
    EXPECT_EQ(4, combo->FindPrefix(2, "ap"));
    // The calls build on each other: the current choice goes from 1 to 1, 3, 4, 4 and then 0. A
    // letter that the current choice already begins with does not move on to the next match.
    EXPECT_EQ(CString("Alpha"), combo->TypeAhead('A')) << "the current choice begins with it";
    EXPECT_EQ(CString("alpha"), combo->TypeAhead('a')) << "case counts";
    EXPECT_EQ(CString("Apple"), combo->TypeAhead('A')) << "from the current choice on";
    EXPECT_EQ(CString("Apple"), combo->TypeAhead('A')) << "the current choice begins with it";
    EXPECT_EQ(CString("beta"), combo->TypeAhead('b')) << "wrapping to the first";
    EXPECT_EQ(CString(""), combo->TypeAhead('z'));
    combo->SelectChoice(9);
    EXPECT_EQ(0, combo->Current());
    combo->DestroyWindow();
}

TEST_F(EditorTest, TheDropListShowsChoicesSortedAndMapsThePickBack) {
    std::vector<CString> choices;
    // The choices are given backwards, so index i holds the number 29 - i. Row 0 of the sorted
    // drop list is therefore index 29, which only a mapping back from row to choice can give.
    for (int i = 29; i >= 0; --i) {
        CString c;
        c.Format("选项%02d", i);
        choices.push_back(c);
    }
    CGfxInPlaceCombo* combo = OpenCombo(choices, false);
    ASSERT_NE(nullptr, combo);
    CRect client;
    combo->GetClientRect(&client);
    SimulateClick(combo, CPoint(client.right - 3, client.Height() / 2));
    CGfxComboList* drop = combo->DropList();
    ASSERT_NE(nullptr, drop);
    CRect rect;
    drop->GetWindowRect(&rect);
    EXPECT_EQ(100, rect.Height());
    CString first;
    drop->GetText(0, first);
    EXPECT_EQ(CString("选项00"), first);
    drop->SetCurSel(0);
    drop->SendMessage(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(29, combo->Current()) << "选项00 is the last choice given";
    combo->SelectChoice(combo->Current() - 1);
    CString shown;
    combo->TextPart()->GetWindowText(shown);
    EXPECT_EQ(CString("选项01"), shown) << "Up goes on from the picked choice";
    combo->DestroyWindow();
}

TEST_F(EditorTest, TypingCompletesToAChoiceButNotAfterADeletion) {
    CGfxInPlaceCombo* combo = OpenCombo({"Banana", "Apple"}, true);
    ASSERT_NE(nullptr, combo);
    auto* edit = static_cast<CRichEditCtrl*>(combo->TextPart());
    edit->SetFocus();
    edit->SendMessage(WM_CHAR, 'a');
    edit->SendMessage(WM_CHAR, 'p');
    CString text;
    edit->GetWindowText(text);
    EXPECT_EQ(CString("Apple"), text);
    CHARRANGE sel{0, 0};
    edit->GetSel(sel);
    // The typed "ap" stays outside the selection and the completed "ple" is selected, so the next
    // key replaces it.
    EXPECT_EQ(2, sel.cpMin);
    EXPECT_EQ(5, sel.cpMax);
    // A sent WM_KEYDOWN passes no message loop that would turn it into a WM_CHAR, so both are sent
    // by hand. Delete has no WM_CHAR and needs the first only.
    edit->SendMessage(WM_KEYDOWN, VK_BACK);
    edit->SendMessage(WM_CHAR, VK_BACK);
    edit->GetWindowText(text);
    EXPECT_EQ(CString("Ap"), text) << "no completion right after a deletion";
    combo->DestroyWindow();
}

// Delete removes the completed part and the next letter completes again;
// a completion after a Chinese character selects by characters.
TEST_F(EditorTest, DeleteRemovesTheCompletionAndCompletionCountsCharacters) {
    CGfxInPlaceCombo* combo = OpenCombo({"Banana", "Apple", "宏a安华"}, true);
    ASSERT_NE(nullptr, combo);
    auto* edit = static_cast<CRichEditCtrl*>(combo->TextPart());
    edit->SetFocus();
    edit->SendMessage(WM_CHAR, 'a');
    edit->SendMessage(WM_CHAR, 'p');
    CString text;
    edit->SendMessage(WM_KEYDOWN, VK_DELETE);
    edit->GetWindowText(text);
    EXPECT_EQ(CString("Ap"), text) << "the selected completion is deleted, nothing completes";
    edit->SendMessage(WM_CHAR, 'p');
    edit->GetWindowText(text);
    EXPECT_EQ(CString("Apple"), text) << "the next letter completes again";
    // Delete with nothing selected takes the next character.
    edit->SetSel(1, 1);
    edit->SendMessage(WM_KEYDOWN, VK_DELETE);
    edit->GetWindowText(text);
    EXPECT_EQ(CString("Aple"), text);

    edit->SetWindowText("宏");
    edit->SetSel(1, 1);
    edit->SendMessage(WM_CHAR, 'a');
    edit->GetWindowText(text);
    EXPECT_EQ(CString("宏a安华"), text);
    CHARRANGE sel{0, 0};
    edit->GetSel(sel);
    // In a double-byte code page the two typed characters take 3 bytes and the whole choice 7, so
    // a selection counted in bytes would be 3 to 7.
    EXPECT_EQ(2, sel.cpMin) << "after the two characters typed";
    EXPECT_EQ(4, sel.cpMax);
    combo->DestroyWindow();
}

// A double-byte character's trail byte may look like a letter: it matches
// only itself, never the other case.
TEST_F(EditorTest, APrefixMatchesADoubleByteCharacterOnlyByItself) {
    CGfxInPlaceCombo* combo = OpenCombo({"\xB0\x41x", "\xB0\x61y"}, true);
    ASSERT_NE(nullptr, combo);
    EXPECT_EQ(1, combo->FindPrefix(-1, "\xB0\x61"));
    // The single-byte X still matches x without regard to case. In the next line the same X fails
    // against the y of choice 1, and matching choice 0 would mean that the trail byte had been
    // compared as a letter.
    EXPECT_EQ(0, combo->FindPrefix(-1, "\xB0\x41X"));
    EXPECT_EQ(-1, combo->FindPrefix(-1, "\xB0\x61X"));
    combo->DestroyWindow();
}

TEST_F(EditorTest, EditorsEndWithTheirTextOrNotAtAll) {
    MakeList();
    AddRows({{"a", "1", "10", "x"}});
    owner.answer = [](CGfxCellInfo& info) -> LRESULT { return info.kind == kGfxCellEdited; };
    CWnd* editor = list.EditCell(0, 1, false);
    ASSERT_NE(nullptr, editor);
    editor->SetWindowText("b");
    // Tab leaves column 1 and passes over column 2, which has no editor, so the next one opens in
    // column 3. Both editors are found under the child id 104.
    editor->SendMessage(WM_KEYDOWN, VK_TAB);
    EXPECT_EQ(CString("b"), list.GetCellTextById(0, 1)) << "Tab commits";
    CWnd* next = list.GetDlgItem(104);
    ASSERT_NE(nullptr, next) << "and opens the next editable cell";
    EXPECT_EQ(3, list.GetFocusColumn());
    next->SendMessage(WM_KEYDOWN, VK_ESCAPE);
    list.SetFocus();
    EXPECT_EQ(nullptr, list.GetDlgItem(104));
    EXPECT_EQ(CString("10"), list.GetCellTextById(0, 3));
}
