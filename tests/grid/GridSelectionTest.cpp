/*
 * Drives copy, cut, paste and range selection through a real grid window, with an in-memory
 * clipboard in place of the system's. Edit commands are sent as WM_COMMAND messages, and the
 * results are read back from the clipboard map, the cell texts and the cell state bits. What is
 * copied comes from the grid's current stock, which the tests switch on with hasStock, and not
 * from the cells.
 */
#include <cstring>
#include <memory>
#include <string>

#include "app/StockCode.h"
#include "grid/VqGridCtrl.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/TestInput.h"
#include "tests/grid/CatalogueFixture.h"

namespace {

// A clipboard of the test's own.
class RecordingClipboard : public ClipboardService {
public:
    BOOL SetBytes(UINT format, const std::string& bytes) override {
        held[format] = bytes;
        ++sets;
        return TRUE;
    }
    BOOL GetBytes(UINT format, std::string& bytes) override {
        auto found = held.find(format);
        if (found == held.end()) return FALSE;
        bytes = found->second;
        return TRUE;
    }
    // Tests read this with operator[], which adds an empty entry for a format not yet set, so a
    // missing copy shows up as size 0.
    std::map<UINT, std::string> held;
    int sets = 0;
};

class StockGrid : public CVqGridCtrl {
public:
    // The fixture owns the grid as a member, so automatic deletion is switched off. Of the 10 rows
    // and 5 columns, row 0 and column 0 are fixed.
    StockGrid() : CVqGridCtrl(10, 5, 1, 1) { m_autoDelete = 0; }
    const void* GetCurrentStock() override { return hasStock ? record : nullptr; }
    // The stock code sits at offset 4 and takes 8 bytes, which fills the 12 exactly.
    BYTE record[12] = {};
    bool hasStock = false;
};

class GridSelectionTest : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        SetClipboardServiceForTesting(&m_clipboard);
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr));
        ASSERT_NE(m_grid.Create(RECT{0, 0, 500, 300}, &m_host, 0), 0u);
    }
    void TearDown() override {
        // The grid goes before its parent window, and the clipboard service is reset while
        // m_clipboard still exists, since the service was given a pointer to that member.
        m_grid.DestroyWindow();
        m_host.DestroyWindow();
        SetClipboardServiceForTesting(nullptr);
        CatalogueFixture::TearDown();
    }
    RecordingClipboard m_clipboard;
    CWnd m_host;
    StockGrid m_grid;
};

TEST_F(GridSelectionTest, CopyPlacesTheCurrentStocksEightByteCode) {
    m_grid.SendMessage(WM_COMMAND, 57634, 0);
    EXPECT_EQ(m_clipboard.sets, 0);
    StockCode code{};
    code.m_wMarket = 0x1101;
    code.SetCodeText("600000");
    std::memcpy(m_grid.record + 4, &code, sizeof code);
    m_grid.hasStock = true;
    m_grid.SendMessage(WM_COMMAND, 57634, 0);
    ASSERT_EQ(m_clipboard.held[CF_TEXT].size(), 8u);
    EXPECT_EQ(std::memcmp(m_clipboard.held[CF_TEXT].data(), &code, 8), 0);
    // Cut needs the editable bit; then it copies and clears the selected cells.
    m_grid.SetItemText(2, 1, "x");
    // Called without a device context for its effect on the selection: row 2 becomes the selected
    // row, whose cells a cut clears.
    m_grid.DrawCellRange(nullptr, 2, 2, TRUE, 0);
    m_clipboard.held.clear();
    m_grid.SendMessage(WM_COMMAND, 57635, 0);
    EXPECT_TRUE(m_clipboard.held.empty());
    EXPECT_EQ(m_grid.GetItemText(2, 1), "x");
    m_grid.m_style |= GVS_EDITABLE;
    m_grid.SendMessage(WM_COMMAND, 57635, 0);
    // Cut places the eight-byte stock code too, not the "x" it removes from the cell.
    EXPECT_EQ(m_clipboard.held[CF_TEXT].size(), 8u);
    EXPECT_EQ(m_grid.GetItemText(2, 1), "");
    EXPECT_EQ(m_grid.m_style & GVS_MODIFIED, static_cast<DWORD>(GVS_MODIFIED));
}

TEST_F(GridSelectionTest, PasteGoesToTheFocusCellOrTheTopLeftCell) {
    m_grid.m_style |= GVS_EDITABLE;
    // Comma and tab both separate columns and a newline starts the next row, so from (5, 2) the
    // "d" lands one row down and one column right, at (6, 3).
    m_clipboard.held[CF_TEXT] = "a,b\nc\td";
    m_grid.SetFocusCell(5, 2);
    m_grid.SendMessage(WM_COMMAND, 57637, 0);
    EXPECT_EQ(m_grid.GetItemText(5, 2), "a");
    EXPECT_EQ(m_grid.GetItemText(6, 3), "d");
    // Without a valid focus: the top-left scrollable cell; Ctrl+V does the same.
    m_clipboard.held[CF_TEXT] = std::string("q\0junk", 6);  // the text ends at its zero
    m_grid.SetFocusCell(-1, -1);
    m_grid.SendMessage(WM_COMMAND, 57637, 0);
    EXPECT_EQ(m_grid.GetItemText(1, 1), "q");
    SimulateKey(&m_grid, 'V', "", false, true);
    EXPECT_EQ(m_grid.GetItemText(1, 1), "q");
    // A read-only target takes nothing.
    m_grid.SetItemState(7, 1, GVIS_READONLY);
    m_grid.SetFocusCell(7, 1);
    m_clipboard.held[CF_TEXT] = "r";
    m_grid.SendMessage(WM_COMMAND, 57637, 0);
    EXPECT_EQ(m_grid.GetItemText(7, 1), "");
}

TEST_F(GridSelectionTest, RangesSelectAndUnselectCellStates) {
    m_grid.m_style |= GVS_SELECTABLE;
    // With nothing selected the range comes back inverted, minimum 10 above maximum -1, so a loop
    // from one to the other runs zero times.
    EXPECT_EQ(m_grid.GetSelectedCellRange().minRow, 10);
    EXPECT_EQ(m_grid.GetSelectedCellRange().maxRow, -1);
    m_grid.SetSelectedRange(2, 1, 3, 2);
    EXPECT_EQ(m_grid.GetItemState(3, 2), static_cast<UINT>(GVIS_SELECTED));
    // The selected-cell map holds the focus row's cells; they are unselected
    // first, and a range reaching past the last row selects nothing new.
    m_grid.DrawCellRange(nullptr, 4, 4, TRUE, 0);
    // Row 10 is one past the last index, 9. Cell (3, 2) is still selected only because of the
    // earlier call, while row 4 loses its selected bit and keeps the highlighted one.
    m_grid.SetSelectedRange(2, 1, 10, 2);
    EXPECT_EQ(m_grid.GetItemState(4, 1), static_cast<UINT>(GVIS_HIGHLIGHTED));
    EXPECT_EQ(m_grid.GetItemState(3, 2), static_cast<UINT>(GVIS_SELECTED));
    // The range is taken from the selected-cell map and not from the state bits: it reports row 4,
    // columns 0 to 4, although that row's cell (4, 1) has just lost its selected bit.
    const CellRange selected = m_grid.GetSelectedCellRange();
    EXPECT_EQ((std::vector<int>{selected.minRow, selected.minCol, selected.maxRow, selected.maxCol}),
              (std::vector<int>{4, 0, 4, 4}));
    // Rows from the anchor; the previous selection stays selected.
    m_grid.m_selectionAnchor = CellId{6, 1};
    m_grid.m_previousSelection[{1, 1}] = CellId{1, 1};
    // Selecting by rows reaches the fixed column 0 as well, whatever column the given cell names.
    m_grid.SelectRows(CellId{7, 3});
    EXPECT_EQ(m_grid.GetItemState(7, 0) & GVIS_SELECTED, static_cast<UINT>(GVIS_SELECTED));
    EXPECT_EQ(m_grid.GetItemState(1, 1) & GVIS_SELECTED, static_cast<UINT>(GVIS_SELECTED));
    // Commands are enabled by the selection and the style.
    EXPECT_TRUE(m_grid.IsEditCommandEnabled(57634));
    // The style has no GVS_EDITABLE here, so cut stays disabled although copy is enabled.
    EXPECT_FALSE(m_grid.IsEditCommandEnabled(57635));
    EXPECT_TRUE(m_grid.IsEditCommandEnabled(57642));
    m_grid.m_style &= ~GVS_SELECTABLE;
    EXPECT_FALSE(m_grid.IsEditCommandEnabled(57642));
    m_grid.ResetSelectedRange();
    EXPECT_EQ(m_grid.GetFocusCell(), (CellId{-1, -1}));
}

}  // namespace
