#include "grid/GridColumn.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "tests/support/TestSupport.h"
#include "tests/grid/CatalogueFixture.h"

namespace {

using ColumnPropertyTest = CatalogueFixture;

// A run that changes no definition makes no file; a run that changes one
// writes that definition's line, and only it.
TEST_F(ColumnPropertyTest, ARunWritesOnlyTheDefinitionsItChanged) {
    BuildColumnCatalogue();
    FreeColumnCatalogue();
    EXPECT_FALSE(files::Exists(GetColumnPropertyFile().view()));

    BuildColumnCatalogue();
    EXPECT_EQ(GetColumnCaption(10047), "名称");
    { CGridColumn name(10047); }
    FreeColumnCatalogue();
    EXPECT_EQ(PropertyValue("股票行情字段", 10047), "名称;117;39;65909;21;-1;8");
    EXPECT_EQ(PropertyValue("股票行情字段", 10049), "");
    EXPECT_EQ(PropertyValue("明细表", 11081), "");
    BuildColumnCatalogue();  // read back: the stored mask stays
    EXPECT_EQ(FindColumnDef(10047)->m_columnMask, 0x10175);
}

TEST_F(ColumnPropertyTest, LinesOverrideCaptionsAndProperties) {
    WriteSetting("ColProperty.cfg",
                 "[股票行情字段]\r\n10049=最新;117;38;-1;-1;-1;10\r\n10050=涨跌\r\n"
                 "10051=a;b;117;39;x;21;-1;-3\r\n10052=手;1;2;3;4;5;300\r\n"
                 "[明细表]\r\n11080=字;1;1;1;1;1;1\r\n[内部使用]\r\n11600=内部;1;2;3;4;5;6\r\n");
    BuildColumnCatalogue();
    struct Case {
        int id;
        const char* caption;
        int cellMask, cellFormat, columnMask, width;
    };
    const Case cases[] = {
        {10049, "最新", 117, 38, -1, 10},     // a full line
        {10050, "涨跌", 117, 38, -1, 8},      // one field: ignored
        {10051, "a;b", 117, 39, 0, 0},        // ';' in the caption; bad number 0; negative width 0
        {10052, "手", 1, 2, 3, 44},           // width keeps its low 8 bits
        {11080, "11080", 117, 0x24, -1, 8},   // never read from the file
        {11600, "11600", 1, 2, 3, 6},         // the internal group keeps its caption
    };
    for (const Case& c : cases) {
        CColumnDef* def = FindColumnDef(c.id);
        ASSERT_NE(def, nullptr) << c.id;
        EXPECT_EQ(def->m_caption, c.caption) << c.id;
        EXPECT_EQ(def->m_cellMask, c.cellMask) << c.id;
        EXPECT_EQ(def->m_cellFormat, c.cellFormat) << c.id;
        EXPECT_EQ(def->m_columnMask, c.columnMask) << c.id;
        EXPECT_EQ(def->m_width, c.width) << c.id;
        EXPECT_EQ(def->m_configuredWidth, c.width) << c.id;
    }
    Restart();  // a caption with ';' survives a write and a read
    EXPECT_EQ(FindColumnDef(10051)->m_caption, "a;b");
    EXPECT_EQ(FindColumnDef(10051)->m_cellFormat, 39);
}

// The file a run writes reads back as written: the next run writes it
// again byte for byte (a blank caption is stored without its blank, as a
// read gives it back).
TEST_F(ColumnPropertyTest, ASecondRunWritesTheSameFile) {
    BuildColumnCatalogue();
    { CGridColumn price(10049); price.SetWidth(12); }
    FreeColumnCatalogue();
    const std::string first = testsupport::ReadFileBytes(path::ToNative(GetColumnPropertyFile().str()));
    ASSERT_FALSE(first.empty());
    BuildColumnCatalogue();
    FreeColumnCatalogue();
    const std::string second = testsupport::ReadFileBytes(path::ToNative(GetColumnPropertyFile().str()));
    EXPECT_TRUE(second == first) << "the file changed: " << second.size() << " bytes after " << first.size();
}

TEST_F(ColumnPropertyTest, ReadReportsAMissingFileOrAnEmptyValue) {
    CString value = "x";
    EXPECT_FALSE(ReadColumnProperty("股票行情字段", 10049, value));
    WriteSetting("ColProperty.cfg", "[股票行情字段]\r\n10049=\r\n10050=" + std::string(3000, 'w') + "\r\n");
    EXPECT_FALSE(ReadColumnProperty("股票行情字段", 10049, value));
    EXPECT_TRUE(ReadColumnProperty("股票行情字段", 10050, value));
    EXPECT_EQ(value.GetLength(), 3000);
}

TEST_F(ColumnPropertyTest, WidthChangesOfARunAreSavedAtClose) {
    BuildColumnCatalogue();
    CGridColumn price(10049);
    price.SetWidth(12);
    Restart();
    EXPECT_EQ(FindColumnDef(10049)->m_width, 12);
}

TEST_F(ColumnPropertyTest, DeletingACustomColumnClearsItsMarkButKeepsItsLine) {
    WriteSetting("CorvelStar.ini", "[自定义]\r\n11330=1\r\n");
    WriteSetting("ColProperty.cfg", "[自定义]\r\n11330=MA;117;38;373;38;-1;8\r\n");
    BuildColumnCatalogue();
    DeleteColumnDef(11330);
    EXPECT_EQ(FindColumnDef(11330), nullptr);
    EXPECT_EQ(ReadSetting("CorvelStar.ini").find("11330"), std::string::npos);
    FreeColumnCatalogue();
    EXPECT_EQ(PropertyValue("自定义", 11330), "MA;117;38;373;38;-1;8");
}

TEST_F(ColumnPropertyTest, TheMainWindowsCloseFreesTheCatalogue) {
    BuildColumnCatalogue();
    { CGridColumn price(10049); price.SetWidth(12); }
    ReleaseColumnCatalogue();
    EXPECT_TRUE(GetColumnCatalogue().empty());
    EXPECT_FALSE(PropertyValue("股票行情字段", 10049).IsEmpty());
}

}  // namespace
