// The small block list dialogs: 所属板块 (the blocks holding a stock, one
// window for the program) and 批量操作 (checked stocks into a block).
#include <filesystem>
#include <string>
#include <vector>

#include "app/BlockFileNames.h"
#include "app/Environment.h"
#include "app/StockLabel.h"
#include "app/ui/ProgramGlobals.h"
#include "data/MarketRegistry.h"
#include "dialogs/blocks/BlockBatch.h"
#include "dialogs/blocks/BlockIncludeDlg.h"
#include "dialogs/blocks/DlgBlockManager.h"
#include "platform/Path.h"
#include "platform/ui/RenderImage.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/ScriptedModal.h"

using namespace marketfixtures;

namespace {

// A page frame that keeps the labels of the block quotes it is asked for.
class LabelChild : public mainframetest::RecordingChild {
public:
    std::vector<std::string> blockLabels;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The label belongs to the sender, so its text is copied here; the message then goes on to
        // be recorded like the others.
        if (message == g_uMsgCompileDragData && wParam == 0x1007 && lParam)
            blockLabels.emplace_back(reinterpret_cast<const CStockLabel*>(lParam)->GetText().GetString());
        return RecordingChild::WindowProc(message, wParam, lParam);
    }
};

std::vector<std::string> Column(CListCtrl& list, int column) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetItemCount(); ++i) texts.emplace_back(list.GetItemText(i, column).GetString());
    return texts;
}

class BlockListDialogsTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        std::filesystem::create_directories(home + "Block");
        // Membership by the blocks below: 600000 is in 我的 and 自选板块, 600036 in 我的 and 银行, 600519 in
        // none. 我的 is written before 自选板块, so the own block cannot come first merely by order of
        // creation.
        AddMarket(0x1100, {MakeCode(0x1101, "600000", "浦发银行", 1000), MakeCode(0x1101, "600036", "招商银行", 1000),
                           MakeCode(0x1101, "600519", "贵州茅台", 1000)});
        Members("我的", {"600036", "600000"});
        Members("自选板块", {"600000"});
        Members("银行", {"600036"});
        child = NewChild<LabelChild>();
    }
    void TearDown() override {
        // The membership window is modeless and outlives the test body. It keeps a pointer to its
        // stock, so it goes before the markets are cleared. Tests that never opened it have no
        // instance.
        if (CBlockIncludeDlg* dialog = CBlockIncludeDlg::Instance()) dialog->DestroyWindow();
        ClearMarkets();
        MainFrameFixture::TearDown();
    }
    void Members(const char* block, const std::vector<const char*>& codes) {
        std::vector<StockInfo*> stocks;
        for (const char* code : codes) stocks.push_back(Stock(code));
        GetEnvironment()->UpdateBlockFile(block, 1, nullptr, &stocks, nullptr, FALSE);
    }
    // The registry gives the same pointer for the same stock, which lets the tests compare stocks
    // by address.
    static StockInfo* Stock(const char* code) {
        const StockCode c = Code(0x1101, code);
        return FindStock(&c, false);
    }
    LabelChild* child = nullptr;
};

TEST_F(BlockListDialogsTest, MembershipListsTheOwnBlockFirstAndStaysOneWindow) {
    CBlockIncludeDlg* dialog = CBlockIncludeDlg::ShowFor(main, Stock("600000"));
    ASSERT_NE(dialog, nullptr);
    CString caption;
    dialog->GetWindowText(caption);
    EXPECT_EQ(caption, "浦发银行(600000)所属板块");
    const std::vector<std::string> blocks = Column(dialog->List(), 0);
    ASSERT_EQ(blocks.size(), 2u);
    // The own block leads although it was written second; 银行 is missing because it does not hold
    // 600000.
    EXPECT_EQ(blocks[0], "自选板块");
    EXPECT_EQ(blocks[1], "我的");
    // The second column numbers the rows from 1.
    EXPECT_EQ(Column(dialog->List(), 1), (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(RenderWindowToPng(dialog, (home + "block-include.png").c_str()));

    // A double-click shows the block's quotes.
    dialog->ShowBlockOfRow(1);
    // Row 1 is 我的. The request reaches the child frame as a label carrying the block's name.
    EXPECT_EQ(child->blockLabels, std::vector<std::string>{"我的"});

    // 关闭 hides; the command again reuses the window for the new stock.
    dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(dialog->IsWindowVisible());
    // The same address shows that the hidden window was used again and no second one made.
    EXPECT_EQ(CBlockIncludeDlg::ShowFor(main, Stock("600519")), dialog);
    EXPECT_TRUE(dialog->IsWindowVisible());
    EXPECT_EQ(dialog->List().GetItemCount(), 0) << "a stock in no block";
    dialog->GetWindowText(caption);
    EXPECT_EQ(caption, "贵州茅台(600519)所属板块");
    // Without a stock the window keeps its previous one.
    EXPECT_EQ(CBlockIncludeDlg::ShowFor(main, nullptr), dialog);
    // Still the stock of the call before, not null.
    EXPECT_EQ(dialog->Stock(), Stock("600519"));
}

TEST_F(BlockListDialogsTest, BatchAddIsOfferedWhileARowIsCheckedAndFillsTheChosenBlock) {
    testsupport::ScriptedModal<CBlockBatch> batch;
    // The add button's state after each action, gathered inside the dialog and compared in one go
    // after it has closed.
    std::vector<bool> enabled;
    batch.step = [&](testsupport::ScriptedModal<CBlockBatch>& d) {
        CNuvListCtrlBase& list = d.List();
        for (const char* code : {"600000", "600036", "600519"}) {
            // The row image is the check mark: 0 is unchecked, 1 checked. The item data carries
            // the stock that adding puts into the block.
            const int row = list.InsertItem(list.GetItemCount(), code, 0);
            list.SetItemData(row, reinterpret_cast<DWORD_PTR>(Stock(code)));
        }
        CWnd* add = d.GetDlgItem(CBlockBatch::IDC_ADD_TO_BLOCK);
        enabled.push_back(add->IsWindowEnabled());
        // Space on the selected row checks it; again clears it.
        list.SetFocus();
        list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        list.SetSelectionMark(1);
        // The key goes to the list itself, with row 1 selected, focused and marked as a click
        // would leave it.
        SimulateKey(&list, VK_SPACE);
        enabled.push_back(add->IsWindowEnabled());
        SimulateKey(&list, VK_SPACE);
        enabled.push_back(add->IsWindowEnabled());
        SimulateKey(&list, 'A', "a", false, true);  // Ctrl+A
        enabled.push_back(add->IsWindowEnabled());
        SimulateKey(&list, 'A', "A", true, false);  // Shift+A
        enabled.push_back(add->IsWindowEnabled());
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CBlockBatch::IDC_CHECK_ALL, BN_CLICKED), 0);
        enabled.push_back(add->IsWindowEnabled());
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CBlockBatch::IDC_CHECK_NONE, BN_CLICKED), 0);
        enabled.push_back(add->IsWindowEnabled());

        // The block manager hands the chosen name over; the checked rows go in.
        LVITEM check{LVIF_IMAGE, 2, 0, 0, 0, nullptr, 0, 1, 0, 0};
        // The rows were all cleared above, so setting image 1 on row 2 leaves 600519 as the only
        // checked stock.
        list.SetItem(&check);
        EXPECT_TRUE(RenderWindowToPng(&d, (home + "block-batch.png").c_str()));
        CString name = "银行";
        // Message 2 with a block name adds the checked rows and answers 1, which tells the manager
        // that the adding is done. Any other code, such as 3, must add nothing and answer 0.
        EXPECT_EQ(d.SendMessage(g_uMsgCompileData, 2, reinterpret_cast<LPARAM>(&name)), 1);
        EXPECT_EQ(d.SendMessage(g_uMsgCompileData, 3, reinterpret_cast<LPARAM>(&name)), 0);
        d.EndDialog(IDCANCEL);
    };
    batch.DoModal();
    // In order: at opening, Space, Space again, Ctrl+A, Shift+A, the check-all button, the
    // check-none button. The button is enabled exactly while a row is checked.
    EXPECT_EQ(enabled, (std::vector<bool>{false, true, false, true, false, true, false}));
    std::vector<StockInfo*> members;
    GetEnvironment()->LoadBlockFile(&members, "银行", FALSE, nullptr);
    // 600036 was there from SetUp and 600519 is appended once; the unchecked 600000 stays out.
    EXPECT_EQ(members, (std::vector<StockInfo*>{Stock("600036"), Stock("600519")}));
}

// With the batch dialog as owner, the manager leaves the adding to it.
TEST_F(BlockListDialogsTest, TheManagerOpenedFromTheBatchAddsOnlyTheCheckedStocks) {
    // This is what the manager would add by itself. 600036 is not in 自选板块 at the start, so it
    // would show up at the end if the manager added it.
    SetPageSelectionSource([](std::vector<StockInfo*>& stocks) {
        stocks = {Stock("600036")};
        return 1;
    });
    // Without a scripted answer the manager's own dialog runs; the previous answer is put back
    // below.
    const auto previous = BlockManagerAnswer::Set(nullptr);
    testsupport::ScriptedModal<CBlockBatch> batch;
    batch.step = [&](testsupport::ScriptedModal<CBlockBatch>& d) {
        CNuvListCtrlBase& list = d.List();
        // Inserted with image 1, so the row is checked from the start.
        const int row = list.InsertItem(0, "600519", 1);
        list.SetItemData(row, reinterpret_cast<DWORD_PTR>(Stock("600519")));
        // The manager runs nested inside the batch dialog's step, with that dialog as its owner,
        // and so sends it the chosen name on OK.
        testsupport::ScriptedModal<CDlgBlockManager> manager(2, &d);
        manager.step = [&](testsupport::ScriptedModal<CDlgBlockManager>& m) {
            CListCtrl& blocks = m.Blocks();
            for (int i = 0; i < blocks.GetItemCount(); ++i)
                blocks.SetItemState(i, blocks.GetItemText(i, 0) == "自选板块" ? LVIS_SELECTED | LVIS_FOCUSED : 0,
                                    LVIS_SELECTED | LVIS_FOCUSED);
            m.SendMessage(WM_COMMAND, IDOK, 0);
        };
        EXPECT_EQ(manager.DoModal(), IDOK);
        d.EndDialog(IDCANCEL);
    };
    batch.DoModal();
    // Source and answer are global, so both are restored before the next test.
    SetPageSelectionSource(nullptr);
    BlockManagerAnswer::Set(previous);
    std::vector<StockInfo*> members;
    GetEnvironment()->LoadBlockFile(&members, "自选板块", FALSE, nullptr);
    // 600519 came from the batch's checked row. 600036, the page's selection, is absent because
    // the batch answered that it had done the adding.
    EXPECT_EQ(members, (std::vector<StockInfo*>{Stock("600000"), Stock("600519")}));
}

}  // namespace
