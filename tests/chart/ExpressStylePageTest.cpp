// The indicator line style dialog: which lines it lists, what the pickers
// show for a line and what a pick writes into the line.
#include <gtest/gtest.h>

#include <functional>

#include "app/OutputLine.h"
#include "chart/drawing/ExpressStylePage.h"
#include "chart/indicators/TechAnalysisObj.h"
#include "TestPageView.h"
#include "tests/support/ScriptedModal.h"

namespace {

using Dialog = testsupport::ScriptedModal<CExpressStylePage>;

// Adds a line with the given look to the indicator. The flags matter most to these tests, as a
// line without kListedLine is not offered by the dialog.
COutputLine* Line(CTechAnalysisObj& indicator, const char* name, DWORD flags, COLORREF colour, int width, int style) {
    COutputLine* line = indicator.AddLine(name);
    line->AssignFlags(flags);
    line->m_LineAttr.color = colour;
    line->m_LineAttr.width = width;
    line->m_LineAttr.style = style;
    return line;
}

CString Title(CWnd& window) {
    CString text;
    window.GetWindowText(text);
    return text;
}

// Runs the dialog on the indicator (the test window as its chart) with the step.
INT_PTR RunDialog(CTechAnalysisObj* indicator, CWnd* chart, const std::function<void(Dialog&)>& step) {
    Dialog dialog(nullptr);
    dialog.m_pIndicator = indicator;
    dialog.m_pChartWnd = chart;
    // The step runs while the dialog is open, since the pickers can only be read or used then.
    // Capturing it by reference is enough because DoModal returns before RunDialog does.
    dialog.step = [&](Dialog& d) {
        step(d);
        // Closes the dialog after the step, otherwise the modal loop would not end. The handle is
        // checked first in case the step has closed the window itself.
        if (d.GetSafeHwnd()) d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    };
    return dialog.DoModal();
}

// Acts as a user choosing an entry. Selecting in code does not make a combo box notify its parent,
// so the CBN_SELCHANGE message is sent by hand; without it the dialog would not write the value
// into the line.
void Pick(CExpressStylePage& d, CLineStyleCombo& picker, UINT id, DWORD value) {
    // If the picker lacks the value, the ASSERT leaves only this helper: nothing is sent, and the
    // calling step goes on with the test marked as failed.
    ASSERT_NE(picker.SelectValue(value), CB_ERR) << value;
    d.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(picker.GetSafeHwnd()));
}

TEST(ExpressStylePage, ListsNamedDrawnLinesAndShowsTheirOddValues) {
    CTechAnalysisObj macd;
    macd.SetName("MACD");
    // The first three lines must be left out, each for a different reason: a default name, an
    // empty name and a missing kListedLine flag.
    Line(macd, "DEFAULTDRAWLINE1", CExpressStylePage::kListedLine, 0xFF, 1, PS_SOLID);
    Line(macd, "", CExpressStylePage::kListedLine, 0xFF, 1, PS_SOLID);
    Line(macd, "HIDDEN", 0, 0xFF, 1, PS_SOLID);
    Line(macd, "DIF", CExpressStylePage::kListedLine, 0x123456, 9, PS_DOT);
    Line(macd, "DEA", CExpressStylePage::kListedLine, 0x00FFFF, 2, PS_SOLID);
    charttest::TestWindow chart;
    RunDialog(&macd, &chart, [](Dialog& d) {
        EXPECT_EQ(Title(d), CString("设置 \" MACD \" 颜色..."));
        auto* lines = dynamic_cast<CComboBox*>(d.GetDlgItem(CExpressStylePage::IDC_LINES));
        ASSERT_NE(lines, nullptr);
        // Five lines were added and two remain, DIF and DEA, in the order they were added.
        ASSERT_EQ(lines->GetCount(), 2);
        CString first;
        lines->GetLBText(0, first);
        EXPECT_EQ(first, CString("DIF"));
        // DIF's colour is none of the sixteen, its width not 1 to 7.
        const CLineStyleCombo::Item* colour = d.ColourPicker().GetItem(d.ColourPicker().GetCurSel());
        ASSERT_NE(colour, nullptr);
        EXPECT_EQ(colour->value, 0x123456u);
        EXPECT_EQ(colour->text, CString("当前"));
        // The sixteen fixed colours and one extra entry for 0x123456. Without the extra entry the
        // picker could not show the line's present colour.
        EXPECT_EQ(d.ColourPicker().GetCount(), 17);
        DWORD value = 0;
        ASSERT_TRUE(d.WidthPicker().GetSelectedValue(value));
        // A width outside the usual choices is still shown as it is, so opening the dialog does
        // not alter the line.
        EXPECT_EQ(value, 9u);
        ASSERT_TRUE(d.StylePicker().GetSelectedValue(value));
        EXPECT_EQ(value, static_cast<DWORD>(PS_DOT));
    });
}

TEST(ExpressStylePage, APickChangesTheLineAtOnceAndCancelKeepsIt) {
    CTechAnalysisObj ma;
    ma.SetName("MA");
    COutputLine* ma1 = Line(ma, "MA1", CExpressStylePage::kListedLine, 0xFFFFFF, 1, PS_SOLID);
    COutputLine* ma2 = Line(ma, "MA2", CExpressStylePage::kListedLine, 0x00FFFF, 1, PS_SOLID);
    charttest::TestWindow chart;
    const INT_PTR answer = RunDialog(&ma, &chart, [&](Dialog& d) {
        // No line is chosen before this pick, so it goes to the first one, MA1. The colour is
        // checked while the dialog is still open, which shows that the change does not wait for it
        // to close.
        Pick(d, d.ColourPicker(), CExpressStylePage::IDC_COLOUR, 0x008000);
        EXPECT_EQ(ma1->m_LineAttr.color, 0x008000u);
        Pick(d, d.WidthPicker(), CExpressStylePage::IDC_WIDTH, 3);
        Pick(d, d.StylePicker(), CExpressStylePage::IDC_STYLE, PS_DASHDOT);
        // The second line shows its own values.
        auto* lines = dynamic_cast<CComboBox*>(d.GetDlgItem(CExpressStylePage::IDC_LINES));
        // SetCurSel moves the selection silently. The message after it is what makes the dialog
        // load the values of MA2 into the pickers.
        lines->SetCurSel(1);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CExpressStylePage::IDC_LINES, CBN_SELCHANGE), 0);
        DWORD value = 0;
        ASSERT_TRUE(d.ColourPicker().GetSelectedValue(value));
        EXPECT_EQ(value, 0x00FFFFu);
    });
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_EQ(ma1->m_LineAttr.color, 0x008000u) << "取消 keeps what was picked";
    EXPECT_EQ(ma1->m_LineAttr.width, 3);
    EXPECT_EQ(ma1->m_LineAttr.style, PS_DASHDOT);
    // Showing the second line must only read from it; the colour picked for MA1 must not carry
    // over.
    EXPECT_EQ(ma2->m_LineAttr.color, 0x00FFFFu);
}

TEST(ExpressStylePage, WithoutAnIndicatorItEndsAtOnceAndWithoutLinesAPickChangesNothing) {
    // The step fails the test if it is ever called, so this checks that DoModal gives IDCANCEL
    // without running the dialog.
    EXPECT_EQ(RunDialog(nullptr, nullptr, [](Dialog&) { ADD_FAILURE() << "the dialog ran"; }), IDCANCEL);
    CTechAnalysisObj only;
    only.SetName("X");
    // The line has the kListedLine flag, so its default name alone keeps it off the list.
    COutputLine* hidden = Line(only, "DEFAULTDRAWLINE2", CExpressStylePage::kListedLine, 0xFF, 1, PS_SOLID);
    charttest::TestWindow chart;
    RunDialog(&only, &chart, [](Dialog& d) {
        // The pickers still work with an empty list, so the handler is called with no line
        // selected and must cope with a null line.
        Pick(d, d.ColourPicker(), CExpressStylePage::IDC_COLOUR, 0x008000);
        EXPECT_EQ(d.GetSelectedLine(), nullptr);
    });
    EXPECT_EQ(hidden->m_LineAttr.color, 0xFFu);
}

}  // namespace
