// The K-line page's mouse: the scroll strip's thumb, dragging a figure to
// another panel or out of the page, and the drop targets.
#include <gtest/gtest.h>

#include <functional>

#include "chart/painter/ChartPainterEx.h"
#include "platform/GuiTask.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TestInput.h"
#include "KLinePageFixture.h"

namespace {

class KLineMouseTest : public klinetest::KLinePageFixture {
protected:
    // Input that arrives while the page's own loop runs.
    void During(std::function<void(CWnd*)> input) {
        guitask::Post([input = std::move(input), w = &host.window] { input(w); });
    }
    CDrawTechKLine* Bottom() { return dynamic_cast<CDrawTechKLine*>(page->m_pBottomFigure); }
    void ScrollAllTo(int first) {
        for (CVqDrawObj* o : page->GetFigures())
            if (auto* f = dynamic_cast<CDrawTechKLine*>(o)) f->ScrollTo(nullptr, first, TRUE);
    }
    CRect Thumb() {
        CDrawTechKLine* b = Bottom();
        return page->GetOverviewRect(b->GetBoundsRect(), b->GetPainter()->GetMargins(), b->m_nFirstBar,
                                     b->LastVisibleBar());
    }
};

TEST_F(KLineMouseTest, BarsPerPixelOfTheStrip) {
    MakePage(1000);
    EXPECT_FLOAT_EQ(page->BarsPerPixel(CRect(0, 0, 520, 6), CRect(100, 0, 120, 6)), 2.0f);
    // Every bar shown: the thumb fills the strip and nothing moves.
    EXPECT_EQ(page->BarsPerPixel(CRect(0, 0, 520, 6), CRect(0, 0, 520, 6)), 0.0f);
    ScrollAllTo(100);
    EXPECT_FALSE(page->StepScrollThumb(0, 10, 0, 0.0f));
    EXPECT_EQ(Bottom()->m_nFirstBar, 100);

    // A thumb dragged 10 pixels right at 2 bars a pixel shows bars 20 later.
    EXPECT_TRUE(page->StepScrollThumb(0, 10, 0, 2.0f));
    EXPECT_EQ(Bottom()->m_nFirstBar, 120);
    EXPECT_EQ(page->m_pMainFigure->m_nFirstBar, 120) << "every figure follows";
    EXPECT_TRUE(page->StepScrollThumb(0, -10, 0, 2.0f));
    EXPECT_EQ(Bottom()->m_nFirstBar, 100);

}

TEST_F(KLineMouseTest, ThumbEndsChangeTheBarsInViewOfEveryFigure) {
    MakePage(1000);
    ScrollAllTo(100);
    const int shown = Bottom()->m_nVisibleCount;
    const int last = Bottom()->LastVisibleBar();
    const float pitch = Bottom()->m_fBarPitch;
    // The left end dragged 10 pixels right at 2 bars a pixel: about 20 bars
    // fewer, the view still ending at the same bar.
    EXPECT_TRUE(page->StepScrollThumb(1, 10, 333, 2.0f));
    EXPECT_EQ(page->m_rcReserved.left, 333);
    EXPECT_EQ(Bottom()->LastVisibleBar(), last);
    EXPECT_GT(Bottom()->m_fBarPitch, pitch);
    EXPECT_GE(shown - Bottom()->m_nVisibleCount, 10);
    EXPECT_LE(shown - Bottom()->m_nVisibleCount, 20);
    const int narrowed = Bottom()->m_nVisibleCount;
    for (CVqDrawObj* o : page->GetFigures())
        if (auto* f = dynamic_cast<CDrawTechKLine*>(o); f && f->IsVisible()) {
            EXPECT_EQ(f->m_nFirstBar, Bottom()->m_nFirstBar) << "every figure follows";
            EXPECT_EQ(f->m_nVisibleCount, narrowed);
        }

    // The right end dragged right: more bars from the same first bar.
    const int first = Bottom()->m_nFirstBar;
    EXPECT_TRUE(page->StepScrollThumb(2, 10, 444, 2.0f));
    EXPECT_EQ(page->m_rcReserved.right, 444);
    EXPECT_EQ(Bottom()->m_nFirstBar, first);
    EXPECT_GT(Bottom()->m_nVisibleCount, narrowed);
    EXPECT_EQ(page->m_pMainFigure->m_nVisibleCount, Bottom()->m_nVisibleCount);
}

TEST_F(KLineMouseTest, ThumbPressesPickTheirModeAndEscKeepsWhatMoved) {
    MakePage(1000);
    ScrollAllTo(300);
    const CRect thumb = Thumb();
    ASSERT_GE(thumb.Width(), 18);
    const int y = thumb.CenterPoint().y;
    ASSERT_TRUE(page->GetScrollStripRect().PtInRect(CPoint(thumb.left + 3, y)));

    // 10 pixels left of the right edge scrolls.
    During([&](CWnd* w) {
        SimulateMouseMove(w, POINT{thumb.right - 10 + 5, y});
        SimulateKey(w, VK_ESCAPE);
    });
    EXPECT_EQ(page->TrackScrollThumb(thumb, MK_LBUTTON, thumb.right - 10, y), 1);
    EXPECT_GT(Bottom()->m_nFirstBar, 300) << "Esc keeps what moved";
    EXPECT_EQ(GetCursorId(::GetCursor()), 3017u);
    EXPECT_FALSE(CWnd::GetCapture());

    // 3 pixels right of the left edge moves the left end.
    const CRect again = Thumb();
    const int visible = Bottom()->m_nVisibleCount;
    During([&](CWnd* w) {
        SimulateMouseMove(w, POINT{again.left + 3 + 20, y});
        SimulateMouseUp(w, POINT{again.left + 3 + 20, y});
    });
    EXPECT_EQ(page->TrackScrollThumb(again, MK_LBUTTON, again.left + 3, y), 1);
    EXPECT_EQ(GetCursorId(::GetCursor()), 28563u);
    EXPECT_LT(Bottom()->m_nVisibleCount, visible);

    // Outside the thumb nothing happens.
    EXPECT_EQ(page->TrackScrollThumb(again, MK_LBUTTON, again.left - 30, y), 0);
}

TEST_F(KLineMouseTest, MouseOverTheThumbMarksTheHost) {
    MakePage(1000);
    page->m_rcReserved = Thumb();
    const CPoint inside = page->m_rcReserved.CenterPoint();
    EXPECT_EQ(page->OnMouseMove(0, inside.x, inside.y), 1);
    EXPECT_TRUE(host.TestHostFlag(0x10000000));
    EXPECT_EQ(page->OnMouseMove(0, inside.x, inside.y - 40), 0);
    EXPECT_FALSE(host.TestHostFlag(0x10000000));
}

TEST_F(KLineMouseTest, DropTargetsOfADraggedFigure) {
    MakePage(50);
    const CRect main = page->m_pMainFigure->GetBoundsRect();
    const CRect vol = page->FindFigure(kVolumeFigureId)->GetBoundsRect();
    const CRect macd = page->FindFigure(kMacdFigureId)->GetBoundsRect();
    const DWORD volId = kVolumeFigureId, macdId = kMacdFigureId;
    struct Case {
        const char* name;
        CPoint point;
        DWORD dragged;
        int target;
        BOOL into;
    } cases[] = {
        {"top of the first panel", CPoint(300, main.top + 5), macdId, -100, FALSE},
        {"inside the first panel", CPoint(300, main.CenterPoint().y), macdId, static_cast<int>(kMainKLineKey), FALSE},
        {"top strip of the last panel, dragged from above", CPoint(300, macd.top + 5), volId, static_cast<int>(macdId),
         TRUE},
        {"bottom strip of the last panel", CPoint(300, macd.bottom - 5), volId, -200, FALSE},
        {"inside the last panel", CPoint(300, macd.CenterPoint().y), volId, static_cast<int>(macdId), FALSE},
        {"the dragged figure's own panel", CPoint(300, vol.CenterPoint().y), volId, static_cast<int>(volId), FALSE},
        {"top strip of a middle panel, dragged from below", CPoint(300, vol.top + 5), macdId,
         static_cast<int>(kMainKLineKey), TRUE},
        {"outside every panel", CPoint(900, 10), volId, -1, FALSE},
    };
    for (const Case& c : cases) {
        BOOL into = 7;
        EXPECT_EQ(page->FindDropTarget(c.point.x, c.point.y, c.dragged, into), c.target) << c.name;
        EXPECT_EQ(into, c.into) << c.name;
    }
}

TEST_F(KLineMouseTest, FigureReleasedOutsideThePageIsDeletedWithoutAQuestion) {
    MakePage(50);
    MessageBoxRecorder boxes;
    // Released where it was pressed: nothing happens.
    During([](CWnd* w) { SimulateMouseUp(w, POINT{300, 420}); });
    EXPECT_EQ(page->DragFigure(kVolumeFigureId, MK_LBUTTON, 300, 420), 0);
    EXPECT_NE(page->FindFigure(kVolumeFigureId), nullptr);

    During([](CWnd* w) {
        SimulateMouseMove(w, POINT{300, 700});
        SimulateMouseUp(w, POINT{300, 700});
    });
    EXPECT_EQ(page->DragFigure(kVolumeFigureId, MK_LBUTTON, 300, 420), 1);
    EXPECT_EQ(page->FindFigure(kVolumeFigureId), nullptr);
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_EQ(Names(), (std::vector<std::vector<std::string>>{{"KLINE", "MA", "净值"}, {"MACD"}}));

    // Dropped inside the first panel, MACD is drawn over the candles.
    const CPoint over = page->m_pMainFigure->GetBoundsRect().CenterPoint();
    During([over](CWnd* w) {
        SimulateMouseMove(w, POINT{over.x, over.y});
        SimulateMouseUp(w, POINT{over.x, over.y});
    });
    EXPECT_EQ(page->DragFigure(kMacdFigureId, MK_LBUTTON, 300, 500), 1);
    EXPECT_EQ(Names(), (std::vector<std::vector<std::string>>{{"KLINE", "MA", "净值", "MACD"}}));
}

}  // namespace

namespace {

class KLineNoDragTest : public KLineMouseTest {
protected:
    // A point where the figure's indicator takes a press (on one of its lines
    // or bars), as the page asks it.
    static bool HitPoint(CDrawTechKLine* figure, CPoint& out) {
        CTechAnalysisObj* indicator = figure->GetTechIndicator();
        const CRect plot = figure->GetPainter()->GetPlotRect();
        for (int y = plot.top + 2; y < plot.bottom - 2; ++y)
            for (int x = plot.left + 20; x < plot.right - 20; x += 3) {
                COutputLine* line = nullptr;
                if (indicator->HitTest(figure, POINT{x, y}, figure->m_nFirstBar, figure->m_nVisibleCount, 0x4000,
                                       &line) >= 0) {
                    out = CPoint(x, y);
                    return true;
                }
            }
        return false;
    }
    // Drains the input posted for a drag that never started.
    static void DrainInput(CWnd* window) {
        guitask::ServePendingGuiTasks();
        MSG msg;
        while (::PeekMessage(&msg, window->GetSafeHwnd(), 0, 0, PM_REMOVE)) {
        }
    }
};

TEST_F(KLineNoDragTest, ConditionTradingSystemAndColourBarFiguresNeverDrag) {
    const struct {
        int kind;
        bool drags;
    } cases[] = {{CExpression::kIndicator, true},
                 {CExpression::kCondition, false},
                 {CExpression::kTradingSystem, false},
                 {CExpression::kColourKLine, false}};
    AddFormula("MACD", "M:MA(CLOSE,3);");
    for (const auto& c : cases) {
        // MACD in the bottom panel, its formula of the case's kind.
        MakePage(200);
        CDrawTechKLine* figure = page->FindFigure(kMacdFigureId);
        ASSERT_NE(figure, nullptr);
        CPoint at;
        ASSERT_TRUE(HitPoint(figure, at));
        figure->GetTechIndicator()->m_nFormulaKind = c.kind;
        // A trading system draws its signals, no line a press lands on.
        if (c.kind != CExpression::kTradingSystem) {
            ASSERT_TRUE(HitPoint(figure, at)) << c.kind;
        }
        // With the cross cursor on, the press goes past it to the figures.
        CCutBase::SetCrossCursorOn(TRUE);
        // Pressed on its line and released outside the page: a figure that
        // drags is deleted.
        During([](CWnd* w) {
            SimulateMouseMove(w, POINT{300, 900});
            SimulateMouseUp(w, POINT{300, 900});
        });
        page->OnLButtonDown(MK_LBUTTON, at.x, at.y, 0);
        DrainInput(&host.window);
        CCutBase::SetCrossCursorOn(FALSE);
        EXPECT_EQ(page->FindFigure(kMacdFigureId) == nullptr, c.drags) << c.kind;
        EXPECT_FALSE(CWnd::GetCapture()) << c.kind;
    }
}

}  // namespace
