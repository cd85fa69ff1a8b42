// The floating profit and loss calculator: fills and their averages, the
// realised and floating profits, the capital, the tax rate, the quote
// requests and answers, and the history files.
#include "dialogs/tools/DlgProfitLossCalc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/PacketRecords.h"
#include "app/RequestHeader.h"
#include "app/StockLabel.h"
#include "app/ui/ProgramGlobals.h"
#include "data/MarketRegistry.h"
#include "comm/RequestSending.h"
#include "platform/Archive.h"
#include "platform/ByteReader.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/WinApp.h"
#include "tests/data/MarketFixtures.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace marketfixtures;

// Answers the file dialogs with a path (or Cancel when empty) and counts them.
class FileAnswers : public ICommonDialogService {
public:
    // Installs itself for its lifetime and remembers the service it replaced. Nested instances
    // must therefore be destroyed in reverse order.
    FileAnswers() { m_previous = SetCommonDialogService(this); }
    ~FileAnswers() override { SetCommonDialogService(m_previous); }
    BOOL ChooseColor(CHOOSECOLOR&) override { return FALSE; }
    BOOL ChooseFont(CHOOSEFONT&) override { return FALSE; }
    BOOL GetFileName(BOOL, OPENFILENAME& ofn) override {
        // Counted before the path is looked at, so a cancelled dialog counts as asked too.
        ++asked;
        // The path needs room for its terminating zero: a buffer of 260 takes at most 259
        // characters. A longer path counts as Cancel and is not cut off.
        if (path.empty() || path.size() >= ofn.nMaxFile) return FALSE;
        std::memcpy(ofn.lpstrFile, path.c_str(), path.size() + 1);
        return TRUE;
    }
    std::string path;
    int asked = 0;

private:
    ICommonDialogService* m_previous = nullptr;
};

// The calculator with the tax-rate dialog answered by the test.
class Calculator : public testsupport::ScriptedModal<CDlgProfitLossCalc> {
public:
    using ScriptedModal::ScriptedModal;
    float newRate = 0;

protected:
    // Takes the place of the modal rate dialog and answers as if OK had been pressed with newRate.
    bool AskTaxRate(float& rate) override {
        rate = newRate;
        return true;
    }
};

// Runs the real calculator against a small stock and futures market, with a scratch profile and a
// recorder that catches its requests instead of a server.
class ProfitLossCalcTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        if (!AfxGetApp()) ownApp = std::make_unique<CWinApp>();
        folder = testsupport::MakeScratchDir("profitloss");
        profile = (folder + "profile.ini").c_str();
        AfxGetApp()->m_pszProfileName = profile.GetString();
        // Stock prices in thousandths, futures prices in whole yuan.
        MarketKindInfo stocks = MakeKind("A股", 0x1101, 0, 2);
        // With 1000 units to the yuan, the 11000 given to 600000 below means 11.000. The futures
        // kind uses 1, so its prices are taken as they stand.
        stocks.m_nPriceUnit = 1000;
        Apply(BuildSection(0x1100, 20240105, {stocks},
                           {MakeCode(0x1101, "600000", "浦发银行", 11000), MakeCode(0x1101, "600036", "招商银行", 10000)}),
              2);
        MarketKindInfo futures = MakeKind("期货", 0x4101, 0, 1);
        futures.m_nPriceUnit = 1;
        Apply(BuildSection(0x4100, 20240105, {futures}, {MakeCode(0x4101, "cu0905", "沪铜0905")}), 1);
        // The bytes are copied, as the buffer belongs to the sender. Returning the full length
        // reports the request as sent completely.
        SetServerRequestRecorder([this](const void* data, int length, int, int serverClass) {
            sent.emplace_back(static_cast<const char*>(data), static_cast<size_t>(length));
            classes.push_back(serverClass);
            return length;
        });
    }
    void TearDown() override {
        // The recorder captures this fixture, so it is removed before the fixture goes.
        SetServerRequestRecorder(nullptr);
        ClearMarkets();
        AfxGetApp()->m_pszProfileName = nullptr;
    }

    void Run(const std::function<void(Calculator&)>& step) {
        Calculator dialog;
        dialog.step = [&](testsupport::ScriptedModal<CDlgProfitLossCalc>& modal) {
            // The object is the Calculator declared above, so the downcast holds. It gives steps
            // access to newRate.
            auto& d = static_cast<Calculator&>(modal);
            step(d);
            // Closes the dialog through its own quit command, unless the step has already ended
            // it.
            if (d.GetSafeHwnd()) d.SendMessage(WM_COMMAND, CDlgProfitLossCalc::IDC_QUIT, 0);
        };
        dialog.DoModal();
    }
    // Hands the dialog a stock as the keyboard wizard does.
    static void Choose(CDlgProfitLossCalc& d, WORD market, const char* code) {
        CStockLabel label;
        StockCode c = Code(market, code);
        label.SetCode(&c);
        d.SendMessage(g_uMsgCompileDragData, 0x1000, reinterpret_cast<LPARAM>(&label));
    }
    // Fills in the form and applies it. With add true the fill is entered, with false it is taken
    // back; direction 0 is a buy, anything else a sell. Returns whether the dialog accepted it.
    static bool Trade(CDlgProfitLossCalc& d, bool add, int direction, const char* price, const char* quantity) {
        d.SetDlgItemText(CDlgProfitLossCalc::IDC_PRICE, price);
        d.SetDlgItemText(CDlgProfitLossCalc::IDC_QUANTITY, quantity);
        d.CheckRadioButton(CDlgProfitLossCalc::IDC_BUY, CDlgProfitLossCalc::IDC_SELL,
                           direction ? CDlgProfitLossCalc::IDC_SELL : CDlgProfitLossCalc::IDC_BUY);
        return d.ApplyTrade(add);
    }
    // A quote answer of index 0x67 with one record per (code, latest price).
    static std::string QuoteAnswer(const std::vector<std::pair<StockCode, int32_t>>& records, int count = -1) {
        ByteWriter w;
        RequestHeader head{};
        head.m_wType = 0x0201;
        head.m_byIndex = CDlgProfitLossCalc::kRequestIndex;
        // A count of 0 or more overrides the real number of records, so that a test can announce
        // more than it sends.
        head.m_nCount = static_cast<int16_t>(count < 0 ? static_cast<int>(records.size()) : count);
        w.Write(head);
        for (const auto& [code, latest] : records) {
            // The body's length depends on the code's market, so stock and futures records can
            // differ in size. All bytes are zero but the code at the start and the latest price 12
            // bytes into the body.
            std::string record(static_cast<size_t>(kRealtimeRecordHead + RealtimeBodySize(code)), '\0');
            std::memcpy(record.data(), &code, sizeof code);
            std::memcpy(record.data() + kRealtimeRecordHead + 12, &latest, sizeof latest);
            w.Bytes(record.data(), record.size());
        }
        return w.bytes();
    }
    // Delivers the bytes as one complete reception, total equal to received. The result is 1 when
    // the dialog takes the answer as its own and 0 when it does not.
    static LRESULT Answer(CDlgProfitLossCalc& d, const std::string& bytes) {
        CommNotify notify;
        notify.m_dwEvent = kCommEventData;
        notify.m_state = kCommDataComplete;
        notify.m_dwTotal = notify.m_dwReceived = static_cast<DWORD>(bytes.size());
        notify.m_pData = reinterpret_cast<const BYTE*>(bytes.data());
        return d.SendMessage(g_uMsgCommData, 0, reinterpret_cast<LPARAM>(&notify));
    }
    // The columns the tests read: 0 code, 2 average buying price, 3 quantity, 7 realised profit, 8
    // floating profit.
    static CString Cell(CDlgProfitLossCalc& d, int row, int column) { return d.TradeList().GetItemText(row, column); }

    std::unique_ptr<CWinApp> ownApp;
    std::string folder;
    CString profile;
    MessageBoxRecorder boxes;
    std::vector<std::string> sent;
    std::vector<int> classes;
};

TEST_F(ProfitLossCalcTest, BuysAverageAndATakenBackFillLeavesTheRest) {
    Run([&](CDlgProfitLossCalc& d) {
        Choose(d, 0x1101, "600000");
        CString caption;
        d.GetWindowText(caption);
        EXPECT_EQ(caption, "浮动盈亏计算器 [ 600000 浦发银行 ] ");
        EXPECT_TRUE(Trade(d, true, 0, "10", "100"));
        EXPECT_TRUE(Trade(d, true, 0, "12", "100"));
        ASSERT_EQ(d.Trades().size(), 1u) << "a second buy adds a fill to the one record";
        // (10 x 100 + 12 x 100) / 200 = 11. Taking the second fill back below returns the average
        // to 10.
        EXPECT_EQ(Cell(d, 0, 2), "11.00");
        EXPECT_EQ(Cell(d, 0, 3), "200");
        EXPECT_EQ(Cell(d, 0, 7), "0.00") << "nothing sold: no profit, not -0.00";
        EXPECT_TRUE(Trade(d, false, 0, "12", "100"));
        EXPECT_EQ(Cell(d, 0, 2), "10.00");
        EXPECT_EQ(Cell(d, 0, 3), "100");
        // Every quote request asks for the stock with the dialog's index.
        ASSERT_FALSE(sent.empty());
        // A 20-byte header and one stock code of 8 bytes, two for the market and six characters.
        ASSERT_EQ(sent.back().size(), 28u);
        RequestHeader head{};
        std::memcpy(&head, sent.back().data(), sizeof head);
        EXPECT_EQ(head.m_wType, 0x0201);
        EXPECT_EQ(head.m_byIndex, 0x67);
        EXPECT_EQ(head.m_nCount, 1);
        // 0x1101 is stored low byte first. The literal is split because the hex escape would
        // otherwise swallow the digits that follow it.
        EXPECT_EQ(std::memcmp(sent.back().data() + 20, "\x01\x11" "600000", 8), 0);
        EXPECT_EQ(classes.back(), 1);
        // Taking the last fill back removes the record and its row.
        EXPECT_TRUE(Trade(d, false, 0, "10", "100"));
        EXPECT_TRUE(d.Trades().empty());
        EXPECT_EQ(d.TradeList().GetItemCount(), 0);
    });
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(ProfitLossCalcTest, SellsNeedTheirBuysAndTheTaxComesOffTheProfit) {
    Run([&](CDlgProfitLossCalc& d) {
        Choose(d, 0x1101, "600036");
        EXPECT_FALSE(Trade(d, false, 0, "10", "100")) << "taking back a buy without a record does nothing";
        EXPECT_TRUE(boxes.calls.empty());
        // Taking back a sell without a record is reported, while taking back a buy, just above, is
        // passed over silently.
        EXPECT_FALSE(Trade(d, false, 1, "10", "100"));
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(boxes.calls[0].text, "不存在交易数据！");
        d.SetDlgItemText(CDlgProfitLossCalc::IDC_CAPITAL_INPUT, "20000");
        d.OnAddCapital();
        EXPECT_TRUE(Trade(d, true, 0, "10", "200"));
        // 200 bought against 300 to sell. Buying 800 more makes 1000, and a sale of 1000 then just
        // fits.
        EXPECT_FALSE(Trade(d, true, 1, "11", "300"));
        ASSERT_EQ(boxes.calls.size(), 2u);
        EXPECT_EQ(boxes.calls[1].text, "请正确填写交易数据，买入数量不足卖出！");
        EXPECT_TRUE(Trade(d, true, 0, "10", "800"));
        EXPECT_TRUE(Trade(d, true, 1, "11", "1000"));
        // (11 - 10) x 1000 less 10 per mille of both amounts.
        EXPECT_EQ(Cell(d, 0, 7), "790.00");
        // The whole position is sold again, so the remaining capital is the total plus the
        // realised profit.
        EXPECT_DOUBLE_EQ(d.m_dRemainingCapital, 20000 + 790);
        // A new rate recomputes every record and asks again for its quote.
        const size_t before = sent.size();
        // AskTaxRate hands this rate to OnTaxRate. Without the 210 of tax the profit becomes the
        // full 1000.
        static_cast<Calculator&>(d).newRate = 0;
        d.OnTaxRate();
        EXPECT_EQ(Cell(d, 0, 7), "1000.00");
        EXPECT_DOUBLE_EQ(d.m_dRemainingCapital, 21000);
        // One record, hence one more quote request.
        EXPECT_EQ(sent.size(), before + 1);
        CString tax;
        d.GetDlgItemText(CDlgProfitLossCalc::IDC_TAX_TEXT, tax);
        EXPECT_EQ(tax, "千分之0.0");
        RenderWindowToPng(&d, (folder + "profit-loss.png").c_str());
    });
    // The new rate is written to the profile with six decimals, unlike the default, which the next
    // test finds as a plain 10.
    EXPECT_EQ(AfxGetApp()->GetProfileString("浮动盈亏计算器", "税率", ""), "0.000000");
}

TEST_F(ProfitLossCalcTest, TheCapitalGrowsByWholeAmountsOfNineCharactersAtMost) {
    Run([&](CDlgProfitLossCalc& d) {
        EXPECT_EQ(AfxGetApp()->GetProfileString("浮动盈亏计算器", "税率", ""), "10") << "no rate writes the default";
        EXPECT_EQ(d.m_fTaxRate, 10.0f);
        const struct {
            const char* text;
            // The running total after the row, so the order of the rows matters. The ten-character
            // amount is refused, text without a number adds nothing, and 250元 counts by its
            // leading digits: 500 + 250 = 750.
            double total;
        } steps[] = {{"1000", 1000}, {"-500", 500}, {"1234567890", 500}, {"abc", 500}, {"250元", 750}};
        for (const auto& step : steps) {
            d.SetDlgItemText(CDlgProfitLossCalc::IDC_CAPITAL_INPUT, step.text);
            d.OnAddCapital();
            EXPECT_DOUBLE_EQ(d.m_dTotalCapital, step.total) << step.text;
            // Without any trades, the remaining capital moves together with the total.
            EXPECT_DOUBLE_EQ(d.m_dRemainingCapital, step.total) << step.text;
        }
    });
}

TEST_F(ProfitLossCalcTest, AQuoteAnswerSetsTheFloatingProfitInTheStocksPriceUnit) {
    Run([&](CDlgProfitLossCalc& d) {
        Choose(d, 0x1101, "600000");
        Trade(d, true, 0, "10", "1000");
        // Leaves 600 of the 1000 shares, bought at 10, for the floating profit.
        Trade(d, true, 1, "11", "400");
        Choose(d, 0x4101, "cu0905");
        Trade(d, true, 0, "3000", "2");
        // The same six characters in another market are another stock.
        EXPECT_EQ(Answer(d, QuoteAnswer({{Code(0x1201, "600000"), 99000}})), 1);
        EXPECT_EQ(Cell(d, 0, 8), "0.00");
        EXPECT_EQ(Answer(d, QuoteAnswer({{Code(0x1101, "600000"), 11500}, {Code(0x4101, "cu0905"), 3100}})), 1);
        // 11500 thousandths are 11.5, and (11.5 - 10) x 600 = 900.
        EXPECT_EQ(Cell(d, 0, 8), "900.00");
        // The futures price is used unscaled: (3100 - 3000) x 2 = 200.
        EXPECT_EQ(Cell(d, 1, 8), "200.00");
        CString result;
        d.GetDlgItemText(CDlgProfitLossCalc::IDC_RESULT, result);
        // Realised before floating. The sale earned (11 - 10) x 400 = 400, less 10 per mille of
        // 4000 bought and 4400 sold, which is 84, giving 316. The floating part is 900 + 200.
        EXPECT_EQ(result, "316.00/1100.00");
        // A count past the received records takes only the records there.
        std::string cut = QuoteAnswer({{Code(0x1101, "600000"), 12000}}, 500);
        EXPECT_EQ(Answer(d, cut), 1);
        // (12 - 10) x 600 = 1200. The header announces 500 records, but the one received is still
        // used.
        EXPECT_EQ(Cell(d, 0, 8), "1200.00");
        cut.resize(cut.size() - 10);
        EXPECT_EQ(Answer(d, cut), 1);
        EXPECT_EQ(Cell(d, 0, 8), "1200.00") << "a record cut short is not read";
        // A price the quote rule refuses (past the 10 % limit of 11.000) is not taken.
        EXPECT_EQ(Answer(d, QuoteAnswer({{Code(0x1101, "600000"), 13000}})), 1);
        EXPECT_EQ(Cell(d, 0, 8), "1200.00") << "a refused price";
        // Other answers are not the dialog's.
        std::string other = QuoteAnswer({{Code(0x1101, "600000"), 13000}});
        // Byte 2 of the header is the request index, right after the two-byte type.
        other[2] = 0x66;
        EXPECT_EQ(Answer(d, other), 0);
        EXPECT_EQ(Cell(d, 0, 8), "1200.00");
    });
}

TEST_F(ProfitLossCalcTest, AHistoryFileLoadsBackItsRecordsCapitalAndRate) {
    FileAnswers files;
    files.path = folder + "history.ykh";
    Run([&](CDlgProfitLossCalc& d) {
        d.SetDlgItemText(CDlgProfitLossCalc::IDC_CAPITAL_INPUT, "50000");
        d.OnAddCapital();
        Choose(d, 0x1101, "600000");
        Trade(d, true, 0, "10", "1000");
        Trade(d, true, 1, "11", "400");
        Choose(d, 0x1101, "600036");
        Trade(d, true, 0, "20", "100");
        d.OnSave();
        d.OnSave();
        EXPECT_EQ(files.asked, 1) << "the second save writes the same file without asking";
    });
    // The file is read as raw bytes, not through the dialog, so a change of the stored layout
    // shows up even if saving and loading still agree with each other.
    std::ifstream in(files.path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // A std::string keeps the zero bytes, so positions in it are file positions.
    const std::string file = bytes.str();
    // Capitals, rate, count, then the first record: code characters, type, code text.
    ASSERT_GT(file.size(), 40u);
    double total = 0;
    std::memcpy(&total, file.data(), 8);
    EXPECT_EQ(total, 50000);
    int32_t count = 0;
    // The count follows two doubles and a float: 8 + 8 + 4 = 20 bytes.
    std::memcpy(&count, file.data() + 20, 4);
    EXPECT_EQ(count, 2);
    // Six code characters, the type 0x1101 low byte first, then a length byte of 6 before the code
    // text make up the first 15 bytes of the record.
    EXPECT_EQ(file.substr(24, 16), std::string("600000\x01\x11\x06" "600000", 15) + "\x08");
    // A fill is stored quantity first.
    EXPECT_NE(file.find(std::string("\xE8\x03\x00\x00", 4) + std::string("\x00\x00\x20\x41", 4)), std::string::npos);
    // A new dialog, so its trades, capital and stock list have to come from the file.
    Run([&](CDlgProfitLossCalc& d) {
        d.OnLoad();
        ASSERT_EQ(d.Trades().size(), 2u);
        EXPECT_EQ(d.Trades()[0].buyQuantity, 1000);
        EXPECT_EQ(d.Trades()[0].sellQuantity, 400);
        EXPECT_EQ(d.Trades()[0].buyAdds.size(), 1u);
        EXPECT_EQ(d.Trades()[1].name, "招商银行");
        EXPECT_EQ(d.m_dTotalCapital, 50000);
        EXPECT_EQ(d.m_fTaxRate, 10.0f);
        EXPECT_EQ(d.StockCombo().GetCount(), 2);
        EXPECT_EQ(Cell(d, 1, 0), "600036");
        // The loaded records take further fills.
        d.StockCombo().SetCurSel(0);
        // The loaded record has 1000 bought and 400 sold. Another 600 is the most it can take, and
        // is accepted if both totals were restored.
        EXPECT_TRUE(Trade(d, true, 1, "12", "600"));
        EXPECT_EQ(d.Trades()[0].sellQuantity, 1000);
    });
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(ProfitLossCalcTest, ADamagedHistoryFileSaysSoAndLoadsNoRecords) {
    // A header, then a record count far beyond the bytes that follow.
    ByteWriter forged;
    forged.Write(1000.0);
    forged.Write(1000.0);
    forged.Write(10.0f);
    // The largest 32-bit count, followed by only six bytes of records.
    forged.Write(int32_t{0x7FFFFFFF});
    forged.Bytes("600000", 6);
    // Three kinds of damage: a count the data cannot meet, a file that ends inside the header, and
    // an empty file.
    const std::string cases[] = {forged.bytes(), std::string("\x01\x02", 2), ""};
    FileAnswers files;
    files.path = folder + "damaged.ykh";
    for (const std::string& bytes : cases) {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the dialog opens it. Each round replaces the content of the one before.
        std::ofstream(files.path, std::ios::binary) << bytes;
        Run([&](CDlgProfitLossCalc& d) {
            Choose(d, 0x1101, "600000");
            // Puts a record in place first. The checks after the load show that a failed load also
            // clears what was there, from the trades, the list and the stock box.
            Trade(d, true, 0, "10", "100");
            d.OnLoad();
            EXPECT_TRUE(d.Trades().empty());
            EXPECT_EQ(d.TradeList().GetItemCount(), 0);
            EXPECT_EQ(d.StockCombo().GetCount(), 0);
        });
    }
    // One message for each of the three files.
    ASSERT_EQ(boxes.calls.size(), 3u);
    for (const auto& call : boxes.calls) EXPECT_EQ(call.text, "打开文档有误!");
}

}  // namespace
