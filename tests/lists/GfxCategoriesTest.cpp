/*
 * Checks how a report list groups its items under category rows. A classifier callback puts each
 * item's data value into a category, and the list then shows one heading row per category with its
 * items below. The tests read the rows back as texts, headings by their caption and items by their
 * data value, after switching, collapsing, inserting and deleting.
 */
#include <gtest/gtest.h>

#include "lists/report/GfxCategoryManager.h"
#include "tests/lists/ReportListFixture.h"

namespace {

// Items 0-9: data % 10 < 3 is "Net", else "Bank"; data >= 100 "Tech".
void Classify(CWnd*, CGfxCategoryManager* manager, LPARAM& data) {
    // The test for 100 comes first, so 101 is "Tech" although 101 % 10 is 1.
    const char* key = data >= 100 ? "Tech" : data % 10 < 3 ? "Net" : "Bank";
    // A category is added only when its key is not there yet. Categories therefore stand in the
    // order in which their first item was classified.
    int c = manager->FindTextCategory(key);
    if (c < 0) c = manager->AddTextCategory(key, key);
    manager->AddItem(c, data);
}

class CategoryTest : public ReportListTest {
protected:
    void MakeCategories(std::initializer_list<LPARAM> items) {
        MakeList();
        for (LPARAM v : items) list.AddItem(list.GetItemCount(), v);
        list.SetCategoryClassifiers(&Classify, nullptr);
        list.EnableCategories(true);
    }
    std::vector<std::string> Rows() {
        std::vector<std::string> out;
        for (int i = 0; i < list.GetItemCount(); ++i)
            out.push_back(list.IsCategoryRow(i) ? std::string(list.GetItemText(i, 0).GetString())
                                                : std::to_string(list.GetItemData(i)));
        return out;
    }
};

}  // namespace

TEST_F(CategoryTest, CategoryRowsCountTheirItems) {
    MakeCategories({0, 5, 1, 2});
    EXPECT_EQ((std::vector<std::string>{"Categoria: Net (3 elementi)", "0", "1", "2", "Categoria: Bank (1 elemento)", "5"}),
              Rows());
    EXPECT_EQ(18, list.GetColumnWidth(0)) << "the placeholder makes room for the boxes";
    list.EnableCategories(false);
    EXPECT_EQ((std::vector<std::string>{"0", "5", "1", "2"}), Rows());
    EXPECT_EQ(0, list.GetColumnWidth(0));
}

TEST_F(CategoryTest, CollapseRemovesExactlyItsRowsAndExpandBringsThemBack) {
    MakeCategories({0, 5, 1, 6});
    // A collapsed category keeps its full count in the heading, although its items no longer have
    // rows.
    list.ToggleCategory(0);
    EXPECT_EQ((std::vector<std::string>{"Categoria: Net (2 elementi)", "Categoria: Bank (2 elementi)", "5", "6"}), Rows());
    list.ToggleCategory(1);
    EXPECT_EQ((std::vector<std::string>{"Categoria: Net (2 elementi)", "Categoria: Bank (2 elementi)"}), Rows());
    list.ToggleCategory(0);
    EXPECT_EQ((std::vector<std::string>{"Categoria: Net (2 elementi)", "0", "1", "Categoria: Bank (2 elementi)"}), Rows());
}

TEST_F(CategoryTest, InsertsThatAddCategoriesKeepEveryCategoryRowOnItsCategory) {
    MakeCategories({0});
    // Inserting at 0 puts 1 above 0 and 101 above 100. Tech stands before Bank because 100 is
    // added before 5.
    for (LPARAM v : {100, 5, 101, 1}) list.AddItem(0, v);
    for (int i = 0; i < list.GetItemCount(); ++i) {
        if (!list.IsCategoryRow(i)) continue;
        const int c = list.GetCategoryManager()->CategoryOf(static_cast<LPARAM>(list.GetItemData(i)));
        ASSERT_GE(c, 0);
        EXPECT_EQ(CGfxCategoryManager::RowText(list.GetCategoryManager()->Category(c)), list.GetItemText(i, 0));
    }
    EXPECT_EQ((std::vector<std::string>{"Categoria: Net (2 elementi)", "1", "0", "Categoria: Tech (2 elementi)", "101",
                                        "100", "Categoria: Bank (1 elemento)", "5"}),
              Rows());
    list.DeleteItemByData(0, 100);
    // Tech still holds 101, so its heading stays and only one of the eight rows goes.
    EXPECT_EQ(7, list.GetItemCount());
}
