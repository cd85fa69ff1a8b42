// The drawing-properties sheet: ratios and pen block written back after OK,
// nothing after Cancel, the tool's defaults saved, the line-style, level and
// font pages, the order-list window.
#include "PageFixture.h"

#include <cstring>
#include <functional>

#include "chart/framework/DrawingPropertyRecord.h"
#include "app/Environment.h"
#include "app/MainProfile.h"
#include "platform/AtomicFile.h"
#include "platform/Path.h"
#include "tests/support/TestSupport.h"
#include "chart/drawing/DrawStraightLines.h"
#include "dialogs/settings/LineStatPage.h"
#include "dialogs/settings/LineStylePage.h"
#include "dialogs/settings/TextAndFont.h"
#include "dialogs/trading/DrawLineForXiaDanTools.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/RenderImage.h"
#include "platform/GuiTask.h"
#include "platform/ui/PropertySheet.h"

using namespace pagetest;

// Declared outside the unnamed namespace, because inside it the declaration would name a different
// function. It is the way to reach a sheet that is running modally inside ShowDrawingProperties.
CPropertySheet* RunningDrawingPropertiesSheet();

namespace {

// A segment without a figure: after OK it saves its defaults under the section.
struct SavingLine : CDrawTrendLine {
    SavingLine() : CDrawTrendLine(CRect(), nullptr) {}
};

// Reads what the tool saved as its defaults. The Cancel test relies on a key that was never
// written coming back empty.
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
        // The file is created empty before it becomes the main profile, so each test starts
        // without saved defaults.
        ASSERT_TRUE(atomicfile::WriteFile(path::FromNative(profile), ""));
        SetMainProfilePath(profile.c_str());
    }
    void TearDown() override {
        // The profile path is global, so it is put back; otherwise later tests would go on using
        // this scratch file.
        SetMainProfilePath("CorvelStar.ini");
        PageFixture::TearDown();
    }
    // Types the ratios into the ratio page (shown first) and ends the sheet.
    static void Answer(std::vector<const char*> typed, int button) {
        // ShowDrawingProperties blocks until the sheet closes, so the answer is posted first and
        // runs inside the sheet's own loop. The values are captured by copy because Answer has
        // returned by then.
        guitask::Post([typed, button] {
            CPropertySheet* sheet = RunningDrawingPropertiesSheet();
            ASSERT_NE(sheet, nullptr);
            CPropertyPage* page = sheet->GetActivePage();
            ASSERT_NE(dynamic_cast<CLineStatPage*>(page), nullptr);
            for (size_t i = 0; i < typed.size(); ++i)
                page->SetDlgItemText(CLineStatPage::IDC_FIRST_EDIT + static_cast<int>(i), typed[i]);
            sheet->PressButton(button);
        });
    }
};

TEST_F(DrawingPropertiesFixture, RatiosComeBackPositiveFirstAndTheDefaultsAreSaved) {
    double ratios[12] = {0.5, 0.25};
    LOGPEN pen{PS_DOT, {2, 0}, RGB(1, 2, 3)};
    char section[] = "黄金分割线";
    SavingLine line;
    // The array has no length; the empty record at its end stops the reading. Each record points
    // at the caller's variable, and that is where OK writes the new values.
    const DrawingPropertyRecord records[] = {
        {kPropPenBlock, &pen, sizeof(pen)},  {kPropRatios, ratios, sizeof(ratios)},
        {kPropStyleSection, section, 0},     {kPropLineObject, &line, 0},
        {kPropText, nullptr, 0},  // no data: skipped
        {},
    };
    // The middle level is 0 and is dropped, so 0.618 moves up from the third field to the second
    // ratio. The unused entries are filled with 0.
    Answer({"0.382", "0", "0.618"}, PSBTN_OK);
    EXPECT_EQ(IDOK, view->ShowDrawingProperties(records));
    EXPECT_DOUBLE_EQ(0.382, ratios[0]);
    EXPECT_DOUBLE_EQ(0.618, ratios[1]);
    for (int i = 2; i < 12; ++i) EXPECT_EQ(0.0, ratios[i]) << i;
    // The style page was not touched, so OK writes the pen back as it was given.
    EXPECT_EQ(PS_DOT, static_cast<int>(pen.lopnStyle));
    EXPECT_EQ(2, pen.lopnWidth.x);
    // The saved defaults come from the line object and not from the pen record: style 0, width 1
    // and colour 255, where the record holds PS_DOT, 2 and RGB(1, 2, 3).
    EXPECT_EQ(Profile(section, "PenStyle"), "0") << "the tool's own pen";
    EXPECT_EQ(Profile(section, "PenWidth"), "1");
    EXPECT_EQ(Profile(section, "PenColor"), "255");
    EXPECT_EQ(Profile(section, "LeftOpen"), "0");
    EXPECT_EQ(Profile(section, "RightOpen"), "0");
    // Positive ratios only, with six decimals and a semicolon after each, the last one included.
    EXPECT_EQ(Profile(section, "Percent"), "0.382000;0.618000;");
}

TEST_F(DrawingPropertiesFixture, CancelCopiesNothingBackAndSavesNothing) {
    double ratios[12] = {0.5, 0.25};
    char section[] = "线段";
    SavingLine line;
    const DrawingPropertyRecord records[] = {
        {kPropRatios, ratios, sizeof(ratios)}, {kPropStyleSection, section, 0}, {kPropLineObject, &line, 0}, {}};
    // The same input as in the OK test, so the button alone makes the difference.
    Answer({"0.382", "0", "0.618"}, PSBTN_CANCEL);
    EXPECT_EQ(IDCANCEL, view->ShowDrawingProperties(records));
    EXPECT_DOUBLE_EQ(0.5, ratios[0]);
    EXPECT_DOUBLE_EQ(0.25, ratios[1]);
    EXPECT_TRUE(Profile(section, "PenStyle").IsEmpty());
    EXPECT_TRUE(Profile(section, "Percent").IsEmpty());
}

// Runs the step on the sheet's page of class Page once the sheet is up.
template <class Page>
void OnPage(std::function<void(CPropertySheet&, Page&)> step) {
    // The step is copied into the task because OnPage returns before the sheet is up. What the
    // step itself captures by reference must live until ShowDrawingProperties returns.
    guitask::Post([step] {
        CPropertySheet* sheet = RunningDrawingPropertiesSheet();
        ASSERT_NE(sheet, nullptr);
        for (int i = 0; i < sheet->GetPageCount(); ++i)
            if (auto* page = dynamic_cast<Page*>(sheet->GetPage(i))) {
                // A property page gets its window when it is first shown, so it is made active
                // before the step touches its controls.
                sheet->SetActivePage(page);
                step(*sheet, *page);
                return;
            }
        ADD_FAILURE() << "no such page";
        // Without this the sheet would stay open and the modal call would never return.
        sheet->PressButton(PSBTN_CANCEL);
    });
}

// Sends only the click notification and does not toggle a check box. A test therefore sets the
// check state first and then calls this to run the page's handler.
void Click(CWnd& page, UINT id) {
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(page.GetDlgItem(id)->GetSafeHwnd()));
}

TEST_F(DrawingPropertiesFixture, ACustomLineIsListedAsItIsAndKeptOrChanged) {
    struct Case {
        LOGPEN pen;
        bool change;  // pick 深绿色 and width 5 before OK
        LOGPEN after;
    } cases[] = {
        // A colour, width and style the lists lack are kept by OK.
        {{7, {9, 4}, RGB(1, 2, 3)}, false, {7, {9, 4}, RGB(1, 2, 3)}},
        {{PS_DASH, {3, 7}, RGB(1, 2, 3)}, true, {PS_DASH, {5, 7}, 0x008000}},
    };
    for (const Case& c : cases) {
        // The sheet works on a copy, so the case keeps its own pen untouched.
        LOGPEN pen = c.pen;
        const DrawingPropertyRecord records[] = {{kPropPenBlock, &pen, sizeof(pen)}, {}};
        OnPage<CLineStylePage>([&](CPropertySheet& sheet, CLineStylePage& page) {
            const bool custom = !c.change;
            // Width 9 is not in the standard list of seven and adds an entry; width 3 is already
            // there. In the same way style 7 makes a sixth style, while PS_DASH does not.
            EXPECT_EQ(page.WidthPicker().GetCount(), custom ? 8 : 7);
            EXPECT_EQ(page.ColourPicker().GetCount(), 17) << "one more colour in both cases";
            EXPECT_EQ(page.StylePicker().GetCount(), custom ? 6 : 5);
            const CLineStyleCombo::Item* colour = page.ColourPicker().GetItem(page.ColourPicker().GetCurSel());
            ASSERT_NE(colour, nullptr);
            EXPECT_EQ(colour->text, CString("当前"));
            EXPECT_EQ(colour->value, RGB(1, 2, 3));
            if (!custom) {
                // PS_DASH has the value 1, which stands third in the listed order and so has index
                // 2. The index is not the style value.
                EXPECT_EQ(page.StylePicker().GetCurSel(), 2) << "styles listed 0, 2, 1, 3, 4";
            }
            EXPECT_TRUE(page.GetDlgItem(CLineStylePage::IDC_LEFT)->IsWindowEnabled());
            EXPECT_FALSE(page.GetDlgItem(CLineStylePage::IDC_TEXT)->IsWindowEnabled()) << "no text on a line";
            if (c.change) {
                page.ColourPicker().SelectValue(0x008000);  // 深绿色
                page.WidthPicker().SelectValue(5);
                const std::string picture = testsupport::MakeScratchDir("line-style") + "line-style.png";
                EXPECT_TRUE(RenderWindowToPng(&sheet, picture.c_str())) << picture;
            }
            sheet.PressButton(PSBTN_OK);
        });
        EXPECT_EQ(IDOK, view->ShowDrawingProperties(records));
        // LOGPEN is packed: compare copies, not references to its fields.
        EXPECT_EQ(UINT{c.after.lopnStyle}, UINT{pen.lopnStyle});
        EXPECT_EQ(LONG{c.after.lopnWidth.x}, LONG{pen.lopnWidth.x});
        // Only the width in x is edited: the changed pen goes from {3, 7} to {5, 7}.
        EXPECT_EQ(LONG{c.after.lopnWidth.y}, LONG{pen.lopnWidth.y}) << "the reserved word goes back as it came";
        EXPECT_EQ(COLORREF{c.after.lopnColor}, COLORREF{pen.lopnColor});
    }
}

TEST_F(DrawingPropertiesFixture, ANegativeOrUncheckedLevelIsDroppedAndACheckedOneTaken) {
    // Three levels are on and the other nine are 0, so the fourth row starts unchecked with its
    // field disabled.
    double ratios[12] = {0.5, 0.25, 0.1};
    const DrawingPropertyRecord records[] = {{kPropRatios, ratios, sizeof(ratios)}, {}};
    OnPage<CLineStatPage>([](CPropertySheet& sheet, CLineStatPage& page) {
        using P = CLineStatPage;
        CString shown;
        page.GetDlgItemText(P::IDC_FIRST_EDIT + 2, shown);
        EXPECT_EQ(shown, CString("0.100000"));
        EXPECT_TRUE(page.IsDlgButtonChecked(P::IDC_FIRST_CHECK + 2));
        EXPECT_FALSE(page.GetDlgItem(P::IDC_FIRST_EDIT + 3)->IsWindowEnabled()) << "a level of 0 is off";
        page.SetDlgItemText(P::IDC_FIRST_EDIT, "-3");
        page.CheckDlgButton(P::IDC_FIRST_CHECK + 1, BST_UNCHECKED);
        // The handler empties and disables the field of the unchecked level, so the old 0.25
        // cannot come back on OK.
        Click(page, P::IDC_FIRST_CHECK + 1);
        page.GetDlgItemText(P::IDC_FIRST_EDIT + 1, shown);
        EXPECT_TRUE(shown.IsEmpty());
        EXPECT_FALSE(page.GetDlgItem(P::IDC_FIRST_EDIT + 1)->IsWindowEnabled());
        page.CheckDlgButton(P::IDC_FIRST_CHECK + 5, BST_CHECKED);
        Click(page, P::IDC_FIRST_CHECK + 5);
        EXPECT_TRUE(page.GetDlgItem(P::IDC_FIRST_EDIT + 5)->IsWindowEnabled());
        page.SetDlgItemText(P::IDC_FIRST_EDIT + 5, "1.5");
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(IDOK, view->ShowDrawingProperties(records));
    // The first level is negative and the second switched off, so 0.1 moves from the third place
    // to the first. 1.5 from the sixth row follows directly, without a gap.
    EXPECT_DOUBLE_EQ(0.1, ratios[0]);
    EXPECT_DOUBLE_EQ(1.5, ratios[1]);
    for (int i = 2; i < 12; ++i) EXPECT_EQ(0.0, ratios[i]) << i;
}

namespace {
// Answers the font dialog with a heavy italic face.
class HeavyItalicFont : public ICommonDialogService {
public:
    // A copy of the font the page offers, taken on each call before the answer overwrites it.
    LOGFONT offered{};
    BOOL ChooseColor(CHOOSECOLOR&) override { return FALSE; }
    BOOL ChooseFont(CHOOSEFONT& cf) override {
        offered = *cf.lpLogFont;
        LOGFONT chosen{};
        std::strcpy(chosen.lfFaceName, "黑体");
        // A negative height is a character height, which the page stores as the size 20.
        chosen.lfHeight = -20;
        chosen.lfWeight = weight;
        chosen.lfItalic = 1;
        *cf.lpLogFont = chosen;
        return TRUE;
    }
    BOOL GetFileName(BOOL, OPENFILENAME&) override { return FALSE; }
    // A test changes this between two clicks to get a different answer from the same service.
    LONG weight = 800;
};
}  // namespace

TEST_F(DrawingPropertiesFixture, TheFontPageWritesTheChosenFontAndOnlyPlainBoldCountsAsBold) {
    HeavyItalicFont fonts;
    // The service is global and this one is a local, so the old one has to be put back before the
    // test ends.
    ICommonDialogService* old = SetCommonDialogService(&fonts);
    char text[32] = "文字";
    DrawingFontBlock font{"宋体", 12, CTextAndFont::kBold};
    const DrawingPropertyRecord records[] = {{kPropText, text, sizeof text}, {kPropTextPage, &font, sizeof font}, {}};
    DrawingFontBlock afterHeavy{}, afterBold{};
    OnPage<CTextAndFont>([&](CPropertySheet& sheet, CTextAndFont& page) {
        CString shown;
        page.GetDlgItemText(CTextAndFont::IDC_TEXT, shown);
        EXPECT_EQ(shown, CString("文字"));
        EXPECT_TRUE(page.GetDlgItem(CTextAndFont::IDC_TEXT)->GetStyle() & ES_READONLY);
        Click(page, CTextAndFont::IDC_FONT);
        // The block's size 12 becomes the height -12 and its bold flag the weight 700, the reverse
        // of what is done with the chosen font.
        EXPECT_EQ(fonts.offered.lfHeight, -12) << "the dialog starts on the shown font";
        EXPECT_EQ(fonts.offered.lfWeight, 700);
        // The page writes the block as soon as the font dialog is answered, so the result can be
        // copied while the sheet is still open, before OK.
        afterHeavy = font;
        fonts.weight = 700;
        // The same font again, now with weight 700. The bold flag appears next to the italic one,
        // which was set both times.
        Click(page, CTextAndFont::IDC_FONT);
        afterBold = font;
        ASSERT_NE(page.PreviewFont(), nullptr);
        EXPECT_EQ(page.GetDlgItem(CTextAndFont::IDC_TEXT)->GetFont(), page.PreviewFont());
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(IDOK, view->ShowDrawingProperties(records));
    SetCommonDialogService(old);
    EXPECT_STREQ(afterHeavy.face, "黑体");
    EXPECT_EQ(afterHeavy.size, 20);
    EXPECT_EQ(afterHeavy.type, CTextAndFont::kItalic) << "weight 800 is not bold";
    EXPECT_EQ(afterBold.type, CTextAndFont::kBold | CTextAndFont::kItalic);
    EXPECT_STREQ(text, "文字");
}

TEST_F(DrawingPropertiesFixture, AnOrderLineGetsItsPanelAtOnce) {
    SavingLine tool;
    CVqBase* figure = &tool;
    IDrawOrderPanel* panel = nullptr;
    // The record holds the address of the panel pointer, so the view can store the new panel there
    // as well as return it.
    DrawingOrderPanelRecord record{&tool, figure, &panel};
    const DrawingPropertyRecord records[] = {{kPropOrderList, &record, sizeof(record)}, {}};
    // With an order record the return value is the panel itself and not a button id. The window is
    // not modal, so no answer has to be posted before the call.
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
    // Each id is paired with its caption, so two swapped buttons would fail even though all five
    // exist.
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
    // Starts with some text, because an empty string could not show that the command clears it.
    CString order("x");
    EXPECT_EQ(panel->RunCommand(0, &order), 1);
    EXPECT_TRUE(order.IsEmpty()) << "no order yet";
    // The panel starts hidden, so it is shown first; otherwise the check after 退出 would pass
    // without the button doing anything.
    window->ShowWindow(SW_SHOWNOACTIVATE);
    window->SendMessage(WM_COMMAND, CDrawLineForXiaDanTools::IDC_QUIT, 0);
    EXPECT_FALSE(window->IsWindowVisible()) << "退出 hides the panel";
    // The handle is saved before closing, because the panel object may not be used afterwards.
    const HWND hwnd = window->GetSafeHwnd();
    panel->Close();
    EXPECT_FALSE(::IsWindow(hwnd));
}

}  // namespace
