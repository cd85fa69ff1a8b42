// The grade and service catalogue: "Action=" answers split into keys and
// records, the grade tables, the service maps, the combo order and a table
// shown in a list.
#include "info/service/GradeCatalogue.h"

#include <gtest/gtest.h>

#include "app/InfoServiceTable.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/HeaderCtrl.h"
#include "platform/ui/WinApp.h"

namespace {

std::vector<std::string> ComboTexts(CComboBox& combo) {
    std::vector<std::string> texts;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString text;
        combo.GetLBText(i, text);
        texts.emplace_back(text.GetString());
    }
    return texts;
}

class GradeCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
        ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 100, 100), &parent, 1));
        // The service table is shared by the whole process, and the account's applicable grades in
        // it steer the combo's selection. It is reset before and after each case so that one case
        // cannot change the selection in another.
        GetInfoServiceTable().Reset();
    }
    void TearDown() override {
        parent.DestroyWindow();
        GetInfoServiceTable().Reset();
    }
    CWnd parent;
    CComboBox combo;
};

TEST_F(GradeCatalogueTest, ActionTextsSplitIntoKeysAndValues) {
    std::string action;
    std::vector<std::string> keys, values;
    // Byte 2 separates records and the bar separates a key from its value. The literal is split in
    // two because the digit 2 would otherwise be read as part of the hex escape.
    EXPECT_EQ(1, ParseActionText("getrankinfo=1|a\x02" "2|b", action, keys, values));
    EXPECT_EQ(action, "Action=getrankinfo\r\n");
    EXPECT_EQ(keys, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(values, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(0, ParseActionText("", action, keys, values));
    // An action without records gives 0, yet the action line is already filled in.
    EXPECT_EQ(0, ParseActionText("getdepartment=", action, keys, values));
    EXPECT_EQ(action, "Action=getdepartment\r\n");
}

TEST_F(GradeCatalogueTest, GradeRecordsNeedMoreThanNineFields) {
    GradeMap grades;
    CatalogueTable criteria, fees;
    // This record has ten fields, the least that is used. Fields 1 and 2, counted from 0, give the
    // range 10-50 and field 6 the type; fields 3 to 5 are the fees, shown in reverse order; field
    // 7 is the value and field 9 the text, where byte 3 becomes a line break.
    const std::string full = "金卡|10|50|3600|2000|1100|日均|7|x|第一条\x03第二条";
    EXPECT_EQ(1, BuildGradeTables(grades, criteria, fees, {"3"}, {full}));
    // Row 0 of each table holds the column titles, so one grade makes two rows.
    ASSERT_EQ(criteria.size(), 2u);
    EXPECT_EQ(criteria[0], (std::vector<std::string>{"等级", "指标类型", "最小值"}));
    EXPECT_EQ(criteria[1], (std::vector<std::string>{"金卡", "10-50元", "日均"}));
    EXPECT_EQ(fees[1], (std::vector<std::string>{"金卡", "1100元", "2000元", "3600元"}));
    ASSERT_EQ(grades.count(3), 1u);
    EXPECT_EQ(grades[3].m_value, 7);
    EXPECT_EQ(grades[3].m_text, "第一条\r\n第二条");
    // Exactly nine fields: not used, its rows stay empty; a short first
    // record refuses the whole answer.
    EXPECT_EQ(0, BuildGradeTables(grades, criteria, fees, {"1", "2"}, {"a|1|2|3|4|5|6|7|8", full}));
    // The nine-field record keeps its row, left empty, so the rows still match the records by
    // position. The result is 0 even though the second record was used.
    EXPECT_TRUE(criteria[1].empty());
    EXPECT_TRUE(fees[1].empty());
    EXPECT_EQ(grades[2].m_index, 0) << "counted among the records used";
    // Three fields in the first record are too few for the answer to be read at all, unlike the
    // nine fields above.
    EXPECT_EQ(0, BuildGradeTables(grades, criteria, fees, {"1"}, {"a|1|2"}));
    // Two keys with one record do not match in number, and this too gives 0.
    EXPECT_EQ(0, BuildGradeTables(grades, criteria, fees, {"1", "2"}, {full}));
}

TEST_F(GradeCatalogueTest, ARepeatedNumberKeepsItsPlaceAndEveryEntryIsListed) {
    // The later record of a repeated number replaces the entry in its first
    // place; before, it took a place past the end and the combo lost it.
    GradeMap grades;
    CatalogueTable criteria, fees;
    EXPECT_EQ(1, BuildGradeTables(grades, criteria, fees, {"1", "1", "2"},
                                  {"甲|1|1|1|1|1|1||x|y", "乙|2|2|2|2|2|2||x|y", "丙|3|3|3|3|3|3||x|y"}));
    EXPECT_EQ(grades[1].m_index, 0);
    // The index counts distinct grades: the three records hold two, so number 2 gets index 1 and
    // the indexes run without a gap, which the combo needs to list both.
    EXPECT_EQ(grades[2].m_index, 1);
    EXPECT_EQ(1, FillGradeCombo(grades, &combo, 0, 0));
    EXPECT_EQ(ComboTexts(combo), (std::vector<std::string>{"乙", "丙"}));
    GradeMap departments;
    // The department map follows the same rule for a repeated number and fills the combo itself,
    // replacing the grades listed there.
    EXPECT_EQ(1, BuildDepartmentMap(departments, {"5", "5", "6"}, {"总部", "本部", "分部"}, &combo, 0));
    EXPECT_EQ(ComboTexts(combo), (std::vector<std::string>{"本部", "分部"}));
}

TEST_F(GradeCatalogueTest, ServicesWithAPositiveSecondPartAreSkipped) {
    std::map<int32_t, int32_t> category;
    GradeMap services, categories;
    // In the third field a name and a number are joined by a comma: "要闻,1" is skipped for its 1,
    // while "研究,0" is kept. Where the fourth field is filled, as in "链接", it becomes the name and
    // the third field the text.
    EXPECT_EQ(1, BuildServiceMaps(category, services, categories, {"10", "10", "20", "20"},
                                  {"资讯|1|要闻,1||", "资讯|2|研究,0||", "公告|3|交易所|链接", "公告|2|重复,0||"}));
    EXPECT_EQ(services.count(1), 0u);
    ASSERT_EQ(services.count(2), 1u);
    EXPECT_EQ(services[2].m_name, "研究");
    EXPECT_EQ(services[3].m_name, "链接");
    EXPECT_EQ(services[3].m_text, "交易所");
    // Service 2 comes up again under category 20, but the first record wins: it keeps its name and
    // category 10.
    EXPECT_EQ(category, (std::map<int32_t, int32_t>{{2, 10}, {3, 20}}));
    EXPECT_EQ(categories.size(), 2u);
    EXPECT_EQ(0, BuildServiceMaps(category, services, categories, {}, {}));
}

TEST_F(GradeCatalogueTest, TheComboListsGradesByIndexHighestFirstWhenAsked) {
    // The indexes 0, 2, 1 differ from the order of the numbers 7, 8, 9, so the test can tell
    // sorting by index from the map's own order.
    const GradeMap grades = {{7, GradeRecord(0, "普通")}, {8, GradeRecord(2, "金卡")}, {9, GradeRecord(1, "银卡")}};
    EXPECT_EQ(1, FillGradeCombo(grades, &combo, 1, 0));
    EXPECT_EQ(ComboTexts(combo), (std::vector<std::string>{"普通", "银卡", "金卡"}));
    // The third argument chooses the entry with index 1, which sits at position 1 in both
    // directions with three grades.
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(1, FillGradeCombo(grades, &combo, 1, 1));
    EXPECT_EQ(ComboTexts(combo), (std::vector<std::string>{"金卡", "银卡", "普通"}));
    // Each entry carries its grade number as item data, so the grade can be told whatever the
    // order.
    EXPECT_EQ(combo.GetItemData(0), 8u);
    EXPECT_EQ(combo.GetCurSel(), 1) << "no applicable grade: the entry of index 1";
    // The account's applicable grade now takes precedence over the index passed in; 普通 is last in
    // the highest-first order, at position 2.
    GetInfoServiceTable().GetAccount().applicableGrades = "普通\r\n7";
    FillGradeCombo(grades, &combo, 1, 1);
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_EQ(0, FillGradeCombo({}, &combo, 0, 0));
    EXPECT_EQ(0, FillGradeCombo(grades, nullptr, 0, 0));
    GradeMap departments;
    // The shown name ends at the bar, so "总部|a" lists as 总部. The key "x" still gets its entry,
    // with -1 as item data.
    EXPECT_EQ(1, BuildDepartmentMap(departments, {"5", "x"}, {"总部|a", "分部"}, &combo, 0));
    EXPECT_EQ(ComboTexts(combo), (std::vector<std::string>{"总部", "分部"}));
    EXPECT_EQ(combo.GetItemData(1), 0xFFFFFFFFu) << "a number that does not read";
}

TEST_F(GradeCatalogueTest, ATableShowsInAListWithTheRowSelected) {
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 300, 200), &parent, 2));
    const CatalogueTable table = {{"等级", "季度"}, {"银卡", "700"}, {"金卡", "2000"}};
    const std::vector<int> widths = {60};
    ShowTableInList(&list, table, &widths, 1, 1);
    // The second call checks that the list is rebuilt: if it appended, there would be four columns
    // and four rows.
    ShowTableInList(&list, table, &widths, 1, 1);
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 2);
    EXPECT_EQ(list.GetColumnWidth(0), 60);
    // The widths cover the first column only; the one without a width gets 80.
    EXPECT_EQ(list.GetColumnWidth(1), 80);
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(1, 1), "2000");
    // The selected row is counted without the title row, so 1 is 金卡, the third row of the table.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_TRUE(list.GetExtendedStyle() & LVS_EX_FULLROWSELECT);
    ShowTableInList(&list, {}, nullptr, 0, 0);
    EXPECT_EQ(list.GetItemCount(), 2) << "an empty table changes nothing";
}

}  // namespace
