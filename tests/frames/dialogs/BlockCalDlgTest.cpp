// The block combination: union, difference and intersection of two blocks'
// members in their orders, the rows struck from the result, and the result
// saved into the block the manager names.
#include "dialogs/blocks/BlockCalDlg.h"

#include <filesystem>
#include <string>
#include <vector>

#include "app/Environment.h"
#include "app/ui/ProgramGlobals.h"
#include "data/MarketRegistry.h"
#include "dialogs/blocks/DlgBlockManager.h"
#include "platform/ui/RenderImage.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/ScriptedModal.h"

using namespace marketfixtures;

namespace {

using Scripted = testsupport::ScriptedModal<CBlockCalDlg>;

class BlockCalDlgTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        // The folder has to exist before Members writes the block files into it.
        std::filesystem::create_directories(home + "Block");
        AddMarket(0x1100, {MakeCode(0x1101, "600000", "浦发银行", 1000), MakeCode(0x1101, "600036", "招商银行", 1000),
                           MakeCode(0x1101, "600519", "贵州茅台", 1000)});
        // The same code in a second market: a comparison by code alone would take it for 浦发银行.
        AddMarket(0x1200, {MakeCode(0x1201, "600000", "深同码", 1000)});
        Members("甲", {{0x1101, "600000"}, {0x1101, "600036"}});
        Members("乙", {{0x1101, "600519"}, {0x1201, "600000"}, {0x1101, "600036"}});
        // Answers in place of the manager dialog: it notes the mode asked for and hands the chosen
        // name to the owner as message 2. SendMessage returns only after the owner has handled it,
        // so the local name lives long enough.
        previous = BlockManagerAnswer::Set([this](CDlgBlockManager& manager) {
            modes.push_back(manager.m_nMode);
            CString name = chosen.c_str();
            if (manager.m_pOwner) manager.m_pOwner->SendMessage(g_uMsgCompileData, 2, reinterpret_cast<LPARAM>(&name));
            return IDOK;
        });
    }
    void TearDown() override {
        // The runner set in SetUp captures this fixture and must not outlive it.
        BlockManagerAnswer::Set(previous);
        ClearMarkets();
        MainFrameFixture::TearDown();
    }
    struct Member {
        WORD market;
        const char* code;
    };
    // The markets must be added first, since the stocks are looked up there. The order given here
    // is the order the operations later work in.
    void Members(const char* block, const std::vector<Member>& members) {
        std::vector<StockInfo*> stocks;
        for (const Member& m : members) {
            const StockCode c = Code(m.market, m.code);
            stocks.push_back(FindStock(&c, false));
        }
        GetEnvironment()->UpdateBlockFile(block, 1, nullptr, &stocks, nullptr, FALSE);
    }
    static std::vector<std::string> Rows(CListCtrl& list) {
        std::vector<std::string> rows;
        for (int i = 0; i < list.GetItemCount(); ++i) {
            const auto* stock = reinterpret_cast<const StockInfo*>(list.GetItemData(i));
            // The market goes before the code so that 1101:600000 and 1201:600000 differ in a
            // comparison.
            rows.push_back(CString::Formatted("%04x:%s", stock->m_code.m_wMarket, list.GetItemText(i, 0).GetString()).str());
        }
        return rows;
    }
    void Pick(CBlockCalDlg& d, UINT button, const char* name) {
        // Set before the click, because the manager's answer reads it while the click is still
        // being handled.
        chosen = name;
        d.SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    }
    void Operate(CBlockCalDlg& d, int operation) {
        auto* combo = static_cast<CComboBox*>(d.GetDlgItem(CBlockCalDlg::IDC_OPERATION));
        combo->SetCurSel(operation);
        // SetCurSel does not notify the parent, so the selection change is sent by hand, before
        // the calculation that depends on it.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CBlockCalDlg::IDC_OPERATION, CBN_SELCHANGE), 0);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CBlockCalDlg::IDC_CALCULATE, BN_CLICKED), 0);
    }
    static std::string Text(CDialog& d, UINT id) {
        CString text;
        d.GetDlgItemText(id, text);
        return text.GetString();
    }

    std::string chosen;
    // The mode of every manager opened, in order of opening.
    std::vector<int> modes;
    BlockManagerAnswer::Runner previous;
};

TEST_F(BlockCalDlgTest, TheOperationsKeepTheirOrdersAndTellMarketsApart) {
    struct Case {
        const char* a;
        const char* b;
        int operation;
        std::vector<std::string> rows;
    };
    // A union is the first block followed by what the second adds: 甲 gives 600000 and 600036, then
    // 乙 gives 600519 and 1201:600000, its 600036 being there already. The difference keeps
    // 1101:600000 although 乙 holds that code in the other market. 缺 was never written and counts
    // as an empty block.
    const std::vector<Case> cases = {
        {"甲", "乙", CBlockCalDlg::kUnion, {"1101:600000", "1101:600036", "1101:600519", "1201:600000"}},
        {"甲", "乙", CBlockCalDlg::kDifference, {"1101:600000"}},
        {"甲", "乙", CBlockCalDlg::kIntersection, {"1101:600036"}},
        {"乙", "甲", CBlockCalDlg::kIntersection, {"1101:600036"}},  // 1201:600000 is another stock
        {"甲", "甲", CBlockCalDlg::kUnion, {"1101:600000", "1101:600036"}},
        {"甲", "甲", CBlockCalDlg::kDifference, {}},
        {"甲", "甲", CBlockCalDlg::kIntersection, {"1101:600000", "1101:600036"}},
        {"甲", "缺", CBlockCalDlg::kUnion, {"1101:600000", "1101:600036"}},
    };
    for (const Case& c : cases) {
        Scripted dialog;
        dialog.step = [&](Scripted& d) {
            // Calculating is offered only once both operands are picked.
            EXPECT_FALSE(d.GetDlgItem(CBlockCalDlg::IDC_CALCULATE)->IsWindowEnabled());
            Pick(d, CBlockCalDlg::IDC_PICK_ONE, c.a);
            Pick(d, CBlockCalDlg::IDC_PICK_TWO, c.b);
            EXPECT_TRUE(d.GetDlgItem(CBlockCalDlg::IDC_CALCULATE)->IsWindowEnabled());
            Operate(d, c.operation);
            EXPECT_EQ(Rows(d.Result()), c.rows) << c.a << c.operation << c.b;
            // The count is padded to four places, so 4 is shown with three blanks before it.
            EXPECT_EQ(Text(d, CBlockCalDlg::IDC_RESULT_TEXT),
                      CString::Formatted("计算结果:共 %4d 只股票", static_cast<int>(c.rows.size())).str());
            d.EndDialog(IDCANCEL);
        };
        dialog.DoModal();
    }
    EXPECT_EQ(modes.front(), 32);
}

TEST_F(BlockCalDlgTest, StruckRowsLeaveTheResultAndTheRestIsSavedIntoTheChosenBlock) {
    Scripted dialog;
    dialog.step = [&](Scripted& d) {
        // Without operands the calculation says which is missing.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CBlockCalDlg::IDC_CALCULATE, BN_CLICKED), 0);
        Pick(d, CBlockCalDlg::IDC_PICK_ONE, "甲");
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CBlockCalDlg::IDC_CALCULATE, BN_CLICKED), 0);
        // Both commands went straight to the dialog, past a button that starts disabled, so the
        // handler's own checks speak: with nothing picked it asks for both blocks, with 甲 alone
        // for the second.
        ASSERT_EQ(boxes.calls.size(), 2u);
        EXPECT_EQ(boxes.calls[0].text, "请选择两个股票组合!");
        EXPECT_EQ(boxes.calls[1].text, "请选择组合二!");
        Pick(d, CBlockCalDlg::IDC_PICK_TWO, "乙");
        Operate(d, CBlockCalDlg::kUnion);
        // The row numbers used below rely on these four rows: 600000, 600036, 600519 and
        // 1201:600000.
        ASSERT_EQ(d.Result().GetItemCount(), 4);
        EXPECT_TRUE(RenderWindowToPng(&d, (home + "block-combination.png").c_str()));

        // A selected row goes; the next takes its place.
        d.Result().SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CBlockCalDlg::IDC_DELETE, BN_CLICKED), 0);
        // Row 1 was 600036; 600519 moves up into its place and is selected, so repeated deletes
        // walk down the list.
        EXPECT_EQ(Rows(d.Result()), (std::vector<std::string>{"1101:600000", "1101:600519", "1201:600000"}));
        EXPECT_EQ(d.Result().GetNextItem(-1, LVNI_SELECTED), 1);
        // Without a selection the question answered No keeps the rows.
        d.Result().SetItemState(1, 0, LVIS_SELECTED);
        // Queued before the command, because the question is asked and answered inside it.
        boxes.QueueResult(IDNO);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CBlockCalDlg::IDC_DELETE, BN_CLICKED), 0);
        EXPECT_EQ(boxes.calls.back().text, "确认要删除全部的结果？");
        EXPECT_EQ(d.Result().GetItemCount(), 3);
        EXPECT_EQ(Text(d, CBlockCalDlg::IDC_RESULT_TEXT), "删除结果:还有    3 只股票");

        // 加到板块: the chosen block gets the rows it does not hold yet.
        Pick(d, CBlockCalDlg::IDC_SAVE, "甲");
        // A new 组合1 clears the result.
        Pick(d, CBlockCalDlg::IDC_PICK_ONE, "乙");
        // The save came first for this reason: a new operand makes the old result invalid, and an
        // empty result cannot be saved.
        EXPECT_EQ(d.Result().GetItemCount(), 0);
        EXPECT_FALSE(d.GetDlgItem(CBlockCalDlg::IDC_SAVE)->IsWindowEnabled());
        d.EndDialog(IDCANCEL);
    };
    dialog.DoModal();
    // Picking an operand opens the manager in mode 32, saving in mode 16. The refused calculations
    // and the deletions opened none.
    EXPECT_EQ(modes, (std::vector<int>{32, 32, 16, 32}));
    std::vector<StockInfo*> members;
    GetEnvironment()->LoadBlockFile(&members, "甲", FALSE, nullptr);
    std::vector<std::string> codes;
    for (const StockInfo* stock : members)
        codes.push_back(CString::Formatted("%04x:%s", stock->m_code.m_wMarket, stock->GetCode().GetString()).str());
    // 甲 held 600000 and 600036. Of the three rows saved, 600000 is there already and the other two
    // are appended. 600036 stays, since striking a row changes the result list and not the block.
    EXPECT_EQ(codes, (std::vector<std::string>{"1101:600000", "1101:600036", "1101:600519", "1201:600000"}));
}

}  // namespace
