// The Gann square's numbering, prices and cells, the common zoom, drag and
// title bar, the hexagon's rings, cross and marks, and the two parameter
// dialogs' input rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "TestPageView.h"
#include "chart/drawing/DlgGannHexagon.h"
#include "chart/drawing/DlgGannSquareParam.h"
#include "chart/drawing/GannInputText.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/special/DrawGannHexagon.h"
#include "chart/special/DrawGannSquare.h"
#include "chart/special/GannParamBlocks.h"
#include "platform/ui/Dc.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/ScriptedModal.h"

namespace {

constexpr double kPi = 3.1415926535;

class GannFigures : public ::testing::Test {
protected:
    void SetUp() override { CDrawGannSquare::SetShowNumbers(0); }
    // Whether numbers are shown is shared by all squares, and the registered dialogs outlive a
    // test too. Registering null takes a handler out again, which matters because one of them
    // holds a reference to a local of its test.
    void TearDown() override {
        CDrawGannSquare::SetShowNumbers(0);
        RegisterObjectDialog(kGannSquareDialog, nullptr);
        RegisterObjectDialog(kGannHexagonDialog, nullptr);
    }
    // A figure laid out at rect (its title bar is the top 20 pixels).
    template <class Figure>
    void LayOut(Figure& figure, const CRect& rect = CRect(0, 0, 920, 920)) {
        // Setting a grid size does not renumber the cells; that is left to EnsureLayout, which the
        // tests ask for anew after SetStateFlag(0). The default rectangle leaves 900 pixels under
        // the title, so nine rows are 100 pixels high.
        figure.SetHost(&host);
        figure.PlaceAt(rect);
        figure.SetStateFlag(0);
        figure.EnsureLayout();
    }
    charttest::TestPageView host;
};

TEST_F(GannFigures, TheSpiralRunsCounterClockwiseOutOfTheCentre) {
    CDrawGannSquare square;
    LayOut(square);
    // y grows downwards, so 3 at (5, 3) stands above 2 at (5, 4). Odd squares end a turn on the
    // lower right diagonal, 9 at (5, 5) and 81 at (8, 8), and the next turn starts one column
    // further right, 10 at (6, 5).
    struct Cell {
        int number, x, y;
    } cells[] = {{1, 4, 4}, {2, 5, 4}, {3, 5, 3}, {5, 3, 3}, {9, 5, 5}, {10, 6, 5}, {81, 8, 8}};
    for (const Cell& c : cells) EXPECT_EQ(square.NumberAt(c.x, c.y), c.number) << c.number;
    EXPECT_EQ(square.CellCount(), 81);
}

TEST_F(GannFigures, TheNormalArrangementClimbsEachColumnFromTheBottom) {
    CDrawGannSquare square;
    square.SetNormalArrangement(true);
    LayOut(square);
    // The number is 9 * x + 9 - y: (0, 0) gives 9, (1, 8) gives 10 and (8, 0) gives 81.
    struct Cell {
        int number, x, y;
    } cells[] = {{1, 0, 8}, {9, 0, 0}, {10, 1, 8}, {81, 8, 0}};
    for (const Cell& c : cells) EXPECT_EQ(square.NumberAt(c.x, c.y), c.number) << c.number;
}

TEST_F(GannFigures, AnEvenGridNumbersOnlyTheSquareOfNMinusOne) {
    CDrawGannSquare square;
    // An even grid has no middle cell, so the 9 by 9 spiral takes rows and columns 1 to 9 with its
    // 1 at (5, 5). Row 0 and column 0 carry the number 0.
    square.SetGridSize(10);
    LayOut(square);
    EXPECT_EQ(square.CellCount(), 81);
    EXPECT_EQ(square.NumberAt(5, 5), 1);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(square.NumberAt(i, 0), 0) << "top row " << i;
        EXPECT_EQ(square.NumberAt(0, i), 0) << "left column " << i;
    }
    // Sizes outside 1..25 are clamped.
    square.SetGridSize(-5);
    EXPECT_EQ(square.GetGridSize(), 1);
    square.SetGridSize(40);
    EXPECT_EQ(square.GetGridSize(), 25);
}

TEST_F(GannFigures, CellsCarryPricesDegreesAndPercent) {
    CDrawGannSquare square;
    square.SetStartPrice(10.0f);
    square.SetFactor(0.1f);
    // With support on, the price falls by the factor for each number after 1: 10 - 10 * 0.1 = 9 at
    // 11, which is 10% below the start.
    square.SetSupport(true);
    LayOut(square);
    EXPECT_STREQ(square.Cell(1)->priceText, "10.000");
    EXPECT_STREQ(square.Cell(2)->priceText, "9.900");
    EXPECT_STREQ(square.Cell(11)->priceText, "9.000");
    EXPECT_NEAR(square.Cell(11)->percent, -10.0, 1e-4);
    EXPECT_FLOAT_EQ(square.Cell(1)->degrees, 0.0f);
    // Degrees grow by 0.36 a number: 80 * 0.36 = 28.8 at 81, the last cell of nine by nine. 101
    // and 625 exist only in a larger grid, so size 25 is laid out before they are read.
    EXPECT_NEAR(square.Cell(101 - 20)->degrees, 28.8, 1e-4);
    square.SetGridSize(25);
    square.SetStateFlag(0);
    square.EnsureLayout();
    EXPECT_NEAR(square.Cell(101)->degrees, 36.0, 1e-4);
    EXPECT_NEAR(square.Cell(625)->degrees, 224.64, 1e-3);
    // A start price far too large for the cell text is cut, not overflowed.
    square.SetStartPrice(1e20f);
    square.SetStateFlag(0);
    square.EnsureLayout();
    EXPECT_LE(std::strlen(square.Cell(1)->priceText), 23u);
}

TEST_F(GannFigures, NarrowCellsShowNumbersAndSayItInTheTitle) {
    CDrawGannSquare square;
    square.SetStartPrice(12345.678f);
    square.SetFactor(1.0f);
    LayOut(square, CRect(0, 0, 120, 140));
    CRecordingDC dc(200, 200);
    square.m_rect = CRect(0, 0, 120, 140);
    square.DrawContent(&dc, 0);
    // PricesFit is static and is read after DrawContent. Nine columns in 120 pixels leave about 13
    // for a cell, too few for 12345.678, so the last cell is drawn as 81.
    EXPECT_EQ(CDrawGannSquare::PricesFit(), 0);
    const CString title = square.GetTitleText();
    EXPECT_EQ(title.Right(8), CString("显示编号"));
    bool numbered = false;
    for (const DcRecord& call : dc.CallsOf("DrawText")) numbered |= call.text == "81";
    EXPECT_TRUE(numbered);
}

TEST_F(GannFigures, ZoomStaysWithinFiveAndTwentyAndEndLaysOutOnlyWhenItResets) {
    CDrawGannSquare square;
    LayOut(square);
    for (int i = 0; i < 11; ++i) square.ZoomStep(true);
    EXPECT_EQ(square.GetZoom(), 20);
    for (int i = 0; i < 20; ++i) square.ZoomStep(false);
    EXPECT_EQ(square.GetZoom(), 5);
    while (square.GetZoom() < 10) square.ZoomStep(true);
    // End at zoom 10: a redraw, no new layout.
    square.SetGridSize(7);
    host.redrawn.clear();
    square.Pan(CPoint(0, 0), false, true);
    // The size was set to 7 just before, so a new layout would give 49 cells; 81 proves that none
    // was made. After the reset from 14, the 25 cells of size 5 prove the opposite.
    EXPECT_EQ(square.CellCount(), 81);
    EXPECT_FALSE(host.redrawn.empty());
    // End at zoom 14: back to 10 and laid out anew.
    for (int i = 0; i < 4; ++i) square.ZoomStep(true);
    square.SetGridSize(5);
    square.Pan(CPoint(0, 0), false, true);
    EXPECT_EQ(square.GetZoom(), 10);
    EXPECT_EQ(square.CellCount(), 25);
}

TEST_F(GannFigures, ADragFromTheTitleBarMovesTheFigure) {
    CDrawGannSquare square;
    LayOut(square);
    // The press at y 10 lies in the title bar and starts the drag; the offset is the way from
    // there, (105, 13) - (100, 10). Once the button is up, the move to (150, 50) must not add to
    // it.
    EXPECT_TRUE(square.OnLButtonDown(MK_LBUTTON, 100, 10, 0));
    EXPECT_TRUE(square.OnMouseMoveElsewhere(MK_LBUTTON, 105, 13, 0));
    EXPECT_EQ(square.GetOffset(), CPoint(5, 3));
    square.OnButtonUp(0, CPoint(105, 13));
    square.OnMouseMoveElsewhere(0, 150, 50, 0);
    EXPECT_EQ(square.GetOffset(), CPoint(5, 3)) << "released";
}

TEST_F(GannFigures, ADoubleClickOnTheTitleOpensTheDialogAndSelectsNoCell) {
    int opened = 0;
    RegisterObjectDialog(kGannSquareDialog, [&opened](CVqView*, void*) -> BOOL {
        ++opened;
        return FALSE;
    });
    CDrawGannSquare square;
    LayOut(square);
    square.OnLButtonDblClk(0, 100, 10, 0);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(square.SelectedNumber(), -1);
    // In the grid a double click selects the cell under it: (4, 4) is 1.
    square.OnLButtonDblClk(0, 4 * 100 + 50, 20 + 4 * 100 + 50, 0);
    EXPECT_EQ(square.SelectedNumber(), 1);
    EXPECT_EQ(opened, 1);
}

TEST_F(GannFigures, TheDialogsBlockChangesTheSquare) {
    RegisterObjectDialog(kGannSquareDialog, [](CVqView*, void* block) -> BOOL {
        // The block arrives with the current values and is changed in place; TRUE makes
        // EditParameters take it over. The next layout then has 11 * 11 = 121 cells.
        auto* p = static_cast<GannSquareParams*>(block);
        EXPECT_EQ(p->gridSize, 9);
        p->gridSize = 11;
        return TRUE;
    });
    CDrawGannSquare square;
    LayOut(square);
    EXPECT_EQ(square.EditParameters(), 1);
    square.EnsureLayout();
    EXPECT_EQ(square.GetGridSize(), 11);
    EXPECT_EQ(square.CellCount(), 121);
}

// ---- the hexagon ----

CPoint At(CPoint centre, double degrees, double r) {
    // Each offset is cut to a whole number before it meets the centre, and the points are compared
    // exactly. Cutting the sum instead could be a pixel off: 100 + (-19.6) gives 80 that way, but
    // 100 + (-19) is 81.
    const double a = degrees * kPi / 180.0;
    return CPoint(centre.x + static_cast<int>(std::cos(a) * r), centre.y - static_cast<int>(r * std::sin(a)));
}

TEST_F(GannFigures, TheInnerRingsRunCounterClockwiseFromTheSixtyDegreeVertex) {
    CDrawGannHexagon hexagon;
    LayOut(hexagon, CRect(0, 0, 640, 660));
    const CPoint c = hexagon.Centre();
    const double s = hexagon.Radius() / 16.0;
    for (int n = 1; n <= 6; ++n) {
        int ring = 0, side = 0, i = 0;
        ASSERT_TRUE(hexagon.FindNumber(n, ring, side, i));
        // n % 6 puts 1 at 60 degrees and 6 at 0. The second ring runs the same way at twice the
        // distance: 7 halfway between the vertices at 0 and 60, 8 on the one at 60, and 18, the
        // last of its twelve, at 0.
        EXPECT_EQ(hexagon.Side(ring, side).Anchor(i, CPoint()), At(c, 60.0 * (n % 6), s)) << n;
    }
    int ring = 0, side = 0, i = 0;
    ASSERT_TRUE(hexagon.FindNumber(7, ring, side, i));
    const CPoint v0 = At(c, 0, 2 * s), v60 = At(c, 60, 2 * s);
    EXPECT_EQ(hexagon.Side(ring, side).Anchor(i, CPoint()), CPoint((v0.x + v60.x) / 2, (v0.y + v60.y) / 2));
    ASSERT_TRUE(hexagon.FindNumber(8, ring, side, i));
    EXPECT_EQ(hexagon.Side(ring, side).Anchor(i, CPoint()), v60);
    ASSERT_TRUE(hexagon.FindNumber(18, ring, side, i));
    EXPECT_EQ(hexagon.Side(ring, side).Anchor(i, CPoint()), v0);
}

TEST_F(GannFigures, TheStartPriceNumberIsRedAndNothingAbove720IsWritten) {
    struct Case {
        float factor;
        int number;
    } cases[] = {{10.0f, 123}, {0.1f, 1}};
    for (const Case& c : cases) {
        CDrawGannHexagon hexagon;
        hexagon.SetStartPrice(12.34f);
        hexagon.SetFactor(c.factor);
        LayOut(hexagon, CRect(0, 0, 900, 920));
        // The number is the start price times the factor without its fraction: 123.4 gives 123 and
        // 1.234 gives 1.
        EXPECT_EQ(hexagon.Highlighted(), c.number);
        CRecordingDC dc(900, 920);
        hexagon.m_rect = CRect(0, 0, 900, 920);
        hexagon.DrawContent(&dc, 0);
        int red = 0, highest = 0;
        for (const DcRecord& call : dc.CallsOf("DrawText")) {
            const int n = std::atoi(call.text.GetString());
            // Texts with a slash stay out of the maximum, since atoi reads only the digits ahead
            // of it. 720 is 6 * (1 + 2 + ... + 15), the end of the fifteenth ring.
            if (call.text.Find('/') < 0) highest = std::max(highest, n);
            if (call.textColor == RGB(255, 0, 0)) {
                ++red;
                EXPECT_EQ(n, c.number);
            }
        }
        EXPECT_EQ(red, 1) << c.factor;
        EXPECT_EQ(highest, 720);
    }
}

TEST_F(GannFigures, TheCrossAndStarTurnWithTheStartDate) {
    const int R = 300;
    // a is the distance from the centre to the middle of a side, about 259.8 for R = 300. An arm
    // towards a vertex reaches about R, one towards the middle of a side only a.
    const double a = std::cos(30 * kPi / 180.0) * R;
    const int longArm = static_cast<int>(a / std::cos(30 * kPi / 180.0)), shortArm = static_cast<int>(a);
    EXPECT_EQ(CDrawGannHexagon::DateAngle(20240321), 0);
    CDrawGannHexagon::Arms march = CDrawGannHexagon::ArmLengths(0, R);
    EXPECT_EQ(march.cross[0], longArm);
    EXPECT_EQ(march.cross[2], longArm);
    EXPECT_EQ(march.cross[1], shortArm);
    EXPECT_EQ(march.cross[3], shortArm);
    EXPECT_EQ(CDrawGannHexagon::DateAngle(20240621), 90);
    CDrawGannHexagon::Arms june = CDrawGannHexagon::ArmLengths(90, R);
    EXPECT_EQ(june.cross[0], shortArm) << "the arm at 90 degrees";
    EXPECT_EQ(june.cross[1], longArm) << "the arm at 180 degrees";
    // The dates fit 30 degrees a month and one a day from 21 March: two months and twenty days
    // back make -80. That is 10 degrees from the middle of the side at -90, hence a / cos(10
    // degrees), cut to 263.
    EXPECT_EQ(CDrawGannHexagon::DateAngle(20240101), -80);
    CDrawGannHexagon::Arms january = CDrawGannHexagon::ArmLengths(-80, R);
    const int l2 = static_cast<int>(a / std::cos(10 * kPi / 180.0));
    EXPECT_EQ(january.star[0], l2);
    EXPECT_EQ(january.star[1], l2);
}

TEST_F(GannFigures, DoubleClicksOnANumberCycleItsFrame) {
    CDrawGannHexagon hexagon;
    LayOut(hexagon, CRect(0, 0, 640, 660));
    CRecordingDC dc(640, 660);
    hexagon.m_rect = CRect(0, 0, 640, 660);
    hexagon.DrawContent(&dc, 0);
    int ring = 0, side = 0, i = 0;
    ASSERT_TRUE(hexagon.FindNumber(30, ring, side, i));
    const CPoint inside = hexagon.Side(ring, side).cells[static_cast<size_t>(i)].labelBox.CenterPoint();
    const COLORREF expected[] = {chartenv::ColorValue(chartenv::kRise), chartenv::ColorValue(chartenv::kFall)};
    // The mark goes to 1, 2 and back to 0. ClearRecords limits the count to one drawing. expected
    // holds two colours, so click < 2 has to be tested before it is indexed.
    for (int click = 0; click < 3; ++click) {
        EXPECT_EQ(hexagon.ActivateCellAt(0, inside.x, inside.y), 1);
        EXPECT_EQ(hexagon.Side(ring, side).cells[static_cast<size_t>(i)].Mark(), (click + 1) % 3);
        dc.ClearRecords();
        hexagon.DrawContent(&dc, 0);
        int framed = 0;
        for (const DcRecord& call : dc.CallsOf("LineTo"))
            if (call.pen.lopnWidth.x == 1 && click < 2 && call.pen.lopnColor == expected[click]) ++framed;
        if (click < 2) {
            EXPECT_EQ(framed, 4) << click;
        }
    }
    EXPECT_EQ(hexagon.ActivateCellAt(0, -50, -50), 0);
}

// ---- the dialogs ----

TEST(GannInput, NumberTextsAndGridSizes) {
    // dots says whether a decimal point is allowed. A leading plus, outer blanks and an empty text
    // pass; an exponent does not.
    struct Case {
        const char* text;
        bool dots, valid;
    } texts[] = {{"12.5", true, true}, {"+12.5", true, true}, {"1e3", true, false}, {"", true, true},
                 {" 9 ", false, true}, {"9.5", false, false}};
    for (const Case& c : texts) EXPECT_EQ(IsGannNumberText(c.text, c.dots), c.valid) << c.text;
    int size = 0;
    EXPECT_TRUE(ParseGannGridSize("25 *", size));
    EXPECT_EQ(size, 25);
    EXPECT_TRUE(ParseGannGridSize(" 9 ", size));
    EXPECT_EQ(size, 9);
    EXPECT_FALSE(ParseGannGridSize("9.5", size));
}

TEST(GannInput, TheSquareDialogWritesFieldsUntilTheFirstRefusal) {
    struct Case {
        const char* grid;
        const char* start;
        const char* refused;
    } cases[] = {{"25 *", "+12.5", nullptr},          {"9.5", "1", "格数输入不合法!"}, {"-5", "1", "格数输入不合法!"},
                 {"0", "1", "格数输入不合法!"},        {"40", "1", "格数输入不合法!"}, {"9", "1e3", "起始价格输入不合法!"}};
    for (const Case& c : cases) {
        GannSquareParams block;
        block.startPrice = 7.0;
        CDlgGannSquareParam::Inputs in;
        in.step = "0.01";
        in.grid = c.grid;
        in.start = c.start;
        in.algorithm = 1;
        // TakeInputs returns null or the text of the refusal. Sizes of 0, -5 and 40 are refused
        // here, whereas SetGridSize clamps them. The step is already written when a later field is
        // refused, so the block is then partly changed.
        const char* refused = CDlgGannSquareParam::TakeInputs(in, block);
        if (c.refused) {
            EXPECT_STREQ(refused, c.refused) << c.grid << " " << c.start;
        } else {
            EXPECT_EQ(refused, nullptr) << c.grid;
        }
        EXPECT_DOUBLE_EQ(block.step, 0.01) << "written before the refusal";
        if (!c.refused) {
            EXPECT_EQ(block.gridSize, 25);
            EXPECT_DOUBLE_EQ(block.startPrice, 12.5);
        }
    }
}

TEST(GannInput, TheHexagonDialogKeepsItsDate) {
    GannHexagonParams block;
    block.startPrice = 12.34;
    block.factor = 10;
    block.date = 20081231;
    testsupport::ScriptedModal<CDlgGannHexagon> dialog(nullptr, &block);
    CString shown;
    // The step reads the start field, where 12.34 stands with three decimals, and sends IDOK so
    // that DoModal can return. The block must come back with its date and factor unchanged.
    dialog.step = [&shown](CDlgGannHexagon& d) {
        d.GetDlgItemText(CDlgGannHexagon::IDC_START, shown);
        d.SendMessage(WM_COMMAND, IDOK, 0);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, CString("12.340"));
    EXPECT_EQ(block.date, 20081231);
    EXPECT_DOUBLE_EQ(block.factor, 10.0);
}

}  // namespace
