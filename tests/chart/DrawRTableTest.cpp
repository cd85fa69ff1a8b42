// The quote table base: colour codes, layout growth, stock lists, keys and
// the default request.
#include <gtest/gtest.h>

#include <cstring>

#include "app/DataRequest.h"
#include "app/Environment.h"
#include "chart/panels/DrawRTable.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Messages.h"
#include "tests/chart/TestPageView.h"

namespace {

// Environment colour ids: the first three for values led by '+', '-' and a blank, the last for the
// name column.
constexpr SHORT kUp = 9, kDown = 10, kFlat = 11, kNameText = 6;

// Columns: plain right-aligned value, signed value, a cell that is no value,
// an arrow value.
struct CodeTable {
    CDrawRTable table;
    CodeTable() {
        CellLayoutArray columns;
        columns.Add(CellLayout(50, "", kCellValue, 2, BlackColour(), nullptr));
        columns.Add(CellLayout(50, "", kCellValue | kCellSigned, 2, BlackColour(), nullptr));
        columns.Add(CellLayout(50, "", 0, 2, BlackColour(), nullptr));
        columns.Add(CellLayout(50, "", kCellValue | kCellArrow, 2, BlackColour(), nullptr));
        CellLayoutArray rows;
        rows.Add(CellLayout(20, "", 0, 0, BlackColour(), nullptr));
        // The rectangle is set before InitTable so that the table can derive its number of rows
        // from the height.
        table.m_rect = CRect(0, 0, 200, 80);
        table.InitTable(0, 4, 0, 1, nullptr, PenSpec(), &columns, &rows, nullptr);
        // Marks all rows as data rows, since these tests write cells directly and load no stock
        // list.
        table.m_nDataRows = table.m_nRows;
    }
    // The DrawText calls of one paint: text and colour.
    std::vector<DcRecord> Paint() {
        CRecordingDC dc(300, 200);
        table.DrawContent(&dc, 0);
        return dc.CallsOf("DrawText");
    }
};

// Finds the first call whose text matches exactly, or null. The pointer refers into the vector
// passed in, so callers keep that vector in a variable.
const DcRecord* FindText(const std::vector<DcRecord>& calls, const char* text) {
    for (const DcRecord& call : calls) {
        if (call.text == text) return &call;
    }
    return nullptr;
}

COLORREF Env(SHORT id) { return *EnvColour(id); }

// The first character picks the colour and is normally dropped: "+1.23" is drawn as "1.23" in the
// rising colour. A signed column keeps only the minus, so "-0.50" stays whole while "+0.50"
// becomes "0.50".
TEST(DrawRTableTest, LeadingCodeChoosesColourAndIsHiddenUnlessSigned) {
    CodeTable t;
    ASSERT_GE(t.table.m_nRows, 3);
    struct Case {
        int column;
        const char* stored;
        const char* shown;
        SHORT colour;
    } cases[] = {
        {0, "+1.23", "1.23", kUp},   {0, "-0.50", "0.50", kDown},  {0, " 9.99", "9.99", kFlat},
        {1, "-0.50", "-0.50", kDown}, {1, "+0.50", "0.50", kUp},
    };
    for (const Case& c : cases) {
        // A new table for each case, so that a text left by an earlier case cannot be found by
        // mistake.
        CodeTable one;
        one.table.SetCellText(c.column, 0, c.stored);
        const auto calls = one.Paint();
        const DcRecord* drawn = FindText(calls, c.shown);
        ASSERT_NE(drawn, nullptr) << c.stored;
        EXPECT_EQ(drawn->textColor, Env(c.colour)) << c.stored;
    }
}

TEST(DrawRTableTest, EmptyCellDrawsAndKeepsThePlaceholderAndNonValueCellsAreSkipped) {
    CodeTable t;
    t.table.SetCellText(2, 0, "+7.00");  // column without the value bit
    const auto calls = t.Paint();
    EXPECT_EQ(FindText(calls, "7.00"), nullptr);
    const CString placeholder = GetEmptyValueText();
    // The placeholder is drawn without its code character.
    EXPECT_NE(FindText(calls, placeholder.GetString() + 1), nullptr);
    CString held;
    // Reading the cell gives the whole placeholder, including the code character that the drawing
    // leaves out.
    t.table.GetCellTextAt(0, 0, held);
    EXPECT_EQ(held, placeholder);
    // A cell without the value bit still stores its text; it is only left out of the drawing.
    t.table.GetCellTextAt(2, 0, held);
    EXPECT_EQ(held, "+7.00");
}

TEST(DrawRTableTest, ArrowFollowsCodedValuesButNotBlankLedOnes) {
    // Counts all drawing calls of one paint. The other drawn cells get the same text each time, so
    // a difference in the count can only come from the cell in column 3, row 0.
    auto markCalls = [](const char* text) {
        CodeTable t;
        for (int c : {0, 1}) t.table.SetCellText(c, 0, " 1");
        for (int r = 1; r < t.table.m_nRows; ++r) {
            for (int c : {0, 1, 3}) t.table.SetCellText(c, r, " 1");
        }
        t.table.SetCellText(3, 0, text);
        CRecordingDC dc(300, 200);
        t.table.DrawContent(&dc, 0);
        return dc.Calls().size();
    };
    // "  1.00" is shown " 1.00": no arrow; a flat " 1.00" (shown "1.00")
    // and a rising value get one.
    const size_t none = markCalls("  1.00");
    EXPECT_GT(markCalls(" 1.00"), none);
    EXPECT_GT(markCalls("+1.00"), none);
}

TEST(DrawRTableTest, OneRowLayoutGrowsTextsAndNeverShrinksThem) {
    CodeTable t;
    const int before = t.table.GetCellCount();
    // Rows are 20 high and half a row is allowed for: (200 + 10) / 20 gives 10 rows, and a height
    // of 40 gives 50 / 20 = 2.
    t.table.SetRectOnHost(CRect(0, 0, 200, 200), nullptr);
    const int grown = t.table.GetCellCount();
    EXPECT_GT(grown, before);
    EXPECT_EQ(t.table.m_nRows, 210 / 20);
    t.table.SetRectOnHost(CRect(0, 0, 200, 40), nullptr);
    // The texts of rows no longer shown stay allocated, so the cell count must not be used as the
    // number of visible rows.
    EXPECT_EQ(t.table.GetCellCount(), grown);
    EXPECT_EQ(t.table.m_nRows, 50 / 20);
}

// A stock list panel: caption row, name column, 2 groups of 5 rows.
struct ListTable {
    // Declared before the table, because members are built in this order and the table is given
    // the host's address.
    charttest::TestPageView host;
    CDrawRTable table{&host};
    ListTable() {
        CellLayoutArray columns;
        columns.Add(CellLayout(60, "名称", kCellValue, 0, BlackColour(), EnvColour(kNameText)));
        CellLayoutArray rows;
        rows.Add(CellLayout(20, "", 0, 0, BlackColour(), nullptr));
        table.m_rect = CRect(0, 0, 160, 120);
        table.InitTable(kTableCaptionRow | kTableSelection, 1, 0, 2, nullptr, PenSpec(), &columns, &rows, &host);
    }
    // Names are numbered from S00, so a name read from a cell tells which record it came from.
    static std::vector<StockInfo> Records(int n) {
        std::vector<StockInfo> records(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) std::snprintf(records[static_cast<size_t>(i)].m_szName, 16, "S%02d", i);
        return records;
    }
};

TEST(DrawRTableTest, StockListWritesOneNamePerRecordUpToTheRowsShown) {
    ListTable t;
    ASSERT_EQ(t.table.m_nRows, 5);
    auto three = ListTable::Records(3);
    t.table.SetStock(three.data(), 3, &t.host);
    EXPECT_EQ(t.table.m_nDataRows, 3);
    CString name;
    t.table.GetCellTextAt(0, 2, name);
    EXPECT_EQ(name, "S02");
    // Row 3 lies on the panel but past the three records, so its cell is empty.
    t.table.GetCellTextAt(0, 3, name);
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_FALSE(t.host.redrawn.empty());

    // Two groups of 5 rows show 10 of the 12 records. m_nDataRows stops at 10 while m_nStockCount
    // keeps the full 12, so the two must not be mixed up.
    auto twelve = ListTable::Records(12);
    t.table.SetStock(twelve.data(), 12, &t.host);
    EXPECT_EQ(t.table.m_nDataRows, 10);
    // Rows count on through the groups: row 9 is the last row of the second group.
    t.table.GetCellTextAt(0, 9, name);
    EXPECT_EQ(name, "S09");
    EXPECT_EQ(t.table.m_nStockCount, 12);
    EXPECT_STREQ(t.table.GetStockRecord()->m_szName, "S00");

    t.table.SetStock(nullptr, 5, &t.host);  // nothing changes
    EXPECT_EQ(t.table.m_nStockCount, 12);
}

TEST(DrawRTableTest, ArrowKeysStopAtTheDataAndWrapAcrossGroups) {
    ListTable t;
    auto twelve = ListTable::Records(12);
    t.table.SetStock(twelve.data(), 12, &t.host);
    ASSERT_EQ(t.table.SetCurrentCell(9, &t.host), 9);
    EXPECT_EQ(t.table.OnKey(VK_DOWN, 1, 0, &t.host), 0);  // last data row
    // Scrolling is put back by hand so that the next key starts from the top of the table.
    t.table.m_ptScroll = CPoint(0, 0);
    ASSERT_EQ(t.table.SetCurrentCell(7, &t.host), 7);
    // Right moves one group on, which is 5 rows. From row 7 that is 12, past the ten shown, so it
    // wraps to the same line of the first group, row 2.
    EXPECT_EQ(t.table.OnKey(VK_RIGHT, 1, 0, &t.host), 1);
    EXPECT_EQ(t.table.m_ptCurrent.y, 2);
    t.table.m_ptScroll = CPoint(0, 0);
    t.table.SetCurrentCell(5, &t.host);
    // From row 5 the step leads to row 10. Record 10 exists but has no row, so the cursor wraps to
    // row 0.
    EXPECT_EQ(t.table.OnKey(VK_RIGHT, 1, 0, &t.host), 1);
    EXPECT_EQ(t.table.m_ptCurrent.y, 0);  // row 10 is no data row either
    // A key the table does not use answers 0, the same as an arrow key that cannot move.
    EXPECT_EQ(t.table.OnKey('A', 1, 0, &t.host), 0);

    // Three data rows in ten visible rows: the row after the data shows.
    auto three = ListTable::Records(3);
    t.table.SetStock(three.data(), 3, &t.host);
    t.table.SetCurrentCell(1, &t.host);
    EXPECT_EQ(t.table.OnKey(VK_DOWN, 1, 0, &t.host), 0);
    // The Down before this left the cursor on row 1, as a single Up reaches row 0; the next Up
    // finds no row above and answers 0.
    EXPECT_EQ(t.table.OnKey(VK_UP, 1, 0, &t.host), 1);
    EXPECT_EQ(t.table.m_ptCurrent.y, 0);
    EXPECT_EQ(t.table.OnKey(VK_UP, 1, 0, &t.host), 0);
}

TEST(DrawRTableTest, CellAccessRejectsBadPositions) {
    CodeTable t;
    EXPECT_EQ(t.table.CellToIndex(-1, 0), -1);
    // Columns run from 0 to 3, so 4 is the first one refused.
    EXPECT_EQ(t.table.CellToIndex(4, 0), -1);
    EXPECT_EQ(t.table.CellToIndex(0, 1000), -1);
    EXPECT_EQ(t.table.IndexToCell(-1), CPoint(-1, -1));
    // Cells are numbered row by row with 4 columns: 5 = 1 * 4 + 1, which is column 1, row 1.
    EXPECT_EQ(t.table.IndexToCell(5), CPoint(1, 1));
    EXPECT_EQ(t.table.SetCellText(0, 1000, "x"), -1);
    CRect rect;
    // A refused position answers 0 and the rectangle reads as empty.
    EXPECT_EQ(t.table.GetCellRect(0, 1000, rect), 0);
    EXPECT_TRUE(rect.IsRectEmpty());
    EXPECT_EQ(t.table.GetCellRect(1, 1, rect), 1);
    // Columns are 50 wide and rows 20 high with no caption row, so cell (1, 1) starts at (50, 20).
    EXPECT_EQ(rect, CRect(50, 20, 100, 40));
}

TEST(DrawRTableTest, DefaultRequestAsksForThePanelsStock) {
    CDrawRTable table;
    RequestStockList codes;
    RequestPacketList packets;
    // Without a stock there is nothing to ask for, and the packet comes back empty.
    EXPECT_TRUE(table.BuildRequests(3, codes, packets).empty());
    StockInfo stock;
    // The literal is split because a hex escape takes in every hex digit after it; joined, the
    // digits of the code would become part of "\x11". The copy takes two lead bytes and six
    // digits.
    std::memcpy(&stock.m_code, "\x01\x11" "600000", 8);
    table.SetStock(&stock, 1, nullptr);
    const RequestPacket packet = table.BuildRequests(3, codes, packets);
    ASSERT_EQ(packet.size(), 28u);
    DataRequest request;
    // The packet is plain bytes, so it is copied into a request instead of being read through a
    // cast pointer.
    std::memcpy(&request, packet.data(), 28);
    EXPECT_EQ(request.m_header.m_wType, 0x0201);
    // The index is the first argument of BuildRequests, handed through unchanged.
    EXPECT_EQ(request.m_header.m_byIndex, 3);
    EXPECT_EQ(request.m_header.m_byOperator, 0);
    // The key carries the panel's own handle, which ties the request to this table.
    EXPECT_EQ(static_cast<DWORD>(request.m_header.m_lKey), table.GetKeyHandle());
    EXPECT_EQ(request.m_header.m_nCount, 1);
    EXPECT_EQ(request.m_header.m_nOption, 0);
    // The code stands twice in the request, in the header and in the body, and both must be the
    // panel's stock.
    EXPECT_EQ(std::memcmp(&request.m_header.m_code, &stock.m_code, 8), 0);
    EXPECT_EQ(std::memcmp(&request.m_code, &stock.m_code, 8), 0);
    EXPECT_TRUE(table.IsSameStockAsExt(&stock.m_code));
}

TEST(DrawRTableTest, EveryPanelIsOfTheTableClass) {
    CDrawRTable table;
    // IsKindOf follows the runtime class chain upwards, so a panel derived from the table with its
    // own runtime class passes the same check.
    EXPECT_TRUE(table.IsKindOf(RUNTIME_CLASS(CDrawRTable)));
}

}  // namespace
