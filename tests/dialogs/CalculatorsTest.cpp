// The stock and futures calculators against hand-computed trades, the fee
// settings with their file, and what the stock calculator keeps in the
// profile.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/Environment.h"
#include "app/StockLabel.h"
#include "app/ui/ProgramGlobals.h"
#include "dialogs/tools/DlgInvestCalc.h"
#include "dialogs/trading/DlgFuturesCalc.h"
#include "dialogs/trading/DlgFuturesSetting.h"
#include "platform/Sync.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/WinApp.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestSupport.h"

namespace {

// Binary mode keeps the CRLF line ends as stored. A file that can't be opened gives an empty
// string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Sends the dialog the notification a button click would cause. SendMessage returns after the
// handler has run, so results can be read straight away; the button itself gets no mouse input.
void Click(CWnd& dialog, UINT id) {
    CWnd* button = dialog.GetDlgItem(id);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(button ? button->GetSafeHwnd() : nullptr));
}

CString Text(CDialog& dialog, UINT id) {
    CString text;
    dialog.GetDlgItemText(id, text);
    return text;
}

// Gives each test an application object, a scratch folder with its own profile, and an owner
// window. The message box recorder lets tests count the boxes a dialog raised and compare their
// texts. ownApp is declared first and so destroyed last, after the window and the recorder.
class CalculatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        // An application object that already exists is reused; otherwise the fixture owns one for
        // the length of the test.
        if (!AfxGetApp()) ownApp = std::make_unique<CWinApp>();
        folder = testsupport::MakeScratchDir("calculators");
        profile = (folder + "profile.ini").c_str();
        // The application keeps a bare pointer into profile's buffer, so profile must not change
        // while it is set, and TearDown clears the pointer before the string goes.
        AfxGetApp()->m_pszProfileName = profile.GetString();
        owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400), nullptr, 0);
    }
    void TearDown() override {
        // The calculator sits in a process-wide slot. One left open here would be handed to the
        // next test, so it is closed before its owner.
        if (CDlgInvestCalc* open = CDlgInvestCalc::Instance()) open->DestroyWindow();
        AfxGetApp()->m_pszProfileName = nullptr;
        owner.DestroyWindow();
    }

    std::unique_ptr<CWinApp> ownApp;
    std::string folder;
    CString profile;
    CWnd owner;
    MessageBoxRecorder boxes;
};

// ---- the stock calculator ----------------------------------------------------------------

struct StockTrade {
    // Shown by SCOPED_TRACE, to tell which row failed.
    const char* name;
    int quantity;
    // Inputs as typed into the edits; the rate is per mille and the minimum applies to each side
    // of the trade.
    const char *buy, *sell, *rate, *minimum;
    // Results as the dialog prints them; an empty string means the field stays blank.
    const char *fees, *invested, *returned, *profit, *ratio, *breakEven;
};

TEST_F(CalculatorTest, TheStockCalculatorGivesTheRoundTripsFigures) {
    // First row: buying costs 10000 plus 5.5 per mille, 10055; selling brings 11000 - 60.50 =
    // 10939.50. The profit of 884.50 over 10055 is 8.80%, and the break-even price is 10055 /
    // (1000 * 0.9945) = 10.111. In the second row the fees of 5.50 and 6.05 both rise to 10, so
    // break-even is (1010 + 10) / 100 = 10.200. At a thousand per mille the fee eats the whole
    // sale, no price breaks even, and 0.000 is shown.
    const StockTrade trades[] = {
        {"fees above the minimum", 1000, "10.00", "11.00", "5.5", "10", "115.50", "10055.00", "10939.50", "884.50",
         "8.80%", "10.111"},
        {"both fees at the minimum", 100, "10.00", "11.00", "5.5", "10", "20.00", "1010.00", "1090.00", "80.00",
         "7.92%", "10.200"},
        {"a rate of ten per mille still breaks even", 1000, "10.00", "11.00", "10", "10", "210.00", "10100.00",
         "10890.00", "790.00", "7.82%", "10.202"},
        {"a rate of a thousand per mille never does", 1000, "10.00", "11.00", "1000", "10", "21000.00", "20000.00",
         "0.00", "-20000.00", "-100.00%", "0.000"},
        {"nothing bought shows nothing", 0, "10.00", "11.00", "5.5", "10", "", "", "", "", "", ""},
        {"no buy price shows nothing", 1000, "0", "11.00", "5.5", "10", "", "", "", "", "", ""},
        {"no sell price shows the cost side only", 1000, "10.00", "0", "5.5", "10", "", "10055.00", "", "", "",
         "10.111"},
    };
    CDlgInvestCalc* d = CDlgInvestCalc::Show(&owner);
    ASSERT_NE(d, nullptr);
    // All rows go through the same window. Each round rewrites the five inputs, and the rows with
    // blank results follow rows with figures, so they also show that old results are wiped.
    for (const StockTrade& t : trades) {
        SCOPED_TRACE(t.name);
        d->SetDlgItemText(CDlgInvestCalc::IDC_QUANTITY, CString::Formatted("%d", t.quantity));
        d->SetDlgItemText(CDlgInvestCalc::IDC_BUY, t.buy);
        d->SetDlgItemText(CDlgInvestCalc::IDC_SELL, t.sell);
        d->SetDlgItemText(CDlgInvestCalc::IDC_FEE_RATE, t.rate);
        d->SetDlgItemText(CDlgInvestCalc::IDC_MINIMUM_FEE, t.minimum);
        Click(*d, IDOK);
        EXPECT_EQ(Text(*d, CDlgInvestCalc::IDC_FEES), t.fees);
        EXPECT_EQ(Text(*d, CDlgInvestCalc::IDC_INVESTED), t.invested);
        EXPECT_EQ(Text(*d, CDlgInvestCalc::IDC_RETURNED), t.returned);
        EXPECT_EQ(Text(*d, CDlgInvestCalc::IDC_PROFIT), t.profit);
        EXPECT_EQ(Text(*d, CDlgInvestCalc::IDC_RATIO), t.ratio);
        EXPECT_EQ(Text(*d, CDlgInvestCalc::IDC_BREAK_EVEN), t.breakEven);
    }
    // The ex-rights price: one rights share per ten at 5 and a dividend of 0.5.
    d->SetDlgItemText(CDlgInvestCalc::IDC_BASE_PRICE, "10");
    d->SetDlgItemText(CDlgInvestCalc::IDC_DIVIDEND, "0.5");
    d->SetDlgItemText(CDlgInvestCalc::IDC_RIGHTS, "0.1");
    d->SetDlgItemText(CDlgInvestCalc::IDC_RIGHTS_PRICE, "5");
    Click(*d, IDOK);
    // The dividend comes off, the rights money goes on, and the sum is spread over the enlarged
    // holding: (10 - 0.5 + 0.1 * 5) / (1 + 0.1) = 9.091.
    EXPECT_EQ(Text(*d, CDlgInvestCalc::IDC_EX_PRICE), "9.091");
    Click(*d, CDlgInvestCalc::IDC_RESET);
    EXPECT_EQ(Text(*d, CDlgInvestCalc::IDC_EX_PRICE), "") << "an empty form shows no results";
    EXPECT_EQ(Text(*d, CDlgInvestCalc::IDC_INVESTED), "");
    EXPECT_EQ(Text(*d, CDlgInvestCalc::IDC_PROFIT), "");
    RenderWindowToPng(d, (folder + "stock-calculator.png").c_str());
    // Blank and zero inputs are ordinary states of the form and raise no message box.
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(CalculatorTest, TheStockCalculatorIsOneWindowThatKeepsItsFeesInTheProfile) {
    CDlgInvestCalc* d = CDlgInvestCalc::Show(&owner);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(CDlgInvestCalc::Show(&owner), d) << "a second open shows the same window";
    // This test has stored no rate yet, so this is the dialog's default.
    EXPECT_EQ(Text(*d, CDlgInvestCalc::IDC_FEE_RATE), "5.5");
    // A stock handed over by the keyboard wizard or a drop puts its code in.
    CStockLabel label;
    StockCode code{};
    code.m_wMarket = 0x1101;
    code.SetCodeText("600000");
    label.SetCode(&code);
    // The message carries the address of a local label; that works because SendMessage returns
    // only once the window has handled it.
    d->SendMessage(g_uMsgCompileDragData, 0x1000, reinterpret_cast<LPARAM>(&label));
    EXPECT_EQ(Text(*d, CDlgInvestCalc::IDC_CODE), "600000");
    // Cancel is also the moment the fees are written to the profile. From here d is stale until
    // the next Show assigns it again.
    d->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(CDlgInvestCalc::Instance(), nullptr) << "closing ends the window and clears its slot";
    EXPECT_EQ(AfxGetApp()->GetProfileString("UserData", "PoundAge", ""), "5.5");
    // The minimum fee is written with three decimals, while the rate above reads back as 5.5.
    EXPECT_EQ(AfxGetApp()->GetProfileString("UserData", "MinPound", ""), "10.000");
    // The next window starts with what was kept.
    AfxGetApp()->WriteProfileString("UserData", "PoundAge", "7.5");
    AfxGetApp()->WriteProfileString("UserData", "MinPound", "5.000");
    d = CDlgInvestCalc::Show(&owner);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Text(*d, CDlgInvestCalc::IDC_FEE_RATE), "7.5");
    // 5.0 has an exact float form, so a plain comparison is enough.
    EXPECT_EQ(d->m_fMinimumFee, 5.0f);
}

// The desktop calculator button starts the first calculator on PATH and is
// hidden when there is none.
TEST_F(CalculatorTest, TheCalculatorButtonStartsTheFirstDesktopCalculatorOnThePath) {
    // The value is copied into a string before the first setenv, since changing the environment
    // can invalidate the pointer getenv returned.
    const char* saved = std::getenv("PATH");
    const std::string oldPath = saved ? saved : "";
    const std::string bin = folder + "bin/", marker = folder + "started";
    std::filesystem::create_directories(bin);
    // The round without a calculator comes first, because the script made in the second round
    // stays in the folder.
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "galculator on PATH" : "none on PATH");
        if (present) {
            std::ofstream(bin + "galculator") << "#!/bin/sh\n: > '" << marker << "'\n";
            std::filesystem::permissions(bin + "galculator", std::filesystem::perms::owner_all);
        }
        // PATH names the scratch folder alone while the window opens, so a calculator installed on
        // the machine can't be found. It is restored before the assertions, since a failed ASSERT
        // leaves the test at once.
        setenv("PATH", bin.c_str(), 1);
        CDlgInvestCalc* d = CDlgInvestCalc::Show(&owner);
        setenv("PATH", oldPath.c_str(), 1);
        ASSERT_NE(d, nullptr);
        CWnd* button = d->GetDlgItem(CDlgInvestCalc::IDC_DESKTOP_CALCULATOR);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->IsWindowVisible() != FALSE, present);
        CString caption;
        button->GetWindowText(caption);
        // Find gives -1 when the text is absent: the caption must not name Windows.
        EXPECT_EQ(caption.Find("Windows"), -1) << caption.GetString();
        if (present) {
            setenv("PATH", bin.c_str(), 1);
            Click(*d, CDlgInvestCalc::IDC_DESKTOP_CALCULATOR);
            setenv("PATH", oldPath.c_str(), 1);
            // The program runs as a separate process, so its marker may appear late. The wait ends
            // as soon as it exists, or after 100 rounds of 20 ms, about two seconds.
            for (int i = 0; i < 100 && !std::filesystem::exists(marker); ++i)
                Sleep(20);
            EXPECT_TRUE(std::filesystem::exists(marker)) << "the calculator was started";
        }
        // With the window gone, the next Show builds a new one and looks at PATH afresh, instead
        // of returning this one.
        d->DestroyWindow();
    }
}

// ---- the futures calculator --------------------------------------------------------------

struct FuturesTrade {
    const char* name;
    FuturesContract contract;
    // 0 is long and 1 is short.
    int direction;
    float open, close, quantity;
    // Filled by position in the rows: both margins, the fee, both totals, the profit and its rate,
    // then the break-even, minimum-profit and stop-loss prices.
    FuturesCalcResult expected;
};

TEST(FuturesTradeTest, ATradeGivesTheHandComputedFigures) {
    FuturesContract perLot;
    perLot.marginRatio = 10, perLot.fee = 2, perLot.lotUnit = 10, perLot.feePerLot = 1;
    // A copy that differs in how the fee is charged: feePerLot 1 means yuan for each lot and side,
    // 0 means per mille of the traded value.
    FuturesContract perMille = perLot;
    perMille.fee = 0.5f, perMille.feePerLot = 0;
    // First row: 3 lots of 10 units at 3000 make 90000, with a 10% margin of 9000. The fee is 2
    // yuan * 3 lots * 2 sides = 12, and the profit 3000 - 12 = 2988. The rate divides by both
    // margins plus the fee, 2988 / 18312 = 16.3172%. Break-even is 3000 + 12 / 3 = 3004. The
    // per-mille row pays 45 + 46.50 = 91.50 instead.
    const FuturesTrade trades[] = {
        {"long, two yuan a lot", perLot, 0, 3000, 3100, 3, {9000, 9300, 12, 90000, 93000, 2988, 16.3172f, 3004, 3034, 2944}},
        {"short, two yuan a lot", perLot, 1, 3000, 3100, 3,
         {9000, 9300, 12, 90000, 93000, -3012, -16.4482f, 2996, 2966, 3056}},
        {"long, half per mille", perMille, 0, 3000, 3100, 3,
         {9000, 9300, 91.5f, 90000, 93000, 2908.5f, 15.8144f, 3030.5f, 3060.5f, 2970.5f}},
    };
    for (const FuturesTrade& t : trades) {
        SCOPED_TRACE(t.name);
        // The 1 and 2 are the minimum profit and maximum loss in percent of the opening price. For
        // the long trade that gives 3004 + 30 = 3034 and 3004 - 60 = 2944; a short trade turns
        // both signs, 2996 - 30 = 2966 and 2996 + 60 = 3056.
        const FuturesCalcResult r = ComputeFuturesTrade(t.contract, t.open, t.close, t.quantity, 1, 2, t.direction);
        EXPECT_FLOAT_EQ(r.openTotal, t.expected.openTotal);
        EXPECT_FLOAT_EQ(r.closeTotal, t.expected.closeTotal);
        EXPECT_FLOAT_EQ(r.openMargin, t.expected.openMargin);
        EXPECT_FLOAT_EQ(r.closeMargin, t.expected.closeMargin);
        EXPECT_FLOAT_EQ(r.fee, t.expected.fee);
        EXPECT_FLOAT_EQ(r.profit, t.expected.profit);
        // The expected rate is rounded to four decimals, too coarse for EXPECT_FLOAT_EQ.
        EXPECT_NEAR(r.profitRate, t.expected.profitRate, 1e-3);
        EXPECT_FLOAT_EQ(r.breakEven, t.expected.breakEven);
        EXPECT_FLOAT_EQ(r.minProfitPrice, t.expected.minProfitPrice);
        EXPECT_FLOAT_EQ(r.stopLossPrice, t.expected.stopLossPrice);
    }
}

// Adds a settings file in the scratch folder. Tests write it before they build the dialog or call
// Load, as the contracts are read from it then.
class FuturesCalcTest : public CalculatorTest {
protected:
    void WriteSettings(const std::string& text) {
        // Binary mode writes the text's CRLF ends unchanged.
        path = (folder + "FuturesCalc.ini").c_str();
        std::ofstream(path.GetString(), std::ios::binary) << text;
    }
    CString path;
};

TEST_F(FuturesCalcTest, TheCalculatorShowsItsResultsAndAPlaceholderForNoLots) {
    WriteSettings("[futures]\r\n铜=10.000;2.000;10.000000;1;0.000;0\r\n铝=5;1;5\r\n[system]\r\nLoss=2.000\r\n"
                  "minprofit=1.000\r\nType=0\r\nMarket=0\r\n");
    testsupport::ScriptedModal<CDlgFuturesCalc> d(&owner, path);
    // The dialog has read its settings by the time it is constructed, so they can be checked
    // before it is shown.
    ASSERT_EQ(d.Settings().contracts.size(), 1u) << "a line of fewer than six fields is skipped";
    // The step works on the dialog while DoModal runs, and ends it by sending IDCANCEL. A failed
    // ASSERT inside leaves the lambda, not the test.
    d.step = [&](CDlgFuturesCalc& calc) {
        auto* contracts = static_cast<CComboBox*>(calc.GetDlgItem(CDlgFuturesCalc::IDC_CONTRACT));
        ASSERT_EQ(contracts->GetCount(), 1);
        EXPECT_EQ(contracts->GetCurSel(), 0);
        calc.SetDlgItemText(CDlgFuturesCalc::IDC_OPEN, "3000");
        calc.SetDlgItemText(CDlgFuturesCalc::IDC_CLOSE, "3100");
        calc.SetDlgItemText(CDlgFuturesCalc::IDC_QUANTITY, "3");
        Click(calc, IDOK);
        // ResultText counts in the order of the figures in FuturesCalcResult: 2 is the fee, 5 the
        // profit, 7 the break-even price and 9 the stop-loss price. The file's contract and
        // percentages are those of the per-lot trade above, so the same numbers return.
        EXPECT_EQ(calc.ResultText(2), "12");
        EXPECT_EQ(calc.ResultText(5), "2988");
        EXPECT_EQ(calc.ResultText(7), "3004");
        Click(calc, CDlgFuturesCalc::IDC_SHORT);
        // The figures are read after a new OK, which computes the trade again for the short side.
        Click(calc, IDOK);
        EXPECT_EQ(calc.ResultText(5), "-3012");
        EXPECT_EQ(calc.ResultText(9), "3056");
        RenderWindowToPng(&calc, (folder + "futures-calculator.png").c_str());
        // No lots: a fee of 0 over 0 lots is no price at all.
        calc.SetDlgItemText(CDlgFuturesCalc::IDC_QUANTITY, "0");
        Click(calc, IDOK);
        EXPECT_EQ(calc.ResultText(2), "0");
        // The profit rate and the three prices all rest on 0 / 0 here, so each shows the
        // placeholder, while the fee is a true 0.
        for (int i : {6, 7, 8, 9}) EXPECT_EQ(calc.ResultText(i), GetEmptyValueText()) << i;
        calc.SendMessage(WM_COMMAND, IDCANCEL, 0);
    };
    d.DoModal();
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(FuturesCalcTest, ComputingWithoutAContractFails) {
    // An empty file leaves no contract to compute with.
    WriteSettings("");
    testsupport::ScriptedModal<CDlgFuturesCalc> d(&owner, path);
    d.step = [&](CDlgFuturesCalc& calc) {
        Click(calc, IDOK);
        calc.SendMessage(WM_COMMAND, IDCANCEL, 0);
    };
    d.DoModal();
    // Exactly one box: opening and cancelling the dialog add none.
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "计算失败");
    EXPECT_EQ(boxes.calls[0].caption, "提示");
}

// ---- the fee settings ----------------------------------------------------------------------

class FeeSettingsTest : public FuturesCalcTest {
protected:
    // Runs the settings dialog on the settings; step drives it.
    int Run(FuturesCalcSettings& settings, int current, const std::function<void(CDlgFuturesSetting&)>& step) {
        // A current of -1 opens the dialog with no contract chosen; otherwise it is an index into
        // settings.contracts.
        testsupport::ScriptedModal<CDlgFuturesSetting> d(settings, current, &owner);
        d.step = [&](CDlgFuturesSetting& dialog) {
            step(dialog);
            // Cancels a dialog the step left open, even after a failed ASSERT, so DoModal can
            // return. After an accepted OK the dialog is already gone and its result stays IDOK;
            // IDCANCEL therefore means that nothing was accepted.
            if (dialog.GetSafeHwnd() && dialog.IsWindowVisible()) dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
        };
        return static_cast<int>(d.DoModal());
    }
};

TEST_F(FeeSettingsTest, ANewContractIsStoredAndReadBack) {
    WriteSettings("[futures]\r\n铝=5.000;1.000;5.000000;0;0.000;0\r\n");
    FuturesCalcSettings settings;
    settings.path = path;
    settings.Load();
    const int result = Run(settings, -1, [&](CDlgFuturesSetting& d) {
        d.SetDlgItemText(CDlgFuturesSetting::IDC_CONTRACT, "铝");
        // 铝 is already in the file, so this add is refused with a box.
        Click(d, CDlgFuturesSetting::IDC_ADD);
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(boxes.calls[0].text, "对不起，此名称已使用!");
        d.SetDlgItemText(CDlgFuturesSetting::IDC_CONTRACT, "铜");
        Click(d, CDlgFuturesSetting::IDC_ADD);
        // The new contract goes behind 铝, which has index 0.
        EXPECT_EQ(d.Current(), 1);
        d.SetDlgItemText(CDlgFuturesSetting::IDC_MARGIN, "10");
        // Blanks around a number are accepted; the file below holds 2.000.
        d.SetDlgItemText(CDlgFuturesSetting::IDC_FEE, " 2 ");
        d.CheckRadioButton(CDlgFuturesSetting::IDC_FEE_PER_MILLE, CDlgFuturesSetting::IDC_FEE_PER_LOT,
                           CDlgFuturesSetting::IDC_FEE_PER_LOT);
        d.SetDlgItemText(CDlgFuturesSetting::IDC_LOT_UNIT, "5");
        d.SetDlgItemText(CDlgFuturesSetting::IDC_MIN_PROFIT, "1.5");
        d.SetDlgItemText(CDlgFuturesSetting::IDC_MAX_LOSS, "");
        RenderWindowToPng(&d, (folder + "fee-settings.png").c_str());
        Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // OK puts the edits into settings, and Save then writes them to the file, which is read back
    // both as text and through a fresh Load.
    ASSERT_TRUE(settings.Save());
    const std::string file = ReadFile(path.GetString());
    // The margin and the fee are written with three decimals, the lot unit with six and the
    // per-lot choice as 1.
    EXPECT_NE(file.find("铜=10.000;2.000;5.000000;1;0.000;0"), std::string::npos) << file;
    EXPECT_NE(file.find("minprofit=1.500"), std::string::npos) << file;
    FuturesCalcSettings again;
    again.path = path;
    again.Load();
    ASSERT_EQ(again.contracts.size(), 2u);
    EXPECT_EQ(again.contracts[1].name, "铜");
    EXPECT_EQ(again.contracts[1].lotUnit, 5.0f);
    EXPECT_EQ(again.contracts[1].feePerLot, 1);
    EXPECT_EQ(again.maxLoss, 0.0f) << "an empty edit stores 0";
}

TEST_F(FeeSettingsTest, ABadEditStoresNothingAndKeepsTheDialogOpen) {
    FuturesCalcSettings settings;
    // Sets the fixture's path as well, but writes no file: this test works on settings held in
    // memory.
    settings.path = path = (folder + "FuturesCalc.ini").c_str();
    FuturesContract copper;
    copper.name = "铜";
    copper.marginRatio = 8;
    settings.contracts.push_back(copper);
    const int result = Run(settings, 0, [&](CDlgFuturesSetting& d) {
        EXPECT_EQ(Text(d, CDlgFuturesSetting::IDC_MARGIN), "8");
        // A good margin goes in next to a bad fee. OK must check every edit before it stores the
        // first, or the margin would already be 12 when the fee is refused.
        d.SetDlgItemText(CDlgFuturesSetting::IDC_MARGIN, "12");
        d.SetDlgItemText(CDlgFuturesSetting::IDC_FEE, "abc");
        Click(d, IDOK);
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(boxes.calls[0].text, "不合法的交易手续费!");
        EXPECT_TRUE(d.IsWindowVisible()) << "the dialog stays open";
        EXPECT_EQ(settings.contracts[0].marginRatio, 8.0f) << "the edits before the bad one are not stored";
        d.SetDlgItemText(CDlgFuturesSetting::IDC_FEE, "1");
        // With the fee mended, the next refusal comes from the maximum loss, which may be empty
        // but not negative.
        d.SetDlgItemText(CDlgFuturesSetting::IDC_MAX_LOSS, "-1");
        Click(d, IDOK);
        ASSERT_EQ(boxes.calls.size(), 2u);
        EXPECT_EQ(boxes.calls[1].text, "不合法的最大止损!");
    });
    // Neither OK was accepted, so Run's own cancel ended the dialog and the margin is still 8.
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(settings.contracts[0].marginRatio, 8.0f);
}

TEST_F(FeeSettingsTest, ADeletedContractStaysDeleted) {
    WriteSettings("[futures]\r\n铜=10.000;2.000;5.000000;1;0.000;0\r\n铝=5.000;1.000;5.000000;0;0.000;0\r\n"
                  "[system]\r\nMarket=1\r\n");
    FuturesCalcSettings settings;
    settings.path = path;
    settings.Load();
    // Market holds the index of the chosen contract, here the second.
    EXPECT_EQ(settings.selected, 1);
    Run(settings, 0, [&](CDlgFuturesSetting& d) {
        Click(d, CDlgFuturesSetting::IDC_DELETE);
        // Deleting the first contract moves the dialog on to the one that remains.
        EXPECT_EQ(Text(d, CDlgFuturesSetting::IDC_CONTRACT), "铝");
        Click(d, IDOK);
    });
    // The file still has the line for 铜, so Save must remove it as well as write the contracts
    // that are left; otherwise the Load below would bring it back.
    ASSERT_TRUE(settings.Save());
    FuturesCalcSettings again;
    again.path = path;
    again.Load();
    ASSERT_EQ(again.contracts.size(), 1u);
    EXPECT_EQ(again.contracts[0].name, "铝");
}

}  // namespace
