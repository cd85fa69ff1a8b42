/*
 * Checks how a page is divided into a tree of panes and how that tree is closed, undone,
 * maximized, stored and rebuilt. A divided page owns a splitter whose panes are pages too, so a
 * pane can be divided again or hold a content page; a null splitter means the page is undivided.
 * The frame's list of page views, its current page and its selected pane must follow each change
 * to the tree. Page records carry the tree through the file format: a page is stored into a
 * record, the record is written to bytes, read back and loaded into a fresh page.
 */
#include <gtest/gtest.h>

#include "app/PageFile.h"
#include "pages/STSplitterWnd.h"
#include "pages/split/VqSplitViewBase.h"
#include "tests/frames/pages/PageFixture.h"

// Declared outside the unnamed namespace on purpose: inside it the name would have internal
// linkage and would not link to the real function.
void GridOfCombination(const char* text, int& rows, int& cols);

namespace {

struct SplitLayoutTest : pagetest::PageFixture {
    CViewCutPage* BigPage() { return NewPage(nullptr, CRect(0, 0, 1000, 600)); }
};

// The cases hold rows between 1 and 16 and columns between 2 and 16, so 1*1 becomes 1 by 2 and
// 50*50 becomes 16 by 16. Text without the star still gives a usable grid, and a zero row count
// gives 1 by 2, not 1 by 4.
TEST(MultiChartGridTest, CombinationTextsGiveClampedGrids) {
    struct Case {
        const char* text;
        int rows, cols;
    } cases[] = {{"3*3", 3, 3}, {"1*1", 1, 2}, {"3x3", 2, 3}, {"", 2, 2}, {"50*50", 16, 16}, {"0*4", 1, 2},
                 {"2*8", 2, 8}};
    for (const Case& c : cases) {
        // Both start at 0, which no case expects, so the function must write both results even for
        // an empty text.
        int rows = 0, cols = 0;
        GridOfCombination(c.text, rows, cols);
        EXPECT_EQ(rows, c.rows) << c.text;
        EXPECT_EQ(cols, c.cols) << c.text;
    }
}

TEST_F(SplitLayoutTest, GridCommandsDivideThePageIntoPanes) {
    struct Case {
        int command;
        int rows, cols;
    } cases[] = {{29857, 2, 4}, {26227, 3, 3}, {29856, 2, 2}};
    for (const Case& c : cases) {
        CViewCutPage* page = BigPage();
        EXPECT_EQ(page->SplitPage(RUNTIME_CLASS(CViewCutPage), c.command, nullptr, 0), 0);
        ST_SplitterWnd* splitter = page->GetSplitter();
        ASSERT_NE(splitter, nullptr) << c.command;
        EXPECT_EQ(splitter->GetRowCount(), c.rows);
        EXPECT_EQ(splitter->GetColumnCount(), c.cols);
        for (int r = 0; r < c.rows; ++r)
            for (int col = 0; col < c.cols; ++col) EXPECT_NE(splitter->GetPane(r, col), nullptr);
        page->DestroyWindow();
    }
    CViewCutPage* page = BigPage();
    // An unknown command returns 0 just as a known one does, so only the missing splitter shows
    // that nothing was divided.
    EXPECT_EQ(page->SplitPage(RUNTIME_CLASS(CViewCutPage), 12345, nullptr, 0), 0);
    EXPECT_EQ(page->GetSplitter(), nullptr);
}

TEST_F(SplitLayoutTest, ClosingTheSecondPanePutsTheFirstInPlaceAndRenumbers) {
    CViewCutPage* page = BigPage();
    ASSERT_TRUE(page->SplitEqually(2));
    CViewCutPage* first = page->GetLeftPane();
    CViewCutPage* second = page->GetRightPane();
    ASSERT_TRUE(first && second);
    // Mode 2 puts panes side by side and mode 1 puts them one above the other, so here the left
    // and right pane of first are its upper and lower one.
    ASSERT_TRUE(first->SplitEqually(1));
    // Depth first from 1: first, its two panes, then second.
    EXPECT_EQ(first->GetLinkNumber(), 1);
    EXPECT_EQ(first->GetLeftPane()->GetLinkNumber(), 2);
    EXPECT_EQ(first->GetRightPane()->GetLinkNumber(), 3);
    EXPECT_EQ(second->GetLinkNumber(), 4);
    // The four are first, its two panes and second. The outer page is not counted while it is
    // divided.
    EXPECT_EQ(frame->m_pageViews.size(), 4u);
    EXPECT_FALSE(page->SplitEqually(2));  // already divided

    // The id and the lower pane's handle are taken before the close, because closing rearranges
    // the tree they are read from.
    const int pageId = page->GetDlgCtrlID();
    const HWND lower = first->GetRightPane()->GetSafeHwnd();
    second->CloseSplitPane();  // second is gone with the splitter
    EXPECT_EQ(page->GetSplitter(), nullptr);
    EXPECT_EQ(first->GetParent(), static_cast<CWnd*>(frame));
    EXPECT_EQ(first->GetDlgCtrlID(), pageId);
    EXPECT_EQ(frame->m_hCurrentPage, first->GetSafeHwnd());
    EXPECT_EQ(first->GetLeftPane()->GetLinkNumber(), 1);
    // Two steps up, since a pane's parent is the splitter and the splitter's parent is the divided
    // page. The inner division must survive the move to the frame.
    EXPECT_EQ(CWnd::FromHandle(lower)->GetParent()->GetParent(), static_cast<CWnd*>(first));
    EXPECT_EQ(static_cast<CViewCutPage*>(CWnd::FromHandle(lower))->GetLinkNumber(), 2);
    // Now first is the outermost divided page, so it leaves the list itself and its panes move up
    // from numbers 2 and 3 to 1 and 2.
    EXPECT_EQ(frame->m_pageViews.size(), 2u);
    EXPECT_EQ(page->GetLinkNumber(), 0xFFFF);  // a page outside any split page
}

TEST_F(SplitLayoutTest, DividedPagesStoreTheirSplitSizes) {
    CViewCutPage* page = BigPage();
    ASSERT_TRUE(page->SplitInTwo(2));
    ST_SplitterWnd* splitter = page->GetSplitter();
    splitter->ColumnInfo(0) = {0, 300, 300};
    // A minimum of 200 that differs from the size shows where each half lands in the stored
    // number.
    splitter->ColumnInfo(1) = {200, 700, 700};
    splitter->SetSplitRatio(0.3f);
    PageFileRecord record;
    page->StorePageRecord(record);
    EXPECT_EQ(record.splitMode, 2);
    EXPECT_EQ(record.splitSizes[0], 300u);
    // The ratio is stored as the bit pattern of the float 0.3, not as a rounded number.
    EXPECT_EQ(record.splitSizes[1], 0x3E99999Au);
    // The minimum is in the high word and the size in the low word: 200 is 0x00C8 and 700 is
    // 0x02BC. The left column has minimum 0 and so is stored as plain 300.
    EXPECT_EQ(record.splitSizes[2], 0x00C802BCu);
    ASSERT_NE(record.panes[0], nullptr);
    ASSERT_NE(record.panes[1], nullptr);
    EXPECT_EQ(record.panes[0]->className, "CViewCutPage");
}

TEST_F(SplitLayoutTest, APageFileRebuildsTheSamePaneTree) {
    CViewCutPage* page = BigPage();
    ASSERT_TRUE(page->SplitEqually(2));
    ASSERT_TRUE(page->GetLeftPane()->SplitEqually(1));
    CStockParam described = page->GetRightPane()->GetPageRequest();
    described.m_lId = 105;
    described.m_code.SetCodeText("600000");
    page->GetRightPane()->SetPageRequest(described);
    PageFileDocument written;
    written.pages.emplace_back();
    page->StorePageRecord(written.pages[0]);
    const std::string bytes = WritePageFile(written);

    PageFileDocument read;
    ASSERT_TRUE(ReadPageFile(bytes.data(), bytes.size(), read).ok());
    CViewCutPage* copy = BigPage();
    copy->LoadPageRecord(read.pages[0]);
    ASSERT_NE(copy->GetSplitter(), nullptr);
    ASSERT_NE(copy->GetLeftPane()->GetSplitter(), nullptr);
    EXPECT_EQ(copy->GetLeftPane()->GetSplitter()->GetRowCount(), 2);
    EXPECT_EQ(copy->GetRightPane()->GetPageRequest().m_code.GetCode(), "600000");
    PageFileDocument again;
    again.pages.emplace_back();
    copy->StorePageRecord(again.pages[0]);
    // Comparing the bytes of a second store covers the whole tree: a field lost or changed by
    // loading or storing makes the two files differ.
    EXPECT_EQ(WritePageFile(again), bytes);
}

TEST_F(SplitLayoutTest, ContentClassesOfPanesBecomeSubPages) {
    PageFileRecord root;
    root.splitMode = 2;
    root.splitSizes = {PackPaneSize(500, 0), PackSplitRatio(0.5f), PackPaneSize(500, 0), PackPaneSize(600, 0)};
    const char* classes[2] = {"CViewQuote", "CNoSuchView"};
    for (int i = 0; i < 2; ++i) {
        root.panes[i] = std::make_unique<PageFileRecord>();
        root.panes[i]->className = classes[i];
        root.panes[i]->hasExtra = true;
        root.panes[i]->description.m_lId = 105;
    }
    CViewCutPage* page = BigPage();
    page->LoadPageRecord(root);
    CView* sub = page->GetLeftPane()->GetSubPage();
    ASSERT_NE(sub, nullptr);
    EXPECT_STREQ(sub->GetRuntimeClass()->m_lpszClassName, "CViewQuote");
    // Panes rebuilt from a record are of this derived class, which can hold sub-pages; the plain
    // page made by the fixture cannot, as the refusal below shows.
    auto* unit = dynamic_cast<CVqSplitViewBase*>(page->GetLeftPane());
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetTabCaption(0), "未知");
    CRect paneArea, subArea;
    page->GetLeftPane()->GetClientRect(&paneArea);
    sub->GetClientRect(&subArea);
    EXPECT_EQ(subArea.Size(), paneArea.Size());
    // An unknown class gives no content; a plain page makes no sub-pages.
    EXPECT_EQ(page->GetRightPane()->GetSubPage(), nullptr);
    EXPECT_EQ(page->CreateSubPage(RUNTIME_CLASS(CViewCutPage), "未知"), nullptr);

    // The sub-page's class is written back; the unknown one is lost.
    PageFileDocument again;
    again.pages.emplace_back();
    page->StorePageRecord(again.pages[0]);
    EXPECT_EQ(again.pages[0].panes[0]->className, "CViewQuote");
    EXPECT_TRUE(again.pages[0].panes[0]->hasExtra);
    EXPECT_EQ(again.pages[0].panes[1]->className, "");
}

TEST_F(SplitLayoutTest, DividingTheParentMovesTheContentPageIntoTheNewPane) {
    auto* split = NewPage<CVqSplitViewBase>(nullptr, CRect(0, 0, 1000, 600));
    auto* content = dynamic_cast<CViewCutPage*>(split->CreateSubPage(RUNTIME_CLASS(CViewCutPage), "未知"));
    ASSERT_NE(content, nullptr);
    // Command 1 moves the content page into the right pane and 0 into the left one. The second
    // round divides the pane made by the first, so the page moves down two levels.
    for (int command : {1, 0}) {
        CViewCutPage* pane = content->SplitParentByColumns(command);
        ASSERT_NE(pane, nullptr) << command;
        EXPECT_EQ(pane, command ? split->GetRightPane() : split->GetLeftPane());
        EXPECT_EQ(content->GetParent(), pane);
        EXPECT_EQ(pane->GetContentPage(), content);
        // The old holder must let go of the page, or two pages would claim the same content.
        EXPECT_EQ(split->GetContentPage(), nullptr);
        // Next round: the same from the pane that now holds the page.
        split = static_cast<CVqSplitViewBase*>(pane);
    }
    CRect paneArea, contentArea;
    split->GetClientRect(&paneArea);
    content->GetClientRect(&contentArea);
    EXPECT_EQ(contentArea.Size(), paneArea.Size());
}

TEST_F(SplitLayoutTest, DivisionIsUndoneInPlace) {
    CViewCutPage* page = BigPage();
    page->SplitPage(RUNTIME_CLASS(CViewCutPage), 29857, nullptr, 0);
    ASSERT_NE(page->GetSplitter(), nullptr);
    // Selects a pane that the undo destroys, so the frame's pointer has to be cleared or it would
    // be left dangling.
    frame->m_pSelectedPane = page->GetSplitter()->GetPane(1, 1);
    EXPECT_EQ(page->SendMessage(WM_USER + 103), 0);
    EXPECT_EQ(page->GetSplitter(), nullptr);
    EXPECT_EQ(page->m_nSplitMode, 0);
    EXPECT_EQ(frame->m_pSelectedPane, nullptr);
    EXPECT_EQ(frame->m_pageViews, std::vector<HWND>{page->GetSafeHwnd()});
}

TEST_F(SplitLayoutTest, MaximizedPaneTakesTheWholeSplitter) {
    CViewCutPage* page = BigPage();
    ASSERT_TRUE(page->SplitInTwo(1));
    ST_SplitterWnd* splitter = page->GetSplitter();
    EXPECT_TRUE(page->MaximizePane(page->GetRightPane(), TRUE));
    EXPECT_EQ(splitter->RowInfo(0).nCurSize, 0);
    // The other row shrinks to 0 but the gap between the rows remains, so the pane gets the page's
    // 600 px less one gap.
    EXPECT_EQ(splitter->RowInfo(1).nCurSize, 600 - splitter->m_cySplitterGap);
    // A fresh, undivided page is asked to maximize a pane of another page and must refuse.
    EXPECT_FALSE(BigPage()->MaximizePane(page->GetLeftPane(), TRUE));
}

}  // namespace
