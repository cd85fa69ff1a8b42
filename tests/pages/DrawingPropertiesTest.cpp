// The drawing-properties sheet: ratios and pen block written back after OK,
// nothing after Cancel, the tool's defaults saved, the order-list window.
#include "PageFixture.h"

#include <cstring>

#include "chart/framework/DrawingPropertyRecord.h"
#include "controls/DrawingPropertyPages.h"
#include "pages/standin/DrawLineBase.h"
#include "pages/standin/DrawLineForXiaDanTools.h"
#include "platform/GuiTask.h"
#include "platform/ui/PropertySheet.h"

using namespace pagetest;

CPropertySheet* RunningDrawingPropertiesSheet();

namespace {

struct SavingLine : CDrawLineBase {
    std::vector<std::string> saved;
    std::vector<double> ratios;
    void SaveFont(const char* section) override { saved.push_back(std::string("font:") + section); }
    void SaveDefaultPen(const char* section) override { saved.push_back(std::string("pen:") + section); }
    void SaveRatios(const char* section, const double* values, int count) override {
        saved.push_back(std::string("ratios:") + section);
        ratios.assign(values, values + count);
    }
};

struct DrawingPropertiesFixture : PageFixture {
    CViewCutPage* view = nullptr;
    void SetUp() override {
        PageFixture::SetUp();
        view = NewPage();
    }
    // Types the ratios into the ratio page (shown first) and ends the sheet.
    static void Answer(std::vector<const char*> typed, int button) {
        guitask::Post([typed, button] {
            CPropertySheet* sheet = RunningDrawingPropertiesSheet();
            ASSERT_NE(sheet, nullptr);
            CPropertyPage* page = sheet->GetActivePage();
            ASSERT_NE(dynamic_cast<CLineStatPage*>(page), nullptr);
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
    EXPECT_DOUBLE_EQ(0.618, ratios[1]);
    for (int i = 2; i < 12; ++i) EXPECT_EQ(0.0, ratios[i]) << i;
    EXPECT_EQ(PS_DOT, static_cast<int>(pen.lopnStyle));
    EXPECT_EQ(2, pen.lopnWidth.x);
    EXPECT_EQ((std::vector<std::string>{"font:黄金分割线", "pen:黄金分割线", "ratios:黄金分割线"}), line.saved);
    EXPECT_DOUBLE_EQ(0.618, line.ratios[1]);
}

TEST_F(DrawingPropertiesFixture, CancelCopiesNothingBackAndSavesNothing) {
    double ratios[12] = {0.5, 0.25};
    char section[] = "线段";
    SavingLine line;
    const DrawingPropertyRecord records[] = {
        {kPropRatios, ratios, sizeof(ratios)}, {kPropStyleSection, section, 0}, {kPropLineObject, &line, 0}, {}};
    Answer({"0.382", "0", "0.618"}, PSBTN_CANCEL);
    EXPECT_EQ(IDCANCEL, view->ShowDrawingProperties(records));
    EXPECT_DOUBLE_EQ(0.5, ratios[0]);
    EXPECT_DOUBLE_EQ(0.25, ratios[1]);
    EXPECT_TRUE(line.saved.empty());
}

TEST_F(DrawingPropertiesFixture, OrderListWindowIsMadeAndReturnedAtOnce) {
    int32_t words[5] = {0, 0, 77, 4, 5};
    const DrawingPropertyRecord records[] = {{kPropOrderList, words, sizeof(words)}, {}};
    auto* window = reinterpret_cast<CDrawLineForXiaDanTools*>(view->ShowDrawingProperties(records));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(77, window->m_nValue);
    EXPECT_EQ(5, window->m_nFirstSetting);
    EXPECT_EQ(4, window->m_nSecondSetting);
    EXPECT_EQ(view, window->m_pView);
    window->DestroyWindow();
}

}  // namespace
