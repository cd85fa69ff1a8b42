// The quote-table window: its layout, the load prompt, the report tabs of the
// two tab files and of a pane, and switching reports by page and by tab.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/PageFileVersion.h"
#include "controls/SkinScrollBar.h"
#include "grid/reports/GridTableReport.h"
#include "app/HtmlPageView.h"
#include "grid/table/TableBaseWnd.h"
#include "pages/PageViewClasses.h"
#include "app/DialogSplit.h"
#include "pages/ViewCutPage.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "tests/frames/reports/ReportFixture.h"
#include "tests/support/ArchiveBytes.h"

namespace {

using reporttest::ReportFixture;

// Builds the report parameter the tests pass around. Zero() comes first, so a field not set here
// stays 0. The kind argument goes to m_lId and the flags argument to m_lKind. The defaults match
// the first two hexadecimal fields of a tab line: "82;100;1101;" describes the same report as
// Market(0x1101).
CStockParam Market(WORD type, LONG kind = 0x82, LONG flags = 0x100) {
    CStockParam param;
    param.Zero();
    param.m_lId = kind;
    param.m_lKind = flags;
    param.m_code.m_wMarket = type;
    return param;
}

// Returns the child's rectangle in its parent's client coordinates, so a result can be compared
// directly with numbers such as 800 by 600. The child must have a parent window.
CRect ChildRect(CWnd* child) {
    CRect rect;
    child->GetWindowRect(&rect);
    child->GetParent()->ScreenToClient(&rect);
    return rect;
}

// Holds one table window at a time in m_window. A test writes its settings files first, then calls
// Table(), because the window has its tabs as soon as it is created. ShowReport comes after that
// and brings the grid.
class TableTest : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        // Both markets named in kTabs need stocks. Later tests look up 600000 to 600002 under
        // 0x1101 and 000001 under 0x1201.
        AddShanghai(3);
        AddShanghai(2, 0x1201, 1);
    }
    void TearDown() override {
        // The table is a child of the fixture's frame or of a page in it, so it goes before the
        // base class tears its part down. A test may have reset m_window already, hence the null
        // check.
        if (m_window) m_window->DestroyWindow();
        m_window.reset();
        ReportFixture::TearDown();
    }
    // Creates the window under the given parent, or under m_frame when parent is null. The
    // returned reference lasts until m_window is reset or Table() is called again. The check is an
    // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    CTableBaseWnd& Table(const CStockParam* param, CWnd* parent = nullptr, CRect rect = CRect(0, 0, 800, 600)) {
        m_window = std::make_unique<CTableBaseWnd>();
        EXPECT_TRUE(m_window->Create(param, rect, parent ? parent : m_frame, 9));
        return *m_window;
    }
    // Reads the captions in strip order. A null item becomes "<gap>" instead of being skipped, so
    // the indexes still match the strip's.
    std::vector<CString> Captions() {
        std::vector<CString> out;
        CNuvCoolTab& strip = m_window->GetTabStrip();
        for (int i = 0; i < strip.GetItemCount(); ++i)
            out.push_back(strip.GetItemAt(i) ? strip.GetItemAt(i)->caption : CString("<gap>"));
        return out;
    }
    // Section [1000] serves markets such as 0x1101. Each line reads name=id;kind;market; with
    // hexadecimal numbers, so the first tab stands for m_lId 0x82, m_lKind 0x100 and market
    // 0x1101.
    static constexpr const char* kTabs = "[1000]\r\n上证A股=82;100;1101;\r\n深证A股=82;100;1201;\r\n";
    std::unique_ptr<CTableBaseWnd> m_window;
};

TEST_F(TableTest, TheGridTheVerticalBarAndTheStripShareTheClientArea) {
    WriteSetting("ReportTab.ini", kTabs);
    const CStockParam param = Market(0x1101);
    CTableBaseWnd& table = Table(&param);
    ASSERT_EQ(table.ShowReport(&param, nullptr, FALSE), 1);
    // The bar is shown by hand before the layout because the expected rectangles count its 13
    // pixels: 800 - 13 = 787 is where the grid ends and the bar begins.
    table.GetVertBar()->ShowWindow(SW_SHOW);
    table.RecalcLayout();
    CRect ideal;
    ASSERT_TRUE(table.GetTabStrip().GetIdealRect(&ideal));
    // The strip lies along the bottom at its ideal height, so everything above it belongs to the
    // grid and the vertical bar. Taking the height from the strip keeps the test independent of
    // the font.
    const int stripTop = 600 - ideal.Height();
    EXPECT_EQ(ChildRect(table.GetGrid()), CRect(0, 0, 787, stripTop));
    EXPECT_EQ(ChildRect(table.GetVertBar()), CRect(787, 0, 800, stripTop));
    // Without a setting the horizontal bar has a width of its own, and the
    // sizing box stands between it and the strip.
    EXPECT_EQ(table.GetHScrollWidth(), 240);
    // From right to left: the bar takes 240 pixels and starts at 560, the sizing box takes 5 and
    // starts at 555, and the strip gets the rest. The box also reaches 2 pixels above the strip.
    EXPECT_EQ(ChildRect(&table.GetTabStrip()), CRect(0, stripTop, 800 - 240 - 5, 600));
    EXPECT_EQ(table.GetSizingBox(), CRect(555, stripTop - 2, 560, 600));

    // With 120 the bar starts at 680 and the strip ends 5 pixels before it, at 675. With 0 only
    // the box is taken off, leaving 795. With 1000 the bar is cut to the client's 800, and the
    // strip's right edge stops at 0 instead of going to -5.
    struct Case {
        const char* name;
        int setting, width, stripRight;
    } cases[] = {{"a fixed width", 120, 120, 675},
                 {"none: the box stays at the right edge", 0, 0, 795},
                 {"wider than the client is cut", 1000, 800, 0}};
    for (const Case& c : cases) {
        table.SetHScrollWidthSetting(c.setting);
        table.RecalcLayout();
        EXPECT_EQ(ChildRect(table.GetHorzBar()), CRect(800 - c.width, stripTop, 800, 600)) << c.name;
        EXPECT_EQ(ChildRect(&table.GetTabStrip()).right, c.stripRight) << c.name;
        EXPECT_EQ(table.GetSizingBox().right, 800 - c.width) << c.name;
    }
}

// The horizontal bar of a paged board: its range follows the columns when
// they change their widths (the board sizes its columns to their texts
// after the rows arrive), so its thumb shows, and the arrows and the track
// stop when the last column's right edge reaches the window's right edge.
TEST_F(TableTest, TheHorizontalBarFollowsTheColumnWidthsAndStopsAtTheLastColumn) {
    WriteSetting("ReportTab.ini", kTabs);
    const CStockParam param = Market(0x1101);
    CTableBaseWnd& table = Table(&param, nullptr, CRect(0, 0, 500, 300));
    ASSERT_EQ(table.ShowReport(&param, nullptr, FALSE), 1);
    table.RecalcLayout();
    CVqGridTable* grid = table.GetGrid();
    CSkinScrollBarEx* bar = table.GetHorzBar();
    ASSERT_TRUE(grid && bar);
    // At least four scrollable columns are needed, or the widths set below might not exceed the
    // window.
    ASSERT_GT(grid->GetColumnCount(), grid->GetFixedColumnCount() + 3);
    // The width that can scroll, without the fixed columns. It is a lambda because the widths
    // change twice in this test and each check needs the current sum.
    auto scrollable = [&] { return grid->GetTotalColumnWidth() - grid->GetFixedColumnsWidth(); };

    // The columns grow as the autosize after the rows gives them room.
    for (int c = grid->GetFixedColumnCount(); c < grid->GetColumnCount(); ++c) grid->GetColumn(c)->m_fitWidth = 12;
    grid->AutoSizeColumns();
    // More than the whole window's 500 pixels, so the columns cannot fit whatever part of it the
    // fixed ones take.
    ASSERT_GT(scrollable(), 500);
    SCROLLINFO info = bar->ScrollState();
    EXPECT_EQ(info.nMin, 0);
    // A Windows scroll range includes its maximum, so 0 to width - 1 covers the width exactly.
    // With 900 scrollable pixels and a page of 400, nMax is 899 and the last position is 899 - 400
    // + 1 = 500, which is the limit computed below.
    EXPECT_EQ(info.nMax, scrollable() - 1);
    const int page = static_cast<int>(info.nPage);
    EXPECT_GT(page, 0);
    EXPECT_LT(page, scrollable());
    EXPECT_FALSE(bar->GetPartRect(CSkinScrollBar::kThumb).IsRectEmpty()) << "a thumb to drag";
    const int limit = scrollable() - page;
    EXPECT_EQ(grid->HorzScrollLimit(), limit);

    // The steps run in order, each starting where the one before ended. Sixty line steps and three
    // page steps are meant to overshoot, so they prove that the position stops at the limit. One
    // page back from there gives limit - page, or 0 if a page is larger than the limit.
    struct Step {
        const char* name;
        UINT code;
        int repeat;
        int position;
    } steps[] = {{"the right arrow stops at the last column", SB_LINERIGHT, 60, limit},
                 {"the track before the thumb", SB_PAGELEFT, 1, std::max(0, limit - page)},
                 {"the track after the thumb", SB_PAGERIGHT, 3, limit},
                 {"the left end", SB_LEFT, 1, 0},
                 {"the right end", SB_RIGHT, 1, limit}};
    for (const Step& step : steps) {
        // The message goes to the grid with the bar's handle in lParam, as Windows sends it for a
        // scroll bar control. The bar and the grid must then agree on the position.
        for (int i = 0; i < step.repeat; ++i)
            grid->SendMessage(WM_HSCROLL, MAKEWPARAM(step.code, 0), reinterpret_cast<LPARAM>(bar->GetSafeHwnd()));
        EXPECT_EQ(bar->ScrollState().nPos, step.position) << step.name;
        EXPECT_EQ(grid->GetScrollPos32(SB_HORZ), step.position) << step.name;
    }

    // Narrower columns keep the position within the new reach.
    for (int c = grid->GetFixedColumnCount(); c < grid->GetColumnCount(); ++c) grid->SetColumnWidth(c, 40);
    // The last step left the position at the old limit. After the columns shrink to 40 pixels that
    // position lies too far right, so finding it equal to the new limit shows that the reset
    // pulled it back.
    grid->ResetScrollBars();
    info = bar->ScrollState();
    EXPECT_EQ(info.nMax, scrollable() - 1);
    EXPECT_EQ(info.nPos, grid->HorzScrollLimit());
}

// Columns whose texts fit the window share it: after the autosize the last
// column ends inside the grid, whatever the fonts of the fixed and the
// scrollable columns measure, sorted or not, and little of the width is
// left unused.
TEST_F(TableTest, ColumnsThatFitShareTheWindowAndTheLastOneShowsWhole) {
    WriteSetting("ReportTab.ini", kTabs);
    const CStockParam param = Market(0x1101);
    // Two widths, so that the result does not hang on one lucky division of the pixels among the
    // columns.
    for (const int width : {1600, 1480}) {
        CTableBaseWnd& table = Table(&param, nullptr, CRect(0, 0, width, 600));
        ASSERT_EQ(table.ShowReport(&param, nullptr, FALSE), 1);
        table.RecalcLayout();
        CVqGridTable* grid = table.GetGrid();
        ASSERT_TRUE(grid);
        CRect client;
        grid->GetClientRect(&client);
        for (const bool sorted : {false, true}) {
            // -1 means that no column is sorted. The sorted pass marks the third column from the
            // end, a scrollable one, to check that sorting does not push the last column out of
            // the window.
            grid->m_sortColumn = sorted ? static_cast<int16_t>(grid->GetColumnCount() - 3) : int16_t{-1};
            // Gives the columns the same recorded text width before each autosize, so the sorted
            // and unsorted passes start from equal input.
            for (int c = 0; c < grid->GetColumnCount(); ++c) grid->RecordTextWidth(c, 7);
            grid->AutoSizeColumns();
            const int total = grid->GetTotalColumnWidth();
            EXPECT_LE(total, client.Width()) << width << (sorted ? " sorted" : "");
            // Together with the check above, this bounds the total from both sides: at a client
            // width of 1600 the columns must take more than 1560 and at most 1600 pixels.
            EXPECT_GT(total, client.Width() - 40) << width << (sorted ? " sorted" : "");
        }
        // The next round creates its window in the same m_window, so this one is destroyed and
        // released first.
        m_window->DestroyWindow();
        m_window.reset();
    }
}

// Columns sized wider than the window give way, the widest first, down to
// what their texts need, so they end inside it; a column narrower than its
// texts (a recorded width too small for names in a wide font) widens to
// them. Where the texts cannot all fit, none is cut and the bar reaches the
// rest.
TEST_F(TableTest, ColumnsTooWideNarrowTheWidestFirstAndNoneIsCutBelowItsTexts) {
    WriteSetting("ReportTab.ini", kTabs);
    const CStockParam param = Market(0x1101);
    struct Case {
        const char* meaning;
        int width;
        bool fits;
    } cases[] = {{"a common width", 1280, true}, {"too narrow for every text", 420, false}};
    for (const Case& c : cases) {
        CTableBaseWnd& table = Table(&param, nullptr, CRect(0, 0, c.width, 600));
        ASSERT_EQ(table.ShowReport(&param, nullptr, FALSE), 1);
        table.RecalcLayout();
        CVqGridTable* grid = table.GetGrid();
        // Row 0 is the header, so a second row is needed for the long text.
        ASSERT_TRUE(grid && grid->GetRowCount() > 1);
        const int count = grid->GetColumnCount(), first = grid->GetFixedColumnCount();
        ASSERT_GT(count, first + 3);
        // One long text in a column recorded as one character wide; the
        // others recorded far wider than their texts.
        const char* longText = "一二三四五六七八";
        grid->SetItemText(1, first + 1, longText);
        // The recorded widths are wrong on purpose in both directions: 1 for the column with eight
        // wide characters, 30 for the others. The autosize has to correct both by measuring the
        // texts.
        for (int column = 0; column < count; ++column) grid->GetColumn(column)->m_fitWidth = column == first + 1 ? 1 : 30;
        grid->AutoSizeColumns();
        CClientDC dc(grid);
        // The text is measured in the cell's own font, because a width in the device context's
        // default font would say nothing about what the grid draws. The old font is put back
        // before the context goes away.
        CFont* old = dc.SelectObject(grid->GetCellFont(1, first + 1));
        const int needed = dc.GetTextExtent(longText).cx;
        dc.SelectObject(old);
        EXPECT_GE(grid->GetColumnWidth(first + 1), needed) << c.meaning << ": the long text keeps its room";
        CRect client;
        grid->GetClientRect(&client);
        // In the 1280 case the whole table must end inside the client and the oversized columns
        // must have shrunk. In the 420 case the total must stay wider than the client, since
        // shrinking further would cut texts.
        if (c.fits) {
            EXPECT_LE(grid->GetTotalColumnWidth(), client.Width()) << c.meaning;
            for (int column = first; column < count; ++column) {
                if (column != first + 1) {
                    // This width is compared with the 30 recorded above, whereas GetColumnWidth,
                    // used for the long text, is in pixels. The long text's column is left out
                    // because it had to grow, not shrink.
                    EXPECT_LT(grid->GetColumn(column)->GetWidth(), 30) << c.meaning << ": every wide column gave way";
                }
            }
        } else {
            EXPECT_GT(grid->GetTotalColumnWidth(), client.Width()) << c.meaning << ": texts are not cut to fit";
        }
        m_window->DestroyWindow();
        m_window.reset();
    }
}

TEST_F(TableTest, DraggingTheSizingBoxWidensTheHorizontalBarWithinItsLimits) {
    // A width of 0 in the file counts as a setting. It differs from a missing entry, which gives
    // the 240 pixels seen in the first layout test.
    WriteSetting("AdvanceFile.cfg", "[Tab设置]\r\n报价表横向滚动条宽度=0\r\n");
    WriteSetting("ReportTab.ini", kTabs);
    const CStockParam param = Market(0x1101);
    CTableBaseWnd& table = Table(&param);
    ASSERT_EQ(table.ShowReport(&param, nullptr, FALSE), 1);
    table.RecalcLayout();
    EXPECT_EQ(table.GetHScrollWidth(), 0) << "the file's own width, 0, stays";
    const CRect box = table.GetSizingBox();
    ASSERT_FALSE(box.IsRectEmpty());
    const int stripHeight = ChildRect(&table.GetTabStrip()).Height();
    // With a bar of width 0 the box stands at the right edge, from 795 to 800. Pressing at its
    // centre starts the drag.
    CPoint at = box.CenterPoint();
    table.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    ASSERT_TRUE(table.IsDraggingBox());
    // Each move changes the width the bar has at that moment, between a minimum of twice the
    // strip's height and a maximum of 750, which leaves 50 of the 800 pixels. Moving 5 left lands
    // on the minimum. The next 200 are added to that minimum, not to the 5, and 50 to the right
    // takes 50 off again. The last move runs past the left edge and stops at 750.
    struct Step {
        int dx, width;
    } steps[] = {{-5, 2 * stripHeight}, {-200, 2 * stripHeight + 200}, {+50, 2 * stripHeight + 150}, {-2000, 750}};
    for (const Step& step : steps) {
        at.x += step.dx;
        table.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        EXPECT_EQ(ChildRect(table.GetHorzBar()).Width(), step.width) << step.dx;
        // The box moves with the bar: its right edge stays on the bar's left edge after each step,
        // so it can be taken hold of again.
        EXPECT_EQ(table.GetSizingBox().right, 800 - step.width) << step.dx;
    }
    table.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    EXPECT_FALSE(table.IsDraggingBox());
}

TEST_F(TableTest, WithTheStripOnTopTheHorizontalBarHasNoWidth) {
    WriteSetting("AdvanceFile.cfg", "[Tab设置]\r\n报价TAB顶部显示=1\r\n");
    WriteSetting("ReportTab.ini", kTabs);
    const CStockParam param = Market(0x1101);
    CTableBaseWnd& table = Table(&param);
    ASSERT_EQ(table.ShowReport(&param, nullptr, FALSE), 1);
    // A width of 120 is set so that the zero width below comes from the strip's place on top and
    // not from a missing setting.
    table.SetHScrollWidthSetting(120);
    table.GetVertBar()->ShowWindow(SW_SHOW);
    table.RecalcLayout();
    const CRect strip = ChildRect(&table.GetTabStrip());
    EXPECT_EQ(strip.top, 0);
    EXPECT_EQ(strip.right, 800);
    EXPECT_GT(strip.Height(), 0);
    EXPECT_EQ(ChildRect(table.GetHorzBar()).Width(), 0);
    // The grid and the vertical bar start under the strip and reach the window's bottom, because
    // nothing lies below them in this arrangement.
    EXPECT_EQ(ChildRect(table.GetGrid()), CRect(0, strip.bottom, 787, 600));
    EXPECT_EQ(ChildRect(table.GetVertBar()), CRect(787, strip.bottom, 800, 600));
}

TEST_F(TableTest, ACompactPagePlacesNoBarsAndAlwaysTheStrip) {
    auto* page = new CViewCutPage;
    ASSERT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), m_frame, 300));
    page->SetHostFlag(0x1000000, FALSE);
    const CStockParam param = Market(0x1101);
    CTableBaseWnd& table = Table(&param, page);
    // As in the test before, a width is asked for so that the zero found below is a result of the
    // page being compact.
    table.SetHScrollWidthSetting(100);
    EXPECT_TRUE(table.IsCompactPage());
    ASSERT_EQ(table.ShowReport(&param, nullptr, FALSE), 1);
    table.RecalcLayout();
    const CRect grid = ChildRect(table.GetGrid());
    const CRect strip = ChildRect(&table.GetTabStrip());
    // The grid gets the full 800 pixels because no 13 pixels go to a vertical bar, and it ends
    // exactly where the strip begins.
    EXPECT_EQ(grid.right, 800);
    EXPECT_EQ(ChildRect(table.GetVertBar()).Width(), 0);
    EXPECT_EQ(ChildRect(table.GetHorzBar()).Width(), 0);
    EXPECT_GT(strip.Height(), 0);
    EXPECT_EQ(grid.bottom, strip.top);
}

TEST_F(TableTest, WithoutTabsAndGridTheWindowShowsTheRedLoadPromptOnTheBackground) {
    // A null parameter loads no tabs, and ShowReport is not called, so there is no grid either.
    // This is the state in which the prompt is painted.
    CTableBaseWnd& table = Table(nullptr);
    EXPECT_EQ(table.GetTabStrip().GetItemCount(), 0);
    table.UpdateWindow();
    const ImageData image = RenderWindowToImage(&table);
    // The background is looked up in the environment's colour table instead of being written here
    // as a number, so a changed colour scheme does not break the test.
    const COLORREF back = GetEnvironment()->FindColorItem(4)->GetColor();
    EXPECT_EQ(image.ColorAt(5, 5), back);
    EXPECT_EQ(image.ColorAt(795, 595), back);
    // The prompt is one line 18 pixels down, centred across.
    int red = 0;
    // Counts pixels of pure red in a band around the centre line x = 400. Blended edge pixels of
    // the letters do not count, so the test asks only for more than 20.
    for (int y = 18; y < 40; ++y)
        for (int x = 300; x < 500; ++x) red += image.ColorAt(x, y) == RGB(255, 0, 0);
    EXPECT_GT(red, 20);
}

TEST_F(TableTest, TabDefinitionsByTheirFields) {
    WriteSetting("ReportTab.ini",
                 "[1000]\r\n"
                 "固定=82;100;1101;缺省;800\r\n"    // five fields: a fixed strip item
                 "短=82;100;\r\n"                   // two fields: nothing
                 "两市=82;100;1100,1200;\r\n"       // two sub-markets, market 0
                 "深市市场名=82;100;1200;\r\n"      // kind 0 of the code table: its name
                 "网页=82;100;1101;;800;report.htm\r\n"
                 "两市=82;100;1101;\r\n");          // a repeated name
    const CStockParam param = Market(0x1101);
    CTableBaseWnd& table = Table(&param);
    const auto& records = table.GetTabRecords();
    // Six lines leave four records: the fixed item, the two-market tab, the tab named by the code
    // table and the web page. The short line and the repeated name leave none.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0]->m_flags, kReportTabFixedItem);
    EXPECT_EQ(records[1]->GetName(), CString("两市"));
    // A list of sub-markets goes into m_aMarkets and leaves the single market at 0. The entry
    // after the last sub-market is 0 and ends the list.
    EXPECT_EQ(records[1]->m_param.m_code.m_wMarket, 0);
    EXPECT_EQ(records[1]->m_param.m_aMarkets[0], 0x1100);
    EXPECT_EQ(records[1]->m_param.m_aMarkets[1], 0x1200);
    EXPECT_EQ(records[1]->m_param.m_aMarkets[2], 0);
    EXPECT_EQ(records[2]->GetName(), CString("A股"));
    EXPECT_EQ(records[3]->m_extra, CString("report.htm"));
    // The fixed item sits at the strip's start; the tabs follow.
    EXPECT_EQ(table.GetTabStrip().GetFixedItemCount(), 1);
    // The fixed item is counted apart, so strip indexes run one behind record indexes: item 2 is
    // record 3, the web page, whose fifth field 800 becomes image 0x800.
    ASSERT_EQ(table.GetTabStrip().GetItemCount(), 3);
    EXPECT_EQ(table.GetTabStrip().GetItemAt(2)->image, 0x800);
    // Every definition read from the file is kept as an entry.
    EXPECT_EQ(table.GetTabEntries().size(), 6u);
}

TEST_F(TableTest, AMarketNameTabNeedsItsKindInTheCodeTable) {
    // The market 1200 in the test above found its name in the code table. 1103 finds none, so the
    // definition is dropped and no tab is left.
    WriteSetting("ReportTab.ini", "[1000]\r\n市场名=82;100;1103;\r\n");
    const CStockParam param = Market(0x1101);
    EXPECT_TRUE(Table(&param).GetTabRecords().empty());
}

TEST_F(TableTest, AUserTabSetReplacesTheShippedOneAndAListKindOfItsOwnLoadsNothing) {
    WriteSetting("ReportTab.ini", kTabs);
    WriteSetting("ReportTabUsr.ini", "[1000]\r\n我的=82;100;1201;\r\n");
    const CStockParam param = Market(0x1101);
    CTableBaseWnd& table = Table(&param);
    // With both files present the strip holds the user's tab alone. The two sets are not merged.
    EXPECT_EQ(Captions(), std::vector<CString>{"我的"});
    // The id 0x83 differs from the 0x82 of the tab lines. The load then returns 0 and leaves the
    // present tabs in place instead of clearing the strip.
    CStockParam other = Market(0x1101, 0x83);
    EXPECT_EQ(table.LoadReportTabs(&other, 0, "", nullptr, nullptr), 0);
    EXPECT_EQ(Captions(), std::vector<CString>{"我的"});
}

TEST_F(TableTest, TheStartReportSelectsItsTabAndAClickOnAnotherTabListsThatMarket) {
    WriteSetting("ReportTab.ini", kTabs);
    const CStockParam param = Market(0x1101);
    CTableBaseWnd& table = Table(&param);
    // The strip's names are the code table's: the report name must match.
    CString name, type;
    table.GetReportName(name, &param, type);
    // ShowReport gets no record here, so it must find the tab by the report's name. The caption
    // and the record's name are both set to it, so that strip and records still agree.
    table.GetTabStrip().GetItemAt(0)->caption = name;
    table.GetTabRecords()[0]->SetName(name);
    ASSERT_EQ(table.ShowReport(&param, nullptr, FALSE), 1);
    EXPECT_EQ(table.GetTabStrip().GetCurSel(), 0);
    // Still two tabs: the name was found, so no extra one was added for the report.
    EXPECT_EQ(table.GetTabStrip().GetItemCount(), 2);
    ASSERT_NE(table.GetGrid(), nullptr);
    // The click needs the item's rectangle, so the strip is laid out before the centre is taken.
    table.GetTabStrip().Layout();
    SimulateClick(&table.GetTabStrip(), table.GetTabStrip().GetItemAt(1)->rect.CenterPoint());
    EXPECT_EQ(table.GetTabStrip().GetCurSel(), 1);
    EXPECT_EQ(table.GetCurrentReportTab()->m_code.m_wMarket, 0x1201);
    EXPECT_EQ(table.GetGrid()->GetReportKey(), CString("深证A股"));
}

TEST_F(TableTest, AReportNoTabNamesGetsTheAdHocTabWhichSaveTabStateRemembers) {
    WriteSetting("ReportTab.ini", kTabs);
    CDialogSplit pane;
    auto* page = new CViewCutPage;
    ASSERT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), m_frame, 300));
    page->m_pPaneSettings = &pane;
    const CStockParam param = Market(0x1101);
    CTableBaseWnd& table = Table(&param, page);
    // A block report whose name matches neither tab. It is appended as a third tab at index 2 and
    // selected.
    CStockParam block = Market(0x1101, 0x110, 0x300);
    block.SetName32("我的板块");
    ASSERT_EQ(table.ShowReport(&block, nullptr, FALSE), 1);
    EXPECT_EQ(table.GetTabStrip().GetItemCount(), 3);
    EXPECT_EQ(table.GetTabStrip().GetCurSel(), 2);
    EXPECT_EQ(table.GetTabStrip().GetCurItem()->caption, CString("我的板块"));
    // The state goes into the page's pane settings, which outlive the table window. That is what
    // lets the second window below find it.
    table.SaveTabState(0, FALSE);
    EXPECT_EQ(pane.m_tabState.activeIndex, 2);

    m_window->DestroyWindow();
    // The new window is created with the plain market parameter, not with the block. The third tab
    // and its selection can therefore come only from the saved state.
    CTableBaseWnd& restored = Table(&param, page);
    EXPECT_EQ(Captions(), (std::vector<CString>{"上证A股", "深证A股", "我的板块"}));
    EXPECT_EQ(restored.GetTabStrip().GetCurSel(), 2);
    EXPECT_EQ(restored.GetTabRecords()[2]->m_param.m_lKind, 0x300);
}

TEST_F(TableTest, AnEmptyReportNameWithNothingSelectedShowsUnderTheOwnBlockName) {
    const CStockParam param = Market(0x1101);
    // No tab file is written in this test, so the strip is empty and there is no selected tab
    // whose name could be used.
    CTableBaseWnd& table = Table(&param);
    CStockParam block = Market(0x1101, 0x110, 0x300);  // a user block without a name
    block.m_code.m_wMarket = 0x7777;                    // no code table: no type name
    EXPECT_EQ(table.ShowReport(&block, nullptr, FALSE), 1);
    ASSERT_NE(table.GetTabStrip().GetCurItem(), nullptr);
    EXPECT_EQ(table.GetTabStrip().GetCurItem()->caption, CString("自选板块"));
}

TEST_F(TableTest, AnotherMarketClassReloadsTheTabsOnlyWithTheFollowFlag) {
    WriteSetting("ReportTab.ini", "[1000]\r\n上证A股=82;100;1101;\r\n[2000]\r\n港股=82;100;2101;\r\n");
    const CStockParam param = Market(0x1101);
    CTableBaseWnd& table = Table(&param);
    ASSERT_EQ(table.ShowReport(&param, nullptr, FALSE), 1);
    const CStockParam hongKong = Market(0x2101);
    table.ShowReport(&hongKong, nullptr, FALSE);
    // Without the flag the first tab set stays in front although the report's market belongs to
    // [2000]. Only the front caption is compared, since the report may have added a tab of its own
    // at the end.
    EXPECT_EQ(Captions().front(), CString("上证A股"));
    // Goes back to the first class, so that the next call is again a change of class and differs
    // from the earlier one only in its flag.
    table.ShowReport(&param, nullptr, FALSE);
    table.ShowReport(&hongKong, nullptr, TRUE);
    EXPECT_EQ(Captions().front(), CString("港股"));
}

TEST_F(TableTest, AnHtmlTabHidesTheGridAndTheVerticalBarAndAReportTabShowsThemAgain) {
    WriteSetting("ReportTab.ini", "[1000]\r\n上证A股=82;100;1101;\r\n首页=82;100;1101;;800;home.htm\r\n");
    const CStockParam param = Market(0x1101);
    CTableBaseWnd& table = Table(&param);
    // The record is passed in directly, so the start does not depend on whether the report's name
    // equals the tab's caption.
    ASSERT_EQ(table.ShowReport(&param, table.GetTabRecords()[0], FALSE), 1);
    CNuvCoolTab& strip = table.GetTabStrip();
    strip.Layout();
    SimulateClick(&strip, strip.GetItemAt(1)->rect.CenterPoint());
    EXPECT_TRUE(table.IsHtmlTabMode());
    ASSERT_NE(table.GetHtmlView(), nullptr);
    // The page name is the sixth field of the tab's line. The view is embedded in the table window
    // and takes the grid's place while its tab is selected.
    EXPECT_EQ(table.GetHtmlView()->GetPageName(), CString("home.htm"));
    EXPECT_TRUE(table.GetHtmlView()->IsEmbedded());
    EXPECT_FALSE(table.GetGrid()->IsWindowVisible());
    EXPECT_FALSE(table.GetVertBar()->IsWindowVisible());
    strip.Layout();
    SimulateClick(&strip, strip.GetItemAt(0)->rect.CenterPoint());
    EXPECT_FALSE(table.IsHtmlTabMode());
    // Leaving the tab drops the view, so a pointer taken from GetHtmlView() must not be kept
    // across a tab change. The grid was only hidden and is shown again.
    EXPECT_EQ(table.GetHtmlView(), nullptr);
    EXPECT_TRUE(table.GetGrid()->IsWindowVisible());
    EXPECT_TRUE(table.GetVertBar()->IsWindowVisible());
}

TEST_F(TableTest, ASetStartingWithAnHtmlTabTurnsToItOnceTheFirstReportOfTheClassSetTheGridUp) {
    WriteSetting("ReportTab.ini", "[1000]\r\n首页=82;100;1101;;800;home.htm\r\n上证A股=82;100;1101;\r\n");
    const CStockParam param = Market(0x1101);
    CTableBaseWnd& table = Table(&param);
    ReportTabRecord* shanghai = table.GetTabRecords()[1];
    // Record 1 is asked for, yet the window ends on tab 0. The grid is still built first, which is
    // why it exists but is hidden in the checks below.
    ASSERT_EQ(table.ShowReport(&param, shanghai, FALSE), 1);
    ASSERT_NE(table.GetGrid(), nullptr);
    EXPECT_TRUE(table.IsHtmlTabMode());
    EXPECT_EQ(table.GetTabStrip().GetCurSel(), 0);
    ASSERT_NE(table.GetHtmlView(), nullptr);
    EXPECT_EQ(table.GetHtmlView()->GetPageName(), CString("home.htm"));
    EXPECT_FALSE(table.GetGrid()->IsWindowVisible());
    // The next report of the class stays on its own tab.
    ASSERT_EQ(table.ShowReport(&param, shanghai, FALSE), 1);
    EXPECT_FALSE(table.IsHtmlTabMode());
    EXPECT_EQ(table.GetTabStrip().GetCurSel(), 1);
    EXPECT_TRUE(table.GetGrid()->IsWindowVisible());
}

TEST_F(TableTest, ARightClickOffTheTabsChangesNothing) {
    WriteSetting("ReportTab.ini", kTabs);
    const CStockParam param = Market(0x1101);
    CTableBaseWnd& table = Table(&param);
    table.ShowReport(&param, table.GetTabRecords()[0], FALSE);
    int code = -7;
    // -7 is no tab index; as a WPARAM it becomes a very large unsigned number. The handler answers
    // 0 and the selection stays.
    EXPECT_EQ(table.OnActiveTabRButtonUp(static_cast<WPARAM>(-7), &code), 0);
    EXPECT_EQ(table.GetTabStrip().GetCurSel(), 0);
}

TEST_F(TableTest, OldPageDocumentsCarryNoGridSettingsAndSurplusItemsAreReadAndDropped) {
    WriteSetting("ReportTab.ini", kTabs);
    const CStockParam param = Market(0x1101);
    CTableBaseWnd& table = Table(&param);
    table.ShowReport(&param, table.GetTabRecords()[0], FALSE);
    // The page file version is global to the program, so the old value is kept here and put back
    // at the end for the tests that follow.
    const WORD version = GetPageFileVersion();
    SetPageFileVersion(3);
    CMemFile old;
    {
        // The archive buffers what it writes. The inner block ends its life, and so flushes it,
        // before the file's bytes are examined.
        CArchive ar(&old, CArchive::store);
        table.SerializeGrid(ar);
    }
    EXPECT_TRUE(old.bytes().empty());
    SetPageFileVersion(4);
    CMemFile current;
    {
        CArchive ar(&current, CArchive::store);
        table.SerializeGrid(ar);
    }
    ASSERT_FALSE(current.bytes().empty());
    // From version 4 on the grid settings are written, with 1 as their first byte. Version 3
    // writes nothing at all, not even an empty mark.
    EXPECT_EQ(current.bytes()[0], 1);

    // Three stored tabs for a strip of two: the third is read and dropped.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // The stored form is a count followed by a caption and a parameter for each tab.
        ar << static_cast<LONG>(3);
        for (const char* caption : {"甲", "乙", "丙"}) {
            ar << CString(caption);
            CStockParam stored = Market(0x1201);
            stored.Serialize(ar);
        }
        // A marker right behind the third tab. If loading stopped after the two tabs that fit, the
        // next read would return a byte of the third tab instead of 0x5A.
        ar << static_cast<BYTE>(0x5A);
    }
    CMemFile input(file.bytes());
    CArchive ar(&input, CArchive::load);
    table.Serialize(ar);
    BYTE marker = 0;
    ar >> marker;
    EXPECT_EQ(marker, 0x5A);
    EXPECT_EQ(Captions(), (std::vector<CString>{"甲", "乙"}));
    EXPECT_EQ(table.GetTabRecords()[1]->m_param.m_code.m_wMarket, 0x1201);
    SetPageFileVersion(version);
}

TEST_F(TableTest, StocksAddedToTheGridAndTheSelectionTakenOutOfTheTabsBlock) {
    WriteSetting("ReportTab.ini", "[1000]\r\n银行=82;200;1101;银行\r\n");
    CEnvironment* environment = GetEnvironment();
    const std::vector<StockInfo*> members{Stock(0x1101, "600000"), Stock(0x1101, "600001"), Stock(0x1101, "600002")};
    // The block is filled before the window exists, because its tab lists the stocks found in the
    // block named by the fourth field.
    ASSERT_GT(environment->UpdateStocksInBlock("银行", members, TRUE), 0);
    CStockParam param = Market(0x1101, 0x82, 0x200);
    param.SetName32("银行");
    CTableBaseWnd& table = Table(&param);
    ASSERT_EQ(table.ShowReport(&param, nullptr, FALSE), 1);
    CVqGridTable* grid = table.GetGrid();
    ASSERT_NE(grid, nullptr);
    // One header row and the three members.
    ASSERT_EQ(grid->GetRowCount(), 4);

    // Adding: listed stocks and null entries are skipped.
    StockInfo* shenzhen = Stock(0x1201, "000001");
    ASSERT_NE(shenzhen, nullptr);
    // Of the three entries only the Shenzhen stock is new, so the grid grows from 4 to 5 rows and
    // the stock lands in row 4, after the others.
    EXPECT_EQ(table.AddStocksToGrid({shenzhen, members[0], nullptr}, 0), grid);
    EXPECT_EQ(grid->GetRowCount(), 5);
    EXPECT_EQ(grid->GetRowStock(4), shenzhen);

    // The focus row's stock leaves the block file and the list.
    grid->m_focusCell = CellId{2, 1};
    EXPECT_EQ(table.RemoveSelectionFromTabBlock(), 0);
    std::vector<StockInfo*> left;
    environment->LoadBlockFile(&left, "银行", FALSE, nullptr);
    // The block file keeps the other two members. The Shenzhen stock added above is not among
    // them, so adding to the grid did not write to the block.
    EXPECT_EQ(left, (std::vector<StockInfo*>{members[0], members[2]}));
    EXPECT_EQ(grid->GetRowCount(), 4);
    for (int row = 1; row < grid->GetRowCount(); ++row) EXPECT_NE(grid->GetRowStock(row), members[1]);

    // Without a grid nothing is forwarded.
    CTableBaseWnd empty;
    EXPECT_EQ(empty.AddStocksToGrid({shenzhen}, 0), nullptr);
    EXPECT_EQ(empty.SaveToTextFile("x.txt", 0, 0), 0);
}

TEST_F(TableTest, TheWindowSavesItsGridAsText) {
    WriteSetting("ReportTab.ini", kTabs);
    const CStockParam param = Market(0x1101);
    CTableBaseWnd& table = Table(&param);
    ASSERT_EQ(table.ShowReport(&param, nullptr, FALSE), 1);
    const std::string path = m_home + "table.txt";
    EXPECT_EQ(table.SaveToTextFile(path.c_str(), 0, 0), TRUE);
    const std::string text = testsupport::ReadFileBytes(path);
    EXPECT_NE(text.find("600001"), std::string::npos);
    // The text ends with a tab and a line end, so the last cell of a row is followed by a tab too.
    EXPECT_EQ(text.substr(text.size() - 3), "\t\r\n");
}

}  // namespace
