/*
 * Checks the period sort dialog in four steps: the freshly constructed object, the registered
 * template, the created window and its rendered image. The template test reads only resource data,
 * while the last two create a modeless dialog and destroy it themselves. Sort kinds are read
 * through DDX_Radio, so the order of the radio buttons in the template fixes their meaning.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "tests/support/TestSupport.h"
#include "controls/PeriodSortDlg.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/WinApp.h"

namespace {

class PeriodSortDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
};

TEST_F(PeriodSortDlgTest, ConstructorTakesTemplate398AndClearsEveryMember) {
    // This parent never gets a window; the constructor only has to store the pointer.
    CWnd parent;
    CPeriodSortDlg dlg(&parent);
    EXPECT_EQ(dlg.m_nIDTemplate, 398u);
    EXPECT_EQ(dlg.m_nIDHelp, 398u);
    EXPECT_EQ(dlg.m_pParentWnd, &parent);
    EXPECT_EQ(dlg.m_hAccelTable, nullptr);
    EXPECT_EQ(dlg.m_nCloseMark, 0);
    EXPECT_EQ(dlg.m_ppInstanceSlot, nullptr);
    // The control members stay unattached, as no dialog window has been created yet.
    EXPECT_EQ(dlg.m_startPicker.GetSafeHwnd(), nullptr);
    EXPECT_EQ(dlg.m_endPicker.GetSafeHwnd(), nullptr);
    EXPECT_EQ(dlg.m_rangeText.GetSafeHwnd(), nullptr);
    EXPECT_EQ(dlg.m_formulaText.GetSafeHwnd(), nullptr);
    EXPECT_EQ(dlg.m_nSortKind, 0);
    EXPECT_EQ(dlg.m_nPrevSortKind, 0);
    static const ExpressRequest zero{};
    // Comparing the whole struct by bytes also covers fields that may be added to it later.
    EXPECT_EQ(std::memcmp(&dlg.m_formulaRequest, &zero, sizeof zero), 0);
    EXPECT_EQ(dlg.m_startTime.GetTime(), 0);
    EXPECT_EQ(dlg.m_endTime.GetTime(), 0);
    EXPECT_EQ(dlg.m_nValue1, 0);
    EXPECT_EQ(dlg.m_nValue2, 0);
    EXPECT_TRUE(dlg.IsKindOf(RUNTIME_CLASS(CNuvBaseDialog)));
}

TEST_F(PeriodSortDlgTest, TemplateHoldsTheControlsOfTheDialog) {
    const DialogTemplate* t = FindDialogTemplate(CPeriodSortDlg::IDD);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->caption, "阶段排序");
    EXPECT_EQ(t->faceName, "宋体");
    EXPECT_EQ(t->pointSize, 9);
    EXPECT_EQ(t->rect.right, 229);
    EXPECT_EQ(t->rect.bottom, 153);
    struct Expect {
        UINT id;
        const char* cls;
        const char* text;
        bool visible;
    } expected[] = {
        {1781, DATETIMEPICK_CLASS, "", true}, {1782, DATETIMEPICK_CLASS, "", true},
        {1336, "Button", "涨跌幅度", true},   {1877, "Button", "振荡幅度", true},
        {1878, "Button", "换手率", true},     {1370, "Button", "量比幅度", true},
        {1163, "Button", "成交额", false},    {1164, "Button", "用户自定义", true},
        {1654, "Button", "选择范围", true},   {1364, "Static", "目前空，请选择", true},
        {10299, "Static", "", true},          {10300, "Button", "精确除权", true},
        {IDOK, "Button", "确定", true},       {IDCANCEL, "Button", "取消", true},
    };
    for (const Expect& e : expected) {
        const DialogItemTemplate* found = nullptr;
        // Searches by id without stopping, so the last item with a given id would be the one
        // checked.
        for (const DialogItemTemplate& it : t->items)
            if (it.id == e.id) found = &it;
        ASSERT_NE(found, nullptr) << e.id;
        EXPECT_EQ(found->className, e.cls) << e.id;
        EXPECT_EQ(found->text, e.text) << e.id;
        EXPECT_EQ((found->style & WS_VISIBLE) != 0, e.visible) << e.id;
    }
    // The plain labels are looked up by text alone, wherever they stand in the template.
    std::set<CString> labels;
    for (const DialogItemTemplate& it : t->items) labels.insert(it.text);
    for (const char* label : {"起始日期", "终止日期", "排序类型", "股票范围：", "请确保历史数据完整!"})
        EXPECT_TRUE(labels.count(label)) << label;
}

TEST_F(PeriodSortDlgTest, DialogShowsTwoDatePickersAndTheSortKindsInGroupOrder) {
    CPeriodSortDlg dlg;
    ASSERT_TRUE(dlg.Create(CPeriodSortDlg::IDD));
    CString caption;
    dlg.GetWindowText(caption);
    EXPECT_EQ(caption, "阶段排序");
    for (int id : {CPeriodSortDlg::IDC_START_DATE, CPeriodSortDlg::IDC_END_DATE}) {
        CWnd* c = dlg.GetDlgItem(id);
        ASSERT_NE(c, nullptr) << id;
        ASSERT_TRUE(c->IsKindOf(RUNTIME_CLASS(CDateTimeCtrl))) << id;
        SYSTEMTIME st{};
        // GDT_VALID means that the picker holds a date as soon as the dialog has been created, not
        // the empty state.
        EXPECT_EQ(static_cast<CDateTimeCtrl*>(c)->GetTime(&st), static_cast<DWORD>(GDT_VALID)) << id;
    }
    EXPECT_FALSE(dlg.GetDlgItem(CPeriodSortDlg::IDC_SORT_AMOUNT)->IsWindowVisible());

    // The sort kind is the index in the group that starts at 1336.
    const struct {
        int id;
        int index;
    } kinds[] = {{1336, 0}, {1877, 1}, {1878, 2}, {1370, 3}, {1163, 4}, {1164, 5}};
    for (const auto& k : kinds) {
        // CheckDlgButton sets one button and leaves the others alone, so the previous choice has
        // to be cleared by hand.
        for (const auto& other : kinds) dlg.CheckDlgButton(other.id, BST_UNCHECKED);  // none checked
        dlg.CheckDlgButton(k.id, BST_CHECKED);
        // TRUE selects the direction from the controls to the variable.
        CDataExchange dx(&dlg, TRUE);
        // DDX_Radio gives -1 when nothing is checked, so starting at -2 shows whether it wrote the
        // variable at all.
        int index = -2;
        DDX_Radio(&dx, CPeriodSortDlg::IDC_SORT_KIND, index);
        EXPECT_EQ(index, k.index) << k.id;
    }
    dlg.DestroyWindow();
}

TEST_F(PeriodSortDlgTest, RendersOffScreenWithThePickersDrawn) {
    CPeriodSortDlg dlg;
    ASSERT_TRUE(dlg.Create(CPeriodSortDlg::IDD));
    dlg.ShowWindow(SW_SHOW);
    const ImageData img = RenderWindowToImage(&dlg);
    ASSERT_FALSE(img.IsNull());
    // Each picker's rectangle holds more than one colour (frame and date).
    for (int id : {CPeriodSortDlg::IDC_START_DATE, CPeriodSortDlg::IDC_END_DATE}) {
        CRect r;
        dlg.GetDlgItem(id)->GetWindowRect(&r);
        // Window rectangles are in screen coordinates, while the image is indexed from the
        // dialog's client corner.
        dlg.ScreenToClient(&r);
        // These limits stop the test before the loops could read pixels beyond the image.
        ASSERT_LE(r.right, img.width);
        ASSERT_LE(r.bottom, img.height);
        std::set<uint32_t> colours;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) colours.insert(img.Pixel(x, y));
        // At least three different pixel values are needed, so a flat box with a plain frame does
        // not pass.
        EXPECT_GT(colours.size(), 2u) << id;
    }
    const std::string dir = testsupport::MakeScratchDir("period_sort");
    EXPECT_TRUE(SaveImageDataToPng(img, (dir + "period_sort.png").c_str()));
    // Reading the file back shows that the saved image has content, beyond the success result of
    // the save.
    EXPECT_FALSE(testsupport::ReadFileBytes(dir + "period_sort.png").empty());
    dlg.DestroyWindow();
}

}  // namespace
