/*
 * Drives a report grid with key presses, end-of-edit notifications and name clicks, and checks the
 * focus, column set, page and commands that result. The grid sits in a page frame inside an MDI
 * main window. Messages are sent, not posted, so their handlers have run when the checks follow;
 * only the refresh in paged mode waits for a timer, and that test pumps events. Derived grid,
 * frame and page classes override virtual hooks and record the calls in public fields. Function
 * keys find their page through a program-wide IPageFrames, which the test swaps in and puts back.
 */
#include <memory>
#include <vector>

#include "app/StockCode.h"
#include "frames/ChildFrame.h"
#include "grid/GridColumn.h"
#include "grid/VqGridCtrl.h"
#include "chart/framework/PageFrames.h"
#include "pages/ViewCutPage.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/TestInput.h"
#include "tests/grid/CatalogueFixture.h"

namespace {

// A grid inside a page frame, with a current stock and column sets as a
// report grid keeps them.
class KeyGrid : public CVqGridCtrl {
public:
    // The tests hold the grid in a unique_ptr, so it must not delete itself when its window goes.
    KeyGrid() : CVqGridCtrl(1, 2, 1, 0) { m_autoDelete = 0; }
    // A null result means that no stock is current; the key tests switch this with hasStock alone.
    const void* GetCurrentStock() override { return hasStock ? stock : nullptr; }
    CString GetColumnSetName() override { return columnSet; }
    int SetColumnSetName(const char* name) override {
        columnSet = name;
        return 1;
    }
    void OnVisibleRowsChanged(int, int) override { ++refreshes; }
    void ShowRowRange(const GridPageEntry* page) override { shown = *page; }
    // The code is the same for every market, so tests vary only the market. It is copied to offset
    // 4 of the 12-byte record, which leaves 8 bytes for the StockCode.
    void SetStock(WORD market) {
        StockCode code{};
        code.m_wMarket = market;
        code.SetCodeText("600000");
        std::memcpy(stock + 4, &code, sizeof(code));
        hasStock = true;
    }

    BYTE stock[12] = {};
    bool hasStock = false;
    CString columnSet = "股票";
    int refreshes = 0;
    GridPageEntry shown;
};

// A page frame without the formula plug-in start-up of a real one (a missing
// plug-in ends the program).
class TestPageFrame : public CVqChildFrame {
public:
    int OnCreate(LPCREATESTRUCT lpcs) override { return CMDIChildWnd::OnCreate(lpcs); }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // Recorded before the base class handles it, so the list holds each command that reaches
        // the frame, handled or not.
        commands.push_back(LOWORD(wParam));
        return CVqChildFrame::OnCommand(wParam, lParam);
    }
    std::vector<UINT> commands;
};

class GridKeysTest : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        ReleaseSimulatedKeys();  // a modifier held by an earlier test would change the keys
        // Frames delete themselves when their window goes.
        m_main = new CMDIFrameWnd;
        ASSERT_TRUE(m_main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 800, 600}));
        m_frame = new TestPageFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, "page", WS_CHILD | WS_VISIBLE, RECT{0, 0, 700, 500}, m_main));
        m_grid = std::make_unique<KeyGrid>();
        // 200 px below the 27 px header: 10 rows of 20 px on a screen.
        ASSERT_NE(m_grid->Create(RECT{0, 0, 500, 227}, m_frame, 0), 0u);
    }
    void TearDown() override {
        // The grid goes before its parent. Destroying the main window then takes the page frame
        // with it, and both frames delete themselves.
        m_grid.reset();
        if (m_main) m_main->DestroyWindow();
        CatalogueFixture::TearDown();
    }
    // SendMessage returns after the grid has handled the key, so a test can check the result on
    // the next line.
    void Key(UINT key) { m_grid->SendMessage(WM_KEYDOWN, key, 1); }
    void Fill(int dataRows) {
        // Row 0 is the header, so one row more than the data rows is needed. Each data row shows
        // its own number in column 0, which later checks compare with.
        m_grid->SetRowCount(dataRows + 1);
        for (int row = 1; row <= dataRows; ++row) m_grid->SetItemText(row, 0, CString::Formatted("%d", row));
    }

    CMDIFrameWnd* m_main = nullptr;
    TestPageFrame* m_frame = nullptr;
    std::unique_ptr<KeyGrid> m_grid;
};

TEST_F(GridKeysTest, PageKeysWrapAtTheEndsOfTheRows) {
    Fill(25);
    ASSERT_EQ(m_grid->CountVisibleDataRows(), 10);
    m_grid->m_focusCell = CellId{1, 0};
    // The view moves from row 1 to row 11, a full screen of 10, and the focus moves by the same
    // amount.
    Key(VK_NEXT);
    EXPECT_EQ(m_grid->m_focusCell.row, 11);
    EXPECT_EQ(m_grid->GetTopLeftNonFixedCell().row, 11);
    // With 25 rows the last full screen starts at row 16. The view goes from 11 to 16, so the
    // focus moves by 5 and not by 10.
    Key(VK_NEXT);  // the view can move only 5 more rows
    EXPECT_EQ(m_grid->m_focusCell.row, 16);
    Key(VK_END);
    EXPECT_EQ(m_grid->m_focusCell.row, 25);
    Key(VK_NEXT);  // on the last row: Home
    EXPECT_EQ(m_grid->m_focusCell.row, 1);
    EXPECT_EQ(m_grid->GetTopLeftNonFixedCell().row, 1);
    Key(VK_PRIOR);  // the view cannot move: End
    EXPECT_EQ(m_grid->m_focusCell.row, 25);
    Key(VK_DOWN);  // Down on the last row stays
    EXPECT_EQ(m_grid->m_focusCell.row, 25);
    Key(VK_UP);
    EXPECT_EQ(m_grid->m_focusCell.row, 24);
}

TEST_F(GridKeysTest, EscapeClearsASortOrClosesTheTable) {
    Fill(3);
    m_grid->m_sortColumn = 1;
    // The first Esc is used up by the sort and sends no command. Only the second, with no sort
    // left, closes the table.
    Key(VK_ESCAPE);
    EXPECT_EQ(m_grid->m_sortColumn, -1);
    EXPECT_EQ(m_frame->m_lastMenuCommand, 0u);
    Key(VK_ESCAPE);
    EXPECT_EQ(m_frame->m_lastMenuCommand, kCloseTableCommand);
}

TEST_F(GridKeysTest, TabSwitchesColumnSetsForStocksOnly) {
    Fill(3);
    // Tab switches 股票 and 财务 back and forth for market 0x1101. With no current stock, or from a
    // set of another name, it goes to 股票; for 0x4101 the grid stays on 股票.
    const struct {
        bool stock;
        WORD market;
        const char* before;
        const char* after;
    } cases[] = {
        {true, 0x1101, "股票", "财务"}, {true, 0x1101, "财务", "股票"}, {false, 0, "财务", "股票"},
        {true, 0x4101, "股票", "股票"}, {true, 0x1101, "SomeSet", "股票"},
    };
    for (const auto& c : cases) {
        // SetStock only ever turns the stock on, so it is turned off here before each case.
        m_grid->hasStock = false;
        if (c.stock) m_grid->SetStock(c.market);
        m_grid->columnSet = c.before;
        Key(VK_TAB);
        EXPECT_EQ(m_grid->columnSet, c.after) << c.before << " " << c.market;
    }
}

TEST_F(GridKeysTest, DeleteClearsOnlyEditableCells) {
    Fill(3);
    m_grid->m_focusCell = CellId{2, 0};
    Key(VK_DELETE);  // not editable
    EXPECT_EQ(m_grid->GetItemText(2, 0), "2");
    // Bit 0x10 makes the grid editable. The read-only state of the single cell still wins, so the
    // next Delete changes nothing.
    m_grid->m_style |= 0x10;
    m_grid->SetItemState(2, 0, GVIS_READONLY);
    Key(VK_DELETE);
    EXPECT_EQ(m_grid->GetItemText(2, 0), "2");
    // Bit 0x20 marks a change. It stays clear after a refused Delete and is set once a cell has
    // really been emptied.
    EXPECT_EQ(m_grid->m_style & 0x20, 0u);
    m_grid->SetItemState(2, 0, 0);
    Key(VK_DELETE);
    EXPECT_EQ(m_grid->GetItemText(2, 0), "");
    EXPECT_EQ(m_grid->m_style & 0x20, 0x20u);
}

TEST_F(GridKeysTest, PageKeysInPagedModeRefreshOnceAfterTheLast) {
    m_grid->m_pagedRows = TRUE;
    m_grid->m_pageAreaHeight = 200;
    // 45 rows with one header leave 44 data rows. At 20 px a row, the 200 px area holds 10, which
    // gives five pages: 1-10, 11-20, 21-30, 31-40 and 41-44.
    ASSERT_TRUE(m_grid->BuildPageTable(45, 1, 0));
    // Pages count from 0, so 3 is the page with rows 31 to 40 and the next key reaches the last
    // one.
    m_grid->m_pages.m_currentPage = 3;
    Key(VK_NEXT);
    EXPECT_EQ(::GetScrollPos(m_grid->GetSafeHwnd(), SB_VERT), 5);  // the last page: the page count
    EXPECT_EQ(m_grid->shown, (GridPageEntry{41, 44}));
    // Page Down on the last page wraps to the first, with scroll position 0.
    Key(VK_NEXT);
    EXPECT_EQ(::GetScrollPos(m_grid->GetSafeHwnd(), SB_VERT), 0);
    Key(VK_PRIOR);
    // Three page keys have gone by and only the timer is running. Each key shows its rows at once,
    // but the refresh waits for the timer.
    EXPECT_EQ(m_grid->m_pageKeyTimer, kPageKeyTimerId);
    EXPECT_EQ(m_grid->refreshes, 0);
    // Waits for the timer in steps of 10 and stops at the first refresh; the limit of 100 rounds
    // keeps a missing refresh from hanging the test.
    for (int i = 0; i < 100 && m_grid->refreshes == 0; ++i) ProcessPendingEvents(10);
    EXPECT_EQ(m_grid->refreshes, 1);
    // The further wait shows that the timer was ended after firing once.
    ProcessPendingEvents(120);
    EXPECT_EQ(m_grid->refreshes, 1);
    EXPECT_EQ(m_grid->m_pageKeyTimer, 0u);
}

// The page view in front, recording the key actions it is asked to run.
class KeyActionPage : public CViewCutPage {
public:
    struct Action {
        UINT key;
        bool withRequest;
        StockCode code;
        long kind;
    };
    int OnKeyTickDetail(CViewCutPage*, const CStockParam* request) override { return Record(VK_F1, request); }
    int OnKeyPriceTable(CViewCutPage*, const CStockParam* request) override { return Record(VK_F2, request); }
    int OnKeyStockInfo(CViewCutPage*) override { return Record(VK_F10, nullptr); }
    // The request is copied into the record, since the pointer need not be valid after the call.
    // Without a request the code is zeroed and the kind is 0.
    int Record(UINT key, const CStockParam* request) {
        actions.push_back({key, request != nullptr, request ? request->m_code : StockCode{},
                           request ? static_cast<long>(request->m_lId) : 0});
        return 1;
    }
    std::vector<Action> actions;
};

// Page frames whose active page view is the test's page.
struct KeyPageFrames : IPageFrames {
    // Null stands for no page view in front, the state in which the first F1 is sent.
    CWnd* page = nullptr;
    const PageRecord* ActivePageRecord() override { return nullptr; }
    bool IsPageOpen(const char*) override { return false; }
    int CountPageFrames() override { return 1; }
    bool IsProgramClosing() override { return false; }
    void ClosePage(const char*) override {}
    int SaveNewPage(const char*) override { return 0; }
    CWnd* ActiveFrame() override { return nullptr; }
    void AddPageCounter(int) override {}
    CWnd* ActivePageView() override { return page; }
    CWnd* SelectedPane() override { return nullptr; }
    void SelectPane(CWnd*) override {}
    void ActivatePage(CWnd*) override {}
};

TEST_F(GridKeysTest, FunctionKeysRunThePageViewsActionsForTheCurrentStock) {
    KeyActionPage page;
    // The page's own request names another stock than the grid, 000001 against 600000, so the
    // checks can tell which of the two reached the action.
    page.GetPageRequest().m_lId = 96;
    page.GetPageRequest().m_code.SetCodeText("000001");
    KeyPageFrames frames;
    IPageFrames* previous = SetPageFrames(&frames);
    Fill(3);
    m_grid->SetStock(0x1101);
    Key(VK_F1);  // no page view in front: nothing, and no fault
    frames.page = &page;
    m_grid->hasStock = false;
    Key(VK_F1);  // no current stock: nothing
    EXPECT_TRUE(page.actions.empty());
    m_grid->SetStock(0x1101);
    for (UINT key : {VK_F1, VK_F2, VK_F10}) Key(key);
    // Put back before the first ASSERT, which could leave the test early while the program still
    // pointed at the local `frames`.
    SetPageFrames(previous);
    ASSERT_EQ(page.actions.size(), 3u);
    // F1 and F2 carry the page's request turned to the grid's stock.
    for (int i : {0, 1}) {
        EXPECT_EQ(page.actions[i].key, i == 0 ? UINT{VK_F1} : UINT{VK_F2});
        EXPECT_TRUE(page.actions[i].withRequest);
        EXPECT_EQ(page.actions[i].code.GetCode(), "600000");
        // The kind 96 comes from the page's request, while the code comes from the grid.
        EXPECT_EQ(page.actions[i].kind, 96);
    }
    EXPECT_EQ(page.actions[2].key, UINT{VK_F10});
    EXPECT_FALSE(page.actions[2].withRequest);
    // The page's own request is left as it was.
    EXPECT_EQ(page.GetPageRequest().m_code.GetCode(), "000001");
}

// Plays a grid that edits its cells in place.
class EditGrid : public KeyGrid {
public:
    // Keeps row, column and key of each request to edit, so a test can see where editing went on.
    void OnEditCell(int row, int column, UINT key) override { edits.push_back({row, column, static_cast<int>(key)}); }
    std::vector<std::vector<int>> edits;
};

TEST_F(GridKeysTest, TheEndOfAnInPlaceEditStoresTheTextAndMayMoveOn) {
    auto grid = std::make_unique<EditGrid>();
    ASSERT_NE(grid->Create(RECT{0, 0, 500, 227}, m_frame, 0), 0u);
    grid->SetRowCount(6);
    grid->SetItemText(2, 1, "old");
    grid->m_focusCell = CellId{2, 1};
    // Sends the notification that ends an in-place edit of cell (2, 1). The item's param carries
    // the key that ended it, which decides whether the focus moves on.
    auto end = [&](const char* text, UINT key) {
        GridItemNotify notify{};
        notify.hdr.hwndFrom = nullptr;
        notify.hdr.idFrom = 8;
        notify.hdr.code = GVN_ENDLABELEDIT;
        notify.item.row = 2;
        notify.item.column = 1;
        notify.item.text = text;
        notify.item.param = key;
        grid->SendMessage(WM_NOTIFY, 8, reinterpret_cast<LPARAM>(&notify));
    };
    end("old", VK_RETURN);  // unchanged: not modified
    EXPECT_EQ(grid->m_style & GVS_MODIFIED, 0u);
    end("new", VK_ESCAPE);  // Esc never marks a change
    EXPECT_EQ(grid->m_style & GVS_MODIFIED, 0u);
    // Down stores the text, marks the grid as changed and moves the focus from row 2 to row 3 in
    // the same column.
    end("12.5", VK_DOWN);
    EXPECT_EQ(grid->GetItemText(2, 1), "12.5");
    EXPECT_EQ(grid->GetCellText(2, 1), "12.5");
    EXPECT_EQ(grid->m_style & GVS_MODIFIED, static_cast<DWORD>(GVS_MODIFIED));
    // The arrow moved the focus and editing goes on there.
    EXPECT_EQ(grid->m_focusCell.row, 3);
    ASSERT_FALSE(grid->edits.empty());
    EXPECT_EQ(grid->edits.back(), (std::vector<int>{3, 1, VK_DOWN}));
    // Typed characters reach the edit hook.
    grid->SendMessage(WM_CHAR, 'x', 1);
    EXPECT_EQ(grid->edits.back(), (std::vector<int>{3, 1, 'x'}));
    // The window is destroyed here, while the page frame that is its parent still exists.
    grid->DestroyWindow();
}

// A grid whose first column shows names.
class NameGrid : public KeyGrid {
public:
    NameGrid() : name(10047), code(10058) {}
    // The grid reads a column's number from the object behind the cell parameter. Both objects are
    // members, so the pointers stay valid as long as the grid does.
    LPARAM GetCellParam(int, int column) override {
        return reinterpret_cast<LPARAM>(column == 0 ? &name : &code);
    }
    CGridColumn name, code;
};

TEST_F(GridKeysTest, ANameClickOpensTheStockInformationWhenTheOptionSaysSo) {
    auto grid = std::make_unique<NameGrid>();
    ASSERT_NE(grid->Create(RECT{0, 0, 500, 227}, m_frame, 0), 0u);
    grid->SetRowCount(4);
    for (int option : {0, 1}) {
        SCOPED_TRACE(option);
        // The option is kept after it is first read. Without this reset the second round would
        // still see the 0 of the first.
        CVqGridCtrl::ResetNameClickOptionForTesting();
        WriteSetting("FilterMenu.cfg", "[选项]\r\n报价点击名称是否打开F10=" + std::to_string(option) + "\r\n");
        m_frame->commands.clear();
        // x = 10 lies in the name column and x = 60 in the next one. The call returns 0 when it
        // opened the information and 1 when it left the click alone.
        EXPECT_EQ(grid->OnNameCellClick(0, CPoint(10, 30)), option ? 0 : 1);
        EXPECT_EQ(grid->OnNameCellClick(0, CPoint(60, 30)), 1);  // another column
        // With the option on, the two clicks together send 30014 exactly once; with it off, the
        // frame gets no command at all.
        EXPECT_EQ(m_frame->commands, option ? std::vector<UINT>{30014} : std::vector<UINT>{});
    }
    grid->DestroyWindow();
}

}  // namespace
