// The indicator figures' own mouse handling on the K-line page: which menu
// a right click in each strip shows, which items it keeps and marks, what
// the figure reports back and the commands it carries out itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/figures/FigureMenus.h"
#include "chart/painter/ChartPainterEx.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Menu.h"
#include "tests/support/PopupTexts.h"
#include "KLinePageFixture.h"

namespace {

// What one popup showed, copied while the menu was being tracked. The checked list holds command
// ids, not positions.
struct ShownMenu {
    std::vector<CString> texts;
    std::vector<UINT> ids;
    std::vector<UINT> checked;
};

class KLineFigureMenusTest : public klinetest::KLinePageFixture {
protected:
    // The base fixture is set up first, then a tracker takes the place of the real popup, so no
    // test waits for a user. Each popup request adds one entry to shown.
    void SetUp() override {
        KLinePageFixture::SetUp();
        SetPopupTracker([this](const PopupRequest& request) {
            ShownMenu m{testsupport::PopupTexts(request), {}, {}};
            for (int i = 0; i < request.menu->GetMenuItemCount(); ++i) {
                const UINT id = request.menu->GetMenuItemID(i);
                m.ids.push_back(id);
                // The index is a position in the menu, hence MF_BYPOSITION; without it the number
                // would be taken for a command id.
                if (request.menu->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) m.checked.push_back(id);
            }
            shown.push_back(m);
            // Zero stands for a menu closed without a choice, so no command follows.
            return 0u;
        });
    }
    void TearDown() override {
        // The tracker holds a pointer to this fixture and has to go before the fixture does.
        SetPopupTracker({});
        KLinePageFixture::TearDown();
    }
    // Returns the first figure whose indicator has exactly this name, or null, which is why
    // callers assert on the result before using it.
    CDrawTechKLine* Figure(const char* name) {
        for (CVqDrawObj* o : page->GetFigures())
            if (auto* f = dynamic_cast<CDrawTechKLine*>(o); f && f->GetTechIndicator() &&
                                                            f->GetTechIndicator()->GetName() == name)
                return f;
        return nullptr;
    }
    // The value strip is the painter's left margin, and its centre stays clear of the borders with
    // neighbouring areas.
    static CPoint ValueStripPoint(CDrawTechKLine* figure) {
        const CRect strip(figure->GetPainter()->GetMarginRect(painterflag::kLeftMargin));
        return strip.CenterPoint();
    }
    static bool Has(const ShownMenu& m, const char* text) {
        for (const CString& t : m.texts)
            if (t == text) return true;
        return false;
    }
    std::vector<ShownMenu> shown;
};

TEST_F(KLineFigureMenusTest, ValueStripOfASubFigureOffersOnlyFlipAddAndDelete) {
    MakePage(200);
    CDrawTechKLine* macd = Figure("MACD");
    ASSERT_NE(macd, nullptr);
    const CPoint at = ValueStripPoint(macd);
    // The press only claims the click and records event kind 14. The menu comes with OnContextMenu
    // at the same point.
    EXPECT_EQ(macd->OnRButtonDown(2, at.x, at.y, 0, 0), 1);
    EXPECT_EQ(macd->GetEventKind(), 14);
    EXPECT_TRUE(shown.empty()) << "the menu waits for the release";
    EXPECT_EQ(macd->OnContextMenu(0, at.x, at.y, 0, 0), 1);
    ASSERT_EQ(shown.size(), 1u);
    // The whole list is compared, so an extra item or a changed order fails as well.
    EXPECT_EQ(shown[0].texts, (std::vector<CString>{"坐标翻转", "增加副图", "删除副图"}));
}

TEST_F(KLineFigureMenusTest, ValueStripOfTheMainChartOfAStockKeepsItsAxisKinds) {
    MakePage(200);
    CDrawTechKLine* main = page->m_pMainFigure;
    ASSERT_TRUE(main && main->GetTechIndicator() && main->GetTechIndicator()->IsKLine());
    const CPoint at = ValueStripPoint(main);
    EXPECT_EQ(main->OnRButtonDown(2, at.x, at.y, 0, 0), 1);
    EXPECT_EQ(main->OnContextMenu(0, at.x, at.y, 0, 0), 1);
    ASSERT_EQ(shown.size(), 1u);
    // Flip, add and delete were all a sub figure had; here the plain and logarithmic axis kinds
    // must be present too.
    EXPECT_TRUE(Has(shown[0], "普通坐标") && Has(shown[0], "对数坐标") && Has(shown[0], "坐标翻转"));
    EXPECT_FALSE(Has(shown[0], "反汇率")) << "not a forex stock";
    EXPECT_FALSE(Has(shown[0], "删除副图")) << "the main chart cannot be deleted";
    // One axis kind is marked: the percent axis unless the labels are plain.
    ASSERT_EQ(shown[0].checked.size(), 1u);
    EXPECT_TRUE(shown[0].checked[0] == 28732u || shown[0].checked[0] == 28733u);
}

TEST_F(KLineFigureMenusTest, LeftClickInTheValueStripTakesTheClickWithoutAMenu) {
    MakePage(200);
    CDrawTechKLine* macd = Figure("MACD");
    ASSERT_NE(macd, nullptr);
    const CPoint at = ValueStripPoint(macd);
    EXPECT_EQ(macd->HandleTitleClick(1, at.x, at.y), 1);
    // The same event kind as for a right press in this strip, but the left button brings up no
    // menu.
    EXPECT_EQ(macd->GetEventKind(), 14);
    EXPECT_TRUE(shown.empty());
}

TEST_F(KLineFigureMenusTest, ContextMenuOverTheTitleValuesGoesToThePageView) {
    MakePage(200);
    CDrawTechKLine* macd = Figure("MACD");
    ASSERT_NE(macd, nullptr);
    CRecordingDC dc(800, 600);
    macd->DrawContent(&dc, 0);  // the title values get their place
    const CRect values = macd->GetTitleValuesRect();
    ASSERT_FALSE(values.IsRectEmpty());
    const CPoint at(values.left + 2, (values.top + values.bottom) / 2);
    // Here the figure shows no menu itself: it sends its menu id to the host and returns the
    // host's answer, 0 at first and 1 once host.answer is set below.
    EXPECT_EQ(macd->OnContextMenu(0, at.x, at.y, 0, 0), 0) << "the page view answered nothing";
    ASSERT_FALSE(host.commands.empty());
    EXPECT_EQ(host.commands.back(), figmenu::kIndicator);
    EXPECT_TRUE(macd->GetPainter()->TestFlags(painterflag::kSelection)) << "the title values are selected";
    host.answer = 1;
    EXPECT_EQ(macd->OnContextMenu(0, at.x, at.y, 0, 0), 1);
    // The main figure has a menu id of its own, so the page view can tell the two apart.
    EXPECT_EQ(page->m_pMainFigure->FigureMenuId(), figmenu::kMainChart);
}

TEST_F(KLineFigureMenusTest, MenusOfFlagsWithoutAStripHit) {
    MakePage(200);
    CDrawTechKLine* macd = Figure("MACD");
    ASSERT_NE(macd, nullptr);
    const CPoint inside = macd->m_rcPlot.CenterPoint();
    struct Case {
        UINT flags;
        CDrawTechKLine* figure;
        DWORD state;
        const char* first;
    };
    // Each row gives the flags passed in, the figure, extra state bits and the first item
    // expected. Flag 1 appears three times because the menu also depends on the figure and its
    // state: the overlay bit adds a delete item, and the main figure gets a different menu.
    const Case cases[] = {
        {38, macd, 0, "放大"},            // after an interval selection
        {1, macd, 0, "复制数据"},          // a picked line: the indicator menu
        {1, macd, 0x40000, "复制数据"},    // an overlay figure: 26080
        {1, page->m_pMainFigure, 0, "Ｋ线图"},
    };
    for (const Case& c : cases) {
        shown.clear();
        // The state bits are added for this call only and put back before the assertions, so the
        // next row for the same figure starts clean even though a failed ASSERT leaves the test
        // early.
        const DWORD old = c.figure->m_dwState;
        c.figure->m_dwState |= c.state;
        // The middle of the plot lies outside the value strip and the title, so the flags alone
        // decide the menu.
        const CPoint at = c.figure == macd ? inside : c.figure->m_rcPlot.CenterPoint();
        EXPECT_EQ(c.figure->OnContextMenu(c.flags, at.x, at.y, 0, 0), 1) << c.flags;
        c.figure->m_dwState = old;
        ASSERT_EQ(shown.size(), 1u) << c.flags;
        EXPECT_EQ(shown[0].texts.front(), c.first) << c.flags;
        if (c.state) {
            EXPECT_TRUE(Has(shown[0], "删除叠加"));
        }
    }
    shown.clear();
    // The same point without flags returns 0 and shows nothing, which leaves the click to the
    // page.
    EXPECT_EQ(macd->OnContextMenu(0, inside.x, inside.y, 0, 0), 0) << "no flags: the page's menu";
    EXPECT_TRUE(shown.empty());
}

}  // namespace
