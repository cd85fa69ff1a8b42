/*
 * Checks that a group treats several K-line figures as one: they share a rectangle, scroll
 * together, shift their value range together and take the same painter flags. The fixture owns the
 * figures and adds them to a page, and a CDragObjManager built over that page takes figure ids. A
 * figure therefore has to be on the page before its id goes into a group, and a group without a
 * page takes none. The tests act on the group and then read the state of the members; the sideways
 * drag works on a single figure without a group.
 */
#include "chart/figures/DragObjManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "chart/figures/DrawTechKLine.h"
#include "chart/painter/ChartPainterEx.h"
#include "chart/regions/CutTechAnalysis.h"
#include "TestPageView.h"

namespace {

// A page with figures 1..n as children and a group over them.
class FigureGroupTest : public ::testing::Test {
protected:
    // The page gets a plain pointer while the fixture's list keeps ownership. Moving the
    // unique_ptr into the list does not move the figure, so the pointer held by the page stays
    // valid.
    CDrawTechKLine* AddFigure(const char* name, const CRect& rect) {
        auto figure = std::make_unique<CDrawTechKLine>(rect, CRect(0, 0, 0, 0), name, 5, nullptr);
        figure->SetHost(&host);
        page.AddChild(figure.get());
        figures.push_back(std::move(figure));
        return figures.back().get();
    }

    // Declared before the figures so that it is destroyed after them: each figure keeps a pointer
    // to this host.
    charttest::TestPageView host;
    CCutTechAnalysis page;
    std::vector<std::unique_ptr<CDrawTechKLine>> figures;
};

TEST_F(FigureGroupTest, AddingWithExtendToAnEmptyGroupTakesTheFigureRect) {
    CDrawTechKLine* main = AddFigure("KLINE", CRect(0, 0, 400, 200));
    CDrawTechKLine* ma = AddFigure("MA", CRect(10, 10, 300, 100));
    CDragObjManager group(CRect(), nullptr, &page);
    // TRUE lets the group's rectangle grow to take in the figure. The group is still empty here,
    // so it takes the figure's rectangle as it stands.
    group.AddFigure(main->GetId(), TRUE);
    EXPECT_EQ(group.GetBoundsRect(), CRect(0, 0, 400, 200));
    group.AddFigure(ma->GetId(), FALSE);
    // With FALSE it works the other way round: the group keeps its rectangle and the new member is
    // resized to it, from (10, 10, 300, 100) to (0, 0, 400, 200).
    EXPECT_EQ(ma->GetBoundsRect(), CRect(0, 0, 400, 200));
    // An empty rectangle re-applies the group's rectangle to every member.
    main->SetRectOnHost(CRect(5, 5, 50, 50), nullptr);
    EXPECT_EQ(group.MoveMembers(CRect()), 2);
    EXPECT_EQ(main->GetBoundsRect(), CRect(0, 0, 400, 200));
    EXPECT_EQ(group.GetFigureAt(-1), nullptr);
    EXPECT_EQ(group.GetFigureAt(2), nullptr);
    EXPECT_EQ(group.GetFigureAt(1), ma);
    EXPECT_EQ(group.First(), main);
    EXPECT_EQ(group.Last(), ma);
    EXPECT_TRUE(group.Contains(ma->GetId()));
    group.RemoveFigure(main->GetId(), FALSE);
    // Removing a member closes the gap, so MA moves from index 1 to 0. An index kept from before a
    // removal is no longer valid.
    EXPECT_EQ(group.IndexOf(ma->GetId()), 0);
    CDragObjManager orphan;
    // Without a page the id cannot be turned into a figure, so nothing is added.
    orphan.AddFigure(main->GetId(), TRUE);
    EXPECT_EQ(orphan.GetCount(), 0);
}

TEST_F(FigureGroupTest, ScrollSelectsMembersByEventKind) {
    CDrawTechKLine* main = AddFigure("KLINE", CRect(0, 0, 400, 200));
    CDrawTechKLine* ma = AddFigure("MA", CRect(0, 0, 400, 200));
    ma->m_bFlag1 = 1;  // overlay
    // The members need bars before they can scroll to bar 40.
    for (CDrawTechKLine* f : {main, ma}) f->m_nBarCount = 100;
    CDragObjManager group(CRect(), nullptr, &page);
    group.AddFigure(main->GetId(), TRUE);
    group.AddFigure(ma->GetId(), FALSE);

    group.Scroll(nullptr, 40, nullptr);  // no event: every member scrolls
    EXPECT_EQ(main->m_nFirstBar, 40);
    EXPECT_EQ(ma->m_nFirstBar, 40);
    BYTE zoom = 9;
    group.Scroll(nullptr, 10, &zoom);  // kind 9 selects nobody
    EXPECT_EQ(main->m_nFirstBar, 40);
    EXPECT_EQ(ma->m_nFirstBar, 40);
}

// A 20-pixel drag on a 200-pixel K-line figure showing 10..30 moves the
// K-line members of its group to 8..28; the overlay is not forwarded.
TEST_F(FigureGroupTest, VerticalDragShiftsKLineMembers) {
    CDrawTechKLine* main = AddFigure("KLINE", CRect(0, 0, 400, 200));
    CDrawTechKLine* second = AddFigure("KLINE", CRect(0, 0, 400, 200));
    CDragObjManager group(CRect(), nullptr, &page);
    group.AddFigure(main->GetId(), TRUE);
    group.AddFigure(second->GetId(), FALSE);
    std::vector<IFigureGroup*> groups{&group};
    for (CDrawTechKLine* f : {main, second}) {
        f->m_bReuseMargins = 1;
        f->GetPainterEx()->SetFigureLists(nullptr, &groups);
        f->GetTechIndicator()->SetRange(10, 30);
    }
    main->SetRectOnHost(CRect(0, 0, 400, 200), nullptr);
    // The expected values depend on this height: a range of 20 over 200 pixels is 0.1 per pixel,
    // so a drag of 20 pixels shifts by 2, from 10..30 to 8..28.
    ASSERT_EQ(main->m_rcPlot.Height(), 200);
    main->m_nDragRange = 1;
    BYTE drag = 8;
    group.Scroll(nullptr, 20, &drag);
    for (CDrawTechKLine* f : {main, second}) {
        EXPECT_DOUBLE_EQ(f->GetTechIndicator()->m_min.m_dValue, 8.0);
        EXPECT_DOUBLE_EQ(f->GetTechIndicator()->m_max.m_dValue, 28.0);
    }
}

TEST_F(FigureGroupTest, DraggingSidewaysScrollsByTheBarsCrossed) {
    CDrawTechKLine* main = AddFigure("KLINE", CRect(0, 0, 400, 200));
    // The bar count comes first, so that there are bars to scroll over.
    main->SetBarCount(100);
    main->ScrollTo(nullptr, 50, FALSE);
    // Both positions are taken before the drag, because scrolling changes which bar lies at which
    // x. Dragging from bar 60 back to bar 50 crosses 10 bars to the left, so the first bar goes
    // from 50 to 60.
    int x1 = static_cast<int>(main->GetBarPos(60));
    int x2 = static_cast<int>(main->GetBarPos(50));
    EXPECT_EQ(main->DragScroll(0, x1, 100, x2, 100, nullptr), 1);
    EXPECT_EQ(main->m_nFirstBar, 60);
    // No bar crossed: nothing applied.
    EXPECT_EQ(main->DragScroll(0, x1, 100, x1, 100, nullptr), 0);
    EXPECT_EQ(main->m_nFirstBar, 60);
}

TEST_F(FigureGroupTest, PainterFlagsAndStyleToggleReachEveryMember) {
    CDrawTechKLine* a = AddFigure("KLINE", CRect(0, 0, 400, 200));
    CDrawTechKLine* b = AddFigure("MA", CRect(0, 0, 400, 200));
    CDragObjManager group(CRect(), nullptr, &page);
    group.AddFigure(a->GetId(), TRUE);
    group.AddFigure(b->GetId(), FALSE);
    group.SetPainterFlags(0x800);
    EXPECT_TRUE(a->GetPainterEx()->TestFlags(0x800));
    EXPECT_TRUE(b->GetPainterEx()->TestFlags(0x800));
    group.ClearPainterFlags(0x800);
    EXPECT_FALSE(b->GetPainterEx()->TestFlags(0x800));
    group.ApplyPainterFlags(2, 0x10);
    // Compares the whole flag word and not one bit, so the call must also leave no other flag set.
    EXPECT_EQ(a->GetPainterEx()->m_dwFlags, 0x10u);
    // Returns the number of members it changed. It flips the style bit, so the second call below
    // clears it again.
    EXPECT_EQ(group.ToggleFigureStyle8(), 2);
    EXPECT_TRUE(a->m_wStyle & 8);
    group.ToggleFigureStyle8();
    EXPECT_FALSE(a->m_wStyle & 8);
}

}  // namespace
