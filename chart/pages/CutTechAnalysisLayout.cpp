// The K-line page's column of figure groups.
#include <vector>

#include "chart/figures/DrawTechKLine.h"
#include "chart/pages/KLineLayout.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/regions/CutTechAnalysis.h"
#include "chart/panels/DrawRSmallQuote.h"
#include "chart/special/DrawLabelBox.h"
#include "chart/special/DrawHSplitBar.h"
#include "platform/ui/WinApp.h"

namespace {

// Shares the height of a column between the figure groups stacked in it. LoadHeightRatios fills
// m_fFigureRatio from the application profile, from the heights on screen or from defaults; Resize
// reads those shares, turns them into bands, moves the groups and links a splitter bar between
// shown neighbours. SetRectOnHost runs ahead of that: it puts the quote panel in place and gives
// Resize what is left. A group, its share and its band go by the same index, and bar k lies below
// group k.
constexpr const char* kRatioSection = "日线初始指标组合";
constexpr const char* kRatioKey = "日线初始比例";
// Below this many pixels a group's height is a squeeze, not a choice.
constexpr int kMinSharedGroupHeight = 16;
// A group is of use with its title row and a plot as high again.
constexpr int kUsableGroupTitleRows = 2;

}  // namespace

// k must be a valid index, as nothing checks it. An entry that is no CDragObjManager gives an
// empty rectangle, which the callers read as not placed.
CRect CCutTechAnalysis::GroupRect(int k) const {
    auto* group = dynamic_cast<CDragObjManager*>(m_groups[static_cast<size_t>(k)]);
    return group ? group->GetBoundsRect() : CRect();
}

// The saved string is looked at only while the first share is not positive, so shares already set
// are not overwritten from the profile. They are not kept either: unless fromCurrent is 1 and the
// column can be measured, the defaults replace them.
void CCutTechAnalysis::LoadHeightRatios(int fromCurrent) {
    const int groups = static_cast<int>(m_groups.size());
    if (groups == 0) return;
    CVqView* host = GetOwnHost();
    if (m_fFigureRatio[0] <= 0 && host && !host->TestHostFlag(2)) {
        if (CWinApp* app = AfxGetApp()) {
            const CString saved = app->GetProfileString(kRatioSection, kRatioKey, "");
            if (ParseHeightRatios(static_cast<const char*>(saved), groups, m_fFigureRatio)) return;
        }
    }
    if (fromCurrent == 1 && TakeCurrentShares(groups)) return;
    DefaultHeightRatios(groups, m_fFigureRatio);
}

// Example: groups 200, 100 and 100 high in a column of 400 give 0.5, 0.25 and 0.25. Three groups
// in a column of 40 are refused, as 3 * 16 is 48, and the caller takes the defaults.
bool CCutTechAnalysis::TakeCurrentShares(int groups) {
    const int height = m_rect.Height();
    // The heights of a squeezed column say nothing of the shares wanted.
    if (groups > kMaxFigureGroups || height < groups * kMinSharedGroupHeight) return false;
    float unit[kMaxFigureGroups];
    DefaultHeightRatios(groups, unit);
    int above = m_rect.top;
    for (int i = 0; i < groups; ++i) {
        const CRect r = GroupRect(i);
        // A group just made lies over another one (or nowhere): it gets the
        // share a group of the default column has.
        const bool placed = !r.IsRectEmpty() && r.top >= above - 1;
        m_fFigureRatio[i] = placed ? static_cast<float>(r.Height()) / static_cast<float>(height) : unit[i];
        if (placed) above = r.bottom;
    }
    // Measured and default shares may be mixed here and then need not add up to one: 0.5 and 0.5
    // beside a default of 0.3 make 1.3.
    NormalizeHeightRatios(groups, m_fFigureRatio);
    return true;
}

int CCutTechAnalysis::SetRectOnHost(const CRect& rect, CVqView* host) {
    const int result = CCutBase::SetRectOnHost(rect, host);
    CRect area = rect;
    if ((m_dwPanelFlags & kRegionCompact) && m_pQuotePanel && m_pQuotePanel->IsShown()) {
        CRect panel = m_pQuotePanel->GetBoundsRect();
        // The shift is by 18, not to 18: a panel from 5 to 60 goes to 23 to 78, and the column
        // then starts at 79.
        if (host && host->TestHostFlag(0x1000000) && panel.top < 18) panel.OffsetRect(0, 18);
        panel.left = rect.left;
        panel.right = rect.right;
        m_pQuotePanel->m_rect = panel;
        area.top = panel.bottom + 1;
    } else {
        area.top = 0;
    }
    // Resize puts m_rect back as it found it, so the new top has to be stored before the call.
    m_rect.top = area.top;
    Resize(area, host, 0);
    return result;
}

void CCutTechAnalysis::Layout(int flag, const CRect& rect) {
    const bool cross = chartenv::TestOption(0x200) && m_nCursorMode != 0;
    if (flag && !cross && !IsPageMode(1)) flag = 0;
    CCutBase::Layout(flag, rect);
}

void CCutTechAnalysis::LinkSplitBar(size_t j, int above, int below, int y) {
    if (j >= m_splitBars.size()) return;
    CDrawHSplitBar* bar = m_splitBars[j];
    auto* top = dynamic_cast<CDragObjManager*>(m_groups[static_cast<size_t>(above)]);
    auto* bottom = dynamic_cast<CDragObjManager*>(m_groups[static_cast<size_t>(below)]);
    bar->Reset();
    // m_rect must hold the new column here, which Resize sees to by setting it to rect for the
    // length of its loop.
    bar->m_rect = CRect(m_rect.left, y, m_rect.right, y + 5);
    if (top) {
        for (DWORD id : top->GetIds()) bar->AddAbove(id);
        bar->AddAbove(top->GetId());
    }
    if (bottom) {
        for (DWORD id : bottom->GetIds()) bar->AddBelow(id);
        bar->AddBelow(bottom->GetId());
    }
}

// Row heights are measured on the first figure of the first group. If a link in that chain is
// missing, both fields of in keep the values they had. A title of 18 and an axis of 20 give 36 and
// 21.
void CCutTechAnalysis::SetUsableGroupHeight(GroupLayoutInput& in) const {
    auto* group = m_groups.empty() ? nullptr : dynamic_cast<CDragObjManager*>(m_groups.front());
    auto* figure = group ? dynamic_cast<CVqMinuteFigure*>(group->First()) : nullptr;
    const CChartPainter* painter = figure ? figure->GetPainter() : nullptr;
    const MarginSpec* title = painter ? painter->GetMarginSpec(1) : nullptr;
    const MarginSpec* axis = painter ? painter->GetMarginSpec(3) : nullptr;
    if (!title || !axis) return;
    // A title row and a plot of a row's height; the date axis below the lowest.
    in.usableHeight = kUsableGroupTitleRows * title->size;
    in.lowestExtra = axis->size + 1;
}

int CCutTechAnalysis::Resize(const CRect& rect, CVqView* host, int keepRatio) {
    // A zoomed child has the area to itself: it needs the bottom margin, whatever group it came
    // from, and a K-line figure then stands in as both main and bottom figure.
    if (m_pZoomedChild) {
        if (auto* figure = dynamic_cast<CVqMinuteFigure*>(m_pZoomedChild)) {
            if (CChartPainter* painter = figure->GetPainter()) painter->m_dwFlags |= painterflag::kBottomMargin;
            if (auto* kline = dynamic_cast<CDrawTechKLine*>(figure)) m_pMainFigure = m_pBottomFigure = kline;
        }
        return CCutBase::Resize(rect, host, keepRatio);
    }
    const int groups = static_cast<int>(m_groups.size());
    if (groups == 0) return 1;
    GroupLayoutInput in;
    in.top = rect.top;
    in.height = rect.Height();
    in.shares = m_fFigureRatio;
    in.keepRatio = keepRatio != 0;
    for (int k = 0; k < groups; ++k) {
        const CRect r = GroupRect(k);
        in.currentHeights.push_back(r.IsRectEmpty() ? 0 : r.Height());
    }
    if (groups >= 2) {
        const CRect last = GroupRect(groups - 1), first = GroupRect(0);
        CRect column;
        column.UnionRect(&last, &first);
        in.columnHeight = column.Height();
    }
    SetUsableGroupHeight(in);
    // Bars of groups that end up hidden are not linked again below; without this they would keep
    // their old neighbours and be applied.
    for (CDrawHSplitBar* bar : m_splitBars) bar->Reset();
    const CRect saved = m_rect;
    m_rect = rect;
    const std::vector<GroupBand> bands = LayoutGroupBands(in);
    // The lowest group shown carries the date axis; the ones below it are
    // hidden in a column too low for them.
    const int shown = ShownGroupCount(bands);
    for (int k = 0; k < groups; ++k) {
        auto* group = dynamic_cast<CDragObjManager*>(m_groups[k]);
        if (!group) continue;
        if (k == shown - 1) group->SetPainterFlags(painterflag::kBottomMargin);
        else group->ClearPainterFlags(painterflag::kBottomMargin);
        group->MoveTo(CRect(rect.left, bands[k].top, rect.right, bands[k].bottom));
        if (k == 0)
            if (auto* first = dynamic_cast<CDrawTechKLine*>(group->First())) m_pMainFigure = first;
        if (k == shown - 1)
            if (auto* last = dynamic_cast<CDrawTechKLine*>(group->Last())) m_pBottomFigure = last;
        if (k < shown - 1) LinkSplitBar(static_cast<size_t>(k), k, k + 1, bands[k].bottom);
    }
    m_rect = saved;
    for (CDrawHSplitBar* bar : m_splitBars)
        if (bar->HasNeighbours()) bar->Apply();
    if (!(m_dwPanelFlags & kRegionCompact)) {
        CRect area = rect;
        if (m_pMainFigure)
            if (CChartPainter* painter = m_pMainFigure->GetPainter()) area.top += painter->GetMargins().top;
        if (!chartenv::TestOption(chartenv::kOptionAxisOnRight)) area.left = 0;
        Layout(0, area);
    }
    m_rcPrev = m_rect;
    if (host) host->RedrawObject(this);
    return 1;
}
