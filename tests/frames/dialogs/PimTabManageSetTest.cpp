// The page-tab definition dialog over two loaded markets, a block file and
// scratch "ReportTab.ini" / "ReportTabUsr.ini": the definitions Add gives,
// the lines it refuses, what OK writes, and the property dialog.
#include "dialogs/layout/PimTabManageSet.h"

#include <filesystem>

#include "app/Environment.h"
#include "data/MarketCategories.h"
#include "data/MarketRegistry.h"
#include "dialogs/layout/TabPropertyDlg.h"
#include "grid/table/TableBaseWnd.h"
#include "platform/Path.h"
#include "platform/ui/RenderImage.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestSupport.h"

using namespace marketfixtures;

namespace {

using Scripted = testsupport::ScriptedModal<CPimTabManageSet>;
using Texts = std::vector<std::string>;

// Each test starts with three markets in memory, one block file and a shipped tab file, but no
// user tab file. Run opens the dialog with a script, and the checks then read the user file or the
// values copied back from the dialog.
class PimTabManageSetTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        std::filesystem::create_directories(home + "Block");
        Market(0x1100, "上海A股", "600000");
        Market(0x1200, "深圳A股", "000001");
        Market(0x4100, "股指期货", "IF01");
        for (MarketType type : {0x1100, 0x4100}) AssignKindCategoryIds(type);
        // 0x1101 is kind 1 of market 0x1100, the kind that Market gives its single stock. The
        // lookup comes after the market is loaded, because it is what supplies the stock for the
        // block file.
        const StockCode code = Code(0x1101, "600000");
        std::vector<StockInfo*> stocks{FindStock(&code, false)};
        GetEnvironment()->UpdateBlockFile("上海", 1, nullptr, &stocks, nullptr, FALSE);
        // The shipped set: a line is a caption, an equals sign and fields split by semicolons, the
        // third being a market kind in hex. The tests below see the two lines of section 1000; the
        // line of section 5000 should not appear among them.
        Write(GetReportTabIniPath(), "[1000]\r\n上证=82;8100;1101;股票\r\n深证=82;8100;1201;股票\r\n[5000]\r\n指数=82;8100;5101;\r\n");
    }
    // The markets are held outside the fixture object, so they have to be cleared here or the next
    // test would find them.
    void TearDown() override {
        ClearMarkets();
        MainFrameFixture::TearDown();
    }
    // A market whose kind 0 (its index) is empty and kind 1 holds one stock.
    static void Market(uint16_t type, const char* kind, const char* code) {
        // Setting the lowest bit gives the second kind's number: 0x1100 | 1 is 0x1101. The stock
        // record carries this same number, which ties it to that kind.
        const std::string section =
            BuildSection(type, 20240105, {MakeKind("指数", type, 0, 0), MakeKind(kind, static_cast<uint16_t>(type | 1), 0, 1)},
                         {MakeCode(static_cast<uint16_t>(type | 1), code, "股", 1000)});
        EXPECT_EQ(1, Apply(section, 1));
    }
    static void Write(const CString& path, const std::string& text) { testsupport::WriteFileBytes(path::ToNative(path.str()), text); }
    static std::string Read(const CString& path) { return testsupport::ReadFileBytes(path::ToNative(path.str())); }
    static bool Exists(const CString& path) { return std::filesystem::exists(path::ToNative(path.str())); }
    // Joins the caption shown in the list with the definition held by the row's entry, so one
    // comparison covers both, and the row order too.
    static Texts Lines(CPimTabManageSet& d) {
        Texts lines;
        for (int i = 0; i < d.List().GetCount(); ++i) {
            CString text;
            d.List().GetText(i, text);
            lines.push_back(text.str() + "=" + d.EntryAt(i)->definition.str());
        }
        return lines;
    }
    static void Add(CPimTabManageSet& d, const char* root, const char* child = nullptr) {
        HTREEITEM item = d.FindTreeItem(root);
        // The child is searched under the given root only, since one caption can stand under
        // several roots, as 上海 does under 所有板块 and 全部.
        if (item && child) item = d.FindTreeItem(child, item);
        // A failed ASSERT leaves only this helper, not the calling test, so the checks after a
        // failed Add still run.
        ASSERT_NE(item, nullptr) << root << (child ? child : "");
        d.Tree().SelectItem(item);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CPimTabManageSet::IDC_ADD, BN_CLICKED), 0);
    }
    static void Click(CWnd& d, UINT id) { d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    static std::string Selected(const CComboBox& combo) {
        CString text;
        // With no selection GetCurSel is negative and the result is an empty string.
        if (combo.GetCurSel() >= 0) combo.GetLBText(combo.GetCurSel(), text);
        return text.str();
    }
    static std::string ComboSelected(CPimTabManageSet& d) { return Selected(d.Markets()); }
    static std::string Section1000() {
        // The header is cut only when the file starts with it; otherwise the whole text is
        // returned, so a failed comparison shows what was really written.
        const std::string text = Read(GetReportTabUsrIniPath());
        const std::string head = "[1000]\r\n";
        return text.rfind(head, 0) == 0 ? text.substr(head.size()) : text;
    }
    int Run(BYTE mode, const char* market, const std::function<void(Scripted&)>& step) {
        Scripted dialog(main);
        dialog.m_mode = mode;
        // The fixture's members carry values in and out of the dialog, which is gone when Run
        // returns. In strip mode the edited lines come back through stripLines, so set it before
        // the call and read it afterwards.
        dialog.m_stripLines = stripLines;
        dialog.m_market = market;
        dialog.step = step;
        const int result = dialog.DoModal();
        stripLines = dialog.m_stripLines;
        shownMarket = dialog.m_market.str();
        return result;
    }
    std::vector<CString> stripLines;
    std::string shownMarket;
};

// A plain TEST is enough, as DefinitionFor is static and is called here without a window or loaded
// markets.
TEST(TabDefinitionTest, AddGivesEachItemItsDefinitionForTheMarketShown) {
    struct Case {
        const char* text;
        int32_t data;
        const char* market;
        const char* definition;
    };
    // A data value of -1 marks an item without a market kind of its own, while 0x1101 is written
    // as the hex field 1101. 全部 depends on the market shown: its last field is 1 for 沪深股票, 4 for
    // 国内期货 and 10 for 8000, and for 国际指数 the definition ends after an empty fourth field. 甲 gives
    // the same definition under both markets tried.
    const Case cases[] = {
        {"全部", -1, "沪深股票", "82;8100;1101;股票;1"},
        {"自选板块", -1, "沪深股票", "82;300;;40"},
        {"系统板块", -1, "沪深股票", "82;200;1101;股票;20"},
        {"甲", -1, "沪深股票", "82;200;1101;甲"},
        {"上海A股", 0x1101, "沪深股票", "82;8100;1101;股票"},
        {"甲", -1, "国际指数", "82;200;1101;甲"},
        {"全部", -1, "国际指数", "82;8100;1101;"},
        {"全部", -1, "国内期货", "82;8100;4100;期货;4"},
        {"全部", -1, "8000", "82;8100;8100;外汇;10"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPimTabManageSet::DefinitionFor(c.text, c.data, c.market), c.definition) << c.text << c.market;
}

TEST_F(PimTabManageSetTest, TheTreeOffersTheSourcesAndAddRefusesRootsAndCaptionsListedAlready) {
    // The market is passed as 沪深, and the dialog settles on the full entry 沪深股票, which is also
    // what it hands back in m_market.
    const int result = Run(CPimTabManageSet::kMarketMode, "沪深", [&](Scripted& d) {
        EXPECT_EQ(ComboSelected(d), "沪深股票");
        EXPECT_EQ(Lines(d), (Texts{"上证=82;8100;1101;股票", "深证=82;8100;1201;股票"}));
        EXPECT_NE(d.FindTreeItem("股票", nullptr), nullptr);
        EXPECT_NE(d.FindTreeItem("上海A股", d.FindTreeItem("股票")), nullptr);
        // A market kind is offered only under the root of its own group: 0x4100 appears under 期货
        // and not under 股票.
        EXPECT_EQ(d.FindTreeItem("股指期货", d.FindTreeItem("股票")), nullptr);
        EXPECT_NE(d.FindTreeItem("股指期货", d.FindTreeItem("期货")), nullptr);
        EXPECT_NE(d.FindTreeItem("上海", d.FindTreeItem("所有板块")), nullptr) << "the block files";
        EXPECT_NE(d.FindTreeItem("上海", d.FindTreeItem("全部")), nullptr);
        Add(d, "期货");  // a market root is no tab
        Add(d, "股票", "上海A股");
        Add(d, "全部", "上海");  // "上海A股" is listed: only selected
        EXPECT_EQ(d.List().GetCurSel(), 2);
        // Unlike 期货, these two roots are tabs in their own right and can be added without a child.
        Add(d, "全部");
        Add(d, "自选板块");
        EXPECT_EQ(Lines(d), (Texts{"上证=82;8100;1101;股票", "深证=82;8100;1201;股票", "上海A股=82;8100;1101;股票",
                                   "全部=82;8100;1101;股票;1", "自选板块=82;300;;40"}));
        EXPECT_TRUE(RenderWindowToPng(&d, (home + "tab-manage.png").c_str()));
        // Moves and deletes.
        d.List().SetCurSel(4);
        // Row 4 is 自选板块, which moves above 全部. Row 0, 上证, is then removed, the selection stays at
        // row 0 on 深证, and the four remaining lines are written in exactly that order.
        Click(d, CPimTabManageSet::IDC_UP);
        d.List().SetCurSel(0);
        Click(d, CPimTabManageSet::IDC_REMOVE);
        EXPECT_EQ(d.List().GetCurSel(), 0);
        Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(shownMarket, "沪深股票");
    EXPECT_EQ(Read(GetReportTabUsrIniPath()),
              "[1000]\r\n深证=82;8100;1201;股票\r\n上海A股=82;8100;1101;股票\r\n自选板块=82;300;;40\r\n全部=82;8100;1101;股票;1\r\n");
}

TEST_F(PimTabManageSetTest, OkKeepsTheFirstOfEqualCaptionsAndAnEmptiedSetFallsBack) {
    // The user file now has a section for this market, so the dialog shows its lines in place of
    // the shipped ones.
    Write(GetReportTabUsrIniPath(), "[1000]\r\n甲=82;200;1101;甲\r\n市场名=82;8100;1201;\r\n");
    Run(CPimTabManageSet::kMarketMode, "沪深股票", [&](Scripted& d) {
        // A "市场名" caption shows its market kind's name.
        EXPECT_EQ(Lines(d), (Texts{"甲=82;200;1101;甲", "深圳A股=82;8100;1201;"}));
        // The definition of 甲 names 1101 too, yet its entry has market -1; the line captioned 市场名
        // is the one that gets its kind, 0x1201.
        EXPECT_EQ(d.EntryAt(0)->market, -1);
        EXPECT_EQ(d.EntryAt(1)->market, 0x1201);
        // Duplicates are judged by the caption shown, so the line stored as 市场名 already counts as
        // 深圳A股 and the list stays at two rows.
        Add(d, "股票", "深圳A股");  // listed: selected
        EXPECT_EQ(d.List().GetCount(), 2);
        Add(d, "股票", "上海A股");
        Click(d, IDOK);
    });
    // The "市场名" line is stored under the name it showed.
    EXPECT_EQ(Read(GetReportTabUsrIniPath()),
              "[1000]\r\n甲=82;200;1101;甲\r\n深圳A股=82;8100;1201;\r\n上海A股=82;8100;1101;股票\r\n");
    // 还原 shows the shipped set; Cancel writes nothing.
    const std::string before = Read(GetReportTabUsrIniPath());
    Run(CPimTabManageSet::kMarketMode, "沪深股票", [&](Scripted& d) {
        Click(d, CPimTabManageSet::IDC_RESTORE);
        EXPECT_EQ(Lines(d), (Texts{"上证=82;8100;1101;股票", "深证=82;8100;1201;股票"}));
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(Read(GetReportTabUsrIniPath()), before);
    // Two equal captions (letter case aside): the first is stored.
    Run(CPimTabManageSet::kMarketMode, "沪深股票", [&](Scripted& d) {
        Click(d, CPimTabManageSet::IDC_REMOVE_ALL);
        Add(d, "股票", "上海A股");
        // Add refuses a listed caption, so the near-duplicate is put into the list box directly.
        // The real row moves to 1, and its item data is copied to the new row because the dialog
        // finds a row's entry through that data.
        d.List().InsertString(0, "上海a股");
        d.List().SetItemData(0, d.List().GetItemData(1));
        Click(d, IDOK);
    });
    // Both rows share one entry, so the lower-case letter in the stored caption shows that OK
    // takes captions from the list text.
    EXPECT_EQ(Section1000(), "上海a股=82;8100;1101;股票\r\n");
    // An emptied list leaves an empty section; the next opening shows the shipped set.
    Run(CPimTabManageSet::kMarketMode, "沪深股票", [&](Scripted& d) {
        Click(d, CPimTabManageSet::IDC_REMOVE_ALL);
        Click(d, IDOK);
    });
    EXPECT_EQ(Read(GetReportTabUsrIniPath()), "[1000]\r\n");
    Run(CPimTabManageSet::kMarketMode, "沪深股票", [&](Scripted& d) {
        // Two rows are the two shipped lines of section 1000: a section without lines counts as no
        // user set.
        EXPECT_EQ(d.List().GetCount(), 2);
        Click(d, IDCANCEL);
    });
}

TEST_F(PimTabManageSetTest, CaptionsAndNamesAnIniLineCannotHoldAreRefused) {
    Run(CPimTabManageSet::kMarketMode, "沪深股票", [&](Scripted& d) {
        Add(d, "股票", "上海A股");
        d.List().InsertString(0, "a=b");
        // The list held two shipped rows and the added one; the insertion at 0 pushes the added
        // row from 2 to 3, and its data is borrowed for the new row.
        d.List().SetItemData(0, d.List().GetItemData(3));
        Click(d, IDOK);
        ASSERT_EQ(boxes.calls.size(), 1u);
        // Written out, this caption would give a line starting with a=b=, which would read back as
        // caption a. OK therefore reports it, writes nothing and leaves the dialog open.
        EXPECT_EQ(boxes.calls[0].text, "TAB页名称“a=b”不能为空，也不能含有“=”或换行。");
        EXPECT_TRUE(d.IsWindowVisible());
        Click(d, IDCANCEL);
    });
    EXPECT_FALSE(Exists(GetReportTabUsrIniPath()));
}

TEST_F(PimTabManageSetTest, StripModeReturnsTheLinesWithoutTheMarketControls) {
    // Only the first line is usable. The last has no equals sign, so it can't be split into
    // caption and definition.
    stripLines = {"上证=82;8100;1101;股票", "坏=82;1", "没有等号"};
    const int result = Run(CPimTabManageSet::kStripMode, "", [&](Scripted& d) {
        for (UINT id : {CPimTabManageSet::IDC_MARKET, CPimTabManageSet::IDC_RESTORE, CPimTabManageSet::IDC_NEW})
            EXPECT_FALSE(d.GetDlgItem(id)->IsWindowVisible()) << id;
        EXPECT_EQ(Lines(d), (Texts{"上证=82;8100;1101;股票"}));  // "坏" has too few fields
        Add(d, "自选板块");
        Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // The two unusable lines are not handed back, so OK in strip mode also drops them from the
    // caller's list. The result goes to the caller alone and no tab file is written.
    EXPECT_EQ(stripLines, (std::vector<CString>{"上证=82;8100;1101;股票", "自选板块=82;300;;40"}));
    EXPECT_FALSE(Exists(GetReportTabUsrIniPath()));
}

TEST_F(PimTabManageSetTest, ThePropertyDialogBuildsTheDefinitionFromItsLists) {
    testsupport::ScriptedModal<CTabPropertyDlg> dialog(main);
    dialog.m_caption = "X";
    dialog.m_definition = "82;200;1201;甲;20";
    dialog.step = [&](testsupport::ScriptedModal<CTabPropertyDlg>& d) {
        CString title;
        d.GetWindowText(title);
        EXPECT_EQ(title, "X属性设置");
        // The starting definition picks the selections: 200 gives 板块股, 1201 gives 深圳A股 and 20
        // gives 板块.
        EXPECT_EQ(Selected(d.Tags()), "板块股");
        EXPECT_EQ(Selected(d.Categories()), "深圳A股");
        EXPECT_EQ(Selected(d.Popups()), "板块");
        EXPECT_EQ(d.Popups().GetCount(), 2);
        d.Tags().SetCurSel(2);  // 分类股
        // SetCurSel sends no notification, so the change is announced by hand; the handler then
        // refills the popup list, which grows from 2 to 9 entries.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CTabPropertyDlg::IDC_TAG, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(d.Tags().GetSafeHwnd()));
        EXPECT_EQ(d.Popups().GetCount(), 9);
        // The entries are found by their item data, so the order of the lists doesn't matter. The
        // popup has to be picked after the tag change, because that change rebuilds its list.
        for (int i = 0; i < d.Categories().GetCount(); ++i)
            if (d.Categories().GetItemData(i) == 0x1101) d.Categories().SetCurSel(i);
        for (int i = 0; i < d.Popups().GetCount(); ++i)
            if (d.Popups().GetItemData(i) == 1) d.Popups().SetCurSel(i);
        EXPECT_TRUE(RenderWindowToPng(&d, (home + "tab-property.png").c_str()));
        d.SendMessage(WM_COMMAND, IDOK, 0);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The fields follow the new choices: 分类股 gives 8100, the category 1101 and the popup 1. The
    // fourth field is now the tab's caption X instead of the former 甲.
    EXPECT_EQ(dialog.m_definition, "82;8100;1101;X;1;");
}

}  // namespace
