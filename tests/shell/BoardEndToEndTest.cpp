// The quote board of the start page as the trader uses it with the mouse,
// over the whole program on the demo folder: the row under the mouse, the
// highlight and the scroll bar, header sorting, the report tabs, the own
// block and the export.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/Environment.h"
#include "pages/ViewReport.h"
#include "chart/framework/FrameRoutes.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/pages/KLinePageInstall.h"
#include "controls/SkinScrollBar.h"
#include "frames/MainFrame.h"
#include "frames/VqChildFrame.h"
#include "grid/GridColumn.h"
#include "grid/GridPaintSupport.h"
#include "grid/reports/VqGridTable.h"
#include "grid/table/TableBaseWnd.h"
#include "controls/PageExport.h"
#include "chart/framework/PageFrames.h"
#include "pages/PageRequests.h"
#include "pages/ViewCutPage.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/ui/Menu.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "tests/shell/StartupFixture.h"
#include "tools/demodata/DemoDataMaker.h"

namespace {

class BoardEndToEndTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        CMainFrame::s_askBeforeExit = 0;
        demodata::DemoOptions options;
        options.stocksPerMarket = 60;
        options.dayCount = 30;
        options.minuteDays = 1;
        ASSERT_EQ(demodata::MakeDemoFolder(home, options, nullptr), demodata::DemoResult::Made);
        // The program's own wiring (shell/main.cpp).
        InstallTableWindowOps();
        InstallChartFrameRoutes();
        InstallIntradayPage();
        InstallKLinePage();
        InstallPageCodeCollector();
        InstallPageTabHooks();
        ASSERT_TRUE(app->InitInstance());
        main = app->m_pMainWnd;
        ASSERT_NE(main, nullptr);
        main->MoveWindow(0, 0, 1200, 700);
        ProcessPendingEvents();
        ASSERT_NE(Board(), nullptr);
        ASSERT_NE(Grid(), nullptr);
    }
    void TearDown() override {
        ReleaseSimulatedKeys();
        StartupTest::TearDown();
    }
    // The page the user looks at: the active page frame's current page.
    CWnd* ActivePage() {
        CVqChildFrame* frame = GetActiveChildFrame(nullptr);
        if (!frame) return nullptr;
        if (CWnd* current = CWnd::FromHandlePermanent(frame->m_hCurrentPage)) return current;
        return frame->GetActiveView();
    }
    CViewReport* Board() { return dynamic_cast<CViewReport*>(ActivePage()); }
    CTableBaseWnd* Table() {
        CViewReport* board = Board();
        return board ? dynamic_cast<CTableBaseWnd*>(board->GetTableWindow()) : nullptr;
    }
    CVqGridTable* Grid() { return Table() ? Table()->GetGrid() : nullptr; }
    // The code shown in a row of the board ("" for none).
    std::string CodeOfRow(int row) {
        const StockInfo* stock = Grid()->GetRowStock(row);
        return stock ? std::string(stock->GetCode().GetString()) : std::string();
    }
    CPoint CellCentre(int row, int column) {
        CRect cell;
        EXPECT_TRUE(Grid()->GetCellRect(row, column, cell));
        return cell.CenterPoint();
    }
    // Pixels of the highlighted rows' text colour in the row's code cell, as
    // the window shows them.
    int HighlightPixels(const ImageData& image, int row) {
        CRect cell;
        if (!Grid()->GetCellRect(row, Grid()->FindColumnIndex(10058), cell)) return 0;
        const COLORREF marked = gridpaint::ItemColor(gridpaint::kHighlightText);
        int count = 0;
        for (int y = std::max(0, static_cast<int>(cell.top)); y < std::min(image.height, static_cast<int>(cell.bottom)); ++y)
            for (int x = std::max(0, static_cast<int>(cell.left)); x < std::min(image.width, static_cast<int>(cell.right)); ++x)
                if (image.ColorAt(x, y) == marked) ++count;
        return count;
    }
    ImageData Picture() { return RenderWindowToImage(Grid()); }
    // A header press starts the column drag, whose loop takes the release:
    // the release waits in the queue, as the window system delivers it.
    void ClickHeader(int id, bool twice = false) {
        const CPoint point = CellCentre(0, Grid()->FindColumnIndex(id));
        const LPARAM where = MAKELPARAM(point.x, point.y);
        Grid()->PostMessage(WM_LBUTTONUP, 0, where);
        SimulateMouseDown(Grid(), point);
        if (twice) {
            ProcessPendingEvents(80);
            Grid()->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, where);
            Grid()->SendMessage(WM_LBUTTONUP, 0, where);
        }
        ProcessPendingEvents();
    }

    CWnd* main = nullptr;
};

TEST_F(BoardEndToEndTest, AClickMovesTheHighlightAndTheScrollBarPagesTheRows) {
    CVqGridTable* grid = Grid();
    ProcessPendingEvents();
    const int first = grid->GetFixedRowCount();
    ASSERT_GT(HighlightPixels(Picture(), first), 0) << "the first row starts marked";
    // A click in a quote column and one in the code column: the mark moves
    // with the current row each time.
    const int code = grid->FindColumnIndex(10058);
    for (const auto& [row, column] : {std::pair{6, code + 4}, std::pair{3, code}}) {
        const int before = grid->GetFocusCell().row;
        SimulateClick(grid, CellCentre(row, column));
        ProcessPendingEvents();
        ASSERT_EQ(grid->GetFocusCell().row, row);
        const ImageData shown = Picture();
        EXPECT_GT(HighlightPixels(shown, row), 0) << "row " << row;
        EXPECT_EQ(HighlightPixels(shown, before), 0) << "row " << before;
    }

    // A click on the vertical bar below its thumb shows the next page.
    CSkinScrollBarEx* bar = Table()->GetVertBar();
    ASSERT_NE(bar, nullptr);
    const std::string top = CodeOfRow(first);
    const ImageData before = Picture();
    CRect track;
    bar->GetClientRect(&track);
    SimulateClick(bar, CPoint(track.CenterPoint().x, track.bottom - 30));
    ProcessPendingEvents();
    EXPECT_NE(CodeOfRow(first), top);
    EXPECT_NE(Picture().argb, before.argb) << "the rows are drawn again";
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(BoardEndToEndTest, TheRightButtonMenuActsOnTheClickedRow) {
    CVqGridTable* grid = Grid();
    const int code = grid->FindColumnIndex(10058);
    auto inOwnBlock = [&](int row) {
        const StockInfo* stock = grid->GetRowStock(row);
        return stock && GetEnvironment()->LoadBlockFile(nullptr, "自选板块", TRUE, &stock->m_code) != 0;
    };
    // The own-block item as the board's menu titles it now.
    auto ownBlockItem = [&] {
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, 29997, "?");
        Board()->TitleOwnBlockItem(&menu);
        CString text;
        menu.GetMenuString(29997, text, MF_BYCOMMAND);
        return std::string(text.GetString());
    };
    // The popup answers with a command; the commands shown are kept.
    std::vector<UINT> shown;
    UINT answer = 0;
    SetPopupTracker([&](const PopupRequest& request) -> UINT {
        shown.clear();
        for (int i = 0; i < request.menu->GetMenuItemCount(); ++i) shown.push_back(request.menu->GetMenuItemID(i));
        return std::find(shown.begin(), shown.end(), answer) != shown.end() ? answer : 0;
    });
    // The demo's own block holds the first four stocks of the list: the
    // own-block item removes row 4's stock and adds row 12's.
    ASSERT_TRUE(inOwnBlock(4));
    ASSERT_FALSE(inOwnBlock(12));
    answer = 29997;
    for (const auto& [row, member] : {std::pair{12, false}, std::pair{4, true}}) {
        SimulateMouseDown(grid, CellCentre(row, code + 3), VK_RBUTTON);
        EXPECT_EQ(grid->GetFocusCell().row, row);
        EXPECT_EQ(ownBlockItem(), member ? "从自选板块删除\tIns" : "加入到自选板块\tIns") << "row " << row;
        SimulateMouseUp(grid, CellCentre(row, code + 3), VK_RBUTTON);
        ProcessPendingEvents();
        ASSERT_FALSE(shown.empty()) << "row " << row;
        EXPECT_NE(inOwnBlock(row), member) << "row " << row;
        EXPECT_TRUE(inOwnBlock(1)) << "the first row's stock stays";
    }
    // 技术分析 shows the clicked row's stock.
    const std::string chosen = CodeOfRow(8);
    answer = 30012;
    SimulateClick(grid, CellCentre(8, code), VK_RBUTTON);
    ProcessPendingEvents();
    SetPopupTracker({});
    auto* chart = dynamic_cast<CViewCutPage*>(ActivePage());
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetPageRequest().m_lId, 105);
    EXPECT_EQ(std::string(chart->GetPageRequest().m_code.GetCode().GetString()), chosen);
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(BoardEndToEndTest, HeaderClicksSortTheBoardAndMarkTheColumn) {
    // Wide enough that the sorted columns stay in sight once the quotes have
    // come and widened the columns.
    main->MoveWindow(0, 0, 1800, 700);
    ProcessPendingEvents();
    CVqGridTable* grid = Grid();
    // A sorted header is filled with the direction's colour, its text takes
    // the inverse, and a triangle near its right end points the direction.
    // The check reads the triangle's box at the cell's right end rather than
    // comparing whole pictures: the first quotes can arrive at any moment
    // under load and widen the columns, which moves every header's text.
    // The result is the marked pixels above the middle less those below (0:
    // no triangle).
    auto mark = [&](int id) {
        CRect cell;
        EXPECT_TRUE(grid->GetCellRect(0, grid->FindColumnIndex(id), cell));
        const ImageData image = Picture();
        const int x0 = cell.right - 8, y0 = cell.top + cell.Height() / 2;
        const COLORREF colour = gridpaint::Inverse(gridpaint::ItemColor(grid->m_sortAscending ? gridpaint::kSortedAscending
                                                                                              : gridpaint::kSortedDescending));
        // The triangle spans 4 px above its centre to 2 below (or the other
        // way round): compare its widths 2 px above and below the centre.
        auto width = [&](int y) {
            int count = 0;
            for (int x = x0 - 4; x <= x0 + 4; ++x)
                if (x >= 0 && y >= 0 && x < image.width && y < image.height && image.ColorAt(x, y) == colour) ++count;
            return count;
        };
        EXPECT_LE(cell.right, image.width) << "column " << id << " is out of sight";
        return width(y0 + 2) - width(y0 - 2);
    };
    // 涨幅% is sorted by the server (the local channel here): the first
    // click sorts the largest first, the second the smallest; the header's
    // triangle turns over.
    const int change = grid->FindColumnIndex(10057);
    EXPECT_EQ(mark(10057), 0) << "no column starts sorted";
    int shapes[2] = {};
    for (BYTE ascending : {0, 1}) {
        ClickHeader(10057);
        EXPECT_EQ(grid->m_sortColumn, change);
        EXPECT_EQ(grid->m_sortAscending, ascending);
        shapes[ascending] = mark(10057);
        EXPECT_NE(shapes[ascending], 0) << "ascending " << int(ascending);
    }
    EXPECT_LT(shapes[0] * shapes[1], 0) << "the triangle turned over";
    // 现价 on a double click: sorted as well, and the mark moves to it.
    ClickHeader(10049, true);
    EXPECT_EQ(grid->m_sortColumn, grid->FindColumnIndex(10049));
    EXPECT_NE(mark(10049), 0);
    EXPECT_EQ(mark(10057), 0) << "the mark moved";
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(BoardEndToEndTest, EachTabKeepsItsOwnPlace) {
    CTableBaseWnd* table = Table();
    CVqGridTable* grid = Grid();
    const int first = grid->GetFixedRowCount();
    auto tab = [&](const char* name) {
        CNuvCoolTab& strip = table->GetTabStrip();
        for (int i = 0; i < strip.GetItemCount(); ++i)
            if (strip.GetItemAt(i)->caption == name) {
                strip.SetCurSel(i, FALSE);
                int code = i;
                table->OnActiveTabChanged(0, &code);
                ProcessPendingEvents();
                return true;
            }
        return false;
    };
    // A page down on 上证A股 (the last page: one more would wrap to the
    // first) and a row picked there.
    SimulateKey(grid, VK_NEXT);
    ProcessPendingEvents();
    SimulateClick(grid, CellCentre(first + 2, grid->FindColumnIndex(10058)));
    ProcessPendingEvents();
    const std::string top = CodeOfRow(first), current = CodeOfRow(grid->GetFocusCell().row);
    ASSERT_NE(top, "600000") << "the board moved";
    // Another list starts at its own top, with rows shown.
    for (const char* other : {"深证A股", "上证指数"}) {
        ASSERT_TRUE(tab(other)) << other;
        EXPECT_FALSE(CodeOfRow(first).empty()) << other;
        EXPECT_EQ(grid->GetFocusCell().row, first) << other;
    }
    // Back on 上证A股: the same rows and the same current row.
    ASSERT_TRUE(tab("上证A股"));
    EXPECT_EQ(CodeOfRow(first), top);
    EXPECT_EQ(CodeOfRow(grid->GetFocusCell().row), current);
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(BoardEndToEndTest, InsertTogglesTheRowsStockInTheOwnBlock) {
    CVqGridTable* grid = Grid();
    const int first = grid->GetFixedRowCount();
    // Insert on a row of a market list puts its stock into the own block
    // and takes it out again; the row's code is drawn as a member's.
    const int code = grid->FindColumnIndex(10058);
    SimulateClick(grid, CellCentre(first + 7, code));
    ProcessPendingEvents();
    const StockInfo* stock = grid->GetRowStock(first + 7);
    ASSERT_NE(stock, nullptr);
    auto member = [&] { return GetEnvironment()->LoadBlockFile(nullptr, "自选板块", TRUE, &stock->m_code) != 0; };
    ASSERT_FALSE(member());
    SimulateKey(grid, VK_INSERT);
    ProcessPendingEvents();
    EXPECT_TRUE(member());
    EXPECT_TRUE(CVqGridCtrl::IsSelfSelectedStock(stock->GetCode()));
    SimulateKey(grid, VK_INSERT);
    ProcessPendingEvents();
    EXPECT_FALSE(member());
    EXPECT_FALSE(CVqGridCtrl::IsSelfSelectedStock(stock->GetCode()));
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(BoardEndToEndTest, ExportWritesTheBoardsRowsOrSaysWhyNot) {
    // The menu offers 导出文件 on the board, as the update of the open menu asks.
    struct MenuItem : CCmdUI {
        explicit MenuItem(UINT id) {
            m_nID = id;
            m_pMenu = this;
        }
    } exportItem(30040);
    exportItem.DoUpdate(main, TRUE);
    EXPECT_TRUE(exportItem.m_bEnabled) << "导出文件 is enabled on the quote board";
    const std::string path = home + "board.txt";
    ExportPrompt previous = SetExportPrompt([&](ExportChoice& choice) {
        choice.path = path.c_str();
        choice.type = 0;
        return true;
    });
    boxes.QueueResult(IDYES);  // "确定输出文件到：...吗？"
    main->SendMessage(WM_COMMAND, 30040, 0);
    ProcessPendingEvents();
    std::string text;
    ASSERT_TRUE(files::ReadAll(path, text));
    EXPECT_NE(text.find("600000"), std::string::npos);
    EXPECT_NE(text.find("600001"), std::string::npos);
    // A folder that cannot take the file: the trader is told.
    const size_t before = boxes.calls.size();
    SetExportPrompt([&](ExportChoice& choice) {
        choice.path = (home + "no/such/folder/board.txt").c_str();
        return true;
    });
    boxes.QueueResult(IDYES);
    main->SendMessage(WM_COMMAND, 30040, 0);
    ProcessPendingEvents();
    SetExportPrompt(previous);
    EXPECT_GE(boxes.calls.size(), before + 2) << "the question and the failure";
}

TEST_F(BoardEndToEndTest, F6ListsTheOwnBlockAsItsFileHoldsIt) {
    // The block file is what the own block holds, whatever was loaded before.
    std::vector<std::string> members;
    std::vector<StockInfo*> stocks;
    for (int row = 5; row <= 7; ++row) {
        members.push_back(CodeOfRow(row));
        stocks.push_back(const_cast<StockInfo*>(Grid()->GetRowStock(row)));
    }
    CEnvironment* env = GetEnvironment();
    ASSERT_GT(env->UpdateBlockFile("自选板块", 2, nullptr, nullptr, "", FALSE) + 1, 0);
    ASSERT_GT(env->UpdateBlockFile("自选板块", 1, nullptr, &stocks, "", FALSE), 0);
    SimulateClick(Grid(), CellCentre(3, Grid()->FindColumnIndex(10058)));
    SimulateKey(Grid(), VK_F6);
    ProcessPendingEvents(300);
    ASSERT_NE(Grid(), nullptr);
    EXPECT_EQ(Grid()->GetStockParam().GetName32(), CString("自选板块"));
    const int first = Grid()->GetFixedRowCount();
    std::vector<std::string> shown;
    for (int row = first; row < Grid()->GetRowCount() && !CodeOfRow(row).empty(); ++row) shown.push_back(CodeOfRow(row));
    EXPECT_EQ(shown, members);
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(BoardEndToEndTest, TheHeaderMenuChoosesAColumnSetSortsAndSaysWhatItCannotOpen) {
    ASSERT_TRUE(atomicfile::WriteFile(Setting() + "TableColGroup.cfg",
                                "[简洁]\r\n0=10058\r\n1=10047\r\n2=10049\r\n[全部]\r\n0=10058\r\n1=10047\r\n"
                                "2=10049\r\n3=10057\r\n"));
    CVqGridTable* grid = Grid();
    std::vector<std::string> texts;
    UINT answer = 0;
    SetPopupTracker([&](const PopupRequest& request) -> UINT {
        texts.clear();
        for (int i = 0; i < request.menu->GetMenuItemCount(); ++i) {
            CString text;
            request.menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            texts.emplace_back(text.GetString());
        }
        return answer;
    });
    auto rightClickHeader = [&](int id, UINT command) {
        answer = command;
        SimulateClick(grid, CellCentre(0, grid->FindColumnIndex(id)), VK_RBUTTON);
        ProcessPendingEvents();
    };
    // The sets lead the menu with their first captions; the first is chosen.
    rightClickHeader(10049, 27448);
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "简洁:代码,名称,现价");
    EXPECT_EQ(texts[1], "全部:代码,名称,现价...");
    EXPECT_EQ(grid->GetColumnCount(), 3);
    EXPECT_EQ(grid->FindColumnIndex(10057), -1);
    EXPECT_EQ(CodeOfRow(grid->GetFixedRowCount()), "600000") << "the rows are shown again";
    // 降序排列 on 现价 sorts by it, largest first.
    rightClickHeader(10049, 27434);
    EXPECT_EQ(grid->m_sortColumn, grid->FindColumnIndex(10049));
    EXPECT_EQ(grid->m_sortAscending, 0);
    // A window this program lacks is named, not silently skipped.
    rightClickHeader(10058, 27442);
    SetPopupTracker({});
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, CString("“显示字段”窗口在本版本中不可用。"));
}

}  // namespace
