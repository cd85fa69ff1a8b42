// The grid's mouse: dividers, header clicks and drags, the wheel, the right
// button and the context-help mode.
#include <gtest/gtest.h>

#include <vector>

#include "app/Environment.h"
#include "app/MainProfile.h"
#include "grid/GridColumn.h"
#include "grid/VqGridCtrl.h"
#include "platform/GuiTask.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "tests/grid/CatalogueFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// 12 rows (1 header), 6 columns (1 fixed); cells hold their row number
// counted down so that sorting shows.
class MouseGrid : public CVqGridCtrl {
public:
    // The grid is a member of the fixture, so it must not delete itself when its window goes.
    MouseGrid() : CVqGridCtrl(12, 6, 1, 1) { m_autoDelete = 0; }
    // Notes the key before passing it on, so the grid still reacts as usual; the wheel test
    // compares the list.
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override {
        keys.push_back(key);
        CVqGridCtrl::OnKeyDown(key, repeat, flags);
    }
    void OnEditCell(int row, int column, UINT) override { edits.push_back({row, column}); }
    std::vector<UINT> keys;
    std::vector<std::pair<int, int>> edits;
};

// Each test gets a fresh profile, a visible host window and a filled grid inside it. The helpers
// turn cells into mouse points at the moment of the call, so they stay right after columns or rows
// have changed size.
class GridMouseTest : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        // The section starts empty, so a row height read from the profile later was stored by the
        // test itself.
        testsupport::WriteFileBytes(m_home + "CorvelStar.ini", "[system]\r\n");
        SetMainProfilePath((m_home + "CorvelStar.ini").c_str());
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 700, 500, nullptr, nullptr));
        ASSERT_NE(m_grid.Create(RECT{0, 0, 600, 400}, &m_host, 0), 0u);
        for (int row = 1; row < 12; ++row) {
            CString text;
            // Row 1 holds "19" and row 11 holds "09". The padding to two digits makes text order
            // and number order agree.
            text.Format("%02d", 20 - row);
            for (int column = 1; column < 6; ++column) m_grid.SetItemText(row, column, text);
        }
        for (int column = 0; column < 6; ++column) {
            // Header cells carry their column objects (numeric columns).
            m_columns.push_back(std::make_unique<CGridColumn>(10051));
            // The cell holds a bare pointer while m_columns keeps ownership, so the objects have
            // to outlive the grid's use of them.
            m_grid.SetItemParam(0, column, reinterpret_cast<LPARAM>(m_columns.back().get()));
            CString caption;
            caption.Format("C%d", column);
            m_grid.SetItemText(0, column, caption);
        }
    }
    void TearDown() override {
        // Clears the help mode even if its test stopped before the click that leaves it, as the
        // environment is shared. The grid's window then goes before its parent, the host.
        GetEnvironment()->ClearOptionMask(0x10000000, 0);
        m_grid.DestroyWindow();
        m_host.DestroyWindow();
        SetMainProfilePath("");
        CatalogueFixture::TearDown();
    }
    CPoint Origin(int row, int column) {
        CPoint origin;
        EXPECT_TRUE(m_grid.GetCellOrigin(row, column, origin));
        return origin;
    }
    CPoint Centre(int row, int column) {
        return Origin(row, column) + CPoint(m_grid.GetColumnWidth(column) / 2, m_grid.GetRowHeight(row) / 2);
    }
    // Which of the columns made at set-up sits at an index.
    int ColumnAt(int index) {
        // Compares pointers, not captions, so a column is recognised wherever it has been moved.
        // The result is its index at set-up, or -1 if the header cell holds none of these objects.
        const LPARAM param = m_grid.GetCellParam(0, index);
        for (size_t k = 0; k < m_columns.size(); ++k)
            if (reinterpret_cast<LPARAM>(m_columns[k].get()) == param) return static_cast<int>(k);
        return -1;
    }
    // A press whose drag runs its own loop: the rest of the gesture is queued
    // to run inside it.
    void Drag(CPoint from, CPoint to) {
        // Has to be posted before the press, because SimulateMouseDown may not return until the
        // drag is over. The first move goes halfway at the starting height, the second to the
        // target. If the press starts no loop, ProcessPendingEvents below still delivers the rest.
        guitask::Post([this, from, to] {
            SimulateMouseMove(&m_grid, CPoint((from.x + to.x) / 2, from.y));
            SimulateMouseMove(&m_grid, to);
            SimulateMouseUp(&m_grid, to);
        });
        SimulateMouseDown(&m_grid, from);
        ProcessPendingEvents();
    }
    void HeaderClick(int column) {
        // The release lands where the press did, so the gesture counts as a click and not as a
        // move of the column.
        guitask::Post([this, column] { SimulateMouseUp(&m_grid, Centre(0, column)); });
        SimulateMouseDown(&m_grid, Centre(0, column));
        ProcessPendingEvents();
    }
    // Members are destroyed in reverse order: the columns first, then the grid, then its host.
    // TearDown has already destroyed both windows by then.
    CWnd m_host;
    MouseGrid m_grid;
    std::vector<std::unique_ptr<CGridColumn>> m_columns;
};

TEST_F(GridMouseTest, AHeaderBorderGrabbedFromTheRightSizesTheColumnBefore) {
    const CPoint border = Origin(0, 3);
    SimulateMouseMove(&m_grid, CPoint(border.x + 3, 5));
    EXPECT_EQ(m_grid.m_mouseMode, 8);
    SimulateMouseMove(&m_grid, CPoint(border.x + 10, 5));
    EXPECT_EQ(m_grid.m_mouseMode, 0);
    // The pointer returns to the border first, so that the press finds the divider mode set by
    // hovering.
    SimulateMouseMove(&m_grid, CPoint(border.x + 3, 5));
    SimulateMouseDown(&m_grid, CPoint(border.x + 3, 5));
    EXPECT_EQ(m_grid.m_mouseMode, 9);
    SimulateMouseMove(&m_grid, CPoint(border.x + 30, 5));
    SimulateMouseUp(&m_grid, CPoint(border.x + 30, 5));
    // The width runs from the left edge of column 2 to the release point, with the grab offset of
    // 3 pixels included: edges at 100 and 200 give 130.
    EXPECT_EQ(m_grid.GetColumnWidth(2), border.x + 30 - Origin(0, 2).x);
    EXPECT_EQ(m_grid.m_mouseMode, 0);
}

TEST_F(GridMouseTest, RowDividersSizeEveryDataRowWithATwentyPixelFloor) {
    m_grid.m_style |= 0x10000;
    m_grid.SetRowHeights(30, 1, 12);
    const int header = m_grid.GetRowHeight(0);
    struct Case {
        const char* name;
        int dy;
    } cases[] = {{"taller", 12}, {"dragged up past the floor", -40}};
    for (const Case& c : cases) {
        const CPoint top = Origin(4, 0);
        SimulateMouseMove(&m_grid, CPoint(5, top.y + 2));
        ASSERT_EQ(m_grid.m_mouseMode, 6) << c.name;
        SimulateMouseDown(&m_grid, CPoint(5, top.y + 2));
        // Read before the drag resizes anything: the rows above row 3 change height too, so its
        // top moves.
        const CPoint rowTop = Origin(3, 0);
        const CPoint release(5, top.y + 2 + c.dy);
        SimulateMouseMove(&m_grid, release);
        SimulateMouseUp(&m_grid, release);
        EXPECT_EQ(m_grid.GetRowHeight(3), std::max(20, static_cast<int>(release.y - rowTop.y))) << c.name;
        for (int row = 1; row < 12; ++row) EXPECT_EQ(m_grid.GetRowHeight(row), m_grid.GetRowHeight(1)) << c.name;
        EXPECT_EQ(m_grid.GetRowHeight(0), header) << c.name;
    }
    int stored = 0;
    EXPECT_TRUE(GetEnvironment()->ReadProfileInt("system", "表格行高度", stored));
    // The height left by the last case, after the floor was applied.
    EXPECT_EQ(stored, 20);
}

TEST_F(GridMouseTest, AHeaderClickSortsAndASecondClickFlipsTheOrder) {
    HeaderClick(2);
    EXPECT_EQ(m_grid.m_sortColumn, 2);
    EXPECT_EQ(m_grid.m_sortAscending, 1);
    // Ascending order brings up "09" from row 11; the second click puts "19" first again.
    EXPECT_EQ(m_grid.GetItemText(1, 2), CString("09"));
    HeaderClick(2);
    EXPECT_EQ(m_grid.m_sortAscending, 0);
    EXPECT_EQ(m_grid.GetItemText(1, 2), CString("19"));
}

TEST_F(GridMouseTest, AHeaderDraggedOntoAnotherColumnMovesItAndReleasedOffEveryColumnActsAsAClick) {
    Drag(Centre(0, 4), Origin(0, 2) + CPoint(4, 5));
    // The dragged column is put in front of the one it is dropped on, so the order becomes 0, 1,
    // 4, 2, 3, 5.
    EXPECT_EQ(ColumnAt(2), 4);
    EXPECT_EQ(ColumnAt(3), 2);
    EXPECT_EQ(m_grid.m_mouseMode, 0);

    // Released over the fixed column: no target, so a click on the header.
    Drag(Centre(0, 3), CPoint(3, 5));
    EXPECT_EQ(ColumnAt(3), 2);
    EXPECT_EQ(m_grid.m_sortColumn, 3);
}

TEST_F(GridMouseTest, MovingColumnsKeepsTheSortMarkOnItsColumn) {
    struct Case {
        const char* name;
        int sorted, from, to;
        BOOL moved;
        int sortedAfter;
    } cases[] = {
        {"onto the right neighbour's left edge: stays", 2, 2, 3, FALSE, 2},
        {"the sorted column moves right", 2, 2, 5, TRUE, 4},
        {"another column moves across it to the left", 3, 5, 1, TRUE, 4},
        {"another column moves across it to the right", 3, 1, 5, TRUE, 2},
        {"a fixed column never moves", 3, 0, 3, FALSE, 3},
    };
    for (const Case& c : cases) {
        m_grid.m_sortColumn = static_cast<int16_t>(c.sorted);
        // The cases share one grid and earlier moves stay in effect, so the column under the mark
        // is looked up afresh before each move.
        const int sortedColumn = ColumnAt(c.sorted);
        EXPECT_EQ(m_grid.MoveColumn(c.from, c.to, 0), c.moved) << c.name;
        EXPECT_EQ(m_grid.m_sortColumn, c.sortedAfter) << c.name;
        EXPECT_EQ(ColumnAt(m_grid.m_sortColumn), sortedColumn) << c.name;
    }
}

TEST_F(GridMouseTest, TheWheelMovesByWholeNotches) {
    struct Case {
        int delta;
        std::vector<UINT> keys;
    } cases[] = {{60, {}}, {240, {VK_UP, VK_UP}}, {-120, {VK_DOWN}}};
    for (const Case& c : cases) {
        m_grid.keys.clear();
        SimulateWheel(&m_grid, CPoint(100, 100), c.delta);
        ProcessPendingEvents();
        EXPECT_EQ(m_grid.keys, c.keys) << c.delta;
    }
}

TEST_F(GridMouseTest, ARightClickMovesTheFocusOnDataCellsOnly) {
    SimulateMouseDown(&m_grid, Centre(5, 3), VK_RBUTTON);
    EXPECT_EQ(m_grid.GetFocusCell().row, 5);
    EXPECT_EQ(m_grid.GetFocusCell().col, 3);
    // The right press must not leave the mouse captured.
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    SimulateMouseUp(&m_grid, Centre(5, 3), VK_RBUTTON);
    // On a header the right button neither moves the focus from row 5 nor sorts, unlike a left
    // click there.
    SimulateMouseDown(&m_grid, Centre(0, 2), VK_RBUTTON);
    EXPECT_EQ(m_grid.GetFocusCell().row, 5);
    EXPECT_EQ(m_grid.m_sortColumn, -1);
    SimulateMouseUp(&m_grid, Centre(0, 2), VK_RBUTTON);  // a held button would drag in the next test
}

TEST_F(GridMouseTest, InContextHelpModeAClickLeavesTheModeAndDoesNothingElse) {
    GetEnvironment()->SetOptionMask(0x10000000, 0);
    SimulateClick(&m_grid, Centre(5, 3));
    EXPECT_FALSE(GetEnvironment()->TestOptionMask(0x10000000, 0));
    EXPECT_NE(m_grid.GetFocusCell().row, 5);
    // The same click again, now outside the mode, does move the focus, so it was the mode that
    // swallowed the first one.
    SimulateClick(&m_grid, Centre(5, 3));
    EXPECT_EQ(m_grid.GetFocusCell().row, 5);
}

}  // namespace
