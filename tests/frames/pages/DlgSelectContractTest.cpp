// The contract picker over two stock markets, a futures market and a Block
// folder, inside a page frame whose page shows a stock: what each mode and
// market filter offers, and where each mode's choice goes.
#include "chart/drawing/DlgSelectContract.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/BlockFileNames.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/StockLabel.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/regions/CutTechAnalysis.h"
#include "data/MarketRegistry.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/ui/RenderImage.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/pages/PageFixture.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestSupport.h"

using namespace marketfixtures;

namespace {

using Picker = testsupport::ScriptedModal<CDlgSelectContract>;

// Gives the first column in row order, so the expectations below fix the order of categories and
// stocks too.
std::vector<std::string> Texts(CListCtrl& list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetItemCount(); ++i) texts.emplace_back(list.GetItemText(i, 0).GetString());
    return texts;
}

// Reads the captions through the picker's own TabText, in tab order, so a tab's place here is the
// index to pass to SetCurSel.
std::vector<std::string> Tabs(CDlgSelectContract& d) {
    std::vector<std::string> tabs;
    for (int i = 0; i < d.Tabs().GetItemCount(); ++i) tabs.emplace_back(d.TabText(i).GetString());
    return tabs;
}

// Replaces the whole selection with the given rows. The first of them becomes the selection mark;
// an empty list only clears the selection and leaves the mark where it was.
void Select(CListCtrl& list, std::initializer_list<int> items) {
    for (int i = 0; i < list.GetItemCount(); ++i) list.SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (int item : items) list.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    if (items.size()) list.SetSelectionMark(*items.begin());
}

// A double-click on the item, as the mouse gives it.
void DoubleClick(CListCtrl& list, int item) {
    // The point is the middle of the row's rectangle, so the control finds the item by hit testing
    // as it would for a real click. The press and release come first because a double-click
    // message follows a complete single click.
    CRect rect;
    ASSERT_TRUE(list.GetItemRect(item, &rect, LVIR_BOUNDS));
    const LPARAM at = MAKELPARAM(rect.CenterPoint().x, rect.CenterPoint().y);
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    list.SendMessage(WM_LBUTTONUP, 0, at);
    list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
}

// A null stock gives an empty string, so a command without a stock shows up as a failed comparison
// and not as a crash.
std::string Code(const StockInfo* stock) { return stock ? stock->GetCode().GetString() : ""; }

// A page frame that keeps the stock labels it is handed.
class LabelFrame : public CVqChildFrame {
public:
    std::vector<std::string> labels;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The message number is a variable, so it cannot be a case label. Only the form with
        // 0x1000 and a label pointer is taken; everything else goes on to the real frame.
        if (message == g_uMsgCompileDragData && wParam == 0x1000 && lParam) {
            // The code is copied into a string at once, since the label belongs to the sender and
            // need not outlive the call.
            labels.push_back(reinterpret_cast<const CStockLabel*>(lParam)->m_code.GetCode().GetString());
            return 0;
        }
        return CVqChildFrame::WindowProc(message, wParam, lParam);
    }
};

// A page that keeps the command records its chart would be handed.
class RecordPage : public CViewCutPage {
public:
    // Holds values copied out of one command, with the stock as its code, so the records can still
    // be compared after the picker has closed and the command itself is gone.
    struct Record {
        WPARAM figure;
        int32_t kind;
        HWND page;
        std::string stock;
    };
    std::vector<Record> records;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_USER + 101 && lParam) {
            const auto* command = reinterpret_cast<const IndicatorCommand*>(lParam);
            records.push_back({wParam, command->m_nKind, command->m_hWnd, Code(command->m_pStock)});
            // Returning here keeps the command from the base page, so nothing is drawn and the
            // records are the only effect.
            return 0;
        }
        return CViewCutPage::WindowProc(message, wParam, lParam);
    }
};

class DlgSelectContractTest : public pagetest::PageFixture {
protected:
    // The order matters: the caches are reset before the folder is set, and the markets are added
    // before Members, which looks its stocks up in them. The categories are later listed in the
    // order in which the markets are added here.
    void SetUp() override {
        PageFixture::SetUp();
        home = testsupport::MakeScratchDir("picker");
        ResetDirectoryCachesForTesting();
        SetProgramFolder(home.c_str());
        std::filesystem::create_directories(home + "Block");
        ClearMarkets();
        AddStockMarket(0x1100, "上证指数", "上证A股", {"1A0001"}, {{"600000", "浦发银行"}, {"600036", "招商银行"},
                                                                  {"600519", "贵州茅台"}, {"601398", "工商银行"}});
        AddStockMarket(0x1200, "深证指数", "深证A股", {"2A01"}, {{"000001", "平安银行"}, {"000002", "万科A"}});
        AddMarket(0x4100, {MakeCode(0x4101, "A0501", "豆一0501")}, "大连期货");
        WriteList(kSystemBlockList, "[地域板块]\r\n上海=\r\n深圳=\r\n[行业板块]\r\n银行=\r\n");
        WriteList(kUserBlockList, "[自定义板块]\r\n自选板块=\r\n我的=\r\n");
        Members("上海", {Stock(0x1101, "600000"), Stock(0x1101, "600519")});
        Members("银行", {Stock(0x1101, "600036"), Stock(0x1101, "600000"), Stock(0x1201, "000001")});
        // The picker shows a block's stocks in this stored order, across markets: 600036, 600519,
        // 000002, 601398. The tests that select rows by number depend on it.
        Members("我的", {Stock(0x1101, "600036"), Stock(0x1101, "600519"), Stock(0x1201, "000002"),
                         Stock(0x1101, "601398")});
    }
    void TearDown() override {
        ClearMarkets();
        PageFixture::TearDown();
    }
    // Builds one market with two categories, indexes and shares. Both are ranges over a single
    // code array, so the indexes must be appended first and the shares straight after them.
    void AddStockMarket(WORD type, const char* indexKind, const char* shareKind, std::vector<const char*> indexes,
                        std::vector<std::pair<const char*, const char*>> shares) {
        std::vector<MarketCodeRecord> codes;
        for (const char* code : indexes) codes.push_back(MakeCode(type, code, "指数", 1000));
        // Setting the lowest bit turns the market type into the share type, 0x1100 into 0x1101 for
        // example. The indexes keep the plain type.
        for (const auto& [code, name] : shares) codes.push_back(MakeCode(static_cast<WORD>(type | 1), code, name, 1000));
        // The number of indexes is also where the shares start. For Shanghai the index category
        // covers one code from position 0, and the share category four codes from position 1.
        const auto first = static_cast<int16_t>(indexes.size());
        const std::string section =
            BuildSection(type, 20240105,
                         {MakeKind(indexKind, type, 0, first),
                          MakeKind(shareKind, static_cast<uint16_t>(type | 1), first, static_cast<int16_t>(shares.size()))},
                         codes);
        ASSERT_EQ(1, Apply(section, static_cast<int>(codes.size())));
    }
    void WriteList(const char* file, const std::string& text) {
        // The list path is converted to the native form before writing, because WriteFileBytes
        // works on the file system directly.
        testsupport::WriteFileBytes(path::ToNative(BlockListPath(file).GetString()), text);
    }
    static StockInfo* Stock(WORD type, const char* code) {
        const StockCode c = marketfixtures::Code(type, code);
        return FindStock(&c, false);
    }
    void Members(const char* block, const std::vector<StockInfo*>& stocks) {
        GetEnvironment()->UpdateBlockFile(block, 2, nullptr, nullptr, nullptr, FALSE);
        GetEnvironment()->UpdateBlockFile(block, 1, nullptr, &stocks, nullptr, FALSE);
    }
    // A page of the stock in front of the frame.
    template <class Page = RecordPage>
    Page* PageOf(CVqChildFrame* owner, WORD market, const char* code) {
        // The page gets its stock before the frame names it as the current one, so a picker opened
        // on that frame finds a page that already shows something. The default page type records
        // commands and does not draw them.
        auto* page = NewPage<Page>(owner);
        page->SetPageRequest(pagetest::Description(105, 6, market, code));
        owner->m_hCurrentPage = page->GetSafeHwnd();
        return page;
    }
    // Only the output a mode fills needs passing: result for a single code or a category, list for
    // several stocks. Both stay null for the modes that send their choice elsewhere.
    INT_PTR Run(WORD mode, WORD market, std::function<void(Picker&)> step, CStockParam* result = nullptr,
                std::vector<StockInfo*>* list = nullptr) {
        Picker picker(frame);
        picker.m_wMode = mode;
        picker.m_wMarket = market;
        picker.m_pResult = result;
        picker.m_pStockList = list;
        picker.step = [&](Picker& d) {
            step(d);
            // Closes a picker the step has left open. A test that gets IDCANCEL back therefore
            // knows that no choice ended the dialog.
            if (::IsWindow(d.GetSafeHwnd()) && d.ContinueModal()) d.EndDialog(IDCANCEL);
        };
        return picker.DoModal();
    }
    std::string home;
};

TEST_F(DlgSelectContractTest, ADoubleClickedStockOfACategoryEndsWithItsCode) {
    CStockParam result;
    result.Zero();
    const INT_PTR answer = Run(CDlgSelectContract::kOneCode, 0, [&](Picker& d) {
        // With no market filter all three tabs are there, and the categories of the futures market
        // stand beside those of the stock markets.
        EXPECT_EQ(Tabs(d), (std::vector<std::string>{"系统分类", "系统板块", "自定板块"}));
        CString title;
        d.GetWindowText(title);
        EXPECT_EQ(title, "选择合约");
        EXPECT_EQ(Texts(d.Groups()), (std::vector<std::string>{"上证指数", "上证A股", "深证指数", "深证A股", "大连期货"}));
        EXPECT_EQ(Texts(d.Stocks()), (std::vector<std::string>{"指数"})) << "the first category's stocks";
        // Row 3 is 深证A股. Its second stock, 万科A, is the one double-clicked below, which gives the
        // type 0x1201 and the code 000002.
        Select(d.Groups(), {3});
        EXPECT_EQ(Texts(d.Stocks()), (std::vector<std::string>{"平安银行", "万科A"}));
        EXPECT_TRUE(d.GetDlgItem(IDOK)->IsWindowEnabled());
        EXPECT_TRUE(RenderWindowToPng(&d, (home + "contract-picker.png").c_str()));
        DoubleClick(d.Stocks(), 1);
        EXPECT_FALSE(d.ContinueModal()) << "the double-click ends the picker";
    }, &result);
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(result.m_code.m_wMarket, 0x1201);
    EXPECT_EQ(result.m_code.GetCode(), "000002");
}

TEST_F(DlgSelectContractTest, SeveralStocksReturnExactlyTheSelectedOnesAndADropOnlyItself) {
    std::vector<StockInfo*> stocks;
    EXPECT_EQ(Run(CDlgSelectContract::kSeveral, 0, [&](Picker& d) {
        // Setting the tab from code sends no change notification, so the handler is called by
        // hand. Without it the lists would still show the previous tab.
        d.Tabs().SetCurSel(2);
        d.OnTabChanged();
        EXPECT_EQ(Texts(d.Groups()), (std::vector<std::string>{"自选板块", "我的"}));
        Select(d.Groups(), {1});
        EXPECT_EQ(Texts(d.Stocks()), (std::vector<std::string>{"招商银行", "贵州茅台", "万科A", "工商银行"}));
        Select(d.Stocks(), {0, 2, 3});
        DoubleClick(d.Stocks(), 2);  // picks nothing by itself here
        ASSERT_TRUE(d.ContinueModal());
        // The double-click has replaced the selection with the clicked row alone, so the three
        // rows are selected again before OK.
        Select(d.Stocks(), {0, 2, 3});
        d.SendMessage(WM_COMMAND, IDOK);
    }, nullptr, &stocks), IDOK);
    std::vector<std::string> codes;
    for (StockInfo* stock : stocks) codes.push_back(Code(stock));
    // Rows 0, 2 and 3 of the block, in list order. 600519 in row 1 is missing because it was not
    // selected.
    EXPECT_EQ(codes, (std::vector<std::string>{"600036", "000002", "601398"}));

    // The vector still holds the three stocks of the first run. Ending with one entry shows that
    // the picker replaces its content and does not add to it.
    EXPECT_EQ(Run(CDlgSelectContract::kSeveral, 0, [&](Picker& d) {
        // A listed stock is selected on purpose: the drop must return the dropped stock and ignore
        // this selection.
        Select(d.Stocks(), {0});
        CStockLabel label;
        label.SetCode(&Stock(0x1101, "600519")->m_code);
        // The message is sent, not posted, so the label on the stack lives until it has been
        // handled.
        d.SendMessage(g_uMsgCompileDragData, 0x1000, reinterpret_cast<LPARAM>(&label));
    }, nullptr, &stocks), IDOK);
    ASSERT_EQ(stocks.size(), 1u);
    EXPECT_EQ(Code(stocks[0]), "600519");
}

TEST_F(DlgSelectContractTest, OverlayOnAShenzhenPagePreselectsItsIndexAndHandsItToThePage) {
    auto* page = PageOf(frame, 0x1201, "000001");
    // The filter 0x1000 takes in both stock markets, 0x1100 and 0x1200, so the overlay tab offers
    // two indexes.
    EXPECT_EQ(Run(CDlgSelectContract::kOverlay, 0x1000, [&](Picker& d) {
        CString title;
        d.GetWindowText(title);
        EXPECT_EQ(title, "叠加股票");
        EXPECT_EQ(Tabs(d), (std::vector<std::string>{"系统分类", "系统板块", "自定板块", "叠加大盘"}));
        EXPECT_EQ(d.Tabs().GetCurSel(), 3);
        EXPECT_EQ(Texts(d.Groups()), (std::vector<std::string>{"叠加大盘"}));
        ASSERT_EQ(d.Stocks().GetItemCount(), 2);
        const int mark = d.Stocks().GetSelectionMark();
        // The mark is -1 when nothing is preselected, and that must not be used as a row number in
        // the next check.
        ASSERT_GE(mark, 0);
        // Both indexes are named 指数, so only the code tells them apart. 2A01 belongs to the
        // Shenzhen market, like the page's stock 000001.
        EXPECT_EQ(Code(reinterpret_cast<StockInfo*>(d.Stocks().GetItemData(mark))), "2A01");
        // A double-click overlays and leaves the picker open for more.
        Select(d.Groups(), {});
        d.Tabs().SetCurSel(0);
        d.OnTabChanged();
        // Row 1 is 上证A股, whose second stock is 600036. It becomes the first record.
        Select(d.Groups(), {1});
        DoubleClick(d.Stocks(), 1);
        EXPECT_TRUE(d.ContinueModal());
        // Going back to the overlay tab preselects the page's index again, so OK sends 2A01 as the
        // second record.
        d.Tabs().SetCurSel(3);
        d.OnTabChanged();
        d.SendMessage(WM_COMMAND, IDOK);
    }), IDOK);
    // One record comes from the double-click and one from OK. The count is asserted because the
    // entries are indexed below.
    ASSERT_EQ(page->records.size(), 2u);
    for (const RecordPage::Record& r : page->records) {
        EXPECT_EQ(r.figure, 0x20000u);
        EXPECT_EQ(r.kind, 13);
        EXPECT_EQ(r.page, page->GetSafeHwnd());
    }
    EXPECT_EQ(page->records[0].stock, "600036");
    EXPECT_EQ(page->records[1].stock, "2A01");
}

TEST_F(DlgSelectContractTest, HandingOverSendsTheStockToTheFrameInFront) {
    auto* own = new LabelFrame;
    ASSERT_TRUE(own->Create(nullptr, "页面", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400), main));
    // The picker is still created on the fixture's own frame, while this one is brought to the
    // front. The label arriving here shows that the target is the active frame and not the
    // picker's parent.
    main->MDIActivate(own);
    PageOf(own, 0x1101, "600000");
    EXPECT_EQ(Run(CDlgSelectContract::kHandOver, 0x1000, [&](Picker& d) {
        d.Tabs().SetCurSel(1);
        d.OnTabChanged();
        // System blocks are grouped by region and by industry, so this tab shows a tree in place
        // of the flat category list. The first block, 上海, is selected from the start.
        EXPECT_TRUE(d.Tree().IsWindowVisible());
        EXPECT_FALSE(d.Groups().IsWindowVisible());
        EXPECT_EQ(d.Tree().GetItemText(d.Tree().GetSelectedItem()), "上海");
        EXPECT_EQ(Texts(d.Stocks()), (std::vector<std::string>{"浦发银行", "贵州茅台"}));
        DoubleClick(d.Stocks(), 1);
        // Handing over does not end the picker. The IDCANCEL expected below comes from Run closing
        // it.
        EXPECT_TRUE(d.ContinueModal());
    }), IDCANCEL);
    EXPECT_EQ(own->labels, (std::vector<std::string>{"600519"}));
}

TEST_F(DlgSelectContractTest, AFuturesFilterOffersItsCategoriesOnly) {
    // Both modes must react to the filter alike: 0x4000 leaves just the 0x4100 market and removes
    // the block tabs, and with overlay also the index tab. Only the title depends on the mode.
    for (WORD mode : {CDlgSelectContract::kOverlay, CDlgSelectContract::kOneCode}) {
        Run(mode, 0x4000, [&](Picker& d) {
            EXPECT_EQ(Tabs(d), (std::vector<std::string>{"系统分类"}));
            EXPECT_EQ(d.Tree().GetCount(), 0u) << "no block tree";
            EXPECT_EQ(Texts(d.Groups()), (std::vector<std::string>{"大连期货"}));
            EXPECT_EQ(Texts(d.Stocks()), (std::vector<std::string>{"豆一0501"}));
            CString title;
            d.GetWindowText(title);
            EXPECT_EQ(title, mode == CDlgSelectContract::kOverlay ? "叠加期货" : "选择期货");
        });
    }
}

TEST_F(DlgSelectContractTest, CategoryModeWritesTheChosenCategoryOrBlock) {
    // The mark and kinds go in through the same CStockParam that receives the choice. They decide
    // which tab and entries are offered; market and name are what must come back.
    struct Case {
        LONG mark, kinds;
        std::vector<std::string> tabs, groups;
        int pick;  // the entry chosen; -1 keeps the first
        WORD market;
        const char* name;
    };
    // 0x900 combines 0x100 and 0x800, and its single tab lists the categories of the first row
    // followed by the blocks of the 0x800 row. All blocks come back with the market 5121, so only
    // the name tells one block from another.
    const std::vector<Case> cases = {
        {130, 0x8100, {"系统分类"}, {"上证A股", "深证A股", "大连期货"}, -1, 0x1101, "上证A股"},
        {272, 0x140, {"系统分类"}, {"上证指数", "上证A股", "深证指数", "深证A股", "大连期货"}, 2, 0x1200, "深证指数"},
        {130, 0x200, {"系统板块"}, {"上海", "深圳", "银行"}, 2, 5121, "银行"},
        {130, 0x300, {"自定板块"}, {"自选板块", "我的"}, 1, 5121, "我的"},
        {130, 0x800, {"自定板块/系统板块"}, {"上海", "深圳", "银行", "自选板块", "我的"}, 4, 5121, "我的"},
        {130, 0x900, {"所有分类"}, {"上证A股", "深证A股", "大连期货", "上海", "深圳", "银行", "自选板块", "我的"}, 3,
         5121, "上海"},
        {130, 0x900, {"所有分类"}, {"上证A股", "深证A股", "大连期货", "上海", "深圳", "银行", "自选板块", "我的"}, 2,
         0x4101, "大连期货"},
    };
    for (const Case& c : cases) {
        // A fresh, zeroed parameter for each case keeps the previous answer from passing as the
        // new one.
        CStockParam result;
        result.Zero();
        result.m_lId = c.mark;
        result.m_lKind = c.kinds;
        const INT_PTR answer = Run(CDlgSelectContract::kCategory, 0, [&](Picker& d) {
            EXPECT_FALSE(d.Stocks().IsWindowVisible());
            EXPECT_EQ(Tabs(d), c.tabs) << c.kinds;
            EXPECT_EQ(Texts(d.Groups()), c.groups) << c.kinds;
            if (c.pick >= 0) Select(d.Groups(), {c.pick});
            // With pick at -1 nothing is selected beforehand and the first row is double-clicked,
            // so the click alone has to make the choice.
            DoubleClick(d.Groups(), c.pick >= 0 ? c.pick : 0);
        }, &result);
        EXPECT_EQ(answer, IDOK) << c.kinds << " " << c.pick;
        EXPECT_EQ(result.m_code.m_wMarket, c.market) << c.kinds << " " << c.pick;
        EXPECT_EQ(result.GetName32(), c.name) << c.kinds << " " << c.pick;
    }
}

}  // namespace
