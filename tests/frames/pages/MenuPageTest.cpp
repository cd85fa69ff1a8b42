// The keyboard main menu page: its levels with their headers, Enter into a
// sub-menu and Esc back to the entry opened, scripts that open pages with a
// stock chosen in the picker, and Enter left to the keyboard wizard.
#include "PageFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "pages/PageTemplates.h"
#include "frames/VqMultiDocTemplate.h"
#include "chart/drawing/DlgSelectContract.h"
#include "chart/special/DrawList.h"
#include "data/MarketRegistry.h"
#include "dialogs/KeyboardWizard.h"
#include "pages/ViewMenuPage.h"
#include "pages/VqDoc.h"
#include "pages/VqDocManager.h"
#include "platform/ui/RenderImage.h"
#include "tests/data/MarketFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

// Where the pictures to look at go: CORVEL_TEST_OUTPUT when it names a
// folder, else a scratch folder.
std::string PictureFolder() {
    // Both branches must give a folder that ends in a slash, because the caller appends the bare
    // picture name; the variable's value gets its slash here.
    const char* keep = std::getenv("CORVEL_TEST_OUTPUT");
    return keep ? std::string(keep) + "/" : testsupport::MakeScratchDir("menu-page");
}

// A page that keeps the descriptions it is shown.
class ShownPage : public CViewCutPage {
    // DYNCREATE is needed because the document templates in SetUp make their views from a
    // CRuntimeClass, not with a constructor call.
    DECLARE_DYNCREATE(ShownPage)
public:
    // Records the request and reports success without calling the base, so no real page content is
    // loaded and the tests judge a script by the request alone.
    int ShowPage(const CStockParam& request, BOOL, BOOL, int, BOOL) override {
        shown.push_back(request);
        return 1;
    }
    std::vector<CStockParam> shown;
};
IMPLEMENT_DYNCREATE(ShownPage, CViewCutPage)
class ReportPage : public ShownPage {
    // Adds nothing to ShownPage but its own type. Opened<ReportPage>() can then tell through
    // dynamic_cast which template a script picked, while Opened<ShownPage>() matches this class
    // too.
    DECLARE_DYNCREATE(ReportPage)
};
IMPLEMENT_DYNCREATE(ReportPage, ShownPage)
class MultiPage : public ShownPage {
    DECLARE_DYNCREATE(MultiPage)
};
IMPLEMENT_DYNCREATE(MultiPage, ShownPage)

class MenuPageTest : public pagetest::PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        GetEnvironment()->InitColorsAndFonts();
        ClearMarkets();
        marketfixtures::AddMarket(0x1101, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行")});
        // The template table is static, so it is emptied before this test's templates go in and
        // again in TearDown.
        CVqDocManager::ClearPageTemplates();
        manager = new CVqDocManager;
        app.m_pDocManager = manager;
        // Maps page ids to view classes, so that the class of the opened view shows which id was
        // chosen. The plain page stands under -1: script "36;3" has no entry of its own here and
        // still ends up there.
        const std::pair<int, const CRuntimeClass*> pages[] = {
            {-1, RUNTIME_CLASS(ShownPage)}, {26201, RUNTIME_CLASS(ReportPage)}, {29856, RUNTIME_CLASS(MultiPage)}};
        for (const auto& [id, view] : pages) {
            auto* t = new CVqMultiDocTemplate(kPageResourceId, RUNTIME_CLASS(CVqDoc), RUNTIME_CLASS(CVqChildFrame), view);
            manager->AddDocTemplate(t);
            CVqDocManager::SetPageTemplate(id, t);
        }
        page = NewPage<CViewMenuPage>(frame, CRect(0, 0, 500, 400));
        // The frame is told its current page before OnInitialUpdate builds the menu's first level.
        frame->m_hCurrentPage = page->GetSafeHwnd();
        page->OnInitialUpdate();
        // Answers the stock picker without showing it. The mode is recorded before the answer is
        // looked at, so cancelled pickers count in pickerModes as well.
        previousPicker = SelectContractAnswer::Set([this](CDlgSelectContract& picker) -> INT_PTR {
            pickerModes.push_back(picker.m_wMode);
            if (!pickerAnswer) return IDCANCEL;
            // The result pointer is tested for null first. The code is filled in for any mode, the
            // market only for kOneCode, so in other modes the market stays as the caller set it.
            if (picker.m_pResult) picker.m_pResult->m_code.SetCodeText("600000");
            if (picker.m_pResult && picker.m_wMode == CDlgSelectContract::kOneCode)
                picker.m_pResult->m_code.m_wMarket = 0x1101;
            return IDOK;
        });
    }
    void TearDown() override {
        // The installed answer captures this fixture, so the previous one goes back before
        // anything is torn down.
        SelectContractAnswer::Set(std::move(previousPicker));
        // The application lets go of its main window before that window is destroyed, and main is
        // then cleared so that the base TearDown finds no pointer to a dead window.
        app.m_pMainWnd = nullptr;
        if (main && ::IsWindow(main->GetSafeHwnd())) main->DestroyWindow();
        main = nullptr;
        CVqDocManager::ClearPageTemplates();
        ClearMarkets();
        PageFixture::TearDown();
    }
    // SendMessage returns after the page has handled the key, so a test can check the outcome on
    // the next line.
    void Key(UINT key) { page->SendMessage(WM_KEYDOWN, key, 0); }
    // The index counts from 0, while GetPath() numbers entries from 1: Choose(3) and Enter give
    // the path {4}.
    void Choose(int index) { page->GetList()->Select(index, page); }
    // Gives null both when no frame is active and when the active page has another type, so one
    // null check covers "nothing opened" and "wrong page opened".
    template <class View>
    View* Opened() {
        auto* active = dynamic_cast<CVqChildFrame*>(main->MDIGetActive());
        return active ? dynamic_cast<View*>(active->GetActiveCutPage()) : nullptr;
    }

    CVqDocManager* manager = nullptr;
    CViewMenuPage* page = nullptr;
    SelectContractAnswer::Runner previousPicker;
    std::vector<WORD> pickerModes;
    // False makes the picker answer IDCANCEL; a test may change it between two key presses.
    bool pickerAnswer = true;
};

// A header reads columns;rows;flags;caption. The flags are three-letter words run together in
// either case: the second row differs from the first by "col", which adds kListByColumn. With the
// flags left out the style is 0, and a missing or empty caption becomes three spaces.
TEST_F(MenuPageTest, HeadersGiveColumnsRowsStyleAndCaption) {
    const struct {
        const char* text;
        int columns, rows;
        DWORD style;
        const char* title;
    } rows[] = {
        {"1;-1;curcenvcerhf;Halvern行情分析系统", 1, -1, kListHandMark | kListCentred | kListMiddle | kListTextHeight,
         "Halvern行情分析系统"},
        {"2;10;CURcenVCEcolrhf;大盘分析", 2, 10, kListHandMark | kListCentred | kListMiddle | kListByColumn | kListTextHeight,
         "大盘分析"},
        {"2;10", 2, 10, 0, "   "},
        {"1;-1;mulinvcdf;", 1, -1, kListMultiple | kListChessboard | kListFitText, "   "},
    };
    for (const auto& row : rows) {
        const MenuPageHeader h = ParseMenuPageHeader(row.text);
        EXPECT_EQ(h.columns, row.columns) << row.text;
        EXPECT_EQ(h.rows, row.rows) << row.text;
        // The style is compared whole, so a stray extra flag fails as surely as a missing one.
        EXPECT_EQ(h.style, row.style) << row.text;
        EXPECT_EQ(h.title, CString(row.title)) << row.text;
    }
}

TEST_F(MenuPageTest, EnterOpensALevelAndEscReturnsWithItsEntrySelected) {
    EXPECT_EQ(page->GetCaption(), CString("Halvern行情分析系统"));
    ASSERT_NE(page->GetList(), nullptr);
    EXPECT_EQ(page->GetList()->ItemCount(), 8);
    Key(VK_ESCAPE);
    EXPECT_TRUE(page->IsAtTopLevel()) << "Esc on the top level does nothing";
    Choose(3);  // ４．技术分析
    Key(VK_RETURN);
    // The path holds the entry's number, one more than its list index: index 3 gives 4.
    EXPECT_EQ(page->GetPath(), std::vector<UINT>{4});
    EXPECT_EQ(page->GetCaption(), CString("技术分析"));
    EXPECT_EQ(page->Labels().at(2), CString("３．３０分钟")) << "only the label before the script shows";
    Key(VK_ESCAPE);
    EXPECT_TRUE(page->IsAtTopLevel());
    // Without a remembered entry the rebuilt list could not stand on index 3 again; this is what
    // lets a user go on from where they left.
    EXPECT_EQ(page->GetList()->GetCurrentIndex(), 3) << "the entry that was opened";
    EXPECT_EQ(page->GetCaption(), CString("Halvern行情分析系统"));
}

TEST_F(MenuPageTest, AScriptEntryAsksForTheStockAndOpensItsPage) {
    // The stock scripts sit one level down, so the technical analysis level is opened first and
    // the entry is chosen in the new list.
    Choose(3);
    Key(VK_RETURN);
    Choose(2);  // ３．３０分钟: "36;3"
    pickerAnswer = false;
    Key(VK_RETURN);
    EXPECT_EQ(Opened<ShownPage>(), nullptr) << "cancelled: nothing opens";
    pickerAnswer = true;
    Key(VK_RETURN);
    // Two entries for two presses of Enter: the cancelled picker and the accepted one, both asking
    // for a single stock.
    ASSERT_EQ(pickerModes, (std::vector<WORD>{CDlgSelectContract::kOneCode, CDlgSelectContract::kOneCode}));
    auto* shown = Opened<ShownPage>();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->shown.size(), 1u);
    EXPECT_EQ(shown->shown[0].m_lId, 36);
    // Script "36;3" puts 36 in m_lId and 3 in the low word of m_lKind. The mask leaves the high
    // word out of the check.
    EXPECT_EQ(shown->shown[0].m_lKind & 0xFFFF, 3);
    EXPECT_EQ(shown->shown[0].m_code.GetCode(), CString("600000"));
}

TEST_F(MenuPageTest, RankingScriptsOpenTheMultiChartPageOnlyForJ) {
    EXPECT_EQ(page->RunScript("272;74"), 1);
    auto* multi = Opened<MultiPage>();
    ASSERT_NE(multi, nullptr);
    // 74 is the character code of J. The multi-chart page gets it with bit 256 added, 74 + 256 =
    // 330; kind 64 below goes to the report page instead.
    EXPECT_EQ(multi->shown.back().m_lKind & 0xFFFF, 74 | 256);
    EXPECT_EQ(page->RunScript("272;64"), 1);
    auto* report = Opened<ReportPage>();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->shown.back().m_lId, 272);
    EXPECT_EQ(report->shown.back().m_code.m_wMarket, 0x1101);
    EXPECT_EQ(page->RunScript("114;768"), 0) << "a kind without a page";
}

TEST_F(MenuPageTest, EnterIsTheKeyboardWizardsWhileItShows) {
    CWnd wizard;
    // The wizard is a visible child window, since the page yields Enter only while the wizard
    // shows.
    ASSERT_TRUE(wizard.Create(nullptr, "wizard", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), main, 900));
    CWnd* previous = KeyboardWizardWindow();
    SetKeyboardWizardWindow(&wizard);
    Choose(3);
    Key(VK_RETURN);
    // The wizard is a local object, so the previous window is put back before the checks, where an
    // ASSERT could leave the test early.
    SetKeyboardWizardWindow(previous);
    // The same two steps open a sub-menu in the tests above, so staying on the top level is the
    // wizard's doing.
    EXPECT_TRUE(page->IsAtTopLevel());
    const ImageData image = RenderWindowToImage(page);
    ASSERT_FALSE(image.IsNull());
    EXPECT_TRUE(SaveImageDataToPng(image, (PictureFolder() + "page-CViewMenuPage.png").c_str()));
    // The entries are drawn below the caption.
    int lit = 0;
    // Counts the pixels that are not black in a square of 150 by 150, 22500 in all. The low bound
    // of 200 shows that text was drawn without tying the test to a font.
    for (int y = 50; y < 200; ++y)
        for (int x = 200; x < 350; ++x) lit += image.ColorAt(x, y) != RGB(0, 0, 0) ? 1 : 0;
    EXPECT_GT(lit, 200);
}

}  // namespace
