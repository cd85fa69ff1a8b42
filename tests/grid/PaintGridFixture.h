// A grid that plays a report grid for painting tests: texts from a function
// of the cell, column objects as header params, and a recording of the data
// cells painted.
#pragma once

#include <map>
#include <memory>
#include <set>

#include "app/EnvItems.h"
#include "grid/GridColumn.h"
#include "grid/GridScrollBarSource.h"
#include "grid/VqGridCtrl.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Frame.h"
#include "tests/grid/CatalogueFixture.h"

namespace paintgrid {

// A grid whose texts come from a function of the cell (no cells kept), with
// column objects as a report grid hands them to the painters.
class PaintGrid : public CVqGridCtrl {
public:
    PaintGrid() : CVqGridCtrl(1, 4, 1, 1) { m_autoDelete = 0; }
    LPARAM GetCellParam(int, int column) override {
        return column < static_cast<int>(columns.size()) ? reinterpret_cast<LPARAM>(columns[column].get()) : 0;
    }
    CString GetItemText(int row, int column) override {
        if (!text.IsEmpty() && row >= GetFixedRowCount()) return text;
        return CString::Formatted("%d", row * 100 + column);
    }
    BOOL DrawDataCell(CDC* dc, int row, int column, CRect rect, float upper, float lower, BOOL erase, UINT position,
                      CGridColumn* object, int32_t* format, CFont* font, CFont* decimalFont,
                      const GridCellStyle* style) override {
        ++dataCells;
        rows.insert(row);
        lastRects[row % 1000 * 10 + column] = rect;
        return CVqGridCtrl::DrawDataCell(dc, row, column, rect, upper, lower, erase, position, object, format, font,
                                         decimalFont, style);
    }
    // A scrollable cell as the painting loop draws it.
    BOOL PaintData(CDC* dc, int row, int column, CRect rect, UINT position = 0) {
        return DrawDataCell(dc, row, column, rect, 0.0f, 0.0f, FALSE, position, columns[column].get(),
                            columns[column]->GetCellFormatPtr(), nullptr, nullptr, nullptr);
    }
    BOOL PaintFixed(CDC* dc, int row, int column, CRect rect, BOOL erase = FALSE, UINT position = 0) {
        return DrawCell(dc, row, column, rect, erase, position, columns[column].get(),
                        columns[column]->GetCellFormatPtr());
    }

    std::vector<std::unique_ptr<CGridColumn>> columns;
    CString text;
    int dataCells = 0;
    std::set<int> rows;
    std::map<int, CRect> lastRects;
};

inline COLORREF Colour(SHORT id) { return GetEnvironment()->FindColorItem(id)->GetColor(); }

// The texts a painter drew (measuring calls left out); a fraction drawn in
// the underlined decimal font joins the integer part before it.
inline std::vector<DcRecord> DrawnTexts(const CRecordingDC& dc) {
    std::vector<DcRecord> texts;
    for (const DcRecord& call : dc.CallsOf("DrawText")) {
        if (call.flags & DT_CALCRECT) continue;
        if (call.font.lfUnderline && !texts.empty()) texts.back().text += "." + call.text;
        else texts.push_back(call);
    }
    return texts;
}

// A host window that lends the grid no bars, as a quote-table window does
// while it has none: the grid keeps its bars as state and paints none, so
// that cell geometry is the whole client.
class BarlessHost : public CWnd, public IGridScrollBarSource {
public:
    CScrollBar* GetScrollBarFor(int, CVqGridCtrl*) override { return nullptr; }
    void RecalcLayout() override {}
};

class GridPaintingTest : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        m_main = new CFrameWnd;
        ASSERT_TRUE(m_main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 900, 700}));
        ASSERT_TRUE(m_barlessHost.Create(nullptr, "host", WS_CHILD | WS_VISIBLE, RECT{0, 0, 900, 700}, m_main, 99));
        m_grid = std::make_unique<PaintGrid>();
        for (int id : {10047, 10049, 10050, 10047}) m_grid->columns.push_back(std::make_unique<CGridColumn>(id));
    }
    void TearDown() override {
        m_grid.reset();
        if (m_barlessHost.GetSafeHwnd()) m_barlessHost.DestroyWindow();
        if (m_main) m_main->DestroyWindow();
        CatalogueFixture::TearDown();
    }
    // A grid of the given client size with dataRows rows of 20 px under a 27 px header.
    // With keepCells the grid keeps cells (their states can be set); the
    // texts still come from GetItemText.
    // The grid lies in the barless host unless m_ownBars asks for a plain
    // parent, where it paints its own bars.
    void Make(int width, int height, int dataRows, UINT lineBits = 0x8, bool keepCells = false) {
        ASSERT_NE(m_grid->Create(RECT{0, 0, width, height}, m_ownBars ? static_cast<CWnd*>(m_main) : &m_barlessHost, 0), 0u);
        m_grid->SetRowCount(0);
        m_grid->m_virtualRows = keepCells ? FALSE : TRUE;
        m_grid->SetRowCount(dataRows + 1);
        m_grid->SetFixedRowCount(1);
        m_grid->m_rowHeights[0] = 27;  // the header height a report grid gives its header row
        m_grid->m_style = (m_grid->m_style & ~GVS_LINE_BITS) | lineBits;
        for (int column = 0; column < 4; ++column) m_grid->m_columnWidths[static_cast<size_t>(column)] = 100;
    }
    std::vector<DcRecord> LinesEndingAt(const CRecordingDC& dc, int x, int y) {
        std::vector<DcRecord> found;
        for (const DcRecord& call : dc.CallsOf("LineTo"))
            if ((x < 0 || call.args[0] == x) && (y < 0 || call.args[1] == y)) found.push_back(call);
        return found;
    }

    CFrameWnd* m_main = nullptr;
    BarlessHost m_barlessHost;
    bool m_ownBars = false;
    std::unique_ptr<PaintGrid> m_grid;
};

}  // namespace paintgrid
