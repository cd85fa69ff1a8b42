// The K-line page's column of figure groups.
#include <vector>

#include "chart/framework/VqView.h"
#include "chart/regions/CutTechAnalysis.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr const char* kRatioSection = "日线初始指标组合";
constexpr const char* kRatioKey = "日线初始比例";

}  // namespace

CRect CCutTechAnalysis::GroupRect(int k) const {
    auto* group = dynamic_cast<CDragObjManager*>(m_groups[static_cast<size_t>(k)]);
    return group ? group->GetBoundsRect() : CRect();
}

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
    if (fromCurrent == 1) {
        const int height = m_rect.Height();
        if (height > 0) {
            for (int i = 0; i < groups; ++i)
                m_fFigureRatio[i] = static_cast<float>(GroupRect(i).Height()) / static_cast<float>(height);
            return;
        }
    }
    DefaultHeightRatios(groups, m_fFigureRatio);
}

int CCutTechAnalysis::Resize(const CRect& rect, CVqView* host, int keepRatio) {
    if (m_pZoomedChild) {
        if (auto* figure = dynamic_cast<CVqMinuteFigure*>(m_pZoomedChild))
            if (CChartPainter* painter = figure->GetPainter()) painter->m_dwFlags |= painterflag::kBottomMargin;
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
    const std::vector<GroupBand> bands = LayoutGroupBands(in);
    for (int k = 0; k < groups; ++k) {
        auto* group = dynamic_cast<CDragObjManager*>(m_groups[k]);
        if (!group) continue;
        if (k == groups - 1) group->SetPainterFlags(painterflag::kBottomMargin);
        else group->ClearPainterFlags(painterflag::kBottomMargin);
        group->MoveTo(CRect(rect.left, bands[k].top, rect.right, bands[k].bottom));
    }
    m_rcPrev = m_rect;
    if (host) host->RedrawObject(this);
    return 1;
}
