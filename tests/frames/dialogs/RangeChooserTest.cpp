// The range chooser: the market kinds and blocks it offers, the owner's
// range checked at the start, the check keys and the names line, 查找, and
// what 确定 leaves in each mode; the block category chooser beside it.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/BlockFileNames.h"
#include "app/Environment.h"
#include "data/MarketRegistry.h"
#include "dialogs/blocks/BlockSubTypeSelect.h"
#include "dialogs/blocks/DlgSelectRange.h"
#include "platform/Path.h"
#include "platform/ui/RenderImage.h"
#include "tasks/TaskEngine.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/ScriptedModal.h"

using namespace marketfixtures;

namespace {

using Chooser = testsupport::ScriptedModal<CDlgSelectRange>;

// A row's check state is its image index, and 1 means checked. Texts are gathered from the top row
// down, so comparing the result with a literal vector also pins the order of the rows.
std::vector<std::string> Checked(CNuvListCtrlBase& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        // The image starts at -1, so a row whose image GetItem does not fill in cannot pass for a
        // checked one.
        LVITEM item{LVIF_IMAGE, i, 0, 0, 0, nullptr, 0, -1, 0, 0};
        list.GetItem(&item);
        if (item.iImage == 1) names.emplace_back(list.GetItemText(i, 0).GetString());
    }
    return names;
}

std::string Text(CDialog& dialog, UINT id) {
    CString text;
    dialog.GetDlgItemText(id, text);
    return text.GetString();
}

// Gives -1 when no row is selected, which differs from row 0, the value the empty search expects.
int Selected(CListCtrl& list) { return list.GetNextItem(-1, LVNI_SELECTED); }

// Two markets and three blocks for the chooser to offer. Code 600000 exists in both markets as
// different stocks, so a code only identifies a stock together with its kind. 600036 is in two
// blocks, and both codes belong to 上证A股 too, which lets a range reach one stock by several ways.
class RangeChooserTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        std::filesystem::create_directories(home + "Block");
        AddMarket(0x1100, {MakeCode(0x1101, "600000", "浦发银行", 1000), MakeCode(0x1101, "600036", "招商银行", 1000)},
                  "上证A股");
        AddMarket(0x1200, {MakeCode(0x1201, "600000", "深同码", 1000)}, "深证A股");
        Members("自选板块", {"600036"});
        Members("银行板块", {"600000"});
        Members("白酒", {"600036"});
        NewChild();
        // The range list is shared and outlives the dialog, so it is emptied on both sides of a
        // test. Otherwise the codes compared after OK could include stocks of an earlier run.
        RangeStockList().clear();
    }
    // The range list holds StockInfo pointers, so it is emptied before the markets are cleared and
    // no entry is left pointing at their stocks.
    void TearDown() override {
        RangeStockList().clear();
        ClearMarkets();
        MainFrameFixture::TearDown();
    }
    // Looks the codes up in kind 0x1101, so 600000 here means 浦发银行 and not 深同码. Call it only after
    // AddMarket has registered the codes, since the result of FindStock goes into the block
    // unchecked.
    void Members(const char* block, const std::vector<const char*>& codes) {
        std::vector<StockInfo*> stocks;
        for (const char* code : codes) {
            const StockCode c = Code(0x1101, code);
            stocks.push_back(FindStock(&c, false));
        }
        GetEnvironment()->UpdateBlockFile(block, 1, nullptr, &stocks, nullptr, FALSE);
    }
    std::string UserList() { return testsupport::ReadFileBytes(path::ToNative(BlockListPath(kUserBlockList).GetString())); }
};

TEST_F(RangeChooserTest, TheOwnersRangeIsCheckedAndOkHandsOverTheCheckedEntriesInListOrder) {
    // The range names the block before the market, the reverse of the row order, so the checks
    // below can tell list order from the order given.
    Chooser chooser({{"自选板块", RangeEntry::kBlock}, {"深证A股", 0x1201}}, main);
    chooser.step = [&](Chooser& d) {
        CNuvListCtrlBase& list = d.List();
        std::vector<std::string> rows;
        for (int i = 0; i < list.GetItemCount(); ++i) rows.emplace_back(list.GetItemText(i, 0).GetString());
        // In a lambda ASSERT leaves only the lambda, not the test. Here it guards the rows.begin()
        // + 3 below against a short list.
        ASSERT_GE(rows.size(), 5u);
        EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 3),
                  (std::vector<std::string>{"上证A股", "深证A股", "自选板块"}));
        EXPECT_EQ(Checked(list), (std::vector<std::string>{"深证A股", "自选板块"}));
        EXPECT_EQ(Text(d, CDlgSelectRange::IDC_CHECKED), "深证A股;自选板块;");
        EXPECT_TRUE(RenderWindowToPng(&d, (home + "range-chooser.png").c_str()));

        // Ctrl+A checks every row, Shift+A clears them; the line follows.
        list.SetFocus();
        // The last two flags are Shift and Ctrl, as this call and the Shift+A one below show.
        SimulateKey(&list, 'A', "a", false, true);
        std::string all;
        // The names line puts a semicolon after each name, the last one included, so two checked
        // rows read "深证A股;自选板块;".
        for (const std::string& row : rows) all += row + ";";
        EXPECT_EQ(Text(d, CDlgSelectRange::IDC_CHECKED), all);
        SimulateKey(&list, 'A', "A", true, false);
        EXPECT_EQ(Text(d, CDlgSelectRange::IDC_CHECKED), "");

        // 查找: a prefix selects, an inner part nothing, empty the first row.
        d.SetDlgItemText(CDlgSelectRange::IDC_FIND, "银行");
        EXPECT_EQ(list.GetItemText(Selected(list), 0), "银行板块");
        // 白酒 contains this text but does not start with it. The selection stays on the row of the
        // previous search instead of being dropped.
        d.SetDlgItemText(CDlgSelectRange::IDC_FIND, "酒");
        EXPECT_EQ(list.GetItemText(Selected(list), 0), "银行板块");
        d.SetDlgItemText(CDlgSelectRange::IDC_FIND, "");
        EXPECT_EQ(Selected(list), 0);

        // Nothing checked: said so, and the dialog stays.
        d.SendMessage(WM_COMMAND, IDOK, 0);
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(boxes.calls[0].text, "对不起，您还没有选取分类，请重新选择！");
        EXPECT_TRUE(::IsWindow(d.GetSafeHwnd()));

        // Row 2 is checked before row 0, so the order of m_chosen below can only come from the
        // list and not from the order of checking.
        for (int row : {2, 0}) {
            LVITEM check{LVIF_IMAGE, row, 0, 0, 0, nullptr, 0, 1, 0, 0};
            list.SetItem(&check);
        }
        // This second OK closes the dialog because two rows are now checked. The first one left it
        // open, so DoModal returns only after this.
        d.SendMessage(WM_COMMAND, IDOK, 0);
    };
    ASSERT_EQ(chooser.DoModal(), IDOK);
    ASSERT_EQ(chooser.m_chosen.size(), 2u);
    EXPECT_EQ(chooser.m_chosen[0].m_strText, "上证A股");
    EXPECT_EQ(chooser.m_chosen[0].m_nKind, 0x1101);
    EXPECT_EQ(chooser.m_chosen[1].m_strText, "自选板块");
    EXPECT_EQ(chooser.m_chosen[1].m_nKind, RangeEntry::kBlock);
    std::vector<std::string> codes;
    for (const StockInfo* stock : RangeStockList()) codes.emplace_back(stock->GetCode().GetString());
    // 上证A股 brings 600000 and 600036, and 自选板块 brings 600036 again. Two codes come out rather than
    // three, so a stock reached twice is kept once.
    EXPECT_EQ(codes, (std::vector<std::string>{"600000", "600036"})) << "the range was expanded first";
}

TEST_F(RangeChooserTest, FavouriteModeWritesTheCheckedBlocksAsTheFavouriteSection) {
    // The favourite key is written with blanks around it. The dialog must still match it to the
    // row 白酒, and the rewrite must not keep the padded form.
    testsupport::WriteFileBytes(path::ToNative(BlockListPath(kUserBlockList).GetString()),
                                "[自定义板块]\r\n白酒=\r\n[常用板块]\r\n 白酒 =\r\n");
    // The second pass opens on what the first one wrote, so the initial check marks are compared
    // in the first pass only. It then unchecks everything.
    for (const std::vector<std::string>& names : {std::vector<std::string>{"白酒", "自选板块"}, std::vector<std::string>{}}) {
        Chooser chooser({}, main);
        chooser.m_nMode = CDlgSelectRange::kFavouriteMode;
        chooser.step = [&](Chooser& d) {
            CNuvListCtrlBase& list = d.List();
            EXPECT_EQ(list.GetItemText(0, 0), "自选板块");
            const std::vector<std::string> checked = Checked(list);
            if (!names.empty()) {
                EXPECT_EQ(checked, std::vector<std::string>{"白酒"});
            }
            for (int i = 0; i < list.GetItemCount(); ++i) {
                const std::string text = list.GetItemText(i, 0).GetString();
                const bool check = std::find(names.begin(), names.end(), text) != names.end();
                LVITEM item{LVIF_IMAGE, i, 0, 0, 0, nullptr, 0, check ? 1 : 0, 0, 0};
                list.SetItem(&item);
            }
            // With nothing checked OK still closes in this mode, unlike the range mode, where it
            // shows a message and stays open.
            d.SendMessage(WM_COMMAND, IDOK, 0);
        };
        ASSERT_EQ(chooser.DoModal(), IDOK);
        const std::string list = UserList();
        const size_t section = list.find("[常用板块]");
        if (names.empty()) {
            EXPECT_EQ(section, std::string::npos) << list;
        } else {
            ASSERT_NE(section, std::string::npos) << list;
            // 白酒= also stands in the section before this one. Cutting the text at the favourite
            // header keeps that earlier key from satisfying the order check.
            const std::string body = list.substr(section);
            EXPECT_LT(body.find("自选板块="), body.find("白酒=")) << "list order";
            EXPECT_EQ(body.find(" 白酒 "), std::string::npos) << "the old keys are replaced";
        }
        EXPECT_NE(list.find("[自定义板块]"), std::string::npos) << "the other sections stay";
    }
}

TEST_F(RangeChooserTest, TheCategoryChooserStartsOnAllBlockStocks) {
    // The two files give one section each. The chooser lists the section names, not the block keys
    // such as 上海 below them.
    testsupport::WriteFileBytes(path::ToNative(BlockListPath(kSystemBlockList).GetString()), "[地域板块]\r\n上海=\r\n");
    testsupport::WriteFileBytes(path::ToNative(BlockListPath(kUserBlockList).GetString()), "[自定义板块]\r\n白酒=\r\n");
    testsupport::ScriptedModal<CBlockSubTypeSelect> select(main);
    std::vector<std::string> rows;
    select.step = [&](testsupport::ScriptedModal<CBlockSubTypeSelect>& d) {
        CString caption;
        d.GetWindowText(caption);
        EXPECT_EQ(caption, "板块类型选择");
        for (int i = 0; i < d.List().GetItemCount(); ++i) rows.emplace_back(d.List().GetItemText(i, 0).GetString());
        d.SendMessage(WM_COMMAND, IDOK, 0);
    };
    ASSERT_EQ(select.DoModal(), IDOK);
    // The first row comes from neither file. The section of the system list follows, then the one
    // of the user list.
    EXPECT_EQ(rows, (std::vector<std::string>{"全部板块股", "地域板块", "自定义板块"}));
    // No row was selected before OK, so this is the result the dialog starts with.
    EXPECT_EQ(select.m_strResult, "全部板块股");
}

}  // namespace
