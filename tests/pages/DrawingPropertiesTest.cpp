// The drawing-properties sheet: ratios and pen block written back after OK,
// nothing after Cancel, the tool's defaults saved, the order-list window.
#include "PageFixture.h"

#include <cstring>

#include "chart/framework/DrawingPropertyRecord.h"
#include "controls/DrawingPropertyPages.h"
#include "app/Environment.h"
#include "app/MainProfile.h"
#include "platform/AtomicFile.h"
#include "platform/Path.h"
#include "tests/support/TestSupport.h"
#include "chart/drawing/DrawStraightLines.h"
#include "dialogs/trading/DrawLineForXiaDanTools.h"
#include "platform/GuiTask.h"
#include "platform/ui/PropertySheet.h"

using namespace pagetest;

// Puts a page's drawing-properties sheet through its exits and checks what reaches the caller's
// own buffers and the profile. The buffers travel as a record list closed by an empty record. A
// case that expects a sheet queues its input with Answer first, because ShowDrawingProperties
// returns only after the sheet has ended; the queued task then finds the sheet through the
// function declared here. An order-list record takes another path, handing back a panel at once
// with no answer queued. The fixture gives each case an empty profile, so saved defaults can be
// read back by section and key.
CPropertySheet* RunningDrawingPropertiesSheet();

namespace {

// A segment without a figure: after OK it saves its defaults under the section.
struct SavingLine : CDrawTrendLine {
    SavingLine() : CDrawTrendLine(CRect(), nullptr) {}
};

// Gives an empty string for a key that was never written, which the Cancel case relies on.
CString Profile(const char* section, const char* key) {
    CString value;
    GetEnvironment()->ReadProfileString(section, key, value);
    return value;
}

struct DrawingPropertiesFixture : PageFixture {
    CViewCutPage* view = nullptr;
    void SetUp() override {
        PageFixture::SetUp();
        view = NewPage();
        // The tools' defaults go to a main profile of the case's own.
        const std::string profile = testsupport::MakeScratchDir("drawing-properties") + "CorvelStar.ini";
        ASSERT_TRUE(atomicfile::WriteFile(path::FromNative(profile), ""));
        SetMainProfilePath(profile.c_str());
    }
    void TearDown() override {
        // The profile path outlives the fixture object, so it is turned away from this case's
        // scratch file.
        SetMainProfilePath("CorvelStar.ini");
        PageFixture::TearDown();
    }
    // Types the ratios into the ratio page (shown first) and ends the sheet.
    static void Answer(std::vector<const char*> typed, int button) {
        // The task runs after Answer has returned, so both arguments are captured by value.
        guitask::Post([typed, button] {
            CPropertySheet* sheet = RunningDrawingPropertiesSheet();
            ASSERT_NE(sheet, nullptr);
            CPropertyPage* page = sheet->GetActivePage();
            ASSERT_NE(dynamic_cast<CLineStatPage*>(page), nullptr);
            // The ratio fields have consecutive ids, so the third typed value goes to
            // IDC_FIRST_RATIO + 2.
            for (size_t i = 0; i < typed.size(); ++i)
                page->SetDlgItemText(CLineStatPage::IDC_FIRST_RATIO + static_cast<int>(i), typed[i]);
            sheet->PressButton(button);
        });
    }
};

TEST_F(DrawingPropertiesFixture, RatiosComeBackPositiveFirstAndTheDefaultsAreSaved) {
    double ratios[12] = {0.5, 0.25};
    LOGPEN pen{PS_DOT, {2, 0}, RGB(1, 2, 3)};
    char section[] = "黄金分割线";
    SavingLine line;
    const DrawingPropertyRecord records[] = {
        {kPropPenBlock, &pen, sizeof(pen)},  {kPropRatios, ratios, sizeof(ratios)},
        {kPropStyleSection, section, 0},     {kPropLineObject, &line, 0},
        {kPropText, nullptr, 0},  // no data: skipped
        {},
    };
    Answer({"0.382", "0", "0.618"}, PSBTN_OK);
    EXPECT_EQ(IDOK, view->ShowDrawingProperties(records));
    EXPECT_DOUBLE_EQ(0.382, ratios[0]);
    // The 0 typed in the second field is dropped and 0.618 moves up from the third, leaving slots
    // 2 to 11 at zero.
    EXPECT_DOUBLE_EQ(0.618, ratios[1]);
    for (int i = 2; i < 12; ++i) EXPECT_EQ(0.0, ratios[i]) << i;
    EXPECT_EQ(PS_DOT, static_cast<int>(pen.lopnStyle));
    EXPECT_EQ(2, pen.lopnWidth.x);
    // The pen in the record would have given 2, 2 and 197121 (1 + 2 * 256 + 3 * 65536) for these
    // three keys; 255 is RGB(255, 0, 0).
    EXPECT_EQ(Profile(section, "PenStyle"), "0") << "the tool's own pen";
    EXPECT_EQ(Profile(section, "PenWidth"), "1");
    EXPECT_EQ(Profile(section, "PenColor"), "255");
    EXPECT_EQ(Profile(section, "LeftOpen"), "0");
    EXPECT_EQ(Profile(section, "RightOpen"), "0");
    // Six decimals and a semicolon for each positive ratio; the dropped 0 leaves no entry.
    EXPECT_EQ(Profile(section, "Percent"), "0.382000;0.618000;");
}

TEST_F(DrawingPropertiesFixture, CancelCopiesNothingBackAndSavesNothing) {
    double ratios[12] = {0.5, 0.25};
    char section[] = "线段";
    SavingLine line;
    const DrawingPropertyRecord records[] = {
        {kPropRatios, ratios, sizeof(ratios)}, {kPropStyleSection, section, 0}, {kPropLineObject, &line, 0}, {}};
    // The same input as in the OK case, so the button alone makes the difference.
    Answer({"0.382", "0", "0.618"}, PSBTN_CANCEL);
    EXPECT_EQ(IDCANCEL, view->ShowDrawingProperties(records));
    EXPECT_DOUBLE_EQ(0.5, ratios[0]);
    EXPECT_DOUBLE_EQ(0.25, ratios[1]);
    EXPECT_TRUE(Profile(section, "PenStyle").IsEmpty());
    EXPECT_TRUE(Profile(section, "Percent").IsEmpty());
}

TEST_F(DrawingPropertiesFixture, AnOrderLineGetsItsPanelAtOnce) {
    SavingLine tool;
    CVqBase* figure = &tool;
    IDrawOrderPanel* panel = nullptr;
    // The record carries the address of the panel pointer, so the call can fill it in.
    DrawingOrderPanelRecord record{&tool, figure, &panel};
    const DrawingPropertyRecord records[] = {{kPropOrderList, &record, sizeof(record)}, {}};
    // For this record the result is the panel's address and not a button id, hence the cast.
    auto* answer = reinterpret_cast<IDrawOrderPanel*>(view->ShowDrawingProperties(records));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(panel, answer) << "the line keeps the panel it is given";
    auto* window = dynamic_cast<CDrawLineForXiaDanTools*>(panel);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(panel->GetPanelWindow(), window);
    EXPECT_EQ(&tool, window->m_pTool);
    EXPECT_EQ(figure, window->m_pFigure);
    EXPECT_EQ(view, window->m_pView);
    EXPECT_FALSE(window->IsWindowVisible()) << "shown by its line, without the keyboard";
    const std::pair<UINT, const char*> buttons[] = {
        {CDrawLineForXiaDanTools::IDC_OPEN_LONG, "开多"}, {CDrawLineForXiaDanTools::IDC_OPEN_SHORT, "开空"},
        {CDrawLineForXiaDanTools::IDC_CLOSE_SHORT, "平空"}, {CDrawLineForXiaDanTools::IDC_CLOSE_LONG, "平多"},
        {CDrawLineForXiaDanTools::IDC_QUIT, "退出"}};
    for (const auto& [id, text] : buttons) {
        CString shown;
        ASSERT_NE(window->GetDlgItem(id), nullptr) << text;
        window->GetDlgItem(id)->GetWindowText(shown);
        EXPECT_EQ(shown, text);
    }
    // Starts non-empty so that a RunCommand that leaves the string untouched would fail the check.
    CString order("x");
    EXPECT_EQ(panel->RunCommand(0, &order), 1);
    EXPECT_TRUE(order.IsEmpty()) << "no order yet";
    // The panel starts hidden, so it must be shown before hiding it can prove anything.
    window->ShowWindow(SW_SHOWNOACTIVATE);
    window->SendMessage(WM_COMMAND, CDrawLineForXiaDanTools::IDC_QUIT, 0);
    EXPECT_FALSE(window->IsWindowVisible()) << "退出 hides the panel";
    // Hiding keeps the window alive and Close destroys it; the raw handle is taken first so that
    // the check afterwards does not touch the window object.
    const HWND hwnd = window->GetSafeHwnd();
    panel->Close();
    EXPECT_FALSE(::IsWindow(hwnd));
}

}  // namespace
