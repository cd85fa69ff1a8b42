// The cut region: registration and zoom order on the host, the stored stock,
// the small quote panel's place, and mouse routing to the children.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "chart/figures/DrawTechKLine.h"
#include "chart/painter/ChartPainter.h"
#include "chart/regions/CutBase.h"
#include "chart/panels/DrawRSmallQuote.h"
#include "chart/special/DrawLabelBox.h"
#include "chart/framework/VqView.h"
#include "data/MarketRegistry.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "TestPageView.h"

namespace {

// A host that records selections.
class SelectingHost : public charttest::TestPageView {
public:
    void SelectObject(CVqDrawObj* object, BOOL add) override {
        if (!add) m_selected.clear();
        m_selected.push_back(object);
    }
};

// A child that counts the mouse calls it gets.
class ProbeFigure : public CVqDrawObj {
public:
    explicit ProbeFigure(const CRect& rect) : CVqDrawObj(rect) {}
    int OnLButtonDblClk(UINT, int, int, int) override { return ++doubleClicks; }
    int OnMouseMove(UINT, int, int) override { return ++moves; }
    int doubleClicks = 0;
    int moves = 0;
};

class CutRegionTest : public ::testing::Test {
protected:
    ProbeFigure* Add(const CRect& rect) {
        return static_cast<ProbeFigure*>(region.AdoptFigure(std::make_unique<ProbeFigure>(rect)));
    }
    SelectingHost host;
    CCutBase region{CRect(0, 0, 600, 400), 0, nullptr, 0};
};

TEST_F(CutRegionTest, ZoomTwiceRestoresVisibilityAndTheHostOrder) {
    ProbeFigure* top = Add(CRect(0, 0, 600, 300));
    ProbeFigure* bottom = Add(CRect(0, 300, 600, 400));
    region.m_bCreateLabels = 1;
    region.m_dwPanelFlags = kPanelFloating;
    ASSERT_EQ(region.OnInitialUpdate(&host, 1), 1);
    const std::vector<CVqDrawObj*> registered = host.m_objects;
    ASSERT_EQ(registered.size(), 6u);  // two figures, the region, two labels, the panel
    EXPECT_EQ(registered[0], top);
    EXPECT_EQ(registered[2], &region);
    EXPECT_EQ(registered[5], region.m_pQuotePanel);

    region.ToggleZoom(bottom);
    EXPECT_TRUE(region.IsZoomed());
    EXPECT_FALSE(top->IsVisible());
    EXPECT_TRUE(bottom->IsVisible());
    EXPECT_EQ(host.m_objects[0], bottom);
    EXPECT_EQ(host.m_objects[1], &region);
    EXPECT_EQ(bottom->GetBoundsRect(), CRect(0, 0, 200, 200));  // the host's whole client area

    region.ToggleZoom(bottom);
    EXPECT_FALSE(region.IsZoomed());
    EXPECT_TRUE(top->IsVisible());
    EXPECT_EQ(host.m_objects, registered);
}

TEST_F(CutRegionTest, StoredStockRecord) {
    auto store = [](CCutBase& cut) {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        cut.Serialize(ar);
        ar.Close();
        return file.bytes();
    };
    CVqDrawObj plain(region.m_rect);
    CMemFile baseFile;
    {
        CArchive ar(&baseFile, CArchive::store);
        plain.Serialize(ar);
    }
    const std::string none = store(region);
    ASSERT_EQ(none.size(), baseFile.bytes().size() + 1);
    EXPECT_EQ(none.back(), '\0');

    // A code the market tables do not know loads as the placeholder stock.
    StockInfo stock;
    stock.m_code.SetCodeText("999999");
    std::memcpy(stock.m_szName, "GONE", 4);
    region.SetStockRecord(&stock);
    CMemFile file(store(region));
    CArchive ar(&file, CArchive::load);
    CCutBase loaded;
    loaded.Serialize(ar);
    ASSERT_NE(loaded.GetStockRecord(), nullptr);
    EXPECT_EQ(loaded.GetStockRecord()->GetCode(), GetPlaceholderStock()->GetCode());

    CMemFile emptyFile(none);
    CArchive emptyAr(&emptyFile, CArchive::load);
    loaded.Serialize(emptyAr);
    EXPECT_EQ(loaded.GetStockRecord(), nullptr);
}

TEST_F(CutRegionTest, SmallQuotePanelPlace) {
    region.m_dwPanelFlags = kPanelFloating;
    region.OnInitialUpdate(&host, 1);
    ASSERT_NE(region.m_pQuotePanel, nullptr);
    const int h = region.m_pQuotePanel->GetPanelHeight();
    // Floating without a main figure: 70 wide, one pixel short of the right edge.
    region.Layout(0, CRect(10, 20, 500, 300));
    EXPECT_EQ(region.m_pQuotePanel->GetBoundsRect(), CRect(430, 20, 499, 20 + h));
    // Not floating: 64 wide at the left edge, below the title strip.
    region.m_dwPanelFlags = 1;
    region.Layout(0, CRect(10, 20, 500, 300));
    EXPECT_EQ(region.m_pQuotePanel->GetBoundsRect(), CRect(0, 34, 64, 34 + h));
    EXPECT_EQ(region.m_pQuotePanel->GetDisplayFlag(), 0);
    // A compact region leaves the place to its page and always shows the panel.
    region.m_dwPanelFlags = kRegionCompact;
    region.Layout(0, CRect(100, 100, 200, 200));
    EXPECT_EQ(region.m_pQuotePanel->GetBoundsRect(), CRect(0, 34, 64, 34 + h));
    EXPECT_EQ(region.m_pQuotePanel->GetDisplayFlag(), 1);

    // Opening the selected panel as a page selects the region alone.
    EXPECT_EQ(region.OnOpenAsPage(0, 0, 0, 0), 0);
    host.m_selected = {region.m_pQuotePanel};
    EXPECT_EQ(region.OnOpenAsPage(0, 0, 0, 0), 1);
    EXPECT_EQ(host.m_selected, std::vector<CVqDrawObj*>{&region});
}

TEST_F(CutRegionTest, NewPanelFlagsRebuildThePanel) {
    region.m_dwPanelFlags = kRegionCompact;
    region.OnInitialUpdate(&host, 1);
    CDrawRSmallQuote* first = region.m_pQuotePanel;
    region.UpdateQuotePanel(nullptr, 0, kRegionCompact, 1, 0);
    EXPECT_EQ(region.m_pQuotePanel, first);  // same flags: kept
    region.UpdateQuotePanel(nullptr, 0, kRegionCompact | kPanelFloating, 1, 0);
    ASSERT_NE(region.m_pQuotePanel, nullptr);
    EXPECT_EQ(region.m_dwPanelFlags, kRegionCompact | kPanelFloating);
    EXPECT_EQ(region.m_pQuotePanel->m_nLayoutFlags, static_cast<int>(kRegionCompact | kPanelFloating));
    EXPECT_EQ(host.m_objects.back(), region.m_pQuotePanel);
}

TEST_F(CutRegionTest, MouseGoesToTheVisibleChildUnderThePoint) {
    ProbeFigure* top = Add(CRect(0, 0, 600, 300));
    ProbeFigure* bottom = Add(CRect(0, 300, 600, 400));
    region.OnInitialUpdate(&host, 1);
    EXPECT_EQ(region.OnLButtonDblClk(0, 10, 350, 0), 1);
    EXPECT_EQ(bottom->doubleClicks, 1);
    EXPECT_EQ(region.OnLButtonDblClk(0, 10, 500, 0), 0);  // outside every child
    // Moves only reach children whose style asks for them.
    EXPECT_EQ(region.OnMouseMove(0, 10, 10), 0);
    top->SetStyle(kVqStyleSelectable);
    EXPECT_EQ(region.OnMouseMove(0, 10, 10), 1);
    EXPECT_EQ(region.FigureAtPoint(CPoint(10, 10)), top);
    top->SetState(kVqStateHidden);
    EXPECT_EQ(region.FigureAtPoint(CPoint(10, 10)), nullptr);
    EXPECT_EQ(region.OnLButtonDblClk(0, 10, 10, 0), 0);

    region.DeleteContents();
    EXPECT_TRUE(region.GetFigures().empty());
    EXPECT_EQ(region.GetChildCount(), 0);
    EXPECT_EQ(region.FigureAtPoint(CPoint(10, 10)), nullptr);
}

TEST_F(CutRegionTest, PainterFlagsAndMarksOfTheFigures) {
    auto* figure = static_cast<CDrawTechKLine*>(region.AdoptFigure(
        std::make_unique<CDrawTechKLine>(CRect(0, 0, 600, 300), CRect(0, 0, 0, 0), "KLINE", 5, nullptr)));
    region.OnInitialUpdate(&host, 1);
    EXPECT_EQ(region.SetPainterFlags(0x2000000, 0x10), 1);
    EXPECT_TRUE(figure->GetPainter()->TestFlags(0x2000000));
    EXPECT_FALSE(figure->GetPainter()->TestFlags(0x10));
    figure->GetPainter()->SetHitCode(2);
    figure->SetState(0x100000);
    host.redrawn.clear();
    region.ClearFigureMarks();
    EXPECT_EQ(figure->GetPainter()->GetHitCode(), -1);
    EXPECT_FALSE(figure->TestState(0x100000));
    EXPECT_EQ(host.redrawn, std::vector<CVqBase*>{nullptr});  // a selection redraws the page
}

}  // namespace
