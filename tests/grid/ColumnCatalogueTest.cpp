/*
 * Checks the column catalogue from its build to the objects that use it. Most tests build the
 * catalogue, look definitions up by id and compare captions, masks, formats and widths.
 * Definitions are shared, so a grid column made for an id fills in and changes the one the
 * catalogue holds, while an id without a definition gets values of its own. The last tests turn
 * pixel widths into characters and list the quote fields for the ticker's column menu, which stays
 * empty until the catalogue is built.
 */
#include <map>

#include "bars/DynNewsColumnSource.h"
#include "grid/GridColumn.h"
#include "grid/TickerColumnChoices.h"
#include "tests/grid/CatalogueFixture.h"

namespace {

using ColumnCatalogueTest = CatalogueFixture;

TEST_F(ColumnCatalogueTest, BuildsElevenGroupsOf547DefinitionsOnce) {
    BuildColumnCatalogue();
    BuildColumnCatalogue();
    // Each name maps to its number of definitions and its group kind. 内部使用 starts with none,
    // because its definitions are made on demand, and the sizes add up to the 547 checked below.
    const std::map<CString, std::pair<size_t, int>> expected = {
        {"股票行情字段", {36, 1}}, {"明细表", {50, 1}},   {"股票扩展行情", {78, 1}}, {"股本数据", {9, 1}},
        {"DDE决策系统", {12, 1}},  {"level2", {30, 1}},   {"财务数据", {28, 1}},     {"期货行情", {32, 1}},
        {"资讯/EMAIL字段", {23, 4}}, {"联动分析", {49, 1}}, {"自定义", {200, 3}},     {"内部使用", {0, 2}},
    };
    size_t total = 0;
    // Equal counts together with a successful lookup of each name rule out additional groups.
    ASSERT_EQ(GetColumnCatalogue().size(), expected.size());
    for (const auto& [name, sizeAndKind] : expected) {
        CColumnGroup* group = LookupColumnGroup(name);
        ASSERT_NE(group, nullptr) << name.GetString();
        EXPECT_EQ(group->columns.size(), sizeAndKind.first) << name.GetString();
        EXPECT_EQ(group->GetKind(), sizeAndKind.second) << name.GetString();
        EXPECT_EQ(group->TestFlags(kColumnGroupPersist), kColumnGroupPersist);
        EXPECT_EQ(group->TestFlags(kColumnGroupKeepCaptions) != 0, name == "内部使用");
        total += group->columns.size();
    }
    EXPECT_EQ(total, 547u);
    EXPECT_EQ(LookupColumnGroup("DDE决策系统")->order.front(), 11768);
}

TEST_F(ColumnCatalogueTest, CaptionsComeFromTheStringTableOrStayTheId) {
    BuildColumnCatalogue();
    // An id whose text is missing shows its own number, as 10076 does, while an id without a
    // definition, such as 10100, gives 无. A caption of one blank is kept as it is.
    const std::pair<int, const char*> cases[] = {
        {10049, "现价"},  {10047, "名称"}, {10100, "无"},     {10076, "10076"}, {11324, "11324"},
        {11081, "11081"}, {11080, "11080"}, {11779, " "},     {11271, "删除..."}, {10227, "散户20&13"},
        {11830, "无"},    {11757, "无"},    {11068, "内 盘"},
    };
    for (auto [id, caption] : cases) EXPECT_EQ(GetColumnCaption(id), caption) << id;
}

TEST_F(ColumnCatalogueTest, LookupsByIdFollowTheRangesAndTheBuiltGroups) {
    BuildColumnCatalogue();
    // The pairs sit on the edges of the id ranges: 10099 is the last of its group and 10100
    // belongs to none. A range can name a group that was not built, as 11860 shows.
    const std::pair<int, const char*> names[] = {
        {10099, "股票行情字段"}, {10100, ""}, {10150, "股票扩展行情"}, {10203, "股票扩展行情"}, {10202, ""},
        {11171, ""}, {11725, ""}, {11756, ""}, {11777, ""}, {11778, "level2"}, {11860, "买卖队列字段"},
        {11861, ""},
    };
    for (auto [id, name] : names) EXPECT_EQ(GetColumnGroupName(id), name) << id;
    EXPECT_EQ(FindColumnDef(11830), nullptr);  // that group is never built
    EXPECT_EQ(FindColumnDef(11757), nullptr);  // held by a group without an id range
    EXPECT_FALSE(IsColumnDefined(11757));
    EXPECT_TRUE(IsColumnDefined(10049));
    // The column mask has no fallback and gives null for an unknown id, so callers must check it.
    // The cell mask and cell format point to default values instead.
    EXPECT_EQ(GetColumnMaskPtr(10100), nullptr);
    EXPECT_EQ(*GetCellMaskPtr(10100), 0x75);
    EXPECT_EQ(*GetCellFormatPtr(10100), 0x26);
}

TEST_F(ColumnCatalogueTest, TheInternalGroupCreatesMissingDefinitionsOnce) {
    BuildColumnCatalogue();
    // The lookup itself creates the definition, with its id as caption. The second lookup must
    // return the same pointer and leave the group at one entry.
    CColumnDef* def = FindColumnDef(11600);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->m_width, 12);
    EXPECT_EQ(def->m_caption, "11600");
    EXPECT_EQ(FindColumnDef(11600), def);
    EXPECT_EQ(LookupColumnGroup("内部使用")->columns.size(), 1u);
}

TEST_F(ColumnCatalogueTest, TellingRowsAndTwoLevelHeaders) {
    BuildColumnCatalogue();
    struct Row {
        int id, cellMask, cellFormat, headerFormat, colorId, width;
    };
    const Row rows[] = {
        {10047, 0x75, 0x27, -1, -1, 8}, {10049, 0x75, 0x26, -1, -1, 8}, {10075, 0x75, 0x26, -1, 2, 8},
        {11083, 0x75, 0x26, -1, -1, 9}, {11069, 0x75, 0x26, 2, -1, 11}, {11068, 0x75, 0x27, 0, -1, 25},
        {11080, 0x75, 0x24, -1, -1, 8}, {11081, 0x26, 0x26, -1, -1, 8}, {11788, 0x75, 0x27, -1, -1, 8},
        {10140, 0x75, 0x27, -1, -1, 8}, {11400, 0x75, 0x26, 0x26, -1, 8},
    };
    for (const Row& row : rows) {
        CColumnDef* def = FindColumnDef(row.id);
        ASSERT_NE(def, nullptr) << row.id;
        EXPECT_EQ(def->m_cellMask, row.cellMask) << row.id;
        EXPECT_EQ(def->m_cellFormat, row.cellFormat) << row.id;
        EXPECT_EQ(def->m_headerFormat, row.headerFormat) << row.id;
        EXPECT_EQ(def->m_colorId, row.colorId) << row.id;
        EXPECT_EQ(def->m_width, row.width) << row.id;
    }
    EXPECT_EQ(FindColumnDef(11400)->m_columnMask, 0x175);
    CColumnDef* master = FindColumnDef(10227);
    EXPECT_EQ(master->m_upperTitle, "Trastel分类持仓及变动分析");
    ASSERT_EQ(master->m_members.size(), 11u);
    // The member columns run downwards from the master: index 0 is 10226 and index 10 is 10216.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(master->m_members[i], FindColumnDef(10226 - i));
    EXPECT_EQ(FindColumnDef(10134)->m_members, (std::vector<CColumnDef*>{FindColumnDef(10133), FindColumnDef(10132)}));
}

TEST_F(ColumnCatalogueTest, DefaultColumnMasksOfKindAndSort) {
    const std::pair<int, int> cases[] = {
        {10050, 0x20675}, {10047, 0x10175}, {11068, 0x2000175}, {10049, 0x20475}, {10057, 0x20C75},
        {10140, 0x10020075}, {10220, 0x18020075}, {11020, 0x10175}, {10100, 0x20175},
    };
    // The mask is built from three parts. For 10049 the kind and sort bits add 0x20400 to the base
    // 0x75, which makes 0x20475. An id without a definition gets bits too.
    for (auto [id, mask] : cases) EXPECT_EQ(0x75 | GetColumnKindBits(id) | GetColumnSortBits(id), mask) << id;
}

TEST_F(ColumnCatalogueTest, PutColumnDefTwiceRemovesTheId) {
    CColumnGroup group;
    PutColumnDef(&group, 5, new CColumnDef(5, -1, -1, -1, -1, -1, 8));
    EXPECT_EQ(group.columns.size(), 1u);
    // A second put under the same id does not replace the definition but takes the id out of the
    // map. The order list keeps its entry, so code walking order must expect ids that columns no
    // longer holds.
    PutColumnDef(&group, 5, new CColumnDef(5, -1, -1, -1, -1, -1, 8));
    EXPECT_TRUE(group.columns.empty());
    EXPECT_EQ(group.order.size(), 1u);
}

TEST_F(ColumnCatalogueTest, GridColumnsShareAndFillTheirDefinition) {
    BuildColumnCatalogue();
    CColumnDef* def = FindColumnDef(10049);
    {
        // Making a column writes the default mask and header format into the shared definition,
        // which is how a definition becomes changed merely by being shown.
        CGridColumn column(10049);
        EXPECT_EQ(def->m_columnMask, 0x20475);
        EXPECT_EQ(def->m_headerFormat, 21);
        EXPECT_EQ(column.GetMask(), 0x20475u);
        EXPECT_EQ(column.GetFormat(), 21u);
        EXPECT_EQ(column.text, "现价");
        EXPECT_EQ(column.param, reinterpret_cast<LPARAM>(&column));
        CGridColumn second(10049);
        // The width lives in the definition, so setting it through one column changes it for the
        // other.
        second.SetWidth(12);
        EXPECT_EQ(column.GetWidth(), 12);
        EXPECT_EQ(column.GetCellMaskPtr(), &def->m_cellMask);
    }
    CGridColumn unknown(10100);  // owns its values; ASan checks they are freed
    EXPECT_EQ(unknown.GetCaption(), "无");
    EXPECT_EQ(unknown.GetWidth(), 7);
    EXPECT_EQ(unknown.GetMask(), 0x20175u);
    EXPECT_EQ(unknown.GetFormat(), 21u);
    // Without a definition the new width is dropped and the column stays at 7.
    unknown.SetWidth(30);
    EXPECT_EQ(unknown.GetWidth(), 7);
    EXPECT_EQ(*unknown.textColor, GetEnvironment()->FindColorItem(127)->color);
    GridItem empty;
    EXPECT_EQ(empty.GetMask(), 0x75u);
    EXPECT_EQ(empty.GetFormat(), 0x26u);
    EXPECT_EQ(empty.GetBackColor(), 0xFF000000u);
}

TEST(GridColumnWidth, PixelsTurnIntoCharactersRoundedUp) {
    // Each row is pixels, pixels per character, fallback and result. 25 over 7 is 3.57 and rounds
    // up to 4, while 21 over 7 is exactly 3. A character width of zero or less gives the fallback,
    // 9.
    const int cases[][4] = {{25, 7, 9, 4}, {21, 7, 9, 3}, {1, 7, 9, 1}, {25, 0, 9, 9}, {25, -3, 9, 9}};
    for (const auto& c : cases) EXPECT_EQ(CGridColumn::PixelsToCharacters(c[0], c[1], c[2]), c[3]) << c[0] << "/" << c[1];
}

}  // namespace

namespace {

using TickerColumnChoicesTest = CatalogueFixture;

TEST_F(TickerColumnChoicesTest, TheTickersColumnMenuListsTheQuoteFieldsWithTheirCaptions) {
    InstallTickerColumnChoices();
    EXPECT_TRUE(DynNewsColumnChoices().empty()) << "no catalogue yet";
    BuildColumnCatalogue();
    const std::vector<DynNewsColumnChoice> choices = DynNewsColumnChoices();
    ASSERT_EQ(choices.size(), 36u);
    for (const DynNewsColumnChoice& choice : choices) {
        EXPECT_EQ(choice.caption, GetColumnCaption(choice.id));
        EXPECT_NE(choice.caption, "无") << choice.id;
    }
    // A definition taken out of the group leaves the menu too.
    CColumnGroup* group = LookupColumnGroup("股票行情字段");
    // The id stays in order and leaves only columns, so the lister has to skip ids without a
    // definition.
    const uint16_t removed = group->order.front();
    CColumnDef* def = group->columns[removed];
    group->columns.erase(removed);
    EXPECT_EQ(DynNewsColumnChoices().size(), 35u);
    // Put back so that the group holds the definition again when the catalogue is freed.
    group->columns[removed] = def;
    SetDynNewsColumnLister(nullptr);
}

}  // namespace
