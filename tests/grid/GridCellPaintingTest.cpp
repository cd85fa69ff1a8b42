/*
 * Paints single cells into a recording device context and compares the recorded calls with the
 * expected rectangles, colours, fonts and texts. The tests set a cell's text, state or column
 * definition, call the painter for fixed or data cells with a rectangle of their own, and read the
 * calls back in order. Column definitions and colour items are shared beyond one grid, so tests
 * that alter a definition put it back. The last two tests look at state instead: the map of
 * selected cells and the saved grid-line choice.
 */
#include <cstring>
#include <string>

#include "app/ColorFontScheme.h"
#include "app/StockCode.h"
#include "data/BlockFileReaders.h"
#include "grid/GridTextMarkup.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "tests/grid/PaintGridFixture.h"

using namespace paintgrid;

namespace {

// Gives the background and the highlight fill colours of their own for the
// length of a test (both are black by default).
class CellPaintingTest : public GridPaintingTest {
protected:
    // The colours are set after the base class has prepared the environment. Without distinct
    // values a background fill and a highlight fill could not be told apart in the records.
    void SetUp() override {
        GridPaintingTest::SetUp();
        GetEnvironment()->FindColorItem(4)->color = kBack;
        GetEnvironment()->FindColorItem(89)->color = kHighlight;
    }
    static constexpr COLORREF kBack = RGB(1, 1, 1);
    static constexpr COLORREF kHighlight = RGB(2, 2, 2);

    // Returns the solid fills in call order, so comparing the list also checks that the background
    // is painted before the highlight on top of it.
    static std::vector<std::pair<CRect, COLORREF>> Fills(const CRecordingDC& dc) {
        std::vector<std::pair<CRect, COLORREF>> fills;
        for (const DcRecord& call : dc.CallsOf("FillSolidRect"))
            fills.emplace_back(CRect(call.args[0], call.args[1], call.args[2], call.args[3]), call.color);
        return fills;
    }
    // Sets the graphic kind bits of column 2's definition (restored by the caller).
    CColumnDef* BarColumn(uint32_t kinds, int32_t format) {
        // Only the top byte of the mask is replaced, since it holds the graphic kinds; the lower
        // 24 bits stay. The definition is shared with other columns of the same id, hence the
        // restoring.
        CColumnDef* def = m_grid->columns[2]->GetColumnDef();
        def->m_columnMask = static_cast<int32_t>((static_cast<uint32_t>(def->m_columnMask) & 0x00FFFFFF) | kinds);
        def->m_cellFormat = format;
        return def;
    }
};

TEST_F(CellPaintingTest, FillsFollowThePainterAndTheLineStyle) {
    // Cell (10, 20, 109, 39): l 10, t 20, r 109, b 39.
    struct Case {
        // One row per line style. Where two rectangles are given, the first is the background and
        // the second the highlight laid over it. With style 0x8 the fixed cell's background
        // reaches y 40 and its highlight stops at 39, which leaves one row free at the bottom.
        UINT style;
        CRect fixedSelected[2];
        CRect textHighlighted[2];
        CRect textErase;
        CRect barHighlighted, barErase;
    } cases[] = {
        {0x4, {{10, 20, 108, 40}, {10, 20, 108, 39}}, {{10, 20, 109, 40}, {10, 20, 108, 39}}, {10, 20, 109, 40},
         {10, 20, 108, 39}, {10, 20, 108, 39}},
        {0x2, {{10, 20, 110, 39}, {10, 21, 110, 38}}, {{9, 20, 110, 39}, {9, 21, 110, 38}}, {10, 20, 110, 39},
         {9, 21, 110, 38}, {10, 21, 110, 38}},
        {0x8, {{10, 20, 109, 40}, {10, 20, 109, 39}}, {{10, 20, 109, 39}, {10, 20, 108, 39}}, {10, 20, 109, 39},
         {10, 20, 108, 39}, {10, 20, 108, 39}},
        {0x1, {{10, 20, 111, 40}, {10, 21, 110, 38}}, {{9, 20, 110, 40}, {9, 21, 110, 38}}, {10, 20, 110, 40},
         {9, 21, 110, 38}, {10, 21, 110, 38}},
    };
    const CRect cell(10, 20, 109, 39);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // The style is given when the grid is made, so each case needs a new grid with its own
        // columns.
        m_grid = std::make_unique<PaintGrid>();
        for (int id : {10047, 10049, 10050, 10047}) m_grid->columns.push_back(std::make_unique<CGridColumn>(id));
        Make(400, 227, 3, c.style, true);
        m_grid->text = "5.00";
        // Row 1 holds the selected header cell and the highlighted text cell, row 2 the
        // highlighted bar cell. The cells (2, 1) and (1, 2) stay plain and give the erase
        // rectangles.
        m_grid->SetItemState(1, 0, GVIS_SELECTED);
        m_grid->SetItemState(1, 1, GVIS_HIGHLIGHTED);
        m_grid->SetItemState(2, 2, GVIS_HIGHLIGHTED);
        {
            CRecordingDC dc(400, 227);
            ASSERT_TRUE(m_grid->PaintFixed(&dc, 1, 0, cell));
            EXPECT_EQ(Fills(dc), (std::vector<std::pair<CRect, COLORREF>>{{c.fixedSelected[0], kBack},
                                                                          {c.fixedSelected[1], kHighlight}}));
            EXPECT_EQ(DrawnTexts(dc)[0].textColor, Colour(90));
        }
        {
            CRecordingDC dc(400, 227);
            ASSERT_TRUE(m_grid->PaintData(&dc, 1, 1, cell));
            EXPECT_EQ(Fills(dc), (std::vector<std::pair<CRect, COLORREF>>{{c.textHighlighted[0], kBack},
                                                                          {c.textHighlighted[1], kHighlight}}));
            CRecordingDC plain(400, 227);
            ASSERT_TRUE(m_grid->PaintData(&plain, 2, 1, cell));
            EXPECT_EQ(Fills(plain), (std::vector<std::pair<CRect, COLORREF>>{{c.textErase, kBack}}));
        }
        {
            CColumnDef* def = BarColumn(0x2000000, 0x26);
            const int32_t saved = def->m_columnMask;
            CRecordingDC dc(400, 227);
            // The result is not checked here because a cell of this kind returns FALSE after
            // painting. Unlike the highlighted text cell, it has no background fill under the
            // highlight.
            m_grid->PaintData(&dc, 2, 2, cell);
            EXPECT_EQ(Fills(dc), (std::vector<std::pair<CRect, COLORREF>>{{c.barHighlighted, kHighlight}}));
            CRecordingDC plain(400, 227);
            m_grid->PaintData(&plain, 1, 2, cell);
            EXPECT_EQ(Fills(plain), (std::vector<std::pair<CRect, COLORREF>>{{c.barErase, kBack}}));
            // The mask was saved after the kind bits had been set, so they are cut off here to
            // bring the column back to plain text.
            def->m_columnMask = saved & 0x00FFFFFF;
        }
        // The next round replaces the grid object, so its window is closed first.
        m_grid->DestroyWindow();
    }
}

TEST_F(CellPaintingTest, FramedCellsAndPrintColours) {
    Make(400, 227, 3, 0x8, true);
    m_grid->text = "5.00";
    m_grid->SetItemState(1, 1, GVIS_FRAMED);
    CRecordingDC dc(400, 227);
    ASSERT_TRUE(m_grid->PaintData(&dc, 1, 1, CRect(10, 20, 109, 39)));
    ASSERT_EQ(dc.CallsOf("Rectangle").size(), 1u);
    EXPECT_EQ(dc.CallsOf("Rectangle")[0].args, (std::vector<LONG>{10, 20, 109, 39}));
    EXPECT_EQ(dc.CallsOf("Rectangle")[0].pen.lopnColor, RGB(0, 0, 0));

    // Printing: a white text prints black; no fill and no frame.
    GetEnvironment()->FindColorItem(11)->color = RGB(255, 255, 255);
    // The text colour was just set to white, which would not show on paper. The cell is still
    // framed, so the missing rectangle is due to printing alone.
    m_grid->m_printing = TRUE;
    CRecordingDC print(400, 227);
    ASSERT_TRUE(m_grid->PaintData(&print, 1, 1, CRect(10, 20, 109, 39)));
    EXPECT_TRUE(print.CallsOf("FillSolidRect").empty());
    EXPECT_TRUE(print.CallsOf("Rectangle").empty());
    EXPECT_EQ(DrawnTexts(print)[0].textColor, RGB(0, 0, 0));
    m_grid->m_printing = FALSE;
}

TEST_F(CellPaintingTest, BarsByKindAlignmentAndBounds) {
    Make(400, 227, 3);
    CGridColumn* object = m_grid->columns[2].get();
    const int32_t savedFormat = object->GetColumnDef()->m_cellFormat;
    // The kinds decide the outcome: 0x4000000 draws the column bar, and 0x8000000 makes the
    // painter return TRUE. The text is drawn for 0x8000000 only when 0x4000000 is absent.
    struct Case {
        uint32_t kinds;
        int32_t format;
        const char* text;
        float upper, lower;
        BOOL result;
        int gradientLeft, gradientRight;  // -1: no gradient
        bool columnBar;
        const char* drawn;  // nullptr: no text
    } cases[] = {
        {0x2000000, 0x26, "0", 10, 0, FALSE, 13, 14, false, nullptr},           // empty: 1 px at l + 3
        {0x2000000, 0x26, "+5", 10, 0, FALSE, 13, 13 + 49, false, nullptr},     // W 99 x 0.5
        {0x2000000, 0x26, "+5", 3, 3, FALSE, 13, 14, false, nullptr},           // equal bounds: empty
        {0x2000000, 0x24, "+5", 3, 3, FALSE, 106, 107, false, nullptr},         // left-aligned, equal bounds
        {0x2000000, 0x25, "5", 10, 0, FALSE, 41, 41 + 37, false, nullptr},       // centred: 93 x 0.5 x 0.8
        {0x8000000 | 0x4000000, 0x26, "+5", 10, 0, TRUE, -1, -1, true, nullptr},
        {0x4000000, 0x24, "+5", 10, 0, FALSE, -1, -1, true, nullptr},
        {0x8000000, 0x26, "+5", 10, 0, TRUE, 13, 13 + 49, false, "+5"},          // the text keeps its sign
        {0x8000000, 0x24, "0", 10, 0, TRUE, 10, 11, false, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.kinds << " " << c.format << " " << c.text);
        BarColumn(c.kinds, c.format);
        // The bounds scale the value. With 10 and 0, +5 is half the range: half of the 99 pixel
        // width is 49, so the bar runs from 13 to 62. Equal bounds give no range to divide by and
        // leave a bar of one pixel.
        object->m_upperBound = c.upper;
        object->m_lowerBound = c.lower;
        m_grid->text = c.text;
        CRecordingDC dc(400, 227);
        EXPECT_EQ(m_grid->PaintData(&dc, 1, 2, CRect(10, 20, 109, 39)), c.result);
        const auto lines = dc.CallsOf("LineTo");
        if (c.gradientLeft < 0) {
            EXPECT_TRUE(lines.empty());
        } else {
            // One horizontal line per pixel row from t + 3 to b - 3.
            ASSERT_EQ(lines.size(), 39u - 3 - 23);
            // Bars in right-aligned cells start 3 pixels inside the left edge, and for kind
            // 0x2000000 a left-aligned cell's bar lies at the right instead, at 106. A centred bar
            // of 37 pixels leaves 62 over, so it starts 31 in, at 41.
            EXPECT_EQ(dc.CallsOf("MoveTo")[0].args[0], c.gradientLeft);
            EXPECT_EQ(lines[0].args[0], c.gradientRight);
            // The colour follows the leading sign of the text: item 9 with a plus and item 11
            // without one, even for a positive 5.
            EXPECT_EQ(lines[0].pen.lopnColor, Colour(c.text[0] == '+' ? 9 : 11));
        }
        EXPECT_EQ(!dc.CallsOf("FillRgn").empty(), c.columnBar);
        const auto texts = DrawnTexts(dc);
        ASSERT_EQ(texts.size(), c.drawn ? 1u : 0u);
        if (!c.drawn) continue;
        EXPECT_EQ(texts[0].text, CString(c.drawn));
        if (c.format & DT_RIGHT) {
            EXPECT_STREQ(texts[0].font.lfFaceName, "Arial");  // the small graph title font
        }
    }
    // Clears the kind bits and puts the format and bounds back, because the definition outlives
    // this grid.
    BarColumn(0, savedFormat);
    object->m_upperBound = object->m_lowerBound = 0;
}

TEST_F(CellPaintingTest, SubscriptsAreSmallerAndLower) {
    Make(400, 227, 3);
    CRecordingDC dc(400, 227);
    CFont font;
    font.CreatePointFont(120, "Arial");
    dc.SelectObject(&font);
    const CRect rect(10, 30, 210, 60);
    // The marks split the text into three pieces that are drawn one after another: 12, the lowered
    // 3, and 4.
    DrawSubscriptText(&dc, "12<sub>3</sub>4", rect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    auto texts = dc.CallsOf("DrawText");
    ASSERT_EQ(texts.size(), 3u);
    // Right alignment is worked out from the unmarked text in the full-size font, although the 3
    // is drawn smaller.
    const CSize whole = dc.GetTextExtent(CString("1234"));
    EXPECT_EQ(texts[0].text, CString("12"));
    EXPECT_EQ(texts[0].args[0], 210 - whole.cx);
    EXPECT_EQ(texts[1].text, CString("3"));
    EXPECT_EQ(texts[1].args[1], 30 + 10);  // a third of the height below the top
    // The subscript font has two thirds of the normal height. The piece after it must be back at
    // the full height and the original top.
    EXPECT_EQ(texts[1].font.lfHeight, font.LogFont().lfHeight * 2 / 3);
    EXPECT_EQ(texts[2].text, CString("4"));
    EXPECT_EQ(texts[2].args[1], texts[0].args[1]);
    EXPECT_EQ(texts[2].font.lfHeight, font.LogFont().lfHeight);
    // An opening mark alone is dropped; the alignment bits are gone from the pieces.
    dc.ClearRecords();
    DrawSubscriptText(&dc, "A<sub>B", rect, DT_LEFT | DT_SINGLELINE);
    texts = dc.CallsOf("DrawText");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text + texts[1].text, CString("AB"));
    EXPECT_EQ(texts[1].font.lfHeight, font.LogFont().lfHeight);
    EXPECT_EQ(texts[1].flags & DT_RIGHT, 0u);
    // A text wider than the rectangle stops after the piece that passes the edge.
    dc.ClearRecords();
    // The first piece alone is wider than 20 pixels. It is still drawn, and the two after it are
    // not.
    DrawSubscriptText(&dc, "WWWWWWWW<sub>1</sub>2", CRect(0, 0, 20, 20), DT_SINGLELINE);
    ASSERT_EQ(dc.CallsOf("DrawText").size(), 1u);
}

TEST_F(CellPaintingTest, SelfSelectedCodesShowInTheHeaderColour) {
    Make(400, 227, 3);
    StockCode code{};
    code.m_wMarket = 0x1101;
    code.SetCodeText("600000");
    std::string bytes(4, '\0');
    // The block file starts with a four-byte marker, followed by the raw bytes of the stock codes.
    // The code was zeroed first, so no undefined bytes of it reach the file.
    std::memcpy(bytes.data(), &kBlockFileMarker, 4);
    bytes.append(reinterpret_cast<const char*>(&code), sizeof code);
    ASSERT_TRUE(atomicfile::WriteFile(BlockMemberFilePath("自选板块").view(), bytes));
    // The painter looks codes up in a map shared by all grids, so a changed file shows only after
    // this refresh.
    CVqGridCtrl::RefreshSelfSelectedStockMap();
    for (auto [text, colour] : {std::pair{"600000", 125}, std::pair{"600001", 126}}) {
        m_grid->text = text;
        CRecordingDC dc(400, 227);
        ASSERT_TRUE(m_grid->PaintFixed(&dc, 1, 0, CRect(0, 20, 99, 39)));
        EXPECT_EQ(DrawnTexts(dc)[0].textColor, Colour(static_cast<SHORT>(colour)));
    }
    // Removing the file is not enough: the map would keep 600000 for later tests until it is read
    // again.
    files::DeleteFile(BlockMemberFilePath("自选板块").view());
    CVqGridCtrl::RefreshSelfSelectedStockMap();
    EXPECT_FALSE(CVqGridCtrl::IsSelfSelectedStock("600000"));
}

TEST_F(CellPaintingTest, SelectingRowsKeepsTheSelectedCellMap) {
    Make(400, 227, 5, 0x8, true);
    m_grid->DrawCellRange(nullptr, 2, 3, TRUE, 0);
    // Two rows of four columns make eight entries, one for each cell.
    EXPECT_EQ(m_grid->m_selectedCells.size(), 8u);
    EXPECT_EQ(m_grid->GetItemState(2, 1), static_cast<UINT>(GVIS_SELECTED | GVIS_HIGHLIGHTED));
    // Selecting again changes no map entry; flag 8 only takes the highlight away.
    m_grid->DrawCellRange(nullptr, 2, 2, TRUE, 0);
    EXPECT_EQ(m_grid->m_selectedCells.size(), 8u);
    // With flag 8 a deselect removes only the highlight: the cells stay selected and stay in the
    // map. The same call without the flag, below, clears both and empties it.
    m_grid->DrawCellRange(nullptr, 2, 2, FALSE, 0x8);
    EXPECT_EQ(m_grid->m_selectedCells.size(), 8u);
    EXPECT_EQ(m_grid->GetItemState(2, 1), static_cast<UINT>(GVIS_SELECTED));
    m_grid->DrawCellRange(nullptr, 2, 3, FALSE, 0);
    EXPECT_TRUE(m_grid->m_selectedCells.empty());
    EXPECT_EQ(m_grid->GetItemState(3, 1), 0u);
    // Header rows and rows past the end change nothing.
    m_grid->DrawCellRange(nullptr, 0, 2, TRUE, 0);
    m_grid->DrawCellRange(nullptr, 5, 6, TRUE, 0);
    EXPECT_TRUE(m_grid->m_selectedCells.empty());
    // With a DC the visible cells are painted.
    CRecordingDC dc(400, 227);
    m_grid->DrawCellRange(&dc, 1, 1, TRUE, 0);
    // One row of four cells gives four texts, so nothing outside the range was painted.
    EXPECT_EQ(DrawnTexts(dc).size(), 4u);
}

// A grid with a grid-line option, as the quote-analysis report has.
class OptionGrid : public PaintGrid {
public:
    int GetGridLineOptionId() override { return option; }
    int option = 26188;
};

TEST_F(CellPaintingTest, GridLineChoicesAreSavedInTheCurrentScheme) {
    OptionGrid grid;
    grid.SaveGridLineOption("1,横向表格线");  // no current scheme: nothing written
    EXPECT_FALSE(SettingExists("ColorTempl.cfg"));
    // Names the current scheme, which becomes the section the choice is saved under. Without it
    // the first call had nowhere to write.
    WriteSetting("CorvelStar.ini", "[system]\nColorTempl.cfg=经典\n");
    grid.SaveGridLineOption("1,横向表格线");
    grid.SaveGridLineOption("3,纵横表格线");  // the same key again
    // The second save replaced the first under the same key, so the file has one line, and only
    // the choice 3 is left.
    EXPECT_EQ(ReadSetting("ColorTempl.cfg"), "[经典]\r\n报价分析表格线-4034=8;4034;2;3,纵横表格线\r\n");
    // The item's value in memory stays.
    EXPECT_EQ(GetEnvironment()->FindOptionByKey(26188)->value, CString("4,无表格线"));
    // An option id of 0 means the grid has no such option, so the call must leave the file as it
    // is.
    grid.option = 0;
    grid.SaveGridLineOption("2,纵向表格线");
    EXPECT_EQ(ReadSetting("ColorTempl.cfg"), "[经典]\r\n报价分析表格线-4034=8;4034;2;3,纵横表格线\r\n");
}

}  // namespace
