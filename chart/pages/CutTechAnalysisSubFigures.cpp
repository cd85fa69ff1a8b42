// The number of panels of the K-line page (the page view's message 1026):
// panels beyond the count are deleted, missing ones get the default
// indicators of their places; indicators added over the main chart.
#include <algorithm>

#include "app/DefaultIndicators.h"
#include "chart/figures/DragObjManager.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/indicators/TechAnalysisObj.h"
#include "chart/framework/VqView.h"
#include "chart/regions/CutTechAnalysis.h"

int CCutTechAnalysis::SetSubFigureCount(int count) {
    const int have = static_cast<int>(m_groups.size());
    if (count == have) return 1;
    const std::vector<CString>& names = DefaultIndicatorNames();
    if (count < 1 || static_cast<int>(names.size()) < count) return 0;
    CVqView* host = GetOwnHost();
    // From the last panel up; the main panel always stays.
    for (int k = have - 1; k >= count; --k) {
        auto* group = dynamic_cast<CDragObjManager*>(m_groups[static_cast<size_t>(k)]);
        if (!group) continue;
        const std::vector<DWORD> ids = group->GetIds();
        for (DWORD id : ids) DeleteFigure(id, 2);
    }
    for (int i = have; i < count; ++i) {
        const CString& name = names[static_cast<size_t>(i - 1)];
        if (name.IsEmpty()) continue;
        CDrawTechKLine* figure = CreateFigure(name.GetString(), m_pMainBuffer, 0, TRUE, TRUE, FALSE);
        if (!figure) continue;
        SetFigureValueFormat(figure);
        FeedFigure(figure);
    }
    // The lowest panel's base figure draws the date axis.
    if (!m_groups.empty())
        if (auto* last = dynamic_cast<CDragObjManager*>(m_groups.back()))
            if (!last->GetIds().empty()) m_pBottomFigure = FindFigure(last->GetIds().front());
    ApplyOverlayRule();
    LoadHeightRatios(1);
    if (!m_rect.IsRectEmpty()) Resize(m_rect, host, 0);
    if (host) {
        host->RemoveAllObjects();
        OnInitialUpdate(host, 1);
        RedrawPage(host);
    }
    return 1;
}

void CCutTechAnalysis::AddIndicatorsToMain(const std::vector<CString>& names) {
    CDragObjManager* mainGroup = FindFigureGroup(nullptr);
    if (!m_pMainFigure || !mainGroup || mainGroup->GetCount() >= 2) return;
    const CDrawTechKLine* sub = FirstSubFigure();
    const CTechAnalysisObj* shown = sub ? sub->GetTechIndicator() : nullptr;
    for (const CString& name : names) {
        if (name.IsEmpty() || (shown && shown->GetName() == name)) continue;
        CDrawTechKLine* figure = CreateFigure(name.GetString(), m_pMainBuffer, 0, FALSE, FALSE, FALSE);
        if (!figure) continue;
        mainGroup->AddFigure(figure->GetId(), FALSE);
        SetFigureValueFormat(figure);
        FeedFigure(figure);
    }
    CVqView* host = GetOwnHost();
    if (!m_rect.IsRectEmpty()) Resize(m_rect, host, 0);
    if (host) {
        host->RemoveAllObjects();
        OnInitialUpdate(host, 1);
    }
}
