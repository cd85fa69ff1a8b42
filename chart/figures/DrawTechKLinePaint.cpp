// How an indicator figure paints itself: the scale handed to the painter,
// axes and grid, the indicator's lines or bars over the visible bars, the
// title values of the cursor bar and the title buttons; and the series
// services through which the indicator object draws with the figure's
// geometry.
#include <algorithm>
#include <climits>
#include <cmath>

#include "app/EnvItems.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/figures/ObjButtonBar.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/pages/NoLocalBarsNote.h"
#include "chart/regions/CutTechAnalysis.h"
#include "chart/painter/ChartPainterEx.h"
#include "chart/regions/CutTechAnalysis.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ImageList.h"

namespace {

// Paints an indicator figure in a fixed order: first the value range goes to the painter, then
// separators, grid and axes, then the indicator's lines, and last the title values, buttons and
// user drawings. The indicator receives the figure itself and can draw back through the series
// services, which hand the painter the figure's bar positions, widths and colours in a block.
// These services share the position table, built afresh for each call, and the painter pass, which
// is opened just when none is running. The hit tests fill similar blocks, so a click is judged by
// the geometry that was drawn.
constexpr DWORD kHostPanMode = 0x8000;
constexpr DWORD kStateOverlayFigure = 0x40000;
constexpr DWORD kStateNoSignalMarks = 0x8000000;
constexpr DWORD kNoSignalMarks = 0x80000000;
constexpr DWORD kHitBarsFlag = 0x80;
constexpr int kDayPeriod = 6;
constexpr int kTitleImages[] = {27, 59, 58, 57};
constexpr int kTitleImageWidth = 16;
constexpr const char* kTitleButtons[] = {
    "techAdd.bmp,0,11,,,添加新的指标图",
    "techMax.bmp,0,13,,,最大化/最小化指标图",
    "techSub.bmp,0,12,,,删除指标图",
};
// "日线图, 纵坐标": the period separators of the indicator figures.
constexpr DWORD kOptionPeriodSeparators = 0x4;
constexpr const char* kMoveCostRefusal = "移动成本分布\r只能在日线图上显示";

// Drops the fraction, so 7.9 becomes 7. NaN and infinity give 0, since converting them to int is
// undefined.
int TruncWidth(float width) { return std::isfinite(width) ? static_cast<int>(width) : 0; }

// Brackets painter steps that may run inside or outside a painting pass.
class PainterPass {
public:
    // The pass is owned only if the painter holds no DC at this moment; the destructor then ends
    // just what was begun here, and an outer pass stays open for its own caller.
    PainterPass(CChartPainterEx* painter, CDC* dc) : m_painter(painter), m_own(painter->GetDC() == nullptr) {
        if (m_own) m_painter->BeginDraw(dc);
    }
    ~PainterPass() {
        if (m_own) m_painter->EndDraw();
    }
    PainterPass(const PainterPass&) = delete;
    PainterPass& operator=(const PainterPass&) = delete;

private:
    CChartPainterEx* m_painter;
    bool m_own;
};

// Fills only the colours left null, so a pen or fill the indicator has already chosen is kept.
void UseBarColours(OutputLineBlock& block) {
    if (!block.risePen) block.risePen = chartenv::Color(chartenv::kRiseLine);
    if (!block.fallPen) block.fallPen = chartenv::Color(chartenv::kFallLine);
    if (!block.riseFill) block.riseFill = chartenv::Color(chartenv::kRiseFill);
    if (!block.fallFill) block.fallFill = chartenv::Color(chartenv::kFallFill);
}

}  // namespace

// The page is reached through the bar buffer, so a figure without a buffer has no page and callers
// must expect null.
CCutTechAnalysis* CDrawTechKLine::GetPage() const { return m_pBarBuffer ? m_pBarBuffer->m_pOwner : nullptr; }

// K-line indicators pass on every period. Others are asked whether they suit the page's period,
// and count as allowed when there is no page to ask about.
BOOL CDrawTechKLine::IsIndicatorAllowed() {
    if (!m_pIndicator) return FALSE;
    if (m_pIndicator->IsKLineIndicator()) return TRUE;
    CCutTechAnalysis* page = GetPage();
    return page ? m_pIndicator->CheckPeriod(page) : TRUE;
}

// Leaves out the last entry of m_barPos: with 81 entries and 100 visible bars the table has 80
// rows. An empty m_barPos gives n = -1 and an empty table. The blocks keep a bare pointer to this
// data, so the caller's vector must outlive the painter call.
std::vector<BarPosition> CDrawTechKLine::PositionTable() const {
    std::vector<BarPosition> table;
    const int n = std::min(m_nVisibleCount, static_cast<int>(m_barPos.size()) - 1);
    for (int i = 0; i < n; ++i) table.push_back(BarPosition{m_barPos[i].x, m_barPos[i].index});
    return table;
}

void CDrawTechKLine::DrawContent(CDC* dc, int) {
    CChartPainterEx* painter = GetPainterEx();
    if (!dc || !painter) return;
    CCutTechAnalysis* page = GetPage();
    if (m_wStyle & kFigureStyleMoveCost) {
        DrawMoveCostContent(dc, page);
        return;
    }
    painter->BeginDraw(dc);
    FormulaNumber m = GetMinValue(), M = GetMaxValue();
    // A flipped figure passes its range upside down: 10 to 20 goes to the painter as 20 to 10.
    // m_min and m_max keep the swapped order too.
    if (m_wStyle & kFigureStyleFlipped) std::swap(m, M);
    m_min = m;
    m_max = M;
    if (m_pIndicator && m_pIndicator->IsKLineIndicator())
        painter->SetValueRange(m.m_dValue, M.m_dValue, m_dValuePerRow, GetFirstVisibleOpen(), m_nPriceDivisor,
                               m_nDecimals, 1);
    else if (m_pIndicator)
        painter->SetValueRange(m.m_dValue, M.m_dValue, m_dValuePerRow, 0, 1, m_nDecimals, 1);
    else
        painter->SetValueRange(0, 0, 0, 0, 1, m_nDecimals, 1);
    // An overlay shares the plot with another figure, so it sets its range but draws no
    // separators, grid, axes or icons of its own.
    if (!IsOverlay()) {
        if (chartenv::TestOption(kOptionPeriodSeparators)) DrawPeriodSeparators(dc);
        if (m_pIndicator) painter->DrawGrid();
        painter->DrawAxes();
        painter->DrawCornerIcons(m_wStyle);
    }
    // The pass ends before the indicator draws; the series services called from there open their
    // own through PainterPass.
    painter->EndDraw();

    if (m_pIndicator) {
        if (IsIndicatorAllowed() && m_pIndicator->IsLinesEnabled()) {
            // Bars left to draw from the first one on: with 200 bars, first bar 150 and room for
            // 80, that is 50. m_nReplayOffset is set by ReplayDraw for the length of one paint and
            // shortens the count to the replay position.
            int count = std::min(m_nVisibleCount, m_nBarCount - m_nFirstBar) + m_nReplayOffset;
            // A replay shows the bars up to the one it stands on.
            if (m_replay.active) count = std::min(count, ReplayStandingBar() + 1 - m_nFirstBar);
            m_pIndicator->DrawLines(dc, GetBoundsRect(), this, m_nFirstBar, count);
        }
        DrawTitleValues(dc, 0);
    }
    if (ShowsCostOverlay()) DrawTitleText(dc);
    CVqView* host = GetHost();
    // In this host mode one-pixel strips just inside the top and bottom of the plot are painted
    // over in the background colour. This comes after the lines, as it has to cover them.
    if (host && host->TestHostFlag(kHostPanMode)) {
        RECT plot = painter->GetPlotRect();
        const COLORREF back = chartenv::ColorValue(chartenv::kBackground);
        const int width = plot.right - plot.left - 2;
        dc->FillSolidRect(plot.left + 1, plot.top + 1, width, 1, back);
        dc->FillSolidRect(plot.left + 1, plot.bottom - 2, width, 1, back);
    }
    DrawTitleButtons(dc, painter, page);
    DrawUserDrawings(dc, 0);
    if (page && page->FindFigure(kMainKLineKey) == this) DrawNoLocalBarsNote(*page, dc);
}

// Keeps only separators at least 20 pixels apart. As lastX starts at 0, the first one must also
// lie at 20 or beyond: labels at 12, 30, 45 and 55 leave 30 and 55.
std::vector<int> CDrawTechKLine::PeriodSeparatorPositions() const {
    std::vector<int> xs;
    const CCutTechAnalysis* page = GetPage();
    if (!page) return xs;
    // The truncated pitch serves as a number of bars to skip after a label; the minimum of 1 moves
    // the search past the label even when the pitch is below one pixel.
    const int step = std::max(1, static_cast<int>(m_fBarPitch));
    int lastX = 0;
    for (int b = m_nFirstBar; b < LastVisibleBar();) {
        CString text;
        const int a = page->NextTimeLabel(b, text);
        if (a < 0) break;
        const int x = static_cast<int>(GetBarPos(a));
        if (x < 0) break;
        if (x - lastX > 19) {
            xs.push_back(x);
            lastX = x;
        }
        b = a + step;
    }
    return xs;
}

void CDrawTechKLine::DrawPeriodSeparators(CDC* dc) {
    CChartPainterEx* painter = GetPainterEx();
    if (!dc || !painter) return;
    const RECT plot = painter->GetPlotRect();
    CPen pen(PS_DASHDOT, 1, chartenv::ColorValue(chartenv::kScaleLine));
    CPen* old = dc->SelectObject(&pen);
    for (int x : PeriodSeparatorPositions()) {
        dc->MoveTo(x, plot.top);
        dc->LineTo(x, plot.bottom);
    }
    // The old pen goes back before the local one is destroyed, because a GDI pen must not be
    // deleted while it is selected.
    dc->SelectObject(old);
}

// Runs instead of the normal painting, so DrawContent returns right after it and sets no value
// range for this style. Without a page the refusal text is shown as well.
void CDrawTechKLine::DrawMoveCostContent(CDC* dc, CCutTechAnalysis* page) {
    CChartPainterEx* painter = GetPainterEx();
    if (page && page->m_nPeriodCode == kDayPeriod) {
        painter->BeginDraw(dc);
        DrawTitleArea(dc);
        DrawTitleText(dc);
        painter->EndDraw();
        return;
    }
    // Only day bars carry the cost distribution: say so in the lower half.
    CRect rect = GetBoundsRect();
    // Moves the top to the middle: bounds from 100 to 300 leave 200 to 300 for the text.
    rect.top += rect.Height() / 2;
    CFont* old = dc->SelectObject(chartenv::Font(chartenv::kFontInner));
    const CLineAttr* background = chartenv::Color(chartenv::kBackground);
    // The inverse of the background keeps the text readable under any colour scheme; white stands
    // in when no background attribute exists.
    dc->SetTextColor(background ? background->GetInverseColor() : RGB(255, 255, 255));
    dc->DrawText(CString(kMoveCostRefusal), &rect, DT_CENTER | DT_VCENTER);
    if (old) dc->SelectObject(old);
}

void CDrawTechKLine::DrawTitleArea(CDC* dc) {
    CChartPainterEx* painter = GetPainterEx();
    CImageList* list = chartenv::ImageList();
    if (!painter || !list || list->GetImageCount() <= 0) return;
    // Images are placed from the right edge inwards, so the first in the table ends up rightmost:
    // a title ending at 400 puts them at 384, 368, 352 and 336.
    int x = painter->GetTitleRect().right;
    for (int image : kTitleImages) {
        x -= kTitleImageWidth;
        list->Draw(dc, image, POINT{x, 0}, ILD_TRANSPARENT);
    }
}

// Builds the bar on first use and returns the same one afterwards. The figure's id goes with each
// button as its owner.
CObjButtonBar* CDrawTechKLine::CreateTitleButtons() {
    if (!m_pTitleButtons) {
        m_pTitleButtons = std::make_unique<CObjButtonBar>();
        const int owner = static_cast<int>(GetId());
        m_pTitleButtons->AddButton(kTitleButtons[0], owner);
        m_pTitleButtons->AddButton(kTitleButtons[1], owner, "techMin.bmp");
        m_pTitleButtons->AddButton(kTitleButtons[2], owner);
    }
    return m_pTitleButtons.get();
}

int CDrawTechKLine::DrawTitleButtons(CDC* dc, CChartPainterEx* painter, CCutTechAnalysis* page) {
    // Figures in the page's front group get an empty bar and no buttons. The bar then exists, so
    // CreateTitleButtons would return it as it is, without adding any.
    if (page && !page->m_groups.empty() && page->m_groups.front()->Contains(GetId())) {
        if (!m_pTitleButtons) m_pTitleButtons = std::make_unique<CObjButtonBar>();
        return 1;
    }
    CObjButtonBar* bar = CreateTitleButtons();
    if (!painter) return 0;
    CRect r = GetBoundsRect();
    r.top += 1;
    // Buttons stay above the plot; the max keeps the rectangle from turning negative when the plot
    // starts at the very top.
    r.bottom = std::max(r.top, m_rcPlot.top - 1);
    m_nTitleButtonsWidth = bar->LayoutButtons(dc, r);
    return m_nTitleButtonsWidth;
}

// The area last covered by the title values. Its right edge is the one DrawTitleValues stored, so
// it describes the previous drawing until the next one is done.
CRect CDrawTechKLine::GetTitleValuesRect() const {
    CRect rect(GetPainterEx() ? GetPainterEx()->GetTitleRect() : RECT{});
    CChartPainterEx* painter = GetPainterEx();
    auto* self = const_cast<CDrawTechKLine*>(this);
    // A title chained after another figure's starts where that one ends;
    // erasing from the group's left would wipe the other's title.
    if (IPainterOwner* previous = painter ? painter->FindNeighbourFigure(self, FALSE) : nullptr) {
        rect.left = previous->GetTitleEnd() + 1;
        rect.right = m_nTitleValuesRight;
        return rect;
    }
    if (auto* group = dynamic_cast<CDragObjManager*>(painter ? painter->FindFigureGroup(self) : nullptr))
        rect.left = group->GetBoundsRect().left;
    rect.left += m_nTitleValuesIndent;
    rect.right = m_nTitleValuesRight;
    return rect;
}

// The code is required and the name optional: a name without a code gives an empty title, a code
// without a name gives the code alone.
CString CDrawTechKLine::PriceTitle() const {
    if (!m_pBarBuffer) return CString();
    CString name;
    m_pBarBuffer->GetStockText(name);
    const CString code = m_pBarBuffer->m_code.GetCode().Trim();
    if (code.IsEmpty()) return CString();
    return name.IsEmpty() ? code : name + " " + code;
}

// Picks the bar by priority: the replay's bar, this figure's cursor, the page's cursor if it falls
// within these bars, then the last bar. With no cursor and no bars the result is -1.
int CDrawTechKLine::TitleBar() const {
    if (m_replay.active) return ReplayTitleBar();
    if (m_nCursorBar >= 0) return m_nCursorBar;
    // A panel without a cursor of its own (one just added) describes the
    // bar under the page's cursor, as the page's other panels do; the last
    // bar before any cursor.
    const CCutTechAnalysis* page = GetPage();
    const int pageBar = page ? page->GetCursorBar() : -1;
    if (pageBar >= 0 && pageBar < m_nBarCount) return pageBar;
    return m_nBarCount - 1;
}

void CDrawTechKLine::DrawTitleValues(CDC* dc, int indent) {
    CChartPainterEx* painter = GetPainterEx();
    if (!dc || !painter || !m_pIndicator || !IsVisible()) return;
    const int bar = TitleBar();
    // Old text is erased only when it described another bar. This must happen before Draw, which
    // replaces the right edge that the erased rectangle is measured by.
    if (m_nTitleValuesBar != kNoTitleValuesBar && m_nTitleValuesBar != bar) {
        const CRect old = GetTitleValuesRect();
        if (old.right > old.left) dc->FillSolidRect(&old, chartenv::ColorValue(chartenv::kBackground));
    }
    // The indicator returns where its text ended; that becomes the right edge for the next erase.
    m_nTitleValuesRight = m_pIndicator->Draw(dc, this, bar, m_nDecimals, 0, indent);
    m_nPrevCursorBar = m_nCursorBar;
    m_nTitleValuesBar = bar;
}

// ---- series services ----

void CDrawTechKLine::DrawBarsSeries(CDC* dc, const RECT&, int first, int count, KLineDrawState* state,
                                    DWORD flags) {
    CChartPainterEx* painter = GetPainterEx();
    const std::vector<BarPosition> positions = PositionTable();
    if (!dc || !painter || !m_pBars || positions.empty()) return;
    KLineBlock block;
    if (state) {
        // The figure's state alone decides on signal marks: the bit is set or cleared here
        // whatever the caller passed. Without a state object the flags are not used at all.
        state->Reset();
        state->flags = static_cast<int32_t>((GetState() & kStateNoSignalMarks) ? flags | kNoSignalMarks
                                                                                : flags & ~kNoSignalMarks);
    }
    block.state = state;
    block.positions = positions.data();
    block.positionCount = static_cast<int>(positions.size());
    block.group = painter->FindFigureGroup(this);
    block.bars = m_pBars;
    block.barCount = m_nBarCount;
    block.first = first;
    block.count = count;
    block.barWidth = TruncWidth(m_fBodyWidth);
    // An overlaid price figure draws in its indicator's colour.
    const COutputLine* own = (GetState() & kStateOverlayFigure) && m_pIndicator ? m_pIndicator->GetLine(0) : nullptr;
    // One colour for all four parts means rising and falling bars look alike in an overlay, which
    // sets it apart from the main bars.
    block.risePen = own ? &own->m_LineAttr : chartenv::Color(chartenv::kRiseLine);
    block.fallPen = own ? &own->m_LineAttr : chartenv::Color(chartenv::kFallLine);
    block.riseFill = own ? &own->m_LineAttr : chartenv::Color(chartenv::kRiseFill);
    block.fallFill = own ? &own->m_LineAttr : chartenv::Color(chartenv::kFallFill);
    PainterPass pass(painter, dc);
    painter->DrawKLineBars(block);
}

// The body is shared among subCount series drawn side by side: a width of 12 with 3 series gives 4
// each. A count of 0 or less leaves the full width.
void CDrawTechKLine::DrawLineSeries(CDC* dc, OutputLineBlock& block, int subCount) {
    CChartPainterEx* painter = GetPainterEx();
    const std::vector<BarPosition> positions = PositionTable();
    if (!dc || !painter || positions.empty()) return;
    block.positions = positions.data();
    block.positionCount = static_cast<int>(positions.size());
    block.barWidth = subCount > 0 ? m_fBodyWidth / subCount : m_fBodyWidth;
    UseBarColours(block);
    {
        PainterPass pass(painter, dc);
        painter->DrawOutputLine(block);
    }
    // The block belongs to the caller while the table dies on return, so the pointer is cleared
    // rather than left dangling.
    block.positions = nullptr;
}

// Returns -1 only for a negative first bar; 0 also covers the cases where nothing could be drawn.
// The stick flag stays set in the caller's block.
int CDrawTechKLine::DrawStickSeries(CDC* dc, OutputLineBlock& block) {
    CChartPainterEx* painter = GetPainterEx();
    const std::vector<BarPosition> positions = PositionTable();
    if (m_nFirstBar < 0) return -1;
    if (!dc || !painter || positions.empty()) return 0;
    block.flags |= linestyle::kVolStick;
    block.barOffset = m_nFirstBar;
    block.positions = positions.data();
    block.positionCount = static_cast<int>(positions.size());
    // Sticks use whole pixels, unlike DrawLineSeries, which passes the fractional width on.
    block.barWidth = static_cast<float>(TruncWidth(m_fBodyWidth));
    UseBarColours(block);
    {
        PainterPass pass(painter, dc);
        painter->DrawOutputLine(block);
    }
    block.positions = nullptr;
    return 0;
}

int CDrawTechKLine::HitTestKLineBars(int x, int y, int bar, int count, DWORD flags) {
    CChartPainterEx* painter = GetPainterEx();
    const std::vector<BarPosition> positions = PositionTable();
    if (!painter || !m_pBars || m_nBarCount <= 0 || bar < 0 || positions.empty()) return -1;
    KLineBlock block;
    block.bars = m_pBars;
    block.barCount = m_nBarCount;
    block.first = bar;
    // Hit testing takes an exclusive end instead of a count: bar 10 with count 5 tests bars 10 to
    // 14.
    block.end = bar + count;
    block.positions = positions.data();
    block.positionCount = static_cast<int>(positions.size());
    block.barWidth = TruncWidth(m_fBodyWidth);
    block.point = POINT{x, y};
    block.flags = flags | kHitBarsFlag;
    return painter->HitTestKLineBars(block);
}

int CDrawTechKLine::HitTestLineSeries(OutputHitBlock& block) {
    CChartPainterEx* painter = GetPainterEx();
    const std::vector<BarPosition> positions = PositionTable();
    if (!painter || positions.empty()) return -1;
    block.positions = positions.data();
    block.positionCount = static_cast<int>(positions.size());
    block.barWidth = TruncWidth(m_fBodyWidth);
    if (m_pBars && m_nFirstBar < m_nBarCount) {
        // The bars are shifted so that entry 0 is the first visible bar: with 100 bars and first
        // bar 40, the block sees 60. If the first bar lies past the data, the caller's bar fields
        // stay untouched.
        block.bars = m_pBars + m_nFirstBar;
        block.barCount = m_nBarCount - m_nFirstBar;
    }
    const int hit = painter->HitTestOutputLine(block);
    block.positions = nullptr;
    return hit;
}
