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

    // The left end dragged right shows fewer bars, ending where they ended.
    const int last = Bottom()->m_nFirstBar + Bottom()->m_nVisibleCount;
    const int shown = Bottom()->m_nVisibleCount;
    EXPECT_TRUE(page->StepScrollThumb(1, 10, 0, 2.0f));
    EXPECT_EQ(Bottom()->m_nFirstBar, 120);
    EXPECT_LT(Bottom()->m_nVisibleCount, shown);
    EXPECT_NEAR(Bottom()->m_nFirstBar + Bottom()->m_nVisibleCount, last, shown / 2);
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
