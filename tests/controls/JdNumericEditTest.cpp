/*
 * Checks the numeric edit control in two ways: as a bare object, where a value text goes in and a
 * display text comes out, and as a child window driven by messages. The value text holds digits,
 * one separator and '#' for an empty position, while the display adds grouping, zeros, prefix and
 * sign. Tests with a window call Open first and then act through Type, Key and Select; the others
 * call SetValueText directly. The fixture fixes the locale answers, so the expected strings do not
 * depend on the machine.
 */
#include "controls/JdNumericEdit.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/SysColors.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/NumberLocale.h"
#include "platform/ui/WinApp.h"

namespace {

// The expected texts below rest on these answers: '.' and ',' as separators, groups of three, two
// decimals and a minus in front.
NumberLocaleAnswers UsualAnswers() {
    NumberLocaleAnswers a;
    a.decimalSeparator = ".";
    a.thousandSeparator = ",";
    a.grouping = "3;0";
    a.fractionalDigits = "2";
    a.leadingZero = "1";
    a.negativeFormat = "1";
    a.negativeSign = "-";
    return a;
}

// The edit is a local of each test body, so it is gone before TearDown destroys the host.
class NumericEditTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    void SetUp() override { SetNumberLocaleProvider(UsualAnswers); }
    void TearDown() override {
        // Tests that never call Open have no host window to destroy.
        if (host.GetSafeHwnd()) host.DestroyWindow();
        SetNumberLocaleProvider(nullptr);
    }
    // A control in a window, showing the value text given.
    void Open(CJdNumericEdit& edit, const char* value) {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{0, 0, 200, 24}, &host, 10));
        edit.SetWindowText(value);
    }
    // What the edit itself shows, under the number's own text answer.
    static std::string Shown(CJdNumericEdit& edit) {
        char buffer[64] = {};
        // The qualified call skips the control's own WindowProc override. A plain WM_GETTEXT gets
        // the control's answer, which can differ: ".50" is shown where "0.50" is answered.
        edit.CEdit::WindowProc(WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }
    static std::string Text(CJdNumericEdit& edit) {
        CString t;
        edit.GetWindowText(t);
        return t.GetString();
    }
    // WM_CHAR and WM_KEYDOWN are sent directly with no translation between them, so a key sent by
    // Key produces no character of its own.
    static void Type(CJdNumericEdit& edit, char c) { edit.SendMessage(WM_CHAR, static_cast<WPARAM>(c)); }
    static void Key(CJdNumericEdit& edit, UINT vk) { edit.SendMessage(WM_KEYDOWN, vk); }
    // Sets the selection in value positions.
    static void Select(CJdNumericEdit& edit, int first, int end) {
        // Value positions do not count group separators, prefix or sign, so they must be mapped
        // before SetSel, which works on the displayed text.
        edit.SetSel(edit.ValueToDisplay(first), edit.ValueToDisplay(end));
    }
    CWnd host;
};

}  // namespace

// Traced for "1234.5" with two decimals: the missing digit becomes an empty position, giving
// "1234.5#", and the display groups the digits and writes the '#' as 0, giving "1,234.50". Mode 21
// keeps an empty position before the separator for "0.5", mode 20 does not.
TEST_F(NumericEditTest, ValueTextsAndTheirDisplay) {
    struct Case {
        int digits;
        int leadingZero;
        int group;
        const char* value;
        const char* shown;
        const char* valueText;
    } cases[] = {
        {2, 21, 3, nullptr, "0.00", "#.##"},     // a new control
        {2, 20, 3, "0.5", ".50", ".5#"},         // no leading zero
        {2, 21, 3, "0.5", "0.50", "#.5#"},
        {2, 21, 3, "1.239", "1.23", "1.23"},     // cut, not rounded
        {0, 21, 3, "007", "7", "7"},
        {0, 21, 3, "000", "0", "#"},
        {2, 21, 3, "000", "0.00", "#.##"},
        {0, 21, 3, "1.5", "1", "1"},             // separator and fraction dropped
        {0, 21, 3, "1234567", "1,234,567", "1234567"},
        {0, 21, 3, "123456", "123,456", "123456"},
        {2, 21, 3, "1234.5", "1,234.50", "1234.5#"},
        {2, 21, 0, "1234.5", "1234.50", "1234.5#"},
        {2, 21, 3, "#5", "5.00", "5.##"},       // a leading empty position trimmed
    };
    for (const Case& c : cases) {
        // A new control for each row, so no setting or value carries over.
        CJdNumericEdit edit;
        edit.SetFractionalDigits(c.digits);
        edit.SetLeadingZeroMode(c.leadingZero);
        edit.SetGroupLength(c.group);
        // The row without a value checks what the constructor and the three setters leave behind.
        if (c.value) {
            EXPECT_TRUE(edit.SetValueText(c.value, false, true)) << c.value;
        }
        EXPECT_EQ(std::string(edit.GetDisplayText().GetString()), c.shown) << (c.value ? c.value : "(new)");
        EXPECT_EQ(std::string(edit.GetValueText(true).GetString()), c.valueText) << (c.value ? c.value : "(new)");
    }
}

TEST_F(NumericEditTest, RefusedTextsChangeNothing) {
    CJdNumericEdit edit;
    ASSERT_TRUE(edit.SetValueText("-12.5", false, true));
    // A letter, a second separator, a plus, a group separator and a space are each refused. The
    // group separator belongs to the display only.
    for (const char* bad : {"1a", "1.2.3", "+3", "1,000", " 1"}) EXPECT_FALSE(edit.SetValueText(bad, false, true)) << bad;
    EXPECT_FALSE(edit.SetValueText(nullptr, false, true));
    EXPECT_EQ(std::string(edit.GetDisplayText().GetString()), "-12.50");
    EXPECT_TRUE(edit.IsNegative());
}

// The format picks the place of the sign or brackets and the bracket style picks the pair: 10
// gives "()", 11 "{}" and 12 "[]". With format 0 an unknown style such as 99 puts a minus on both
// sides of the number.
TEST_F(NumericEditTest, NegativeFormatsAndAZeroWithoutSign) {
    struct Case {
        int format;
        int bracket;
        const char* shown;
    } cases[] = {
        {0, 10, "$ (1,234.50)"}, {1, 10, "($ 1,234.50)"}, {2, 11, "{$ 1,234.50}"}, {3, 12, "$ [1,234.50]"},
        {0, 99, "$ -1,234.50-"}, {4, 10, "$ -1,234.50"},  {5, 10, "-$ 1,234.50"},  {6, 10, "$ 1,234.50-"},
        {7, 10, "$ 1,234.50-"},
    };
    for (const Case& c : cases) {
        CJdNumericEdit edit;
        edit.m_strPrefix = "$";
        edit.m_nNegativeFormat = c.format;
        edit.m_nBracketStyle = c.bracket;
        ASSERT_TRUE(edit.SetValueText("-1234.5", false, true));
        EXPECT_EQ(std::string(edit.GetDisplayText().GetString()), c.shown) << c.format;
    }
    CJdNumericEdit zero;
    ASSERT_TRUE(zero.SetValueText("-0", false, true));
    // The raw flag stays set for "-0". IsNegative and the display also look at the digits, so code
    // that needs the real sign must ask IsNegative.
    EXPECT_EQ(zero.m_bNegative, 1);
    EXPECT_FALSE(zero.IsNegative());
    EXPECT_EQ(std::string(zero.GetDisplayText().GetString()), "0.00");
    EXPECT_EQ(zero.m_crText, zero.m_crNegative) << "the flag still colours the text";
}

TEST_F(NumericEditTest, PositionsSkipSeparatorsPrefixAndSign) {
    CJdNumericEdit edit;
    edit.m_strPrefix = "$";
    ASSERT_TRUE(edit.SetValueText("-1234.5", false, true));  // "-$ 1,234.50"
    // Display indexes: '-' 0, '$' 1, space 2, '1' 3, ',' 4, '2' 5, '.' 8 and the end 11. The value
    // "1234.50" has positions 0 to 6 with its end at 7. A display position past the end gives -1,
    // but a value position past the end is held at 11.
    EXPECT_EQ(edit.DisplayToValue(0), 0);
    EXPECT_EQ(edit.DisplayToValue(5), 1);   // just after ','
    EXPECT_EQ(edit.DisplayToValue(11), 7);  // the end
    EXPECT_EQ(edit.DisplayToValue(12), -1);
    EXPECT_EQ(edit.ValueToDisplay(0), 3);
    EXPECT_EQ(edit.ValueToDisplay(1), 5);   // behind the group separator
    EXPECT_EQ(edit.ValueToDisplay(7), 11);
    EXPECT_EQ(edit.ValueToDisplay(99), 11);
    EXPECT_EQ(edit.ValueToDisplay(-1), 0) << "the display starts with a sign";
    EXPECT_EQ(edit.ValueToDisplay(-2), -1);
    CJdNumericEdit plain;
    EXPECT_EQ(plain.ValueToDisplay(-1), -1);
}

TEST_F(NumericEditTest, EditingOperationsKeepTheSeparator) {
    CJdNumericEdit edit;
    ASSERT_TRUE(edit.SetValueText("12", false, true));
    // The value is "12.##" with the separator at position 2, so the 5 goes in before it and gives
    // "125.##".
    EXPECT_EQ(edit.InsertAt(2, '5'), 2) << "at the separator's position";
    EXPECT_EQ(std::string(edit.GetDisplayText().GetString()), "125.00");
    // The range takes in the 5 and the separator at position 3. Only the digit goes, which leaves
    // "12.##".
    EXPECT_EQ(edit.DeleteRange(2, 5), 2) << "the separator stays";
    EXPECT_EQ(std::string(edit.GetDisplayText().GetString()), "12.00");
    // Refused edits return -1 and leave the value alone: a position past the end, a letter, a
    // second separator.
    EXPECT_EQ(edit.ReplaceAt(9, '1'), -1);
    EXPECT_EQ(edit.ReplaceAt(0, 'x'), -1) << "not a value character";
    EXPECT_EQ(edit.InsertAt(1, '.'), -1) << "a second separator";
    EXPECT_EQ(std::string(edit.GetDisplayText().GetString()), "12.00");
}

TEST_F(NumericEditTest, TypingDigitsInsertAndOverwrite) {
    CJdNumericEdit edit;
    Open(edit, "0");
    EXPECT_EQ(Shown(edit), "0.00");
    edit.SetSel(0, 0);
    Type(edit, '5');
    EXPECT_EQ(Shown(edit), "5.00") << "the empty position is replaced";
    Type(edit, '3');
    EXPECT_EQ(Shown(edit), "53.00") << "inserted in front of the separator";
    // Neither a minus at this caret, behind the digits, nor a letter changes the number.
    Type(edit, '-');
    Type(edit, 'x');
    EXPECT_EQ(Shown(edit), "53.00");

    Key(edit, VK_INSERT);  // overwrite
    Select(edit, 2, 2);    // on the separator
    // In overwrite mode the separator cannot be replaced: the 7 is dropped and only the caret
    // moves on. The 9 typed next then fills the empty tenths position.
    Type(edit, '7');
    EXPECT_EQ(Shown(edit), "53.00");
    int s = 0, e = 0;
    edit.GetSel(s, e);
    EXPECT_EQ(s, 3) << "the caret moved behind the separator";
    Type(edit, '9');
    EXPECT_EQ(Shown(edit), "53.90");
}

TEST_F(NumericEditTest, KeysMoveOverValueCharactersOnly) {
    CJdNumericEdit edit;
    Open(edit, "1234.5");  // "1,234.50"
    Select(edit, 0, 0);
    Key(edit, VK_LEFT);
    int s = -1, e = -1;
    edit.GetSel(s, e);
    EXPECT_EQ(s, 0) << "nothing left of the first digit";
    Key(edit, VK_RIGHT);
    edit.GetSel(s, e);
    EXPECT_EQ(s, 2) << "past the group separator";
    // Value position 4 is the decimal separator, because the four digits take positions 0 to 3.
    Select(edit, 4, 4);
    Key(edit, VK_DELETE);  // on the separator
    EXPECT_EQ(Shown(edit), "1,234.50");
    // Value positions 0 to 2 cover the digits 1 and 2, shown as "1,2". The 9 takes their place and
    // the grouping is worked out again for 934.
    Select(edit, 0, 2);
    Type(edit, '9');
    EXPECT_EQ(Shown(edit), "934.50") << "a digit over a selection replaces it";
    Select(edit, 1, 1);
    Type(edit, '\b');
    EXPECT_EQ(Shown(edit), "34.50");
}

TEST_F(NumericEditTest, WindowTextAnswers) {
    CJdNumericEdit edit;
    Open(edit, "0");
    edit.SetLeadingZeroMode(CJdNumericEdit::kNoLeadingZero);
    edit.SetWindowText("0.5");
    EXPECT_EQ(Shown(edit), ".50");
    EXPECT_EQ(Text(edit), "0.50");
    // The length must match the answered "0.50", not the three characters shown.
    EXPECT_EQ(edit.GetWindowTextLength(), 4);
    char small[3] = {'x', 'x', 'x'};
    // Three bytes hold two characters and the terminator. A size of 0 writes nothing and returns
    // 0.
    EXPECT_EQ(edit.SendMessage(WM_GETTEXT, sizeof small, reinterpret_cast<LPARAM>(small)), 2);
    EXPECT_STREQ(small, "0.");
    EXPECT_EQ(edit.SendMessage(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(small)), 0);

    edit.SetWindowText("-0");
    EXPECT_EQ(Text(edit), "0.00") << "a zero is never negative";
    edit.SetWindowText("-7");
    EXPECT_EQ(Text(edit), "-7.00");
    EXPECT_EQ(edit.GetWindowTextLength(), 5);
    edit.SetWindowText("abc");
    EXPECT_EQ(Text(edit), "-7.00") << "a refused text changes nothing";
    // A typed plus takes the sign away and brings back the normal text colour.
    Type(edit, '+');
    EXPECT_EQ(Text(edit), "7.00");
    EXPECT_EQ(edit.m_crText, GetSysColor(COLOR_WINDOWTEXT));
}

TEST_F(NumericEditTest, ClipboardCarriesTheValueOnly) {
    CJdNumericEdit edit;
    Open(edit, "-3");
    struct Case {
        const char* clip;
        int first, end;
        const char* after;
    } cases[] = {
        {"1a", 0, 4, "-3.00"},      // refused: unchanged
        {"1.2.3", 0, 4, "-3.00"},
        {"12", 0, 1, "-12.00"},     // part of a negative number stays negative
        {"12", 0, 99, "12.00"},     // the whole value: the sign goes
    };
    for (const Case& c : cases) {
        // Each row starts again from "-3.00", since a paste may have changed digits and sign.
        edit.SetWindowText("-3");
        ASSERT_TRUE(SetClipboardTextGbk(c.clip));
        // The 99 in the last row is cut to the value count, so it selects the whole value.
        Select(edit, c.first, std::min(c.end, edit.ValueCount()));
        edit.SendMessage(WM_PASTE);
        EXPECT_EQ(Text(edit), c.after) << c.clip << " over " << c.first << ".." << c.end;
    }
    edit.SetWindowText("-1234.5");
    // Positions 1 to 6 of "1234.5#" are "234.5"; the empty last position is outside. The cut
    // leaves the 1 and keeps the sign.
    Select(edit, 1, 6);
    edit.SendMessage(WM_COPY);
    CString clip;
    ASSERT_TRUE(GetClipboardTextGbk(clip));
    EXPECT_EQ(std::string(clip.GetString()), "234.5") << "no sign, no group separator";
    edit.SendMessage(WM_CUT);
    EXPECT_EQ(Text(edit), "-1.00");
}
