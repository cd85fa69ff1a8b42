// The K-line page's bottom indicator tabs per market category: the lookup
// the page makes and the dialog that edits the lists in "AdvanceFile.cfg".
#include "dialogs/layout/DlgTechLabelSetting.h"

#include <filesystem>

#include "app/BottomIndicatorTabs.h"
#include "app/ProfileHelpers.h"
#include "dialogs/settings/TechUnionDlg.h"
#include "formula/CExpression.h"
#include "platform/Path.h"
#include "platform/ui/RenderImage.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestSupport.h"

namespace {

using Scripted = testsupport::ScriptedModal<CDlgTechLabelSetting>;
using Names = std::vector<CString>;

// Tests the tab lists from both ends: the lookup and category functions over a written file, and
// the dialog that edits the file, whose result is then looked up again. Indicators are picked
// through a replaced chooser that returns this pointer, so a test sets it before each Add click. A
// list is stored under a category name and a hexadecimal market type joined by "-", with ";" after
// each indicator.
CExpression* g_chosen = nullptr;
// A plain function captures nothing, so the answer has to reach it through the global.
CExpression* ChooseScripted(CWnd*, const char*) { return g_chosen; }

class BottomIndicatorTabsTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        std::filesystem::create_directories(home + "Setting");
        CTechUnionDlg::SetIndicatorChooser(&ChooseScripted);
    }
    void TearDown() override {
        CTechUnionDlg::SetIndicatorChooser(nullptr);
        // The pointer may still refer to an expression on the finished test's stack.
        g_chosen = nullptr;
        MainFrameFixture::TearDown();
    }
    static void WriteAdvance(const std::string& text) {
        testsupport::WriteFileBytes(path::ToNative(GetAdvanceFileCfgPath().str()), text);
    }
    static std::string ReadAdvance() { return testsupport::ReadFileBytes(path::ToNative(GetAdvanceFileCfgPath().str())); }
    static Names Lookup(uint16_t type) {
        Names names;
        const int count = GetBottomIndicatorTabs(type, names);
        // Checked on each lookup: the returned count must agree with the names filled in.
        EXPECT_EQ(count, static_cast<int>(names.size()));
        return names;
    }
    static Names Lines(CDlgTechLabelSetting& d) {
        Names lines;
        for (int i = 0; i < d.List().GetItemCount(); ++i) lines.push_back(d.List().GetItemText(i, 0));
        return lines;
    }
    static CString Selected(CComboBox& combo) {
        CString text;
        // With no selection GetCurSel is negative and the text stays empty.
        if (combo.GetCurSel() >= 0) combo.GetLBText(combo.GetCurSel(), text);
        return text;
    }
    static void Click(CWnd& d, UINT id) {
        d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(d.GetDlgItem(id)->GetSafeHwnd()));
    }
};

TEST_F(BottomIndicatorTabsTest, TheLookupTakesTheClosestCategorysList) {
    EXPECT_TRUE(Lookup(0x1101).empty());  // no file
    // "A-B-1101" would be an exact match for 0x1101 if its name were accepted. The empty piece in
    // "MACD;;KDJ;" is dropped, which leaves two names.
    WriteAdvance(
        "[底部指标列表标签]\r\n"
        "大类-1000=VOL;\r\n"
        "深圳-1201=MACD;;KDJ;\r\n"
        "A-B-1101=RSI;\r\n"
        "空-1100=\r\n"
        "商品-4100=CCI;\r\n");
    // 0x1201 shares class and kind with 0x1101; 0x1000 only the class; a
    // name holding "-" and an empty list do not count.
    EXPECT_EQ(Lookup(0x1101), (Names{"MACD", "KDJ"}));
    // 0x1205 & 0xFFF0 and 0x1201 & 0xFFF0 are both 0x1200.
    EXPECT_EQ(Lookup(0x1205), (Names{"MACD", "KDJ"}));  // the same type & 0xFFF0
    EXPECT_EQ(Lookup(0x1305), (Names{"MACD", "KDJ"}));  // the class only: the later key wins
    EXPECT_EQ(Lookup(0x4101), (Names{"CCI"}));
    // No key shares the class 0x8000, so the result is empty and not some default list.
    EXPECT_TRUE(Lookup(0x8101).empty());

    // Without a category section the ten built-in ones are offered; a file's
    // own categories replace them.
    const std::vector<IndicatorCategory> builtIn = ReadIndicatorCategories();
    ASSERT_EQ(builtIn.size(), 10u);
    // MatchIndicatorCategory gives an index into the list passed to it.
    EXPECT_EQ(builtIn[MatchIndicatorCategory(builtIn, 0x1101)].name, "上海个股指标");
    EXPECT_EQ(builtIn[MatchIndicatorCategory(builtIn, 0x4501)].name, "股指期货指标");
    WriteAdvance("[底部指标分类设置]\r\n1101=沪A\r\n0=零\r\n2000=\r\n");
    const std::vector<IndicatorCategory> own = ReadIndicatorCategories();
    // One of three entries survives: type 0 and the empty name are both left out.
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(IndicatorListKey(own[0]), "沪A-1101");
}

TEST_F(BottomIndicatorTabsTest, TheDialogEditsTheSelectedCategorysListAndWritesEachChange) {
    // Declared outside the step callback, so the expressions outlive the modal loop that uses
    // them.
    CExpression macd, kdj, lower;
    macd.SetName("MACD");
    lower.SetName("macd");
    kdj.SetName("KDJ");
    kdj.m_strDescribe = "随机指标";
    Scripted dialog(main);
    dialog.m_marketType = 0x1101;
    dialog.step = [&](Scripted& d) {
        EXPECT_EQ(Selected(d.Categories()), "上海个股指标");
        EXPECT_EQ(d.List().GetItemCount(), 0);
        // The check for duplicates ignores case, so the third click adds no row.
        for (CExpression* chosen : {&macd, &kdj, &lower}) {  // "macd" is listed already
            g_chosen = chosen;
            Click(d, CDlgTechLabelSetting::IDC_ADD);
        }
        // A row is the name, followed by "-" and the description where there is one. MACD has
        // none.
        EXPECT_EQ(Lines(d), (Names{"MACD", "KDJ-随机指标"}));
        d.List().SetSelectionMark(1);
        Click(d, CDlgTechLabelSetting::IDC_UP);
        EXPECT_EQ(Lines(d), (Names{"KDJ-随机指标", "MACD"}));
        EXPECT_EQ(d.List().GetSelectionMark(), 0);
        Click(d, CDlgTechLabelSetting::IDC_UP);  // already first
        EXPECT_TRUE(RenderWindowToPng(&d, (home + "indicator-tabs.png").c_str()));
        // Leaving with Cancel does not undo anything, as each click has already written the list.
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    };
    dialog.DoModal();
    // The key carries the category's type 1100, not the market type 0x1101 the dialog was opened
    // with.
    EXPECT_NE(ReadAdvance().find("上海个股指标-1100=KDJ-随机指标;MACD;"), std::string::npos) << ReadAdvance();
    // 0x1101 & 0xFFF0 is 0x1100, so the lookup finds the list just stored, description included.
    EXPECT_EQ(Lookup(0x1101), (Names{"KDJ-随机指标", "MACD"}));
}

}  // namespace
