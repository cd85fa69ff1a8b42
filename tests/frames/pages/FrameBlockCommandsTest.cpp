// The page frame's block commands as the main menu reaches them: the page
// that runs a block id, the common blocks the selection goes to, the block
// manager's add, the import from a text file and the rights check; the
// block files are read back after each change.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/BlockFileNames.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/LoginValues.h"
#include "pages/PageTemplates.h"
#include "frames/VqMultiDocTemplate.h"
#include "pages/PageViewClasses.h"
#include "frames/VqChildFrame.h"
#include "data/MarketRegistry.h"
#include "bars/PageBlockMenus.h"
#include "chart/framework/TableWindowOps.h"
#include "pages/VqDoc.h"
#include "pages/VqDocManager.h"
#include "dialogs/blocks/BlockIncludeDlg.h"
#include "dialogs/blocks/DlgBlockManager.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/pages/PageFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// A page that records the block ids its block operation gets.
class BlockPage : public CViewCutPage {
    DECLARE_DYNCREATE(BlockPage)
public:
    std::vector<UINT> blockCommands;
    // Neither this nor the information page calls its base operation, so a block id is only
    // recorded here and changes no block file.
    int OnBlockCommand(UINT command) override {
        blockCommands.push_back(command);
        return 1;
    }
};
IMPLEMENT_DYNCREATE(BlockPage, CViewCutPage)

// An information page that records the same.
class InfoBlockPage : public CViewInfo {
public:
    std::vector<UINT> blockCommands;
    int OnBlockCommand(UINT command) override {
        blockCommands.push_back(command);
        return 1;
    }
};

// The open-file dialog answers with the path given, or Cancel when empty.
class OpenPathService : public ICommonDialogService {
public:
    BOOL ChooseColor(CHOOSECOLOR&) override { return FALSE; }
    BOOL ChooseFont(CHOOSEFONT&) override { return FALSE; }
    BOOL GetFileName(BOOL open, OPENFILENAME& ofn) override {
        // Counted before the Cancel check, so a cancelled dialog counts too: the import test opens
        // a file, a missing file and nothing, and ends at 3.
        opens += open ? 1 : 0;
        if (path.empty()) return FALSE;
        std::snprintf(ofn.lpstrFile, ofn.nMaxFile, "%s", path.c_str());
        return TRUE;
    }
    std::string path;
    int opens = 0;
};

// Each test gets a scratch program folder, a market 0x1101 with two stocks, and a document manager
// that opens a BlockPage as the quote report. Commands enter at the main window; their effects are
// read from the block files, the recorded ids and the recorded message boxes.
class FrameBlockCommandsTest : public pagetest::PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        home = testsupport::MakeScratchDir("frameblocks");
        ResetDirectoryCachesForTesting();
        SetProgramFolder(home.c_str());
        // Names are joined to home by plain concatenation, so home has to end with a separator.
        std::filesystem::create_directories(home + "Block");
        ClearMarkets();
        marketfixtures::AddMarket(0x1101, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行"),
                                           marketfixtures::MakeCode(0x1101, "600036", "招商银行")});
        // The page templates are kept for the whole program, not per fixture, so they are emptied
        // before this test registers its own and again in TearDown.
        CVqDocManager::ClearPageTemplates();
        manager = new CVqDocManager;
        app.m_pDocManager = manager;
        auto* report = new CVqMultiDocTemplate(kPageResourceId, RUNTIME_CLASS(CVqDoc), RUNTIME_CLASS(CVqChildFrame),
                                               RUNTIME_CLASS(BlockPage));
        manager->AddDocTemplate(report);
        // The template is also registered under 26201, the number of the quote report. Its view
        // class is BlockPage, which is what lets ReportPage() cast the opened page.
        CVqDocManager::SetPageTemplate(26201, report);
        previousDialogs = SetCommonDialogService(&dialogs);
    }
    // The dialog service points at a member of this fixture and the rights are global, so both are
    // put back here. The main window is unhooked from the application before it is destroyed, and
    // the pointer is cleared before the base class cleans up.
    void TearDown() override {
        SetCommonDialogService(previousDialogs);
        GetLoginValues().ClearRights();
        app.m_pMainWnd = nullptr;
        if (main && ::IsWindow(main->GetSafeHwnd())) main->DestroyWindow();
        main = nullptr;
        CVqDocManager::ClearPageTemplates();
        ClearMarkets();
        PageFixture::TearDown();
    }
    // Makes a page of the wanted class in the frame, gives it a request for a stock of market
    // 0x1101 and makes it the frame's current page. Zeroing the request first keeps the fields not
    // set here at 0.
    template <class View>
    View* PageInFront(const char* code = "600000") {
        auto* page = NewPage<View>(frame);
        CStockParam d;
        d.Zero();
        d.m_lId = 105;
        d.m_code = marketfixtures::Code(0x1101, code);
        page->SetPageRequest(d);
        // The frame knows its page by window handle only. A test that destroys the page must put
        // another one in front before the next command, as the first test does.
        frame->m_hCurrentPage = page->GetSafeHwnd();
        return page;
    }
    // SendMessage returns after the command has run, so a test can check files and boxes on the
    // next line.
    void Menu(UINT id) { main->SendMessage(WM_COMMAND, id, 0); }
    void WriteList(const char* file, const std::string& text) {
        testsupport::WriteFileBytes(path::ToNative(BlockListPath(file).GetString()), text);
    }
    // With no list to fill, the load is asked about one code only, and a result other than 0 means
    // the block has it. The import test passes a list instead and gets the number of stocks.
    static bool Holds(const char* block, const char* code) {
        const StockCode wanted = marketfixtures::Code(0x1101, code);
        return GetEnvironment()->LoadBlockFile(nullptr, block, TRUE, &wanted) != 0;
    }
    // The page of the quote report page's frame, when it was opened (it is
    // the active frame then).
    BlockPage* ReportPage() {
        auto* active = dynamic_cast<CVqChildFrame*>(main->MDIGetActive());
        // The test's own frame still being active means no report was opened, so the answer is
        // null even when that frame holds a BlockPage.
        if (!active || active == frame) return nullptr;
        return dynamic_cast<BlockPage*>(active->GetActiveCutPage());
    }

    std::string home;
    CVqDocManager* manager = nullptr;
    OpenPathService dialogs;
    ICommonDialogService* previousDialogs = nullptr;
    // Message boxes end up here instead of waiting for a click; an empty list means the command
    // reported no failure.
    MessageBoxRecorder boxes;
};

TEST_F(FrameBlockCommandsTest, ABlockIdRunsOnThePageInFrontOrOnTheQuoteReport) {
    BlockPage* page = PageInFront<BlockPage>();
    Menu(26212);
    EXPECT_EQ(page->blockCommands, (std::vector<UINT>{26212}));
    EXPECT_EQ(frame->m_nLastBlockCommand, 26212);
    EXPECT_EQ(ReportPage(), nullptr) << "no report page was opened";

    // An information page hands the id to the quote report page.
    page->DestroyWindow();
    InfoBlockPage* info = PageInFront<InfoBlockPage>();
    Menu(26212);
    // InfoBlockPage has a block operation of its own, so an empty list shows that the frame passed
    // over it on purpose and did not merely find nothing to call.
    EXPECT_TRUE(info->blockCommands.empty());
    BlockPage* report = ReportPage();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->blockCommands, (std::vector<UINT>{26212}));
}

TEST_F(FrameBlockCommandsTest, CommonBlockIdsAddTheSelectionToTheirBlock) {
    PageInFront<BlockPage>();
    WriteList(kUserBlockList, "[常用板块]\r\n银行=\r\n");
    WriteList(kSystemBlockList, "[常用板块]\r\n地产=\r\n");
    Menu(26257);  // the placeholder
    // Keys are numbered from 26258 through the user's list and then the system list: 银行 is 26258,
    // 地产 is 26259, and 26260 has no key left.
    Menu(26258);
    EXPECT_TRUE(Holds("银行", "600000"));
    EXPECT_FALSE(Holds("地产", "600000"));
    Menu(26259);
    EXPECT_TRUE(Holds("地产", "600000")) << "the system list's key follows the user's";
    Menu(26260);  // no third key
    std::vector<CString> names;
    GetEnvironment()->GetBlockNames(241, &names);
    EXPECT_EQ(names.size(), 3u) << "both new blocks are listed among the user's blocks";
    // A file named only by its extension would mean that the placeholder or the id without a key
    // had written a block with no name.
    EXPECT_FALSE(std::filesystem::exists(path::ToNative(BlockListPath(".blk").GetString())));
}

TEST_F(FrameBlockCommandsTest, TheSelectedRowsOfThePagesTableAreAddedRatherThanItsStock) {
    // The page's stock is 600036 and the selected row will be 600000, so the block file shows
    // which of the two was taken.
    BlockPage* page = PageInFront<BlockPage>("600036");
    WriteList(kUserBlockList, "[常用板块]\r\n银行=\r\n");
    TableWindowOps ops = GetTableWindowOps();
    const TableWindowOps before = ops;
    std::vector<StockInfo*> rows;
    // The rows are captured by reference, so changing the vector later changes the selection
    // without installing the operations again.
    ops.selectedStocks = [&](CWnd*) { return rows; };
    SetTableWindowOps(ops);
    CWnd table;
    ASSERT_TRUE(table.Create(nullptr, "table", WS_CHILD, CRect(0, 0, 10, 10), page, 101));
    page->m_hMainTable = table.GetSafeHwnd();
    const StockCode code = marketfixtures::Code(0x1101, "600000");
    rows = {FindStock(&code, false)};
    Menu(26258);
    EXPECT_TRUE(Holds("银行", "600000"));
    EXPECT_FALSE(Holds("银行", "600036")) << "the selected row, not the page's stock";
    rows.clear();  // no row selected: the page's stock
    Menu(26258);
    EXPECT_TRUE(Holds("银行", "600036"));
    // The table is a local window and the installed operation refers to the local rows. Both the
    // handle and the operations are therefore put back before the test ends.
    page->m_hMainTable = nullptr;
    SetTableWindowOps(before);
}

TEST_F(FrameBlockCommandsTest, TheBlockManagerAddsTheStockToTheChosenBlockAndKeepsItsMembers) {
    PageInFront<BlockPage>();
    CString chosen;
    // Stands in for the user in the block manager. The name is captured by reference, so each
    // command picks whatever the variable holds at that moment.
    const auto previous = BlockManagerAnswer::Set([&](CDlgBlockManager& dialog) {
        dialog.m_strBlockName = chosen;
        return IDOK;
    });
    // An existing block keeps its members; a new one is made and listed.
    WriteList(kUserBlockList, "[自定义板块]\r\n银行=\r\n");
    const StockCode other = marketfixtures::Code(0x1101, "600036");
    std::vector<StockInfo*> first{FindStock(&other, false)};
    // 银行 starts with 600036 alone; finding it again after 600000 was added shows that the add
    // extends the file and does not rewrite it.
    ASSERT_EQ(1, GetEnvironment()->UpdateBlockFile("银行", 1, nullptr, &first, "", FALSE));
    for (const char* name : {"银行", "新块"}) {
        chosen = name;
        Menu(29998);
        EXPECT_TRUE(Holds(name, "600000")) << name;
    }
    EXPECT_TRUE(Holds("银行", "600036"));
    EXPECT_TRUE(GetEnvironment()->IsBlockName("新块"));
    // No box so far, so the single box counted below belongs to the refused name.
    EXPECT_TRUE(boxes.calls.empty());

    // A name that would leave the block folder is refused, and said so.
    chosen = "../外";
    Menu(29998);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(std::string(boxes.calls[0].text.GetString()), "加入板块失败, 请重试!");
    // Block files live in the Block folder under home, so ../外 would have landed directly in home.
    EXPECT_FALSE(std::filesystem::exists(home + "外.blk"));
    BlockManagerAnswer::Set(previous);
}

// "Compile Data" 105 from a plug-in: one stock into the block chosen in the
// block manager; a code the program does not know opens nothing.
TEST_F(FrameBlockCommandsTest, OneStockGoesIntoTheBlockChosenForIt) {
    PageInFront<BlockPage>();
    int opened = 0, mode = 0;
    const auto previous = BlockManagerAnswer::Set([&](CDlgBlockManager& dialog) {
        ++opened;
        mode = dialog.m_nMode;
        dialog.m_strBlockName = "单股";
        return IDOK;
    });
    // Registering the same string gives the same message number everywhere, which is how the test
    // reaches the frame's handler without sharing a constant.
    static const UINT compileData = RegisterWindowMessage("Compile Data");
    const StockCode known = marketfixtures::Code(0x1101, "600036");
    const StockCode unknown = marketfixtures::Code(0x1101, "699999");
    // The record is passed by address and only has to live until SendMessage returns. The answer
    // is 1 when the stock was added, 0 for a code outside the market's two stocks and 0 for no
    // record.
    EXPECT_EQ(1, frame->SendMessage(compileData, 105, reinterpret_cast<LPARAM>(&known)));
    EXPECT_EQ(0, frame->SendMessage(compileData, 105, reinterpret_cast<LPARAM>(&unknown)));
    EXPECT_EQ(0, frame->SendMessage(compileData, 105, 0));
    BlockManagerAnswer::Set(previous);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(mode, 64);
    EXPECT_TRUE(Holds("单股", "600036"));
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(FrameBlockCommandsTest, ImportAddsTheKnownStocksOfTheFileAndSaysWhenItCannotRead) {
    PageInFront<BlockPage>();
    const std::string file = home + "import.txt";
    // 4353 is market 0x1101 in decimal. 600036 stands on two lines, once without a market, and
    // 999999 is in no market here, so four lines leave two stocks.
    testsupport::WriteFileBytes(file, "4353 600000 浦发银行\r\n600036\r\n4353 999999\r\n4353 600036\r\n");
    dialogs.path = path::FromNative(file);
    Menu(30066);
    EXPECT_TRUE(Holds("自选股", "600000"));
    EXPECT_TRUE(Holds("自选股", "600036"));
    std::vector<StockInfo*> listed;
    EXPECT_EQ(2, GetEnvironment()->LoadBlockFile(&listed, "自选股", FALSE, nullptr));
    EXPECT_TRUE(boxes.calls.empty());

    dialogs.path = path::FromNative(home + "missing.txt");
    Menu(30066);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(std::string(boxes.calls[0].text.GetString()), "导入板块失败, 请重试!");

    dialogs.path.clear();  // Cancel
    Menu(30066);
    // Still the one box of the missing file: a cancelled dialog is no failure and reports nothing.
    EXPECT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(dialogs.opens, 3);
}

TEST_F(FrameBlockCommandsTest, TheBlocksOfTheStockInFrontAreListedInOneWindow) {
    PageInFront<BlockPage>();
    Menu(30045);
    CBlockIncludeDlg* dialog = CBlockIncludeDlg::Instance();
    ASSERT_NE(dialog, nullptr);
    CString caption;
    dialog->GetWindowText(caption);
    EXPECT_EQ(caption, "浦发银行(600000)所属板块");
    EXPECT_EQ(dialog->List().GetItemCount(), 0);
    const StockCode code = marketfixtures::Code(0x1101, "600000");
    std::vector<StockInfo*> one{FindStock(&code, false)};
    // The stock joins its first block only now, so the same window must go from no row to one when
    // the command runs again.
    ASSERT_EQ(1, GetEnvironment()->UpdateBlockFile("银行", 1, nullptr, &one, "", FALSE));
    Menu(30045);
    EXPECT_EQ(CBlockIncludeDlg::Instance(), dialog) << "one window";
    ASSERT_EQ(dialog->List().GetItemCount(), 1);
    EXPECT_EQ(dialog->List().GetItemText(0, 0), "银行");
    EXPECT_EQ(dialog->List().GetItemText(0, 1), "1");
    EXPECT_TRUE(boxes.calls.empty());
    // The window is shared through Instance(), so it is closed here and not left for a later test.
    dialog->DestroyWindow();
}

TEST_F(FrameBlockCommandsTest, TheRightsCommandNeedsRightTen) {
    PageInFront<BlockPage>();
    Menu(27200);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(std::string(boxes.calls[0].text.GetString()), "您无权限操作，请和软件供应商联系分配权限。");
    GetLoginValues().EditRights([](RightsTable& rights) { rights.AddFunction(10); });
    Menu(27200);
    // The count stays at 1 because the command passes the check once function 10 is granted;
    // TearDown takes the right away again.
    EXPECT_EQ(boxes.calls.size(), 1u);
}

TEST_F(FrameBlockCommandsTest, UpdatesMarkTheAnalysisReportAndFillTheSystemBlocks) {
    BlockPage* page = PageInFront<BlockPage>();
    CStockParam d = page->GetPageRequest();
    d.m_lId = 272;
    // The extra bit makes the kind 27579, yet item 27323 must still get the check, so the bit may
    // not take part in the comparison.
    d.m_lKind = 27323 | 0x100;
    page->SetPageRequest(d);
    // Fills in by hand the id, menu and position that the framework sets when a menu opens, so an
    // update handler can be run without showing one.
    struct Item : CCmdUI {
        explicit Item(UINT id, CMenu* menu = nullptr, UINT index = 0) {
            m_nID = id;
            m_pMenu = menu;
            m_nIndex = index;
        }
    };
    for (UINT id : {27322u, 27323u, 27324u}) {
        Item item(id);
        item.DoUpdate(main, TRUE);
        EXPECT_EQ(item.m_nCheck, id == 27323 ? 1 : 0) << id;
    }
    // Only the request's id changes, from 272 to 144. The code 600000 is still in it, and 26233
    // must be off all the same.
    d.m_lId = 144;
    page->SetPageRequest(d);
    Item noStock(26233);
    noStock.DoUpdate(main, TRUE);
    EXPECT_FALSE(noStock.m_bEnabled);

    WriteList(kSystemBlockList, "[地区]\r\n北京=\r\n上海=\r\n");
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 100, "前");
    menu.AppendMenu(MF_STRING, 26263, "系统板块");
    menu.AppendMenu(MF_STRING, 101, "后");
    Item placeholder(26263, &menu, 1);
    placeholder.DoUpdate(main, TRUE);
    // One section takes the one place of the placeholder, so the count stays 3 and the items
    // before and after keep their positions.
    ASSERT_EQ(menu.GetMenuItemCount(), 3);
    EXPECT_EQ(menu.GetMenuItemID(0), 100u);
    CString text;
    menu.GetMenuString(1, text, MF_BYPOSITION);
    EXPECT_EQ(std::string(text.GetString()), "地区");
    ASSERT_NE(menu.GetSubMenu(1), nullptr);
    // Position 1 is the second of the section's two keys, and its id is what a click on that block
    // would send.
    EXPECT_EQ(menu.GetSubMenu(1)->GetMenuItemID(1), 26266u);
    EXPECT_EQ(menu.GetMenuItemID(2), 101u);
}

}  // namespace
