// The template name dialog over a section of AdvanceFile.cfg: which
// templates it lists for a stock, what choosing one fills in, the delete
// that writes at once, and the name it insists on.
#include "pages/DlgInputName.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/ProfileHelpers.h"
#include "data/MarketRegistry.h"
#include "platform/Profile.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/pages/PageFixture.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestSupport.h"

namespace {

using Scripted = testsupport::ScriptedModal<CDlgInputName>;
// Each key in this section is one template. SetUp writes the keys, the dialog lists them and Value
// reads them back, so all three must use the same string.
constexpr const char* kSection = "技术-Tab公式分组";

// Rows are read from top to bottom, first column only, so a comparison with an expected vector
// checks the order of the list as well as its content.
std::vector<std::string> Texts(CListCtrl& list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetItemCount(); ++i) texts.emplace_back(list.GetItemText(i, 0).GetString());
    return texts;
}

// The old selection is cleared first, so exactly one row ends up selected even where the list
// allows several. The state change notifies the dialog before the call returns, which lets a test
// read the name field on its next line. The mark is set separately because changing an item's
// state does not move it.
void Choose(CListCtrl& list, int item) {
    for (int i = 0; i < list.GetItemCount(); ++i) list.SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetSelectionMark(item);
}

class DlgInputNameTest : public pagetest::PageFixture {
protected:
    // The program folder is set only after the directory caches are reset, so the cfg path that
    // the dialog and Value use lies in the scratch folder. Subfolder names are appended to home
    // directly, which relies on it ending in a separator.
    void SetUp() override {
        PageFixture::SetUp();
        home = testsupport::MakeScratchDir("templatename");
        ResetDirectoryCachesForTesting();
        SetProgramFolder(home.c_str());
        std::filesystem::create_directories(home + "Setting");
        ClearMarkets();
        // A market is added under 0x1100, while its stocks carry the type 0x1101. That second
        // value is the 4353 in the rules below, as 0x1201 is 4609.
        marketfixtures::AddMarket(0x1100, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行"),
                                           marketfixtures::MakeCode(0x1101, "600036", "招商银行")});
        marketfixtures::AddMarket(0x1200, {marketfixtures::MakeCode(0x1201, "000001", "平安银行")});
        // X for 600000 alone, Y for the stock class, Z without a rule, W for
        // the Shenzhen A shares, V for every stock.
        testsupport::WriteFileBytes(home + "Setting/AdvanceFile.cfg",
                                    std::string("[") + kSection +
                                        "]\r\nX=VOL|65539,4353,600000\r\nY=MACD|2,4353,600036\r\nZ=VOL;MACD\r\n"
                                        "W=KDJ|1,4609,000001\r\nV=RSI|0,4353,600036\r\n");
    }
    void TearDown() override {
        ClearMarkets();
        PageFixture::TearDown();
    }
    static const StockInfo* Stock(WORD type, const char* code) {
        const StockCode c = marketfixtures::Code(type, code);
        return FindStock(&c, false);
    }
    // Runs the dialog to its end with the step called from inside the modal loop. The lambda can
    // hold the step by reference because DoModal returns before this function does. A step that
    // leaves the dialog open gets IDCANCEL as the answer.
    INT_PTR Run(const StockInfo* stock, const std::function<void(Scripted&)>& step) {
        Scripted dialog(frame);
        dialog.m_strSection = kSection;
        dialog.m_pStock = stock;
        dialog.step = [&](Scripted& d) {
            step(d);
            // A step may already have ended the dialog. Ending it a second time would replace an
            // IDOK result with IDCANCEL.
            if (::IsWindow(d.GetSafeHwnd()) && d.ContinueModal()) d.EndDialog(IDCANCEL);
        };
        return dialog.DoModal();
    }
    std::string Value(const char* key) {
        return GetPrivateProfileCString(kSection, key, "<none>", GetAdvanceFileCfgPath().GetString()).GetString();
    }
    std::string home;
};

TEST_F(DlgInputNameTest, TemplatesAreListedForTheStocksTheyWereMadeFor) {
    struct Case {
        WORD type;
        const char* code;
        // 600000 gets X as its own, Y through the stock class, and Z and V, which suit any stock;
        // W is left out because it is for Shenzhen A shares. 600036 loses X. 000001 gets Y
        // although that rule was stored with 600036, because the class spans both markets.
        std::vector<std::string> listed;
    } cases[] = {
        {0x1101, "600000", {"X", "Y", "Z", "V"}},
        {0x1101, "600036", {"Y", "Z", "V"}},
        {0x1201, "000001", {"Y", "Z", "W", "V"}},
    };
    for (const Case& c : cases) {
        Run(Stock(c.type, c.code), [&](Scripted& d) { EXPECT_EQ(Texts(d.Templates()), c.listed) << c.code; });
    }
    // Without a stock there is nothing to match X, Y or W against, so only the template without a
    // rule and the one for every stock remain.
    Run(nullptr, [&](Scripted& d) {
        EXPECT_EQ(Texts(d.Templates()), (std::vector<std::string>{"Z", "V"})) << "no stock: only general ones";
    });
}

TEST_F(DlgInputNameTest, ChoosingATemplateTakesItsNameScopeAndSwitch) {
    CDlgInputName* seen = nullptr;
    Run(Stock(0x1101, "600000"), [&](Scripted& d) {
        seen = &d;
        // Nothing is selected when the dialog opens, so there is nothing to delete yet.
        EXPECT_FALSE(d.GetDlgItem(CDlgInputName::IDC_DELETE)->IsWindowEnabled());
        CString label;
        d.GetDlgItemText(CDlgInputName::IDC_SCOPE_STOCK, label);
        EXPECT_EQ(label, "\"浦发银行\" 个股专用模板");
        d.GetDlgItemText(CDlgInputName::IDC_SCOPE_KIND, label);
        EXPECT_EQ(label, "\"A股\" 类型专用模板");
        d.GetDlgItemText(CDlgInputName::IDC_SCOPE_CLASS, label);
        EXPECT_EQ(label, "\"国内股票市场\" 类型专用模板");
        // A template without a rule leaves the scope buttons as they are.
        d.CheckDlgButton(CDlgInputName::IDC_SCOPE_ALL, BST_UNCHECKED);
        d.CheckDlgButton(CDlgInputName::IDC_SCOPE_CLASS, BST_CHECKED);
        // Row 2 of X, Y, Z, V is Z. Its name is taken over, but the class button set by hand just
        // before must survive.
        Choose(d.Templates(), 2);
        CString name;
        d.GetDlgItemText(CDlgInputName::IDC_NAME, name);
        EXPECT_EQ(name, "Z");
        EXPECT_EQ(d.IsDlgButtonChecked(CDlgInputName::IDC_SCOPE_CLASS), BST_CHECKED);
        EXPECT_TRUE(d.GetDlgItem(CDlgInputName::IDC_DELETE)->IsWindowEnabled());
        // X: the stock's own, switching by itself.
        Choose(d.Templates(), 0);
        d.GetDlgItemText(CDlgInputName::IDC_NAME, name);
        EXPECT_EQ(name, "X");
        EXPECT_EQ(d.IsDlgButtonChecked(CDlgInputName::IDC_SCOPE_STOCK), BST_CHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(CDlgInputName::IDC_SCOPE_CLASS), BST_UNCHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(CDlgInputName::IDC_AUTO_SWITCH), BST_CHECKED);
        // Ends the dialog with the name X in place, so Run finds it no longer modal and does not
        // cancel it.
        d.SendMessage(WM_COMMAND, IDOK);
    });
    // Shows that the step ran at all; otherwise the checks inside it would be skipped unnoticed.
    // The pointer is only compared, because the dialog is gone by now.
    ASSERT_NE(seen, nullptr);
}

TEST_F(DlgInputNameTest, DeleteWritesAtOnceAndAnEmptyNameKeepsTheDialogOpen) {
    CString name;
    int scope = -1;
    BOOL automatic = FALSE;
    // The dialog is built here and not through Run, because its result fields have to be read
    // after DoModal and before it is destroyed.
    const INT_PTR answer = [&] {
        Scripted dialog(frame);
        dialog.m_strSection = kSection;
        dialog.m_pStock = Stock(0x1101, "600000");
        dialog.step = [&](Scripted& d) {
            // Row 1 is Y, whose rule starts with 2. Choosing it sets the scope that is checked at
            // the end, and deleting the template does not reset it.
            Choose(d.Templates(), 1);
            d.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgInputName::IDC_DELETE, BN_CLICKED), 0);
            EXPECT_EQ(Texts(d.Templates()), (std::vector<std::string>{"X", "Z", "V"}));
            EXPECT_EQ(Value("Y"), "<none>") << "removed before the dialog ends";
            d.SetDlgItemText(CDlgInputName::IDC_NAME, "   ");
            d.SendMessage(WM_COMMAND, IDOK);
            EXPECT_TRUE(d.ContinueModal()) << "an empty name is no name";
            // The blanks around the name are cut off before it is stored, which is also why the
            // three blanks above counted as empty.
            d.SetDlgItemText(CDlgInputName::IDC_NAME, " 新模板 ");
            d.SendMessage(WM_COMMAND, IDOK);
            EXPECT_FALSE(d.ContinueModal());
        };
        const INT_PTR result = dialog.DoModal();
        name = dialog.m_strName;
        scope = dialog.m_nScope;
        automatic = dialog.m_bAutoSwitch;
        return result;
    }();
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(name, "新模板");
    EXPECT_EQ(scope, 2) << "Y's scope stays chosen";
    EXPECT_FALSE(automatic);

    // Deleted and then cancelled: the key stays deleted.
    EXPECT_EQ(Run(Stock(0x1101, "600000"), [&](Scripted& d) {
        // Y is gone from the file since the first dialog, so the list is X, Z, V and row 0 is X.
        Choose(d.Templates(), 0);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgInputName::IDC_DELETE, BN_CLICKED), 0);
    }), IDCANCEL);
    EXPECT_EQ(Value("X"), "<none>");
    EXPECT_EQ(Value("Z"), "VOL;MACD");
}

}  // namespace
