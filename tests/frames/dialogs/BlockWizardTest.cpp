// The block wizard over a scratch Block folder and a small code table:
// the captions of its steps, the members it starts from, the found and
// chosen lists, and what 完成 writes.
#include "dialogs/blocks/PIMBlockWIZDlg.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/BlockFileNames.h"
#include "app/Environment.h"
#include "data/MarketInfo.h"
#include "data/MarketRegistry.h"
#include "platform/Path.h"
#include "platform/ui/RenderImage.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/ScriptedModal.h"

using namespace marketfixtures;

namespace {

using Wizard = testsupport::ScriptedModal<PIMBlockWIZDlg>;
using T = PIMBlockPPageT;

// Keeps the box's own line order, so comparing the result checks the order of the lines as well as
// their text.
std::vector<std::string> Lines(CListBox& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString text;
        list.GetText(i, text);
        lines.emplace_back(text.GetString());
    }
    return lines;
}

std::string Caption(CWnd& window) {
    CString text;
    window.GetWindowText(text);
    return text.GetString();
}

// Sends the message a button would send, so the handler has run by the time this returns. The
// button's enabled state is not consulted.
void Click(CWnd& window, UINT id) { window.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// Selects the line of the list and clicks the button of the stock page.
void Press(PIMBlockPPageT& page, CListBox& list, int line, UINT button) {
    // The click names only the button, so the line it acts on has to be selected beforehand.
    list.SetCurSel(line);
    Click(page, button);
}

// Each test gets four stocks in one market, one system block (银行) and one user block (我的). SetUp
// goes from the folder to the market to the files, because the block files go into that folder and
// their codes are looked up in the market.
class BlockWizardTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        std::filesystem::create_directories(home + "Block");
        AddMarket(0x1100, {MakeCode(0x1101, "600000", "浦发银行", 1000), MakeCode(0x1101, "600036", "招商银行", 1000),
                           MakeCode(0x1101, "601600", "中国铝业", 1000), MakeCode(0x1101, "601398", "工商银行", 1000)},
                  "上证A股");
        MarketHead& head = GetMarketInfo(0x1100)->Head();
        // The name is shorter than 19 bytes, so strncpy fills the rest with zeros and the field
        // ends terminated.
        std::strncpy(head.m_szCategoryNames[0], "上证A股", 19);
        head.m_categoryIds[0] = 26637;
        // A block is listed as its name followed by "=" under its category. The last test searches
        // the user list for that same form.
        Write(kSystemBlockList, "[行业板块]\r\n银行=\r\n");
        Write(kUserBlockList, "[自定义板块]\r\n我的=\r\n");
        // The reverse of the market's order, so a list read from the file can be told from one
        // built from the market.
        Members("银行", {"600036", "600000"});
        Members("我的", {"601398"});
        NewChild();
    }
    void TearDown() override {
        ClearMarkets();
        MainFrameFixture::TearDown();
    }
    // The bytes go out as given, which is why the callers spell out \r\n.
    void Write(const char* file, const std::string& text) {
        testsupport::WriteFileBytes(path::ToNative(BlockListPath(file).GetString()), text);
    }
    std::string Read(const char* file) { return testsupport::ReadFileBytes(path::ToNative(BlockListPath(file).GetString())); }
    std::string BlockPath(const char* name) {
        return path::ToNative(BlockListPath((std::string(name) + ".blk").c_str()).GetString());
    }
    // Writes a block through the environment instead of by hand, so the file has the form that
    // Codes reads back. The codes must already be in the market.
    void Members(const char* block, const std::vector<const char*>& codes) {
        std::vector<StockInfo*> stocks;
        for (const char* code : codes) stocks.push_back(Stock(code));
        GetEnvironment()->UpdateBlockFile(block, 1, nullptr, &stocks, nullptr, FALSE);
    }
    // Reads the block through the environment's loader and keeps the file's order, which lets the
    // tests check the order the wizard saved.
    std::vector<std::string> Codes(const char* block) {
        std::vector<StockInfo*> stocks;
        GetEnvironment()->LoadBlockFile(&stocks, block, FALSE, nullptr);
        std::vector<std::string> codes;
        for (const StockInfo* stock : stocks) codes.emplace_back(stock->GetCode().GetString());
        return codes;
    }
    static StockInfo* Stock(const char* code) {
        const StockCode c = Code(0x1101, code);
        return FindStock(&c, false);
    }
};

TEST_F(BlockWizardTest, StepsShowTheirCaptionsAndAPresetBlockStartsFromItsMembers) {
    Wizard wizard(main);
    // Category and block are set before DoModal, so Next can be clicked at once without touching
    // the block page.
    wizard.m_strCategory = "行业板块";
    wizard.m_strBlockName = "银行";
    wizard.step = [&](Wizard& w) {
        EXPECT_EQ(Caption(w), "板块向导");
        // The wizard cannot be finished from its first step.
        EXPECT_FALSE(w.GetDlgItem(IDOK)->IsWindowEnabled());
        Click(w, PIMBlockWIZDlg::IDC_NEXT);
        EXPECT_EQ(Caption(w), "银行维护");
        PIMBlockPPageT& page = w.StockPage();
        EXPECT_EQ(Lines(page.Chosen()), (std::vector<std::string>{"600036 招商银行", "600000 浦发银行"}));
        EXPECT_TRUE(RenderWindowToPng(&w, (home + "block-wizard-2.png").c_str()));
        // Up on the first and down on the last line change nothing.
        Press(page, page.Chosen(), 0, T::IDC_UP);
        Press(page, page.Chosen(), 1, T::IDC_DOWN);
        EXPECT_EQ(Lines(page.Chosen()), (std::vector<std::string>{"600036 招商银行", "600000 浦发银行"}));
        Press(page, page.Chosen(), 1, T::IDC_UP);
        EXPECT_EQ(Lines(page.Chosen()), (std::vector<std::string>{"600000 浦发银行", "600036 招商银行"}));
        EXPECT_EQ(page.Chosen().GetCurSel(), 0) << "the moved line stays selected";
        // Back and Next on the same block keep the list as edited.
        Click(w, PIMBlockWIZDlg::IDC_BACK);
        EXPECT_EQ(Caption(w), "选择板块");
        Click(w, PIMBlockWIZDlg::IDC_NEXT);
        // Loading the file again would put 600036 first, so this order shows that the edit
        // survived going back.
        EXPECT_EQ(Lines(page.Chosen()), (std::vector<std::string>{"600000 浦发银行", "600036 招商银行"}));
        Click(w, IDOK);
    };
    ASSERT_EQ(wizard.DoModal(), IDOK);
    // SetUp stored 600036 first, so the reversed order can only come from the wizard's save.
    EXPECT_EQ(Codes("银行"), (std::vector<std::string>{"600000", "600036"})) << "written in list order";
    EXPECT_EQ(wizard.m_strCategory, "行业板块");
}

TEST_F(BlockWizardTest, TheFoundListFiltersByCodeAndAddingAChosenStockOnlySelectsIt) {
    Wizard wizard(main);
    wizard.step = [&](Wizard& w) {
        // Another block chosen before 下一步 brings its own members.
        PIMBlockPPageBlock& blocks = w.BlockPage();
        EXPECT_EQ(blocks.Categories().GetItemText(0, 0), "自定义板块");
        // 自选板块 is in row 0 although SetUp never lists it, so 我的 is found in row 1.
        EXPECT_EQ(blocks.Blocks().GetItemText(0, 0), "自选板块");
        blocks.Blocks().SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        Click(w, PIMBlockWIZDlg::IDC_NEXT);
        PIMBlockPPageT& page = w.StockPage();
        EXPECT_EQ(Caption(w), "我的维护");
        EXPECT_EQ(Lines(page.Chosen()), std::vector<std::string>{"601398 工商银行"});
        // All four stocks are offered, including 601398, which is already chosen.
        EXPECT_EQ(page.Found().GetCount(), 4);
        // Setting the text is enough to refilter. The match may lie anywhere in the code: 601600
        // stays because it ends in 600, while 601398 does not contain 600 and goes.
        page.SetDlgItemText(T::IDC_FILTER_TEXT, "600");
        EXPECT_EQ(Lines(page.Found()), (std::vector<std::string>{"600000 浦发银行", "600036 招商银行", "601600 中国铝业"}));
        // Adding moves the line over; the chosen one again is only selected.
        Press(page, page.Found(), 1, T::IDC_ADD);
        EXPECT_EQ(Lines(page.Chosen()), (std::vector<std::string>{"601398 工商银行", "600036 招商银行"}));
        // The removed stock is put at the end of the found list even though 601398 does not match
        // the filter 600.
        Press(page, page.Chosen(), 0, T::IDC_REMOVE);
        EXPECT_EQ(Lines(page.Found()).back(), "601398 工商银行");
        page.SetDlgItemText(T::IDC_FILTER_TEXT, "");
        // With the selection cleared, the index 0 expected below can only have been set by the
        // add.
        page.Chosen().SetCurSel(-1);
        // The line is looked up by its text because its position depends on the filter and on what
        // was moved before.
        for (int i = 0; i < page.Found().GetCount(); ++i) {
            CString line;
            page.Found().GetText(i, line);
            if (line == "600036 招商银行") Press(page, page.Found(), i, T::IDC_ADD);
        }
        // One line means that the second add made no duplicate.
        EXPECT_EQ(Lines(page.Chosen()), std::vector<std::string>{"600036 招商银行"});
        EXPECT_EQ(page.Chosen().GetCurSel(), 0);
        Click(w, IDCANCEL);
    };
    ASSERT_EQ(wizard.DoModal(), IDCANCEL);
    // The chosen list held only 600036 when the dialog closed, yet the file still has 601398.
    EXPECT_EQ(Codes("我的"), std::vector<std::string>{"601398"}) << "取消 writes nothing";
}

TEST_F(BlockWizardTest, ANewBlockIsEnteredWithItsStocksAndNothingIsWrittenWithoutStocks) {
    // A block file that the user list does not mention. The length is passed because the bytes
    // contain zeros, at which a plain C string would end.
    testsupport::WriteFileBytes(BlockPath("外面"), std::string("\x78\x03\x00\x00", 4));
    struct Case {
        const char* name;
        bool addStocks;
        int answer;  // to the overwrite question, 0 when none is asked
        bool listed;
    };
    // The cases are a new block without stocks, a name whose file already exists with the
    // overwrite refused, and a new block that is saved. They share one folder, so each sees what
    // the earlier ones left.
    for (const Case& c : std::vector<Case>{{"空块", false, 0, false}, {"外面", true, IDNO, false}, {"新块", true, 0, true}}) {
        // Dropping the earlier calls makes the count below belong to this case alone.
        boxes.calls.clear();
        // The answer is queued before DoModal because the question comes up while the dialog runs.
        if (c.answer) boxes.QueueResult(c.answer);
        Wizard wizard(main);
        wizard.step = [&](Wizard& w) {
            Click(w.BlockPage(), PIMBlockPPageBlock::IDC_NEW);
            w.BlockPage().SetDlgItemText(PIMBlockPPageBlock::IDC_NAME, c.name);
            Click(w, PIMBlockWIZDlg::IDC_NEXT);
            PIMBlockPPageT& page = w.StockPage();
            // This holds for 外面 too: its existing file does not supply members to the new block.
            EXPECT_EQ(page.Chosen().GetCount(), 0) << c.name;
            if (c.addStocks) {
                // 6013 matches only 601398 and 600000 only itself, so each click on add all brings
                // one stock, against the market's order.
                page.SetDlgItemText(T::IDC_FILTER_TEXT, "6013");
                Click(page, T::IDC_ADD_ALL);
                page.SetDlgItemText(T::IDC_FILTER_TEXT, "600000");
                Click(page, T::IDC_ADD_ALL);
            }
            Click(w, IDOK);
            // Closes the dialog if its window is still there after 完成, as when the block was not
            // accepted.
            if (::IsWindow(w.GetSafeHwnd())) w.EndDialog(IDCANCEL);
        };
        wizard.DoModal();
        EXPECT_EQ(Read(kUserBlockList).find(std::string(c.name) + "=") != std::string::npos, c.listed) << c.name;
        // The empty block is turned down without any message box.
        EXPECT_EQ(boxes.calls.size(), c.answer ? 1u : 0u) << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(BlockPath("空块")));
    EXPECT_EQ(std::filesystem::file_size(BlockPath("外面")), 4u) << "the other block's file is kept";
    // The order in which the stocks were added, not that of the market.
    EXPECT_EQ(Codes("新块"), (std::vector<std::string>{"601398", "600000"}));
}

}  // namespace
