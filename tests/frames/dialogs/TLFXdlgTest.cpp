// The arbitrage analysis dialog: the formula text written from the two
// items, the field, the operator and the operands; its refusals; and the
// text handed to the formula plug-in for the library's "TLFX".
#include "dialogs/tools/TLFXdlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/StockLabel.h"
#include "app/ui/PluginLibraries.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/drawing/DlgSelectContract.h"
#include "data/MarketRegistry.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/FormulaLibraryAccess.h"
#include "platform/HandleRegistry.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/FormulaMapSlot.h"
#include "tests/support/ScriptedModal.h"

using namespace marketfixtures;

namespace {

// What the plug-in was handed to compile, and its answer.
std::string g_compiledText;
// The value FakeOnMessage gives back for a compile request. SetUp puts it to 1, which the dialog
// takes as compiled; the refusal test sets 0 and then expects that number in the error text.
int g_compileResult = 1;
// The code argument is a registry handle, not a number to interpret: it is resolved to the CString
// holding the formula text. A handle that resolves to nothing records an empty text. Other
// messages, and calls with a null value, return 0 and leave the recorded text alone.
int FakeOnMessage(intptr_t message, int code, void* value) {
    if (static_cast<UINT>(message) != g_uMsgCompileDragData || !value) return 0;
    const auto* text = handles::ResolveAs<CString>(static_cast<uint32_t>(code));
    g_compiledText = text ? text->GetString() : "";
    return g_compileResult;
}

// Gives the dialog three futures contracts, a formula library with one entry, and a plug-in object
// whose message handler is the fake above.
class TLFXdlgTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        MarketKindInfo futures = MakeKind("期货", 0x4101, 0, 3);
        // The third contract's name holds just blanks and dots. Used as the second item, it brings
        // the -2 refusal.
        Apply(BuildSection(0x4100, 20240105, {futures},
                           {MakeCode(0x4101, "cu0905", "沪铜0905"), MakeCode(0x4101, "al0905", "沪铝0905"),
                            MakeCode(0x4101, "xx0905", " . .")}),
              3);
        library = new CExpressionMap;
        auto* formula = new CExpression;
        formula->SetName("TLFX");
        formula->m_byType = CExpression::kIndicator;
        auto* value = new CExpValue;
        value->SetValuePtr(formula);
        // The key is the digit 1 followed by the formula's name, not the bare name.
        library->SetAtOrdered("1TLFX", value);
        testsupport::UseFormulaMap1(library);
        InstallFormulaLibraryHooks();
        // The global will point at a member of this fixture, so the earlier pointer is kept and
        // TearDown must put it back before the fixture dies.
        savedCompDll = g_pCompDll;
        fake.m_pNuvOnMessage = &FakeOnMessage;
        g_pCompDll = &fake;
        g_compiledText.clear();
        g_compileResult = 1;
    }
    void TearDown() override {
        g_pCompDll = savedCompDll;
        // The slot lets go of the map before the map is destroyed, so no lookup can reach it in
        // between.
        testsupport::ReleaseFormulaMap1();
        DestroyMap(library, TRUE);
        ClearMarkets();
        MainFrameFixture::TearDown();
    }
    static StockInfo* Stock(const char* code) {
        const StockCode c = Code(0x4101, code);
        return FindStock(&c, false);
    }
    // Runs the dialog with the items set; step drives it, then it is cancelled.
    int Run(StockInfo* item1, StockInfo* item2, const std::function<void(CTLFXdlg&)>& step) {
        // The step is set before DoModal because it runs inside the modal call. A null item is
        // left unset, which is how the tests reach the missing code refusal.
        testsupport::ScriptedModal<CTLFXdlg> d(main);
        d.step = [&](CTLFXdlg& dialog) {
            if (item1) dialog.SetItem(1, item1);
            if (item2) dialog.SetItem(2, item2);
            step(dialog);
            // A refused OK leaves the dialog open, and DoModal would then not return. The cancel
            // is skipped if the step has already closed it.
            if (dialog.IsWindowVisible()) dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
        };
        return static_cast<int>(d.DoModal());
    }

    CExpressionMap* library = nullptr;
    CCompDll fake{"NoSuchComp.dll"};
    CCompDll* savedCompDll = nullptr;
};

TEST_F(TLFXdlgTest, TheFormulaNamesBothItemsAndCombinesTheirOperands) {
    Run(Stock("cu0905"), Stock("al0905"), [&](CTLFXdlg& d) {
        CString item;
        d.GetDlgItemText(CTLFXdlg::IDC_ITEM1, item);
        EXPECT_EQ(item, CString("cu0905 - 沪铜0905"));
        d.SetDlgItemText(CTLFXdlg::IDC_DATA1, "d1*2");
        // Index 3 is the fourth operator, which appears as the slash in the result line. The
        // second operand keeps its default, so only the first shows a factor: d1*2 becomes
        // 沪铜0905*2.
        static_cast<CComboBox*>(d.GetDlgItem(CTLFXdlg::IDC_OPERATOR))->SetCurSel(3);
        d.SendMessage(WM_COMMAND, IDOK, 0);
        EXPECT_EQ(g_compiledText, "沪铜0905:\"cu0905$close\",1073807360;\r\n"
                                  "沪铝0905:\"al0905$close\",1073807360;\r\n"
                                  "计算结果:沪铜0905*2/沪铝0905;\r\n");
        // Compiled: the next step opens the arbitrage page, which this program has not.
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(boxes.calls[0].text, CString("套利分析页面不存在！"));
        // Overlaid, the line style goes to the result; 最高 reads the high.
        d.CheckRadioButton(CTLFXdlg::IDC_ARBITRAGE, CTLFXdlg::IDC_OVERLAY, CTLFXdlg::IDC_OVERLAY);
        d.CheckRadioButton(CTLFXdlg::IDC_OPEN, CTLFXdlg::IDC_LOW, CTLFXdlg::IDC_HIGH);
        // BuildArbitrageFormula is called directly here, without OK, so the changed radio buttons
        // must first be carried into the dialog's members.
        d.UpdateData(TRUE);
        EXPECT_GT(d.BuildArbitrageFormula(library->GetOrderedAt(0) ? dynamic_cast<CExpValue*>(library->GetOrderedAt(0)) : nullptr), 0);
        EXPECT_EQ(d.FormulaText(), CString("沪铜0905:\"cu0905$HIGH\";\r\n"
                                           "沪铝0905:\"al0905$HIGH\";\r\n"
                                           "计算结果:沪铜0905*2/沪铝0905,1073807360;\r\n"));
    });
}

TEST_F(TLFXdlgTest, MissingItemsBadNamesAndLostVariablesAreRefused) {
    Run(nullptr, nullptr, [&](CTLFXdlg& d) {
        d.SendMessage(WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(d.IsWindowVisible());
    });
    Run(Stock("cu0905"), Stock("xx0905"), [&](CTLFXdlg& d) { d.SendMessage(WM_COMMAND, IDOK, 0); });
    Run(Stock("cu0905"), Stock("al0905"), [&](CTLFXdlg& d) {
        d.SetDlgItemText(CTLFXdlg::IDC_DATA1, "x*2");
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    // The runs above were refused while the plug-in's answer was still 1; only the last run meets
    // a failed compile.
    g_compileResult = 0;
    Run(Stock("cu0905"), Stock("al0905"), [&](CTLFXdlg& d) { d.SendMessage(WM_COMMAND, IDOK, 0); });
    std::vector<CString> texts;
    for (const auto& call : boxes.calls) texts.push_back(call.text);
    // Four runs give five boxes: the third first complains about the missing d1 and then reports
    // -4. Comparing the whole list checks the order too.
    EXPECT_EQ(texts, (std::vector<CString>{"必须选择代码！", "解析套利分析公式错误 [-2]", "请使用默认的变量名\" d1 \"！",
                                           "解析套利分析公式错误 [-4]", "解析套利分析公式错误 [0]"}));
}

TEST_F(TLFXdlgTest, AStockHandedOverFillsTheItemOfTheNextChoice) {
    NewChild();
    Run(nullptr, nullptr, [&](CTLFXdlg& d) {
        CStockLabel label;
        const StockCode code = Code(0x4101, "al0905");
        label.SetCode(&code);
        // SendMessage returns only after handling, so a label on the stack is enough. With both
        // items empty, the stock goes to item 1.
        d.SendMessage(g_uMsgCompileDragData, 0x1000, reinterpret_cast<LPARAM>(&label));
        EXPECT_EQ(d.m_pItem1, Stock("al0905"));
        CString item;
        d.GetDlgItemText(CTLFXdlg::IDC_ITEM1, item);
        EXPECT_EQ(item, CString("al0905 - 沪铝0905"));
    });
}

TEST_F(TLFXdlgTest, TheChooseButtonsAskThePickerForAFuturesContract) {
    NewChild();
    std::vector<std::pair<WORD, WORD>> asked;
    // Stands in for the picker: it notes the mode and market asked for, and answers through the
    // result object, or cancels when there is none.
    const auto previous = SelectContractAnswer::Set([&](CDlgSelectContract& picker) -> INT_PTR {
        asked.emplace_back(picker.m_wMode, picker.m_wMarket);
        if (!picker.m_pResult) return IDCANCEL;
        picker.m_pResult->m_code = Code(0x4101, "al0905");
        return IDOK;
    });
    Run(Stock("cu0905"), nullptr, [&](CTLFXdlg& d) {
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CTLFXdlg::IDC_CHOOSE2, BN_CLICKED),
                      reinterpret_cast<LPARAM>(d.GetDlgItem(CTLFXdlg::IDC_CHOOSE2)->GetSafeHwnd()));
        EXPECT_EQ(d.m_pItem2, Stock("al0905"));
        EXPECT_EQ(d.m_pItem1, Stock("cu0905"));
    });
    // The answer function refers to the local list, so it must be replaced before the test
    // returns.
    SelectContractAnswer::Set(previous);
    EXPECT_EQ(asked, (std::vector<std::pair<WORD, WORD>>{{CDlgSelectContract::kOneCode, 0x4000}}));
}

}  // namespace
