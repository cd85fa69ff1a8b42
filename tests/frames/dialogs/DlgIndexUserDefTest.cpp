// The index ticker settings dialog over the program's ticker table: what
// it shows, what "添加" and a dropped stock do to the current list, and
// what OK and Cancel leave in the table.
#include "dialogs/layout/DlgIndexUserDef.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "app/StockLabel.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/drawing/DlgSelectContract.h"
#include "data/MarketRegistry.h"
#include "bars/IndexTickerTable.h"
#include "platform/ui/RenderImage.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/ScriptedModal.h"

using namespace marketfixtures;

namespace {

using ScriptedIndexDialog = testsupport::ScriptedModal<CDlgIndexUserDef>;

std::vector<CString> Texts(CDlgIndexUserDef& dialog, int ticker) {
    std::vector<CString> texts;
    for (int i = 0; i < dialog.List(ticker).GetCount(); ++i) {
        CString text;
        dialog.List(ticker).GetText(i, text);
        texts.push_back(text);
    }
    return texts;
}

// The fixture registers eight stocks, 600000 to 600007, named 股票0 to 股票7, and one block index,
// 880001, then creates the ticker table with its 4 tickers of 6 candidates emptied. Tests place
// candidates in the table, act on the dialog's lists from a script, and compare the table after
// the dialog closes.
class DlgIndexUserDefTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        std::vector<MarketCodeRecord> codes;
        for (int i = 0; i < 8; ++i) {
            CString code, name;
            // The format gives a six-digit code only while i is a single digit.
            code.Format("60000%d", i);
            name.Format("股票%d", i);
            codes.push_back(MakeCode(0x1101, code.GetString(), name.GetString(), 1000));
        }
        AddMarket(0x1100, codes);
        AddMarket(0x1400, {MakeCode(0x1401, "880001", "板块指数", 1000)}, "板块指数");
        table = &CreateIndexTickerTable();
        // Every slot is cleared so that a test sees only the candidates it sets itself; an empty
        // slot reads back with market 0.
        for (int t = 0; t < 4; ++t)
            for (int c = 0; c < 6; ++c) table->SetCandidate(t, c, nullptr);
    }
    void TearDown() override {
        // The picker's answer captures locals of the test by reference, so it must not outlive the
        // test: a later picker would call into variables that are gone.
        SelectContractAnswer::Set(nullptr);
        DeleteIndexTickerTable();
        MainFrameFixture::TearDown();
    }
    // Callers dereference the result at once, so ask only for codes that SetUp registered.
    StockInfo* Stock(const char* code) {
        const StockCode c = Code(0x1101, code);
        return FindStock(&c, false);
    }
    IndexTickerTable* table = nullptr;
};

TEST_F(DlgIndexUserDefTest, ListsShowTheCandidatesAndOkWritesTheListsBack) {
    NewChild();
    table->SetCandidate(0, 0, Stock("600000"));
    table->SetCandidate(0, 1, Stock("600001"));
    // A copy of 600002 under a code that no table knows keeps the name 股票2, which is how the list
    // can still show it.
    StockInfo gone = *Stock("600002");
    gone.m_code.SetCodeText("699999");  // no longer in the code tables
    table->SetCandidate(1, 0, &gone);
    int seconds = 5;
    ScriptedIndexDialog dialog;
    dialog.m_pSeconds = &seconds;
    // The start values differ from what the script enters, 5 against 0 seconds and 1 against 0
    // here, so the checks after OK prove that the controls were written back.
    dialog.m_nShowFourth = 1;
    dialog.step = [&](ScriptedIndexDialog& d) {
        EXPECT_EQ(Texts(d, 0), (std::vector<CString>{"股票0", "股票1"}));
        EXPECT_EQ(Texts(d, 1), std::vector<CString>{"股票2"}) << "a stock the tables lost keeps its stored name";
        EXPECT_EQ(table->Candidate(1, 0).stock.m_code.GetCode(), "699999") << "nothing changes before OK";
        d.SetCurrentList(2);
        StockCode code = Stock("600003")->m_code;
        // The answer must be set before the add command, since the picker opens while that command
        // runs. SendMessage returns only when it is done, so the captured code is still alive.
        SelectContractAnswer::Set([&](CDlgSelectContract& picker) {
            EXPECT_EQ(picker.m_wMode, CDlgSelectContract::kOneCode);
            picker.m_pResult->m_code = code;
            return IDOK;
        });
        d.SendMessage(WM_COMMAND, CDlgIndexUserDef::IDC_ADD);
        RenderWindowToPng(&d, (home + "ticker.png").c_str());
        d.SetDlgItemText(CDlgIndexUserDef::IDC_SECONDS, "0");
        d.CheckDlgButton(CDlgIndexUserDef::IDC_SHOW_THIRD, 1);
        d.CheckDlgButton(CDlgIndexUserDef::IDC_SHOW_FOURTH, 0);
        d.SendMessage(WM_COMMAND, IDOK);
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(seconds, 0);
    EXPECT_EQ(dialog.m_nShowThird, 1);
    EXPECT_EQ(dialog.m_nShowFourth, 0);
    EXPECT_EQ(table->Candidate(0, 1).stock.m_code.GetCode(), "600001");
    EXPECT_EQ(table->Candidate(2, 0).stock.m_code.GetCode(), "600003");
    EXPECT_EQ(table->Candidate(2, 1).stock.m_code.m_wMarket, 0);
    EXPECT_EQ(table->Candidate(1, 0).stock.m_code.GetCode(), "699999") << "kept unless removed";
}

TEST_F(DlgIndexUserDefTest, ALineDraggedToTheTopIsFirstAfterOkAndCancelChangesNothing) {
    NewChild();
    StockInfo gone = *Stock("600003");
    gone.m_code.SetCodeText("699999");
    const std::vector<const StockInfo*> slot = {Stock("600000"), Stock("600001"), &gone};
    for (int c = 0; c < 3; ++c) table->SetCandidate(0, c, slot[c]);
    {
        ScriptedIndexDialog dialog;
        dialog.step = [&](ScriptedIndexDialog& d) {
            // This deletes the line from the list alone; the table would change only on OK.
            d.List(0).DeleteString(2);
            d.SendMessage(WM_COMMAND, IDCANCEL);
        };
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(table->Candidate(0, 2).stock.m_code.GetCode(), "699999") << "Cancel keeps even an unknown stock";
    }
    ScriptedIndexDialog dialog;
    dialog.step = [&](ScriptedIndexDialog& d) {
        EXPECT_EQ(Texts(d, 0), (std::vector<CString>{"股票0", "股票1", "股票3"}));
        EXPECT_TRUE(d.List(0).Dropped(2, 0));
        d.SendMessage(WM_COMMAND, IDOK);
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    const char* order[] = {"699999", "600000", "600001"};
    for (int c = 0; c < 3; ++c) {
        const IndexTickerTable::Entry& entry = table->Candidate(0, c);
        EXPECT_EQ(entry.stock.m_code.GetCode(), order[c]) << c;
        // After OK the quote of each entry must be blank, so that no stock shows figures from
        // another position. Looking at raw bytes covers the whole structure without naming its
        // fields.
        const auto* tail = reinterpret_cast<const unsigned char*>(&entry.quote);
        EXPECT_TRUE(std::all_of(tail, tail + sizeof entry.quote, [](unsigned char b) { return b == 0; })) << c;
    }
}

TEST_F(DlgIndexUserDefTest, AddingSelectsKnownStocksReplacesInFullListsAndRefusesBlockIndices) {
    NewChild();
    ScriptedIndexDialog dialog;
    dialog.step = [&](ScriptedIndexDialog& d) {
        const StockCode first = Stock("600000")->m_code;
        // AddStock returns true only when the stock enters the list, whether on a free line or in
        // place of another. A stock that is already there gives false, just like a refused one.
        EXPECT_FALSE(d.AddStock(&first)) << "no current list";
        d.SetCurrentList(0);
        for (const char* code : {"600000", "600001", "600002", "600003", "600004", "600005"}) {
            const StockCode c = Code(0x1101, code);
            EXPECT_TRUE(d.AddStock(&c)) << code;
        }
        // A seventh with nothing selected takes the sixth's place.
        d.List(0).SetCurSel(-1);
        StockCode c = Code(0x1101, "600006");
        EXPECT_TRUE(d.AddStock(&c));
        EXPECT_EQ(Texts(d, 0).size(), 6u);
        EXPECT_EQ(Texts(d, 0).back(), "股票6");
        // A stock already there is only selected.
        EXPECT_FALSE(d.AddStock(&first));
        EXPECT_EQ(d.List(0).GetCurSel(), 0);
        // With the first selected, an eighth replaces it.
        c = Code(0x1101, "600007");
        // The list held 股票0 to 股票4 and 股票6, with 股票0 selected by the duplicate above. The selected
        // line is removed and the new stock goes to the end, not into the gap.
        EXPECT_TRUE(d.AddStock(&c));
        EXPECT_EQ(Texts(d, 0), (std::vector<CString>{"股票1", "股票2", "股票3", "股票4", "股票6", "股票7"}));
        // Block indices are refused with a message; unknown codes silently.
        c = Code(0x1401, "880001");
        EXPECT_FALSE(d.AddStock(&c));
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(boxes.calls[0].text, "不是有效的代码，请重新选择！");
        c = Code(0x1101, "699999");
        EXPECT_FALSE(d.AddStock(&c));
        // The count stays at one, so the unknown code brought up no second box.
        EXPECT_EQ(boxes.calls.size(), 1u);
        // A dropped stock goes the same way.
        d.SetCurrentList(3);
        CStockLabel label;
        const StockCode dropped = Code(0x1101, "600005");
        label.SetCode(&dropped);
        // The label is a local passed by address, which works because SendMessage waits until the
        // dialog has handled it.
        d.SendMessage(g_uMsgCompileDragData, 0x1000, reinterpret_cast<LPARAM>(&label));
        EXPECT_EQ(Texts(d, 3), std::vector<CString>{"股票5"});
        d.SendMessage(WM_COMMAND, IDCANCEL);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    for (int t = 0; t < 4; ++t) EXPECT_EQ(table->Candidate(t, 0).stock.m_code.m_wMarket, 0) << "cancel keeps the table";
}

TEST_F(DlgIndexUserDefTest, WithoutAPageFrameTheListsAreFilledAndOkKeepsThem) {
    table->SetCandidate(0, 0, Stock("600000"));
    // Only the last slot of this ticker is filled. The list skips the five empty ones and shows
    // one line, and OK writes it back to slot 0, so gaps close up.
    table->SetCandidate(3, 5, Stock("600001"));
    ScriptedIndexDialog dialog;
    dialog.step = [&](ScriptedIndexDialog& d) {
        EXPECT_EQ(Texts(d, 0), std::vector<CString>{"股票0"});
        EXPECT_EQ(Texts(d, 3), std::vector<CString>{"股票1"});
        d.SetCurrentList(1);
        const StockCode c = Code(0x1101, "600002");
        EXPECT_TRUE(d.AddStock(&c));
        d.SendMessage(WM_COMMAND, IDOK);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(table->Candidate(0, 0).stock.m_code.GetCode(), "600000");
    EXPECT_EQ(table->Candidate(3, 0).stock.m_code.GetCode(), "600001") << "the slot's lines from its first entry";
    EXPECT_EQ(table->Candidate(1, 0).stock.m_code.GetCode(), "600002");
}

TEST_F(DlgIndexUserDefTest, AddGoesToTheListClickedBeforeThePickerTookTheFocus) {
    ScriptedIndexDialog dialog;
    dialog.step = [&](ScriptedIndexDialog& d) {
        d.SetCurrentList(2);
        const StockCode code = Stock("600004")->m_code;
        // The picker's window closing gives the focus back to the dialog.
        SelectContractAnswer::Set([&](CDlgSelectContract& picker) {
            // Clearing the current list inside the picker stands for the focus change. The add
            // must have noted list 2 before opening the picker; reading the current list
            // afterwards would find none, and the stock would be refused.
            d.SetCurrentList(-1);
            picker.m_pResult->m_code = code;
            return IDOK;
        });
        d.SendMessage(WM_COMMAND, CDlgIndexUserDef::IDC_ADD);
        EXPECT_EQ(Texts(d, 2), std::vector<CString>{"股票4"});
        d.SendMessage(WM_COMMAND, IDCANCEL);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

}  // namespace
