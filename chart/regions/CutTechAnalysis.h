// CCutTechAnalysis: the K-line analysis page. This first form holds what its
// figures and bar buffers ask of it: the period, the page mode (1 compact),
// the ex-rights switch, the bar merge that replaces a buffer's bars, and the
// page's figures and figure groups that every figure's painter reads.
#pragma once

#include <vector>

#include "chart/figures/DragObjManager.h"
#include "chart/figures/VqMinuteFigure.h"
#include "chart/framework/VqDrawObj.h"
#include "chart/indicators/BarBuffer.h"
#include "chart/painter/ChartPainter.h"

class CCutTechAnalysis : public CVqDrawObj {
public:
    // Period code (6 day, 7 week, 8 month, 9 year ...) and kind of the bars.
    int m_nPeriodCode = 6;
    int m_nPeriodKind = 0x10;
    int m_nPageMode = 0;
    BOOL m_bExRights = FALSE;
    // Display order of the figures and their groups (neither owned here).
    std::vector<IPainterOwner*> m_figures;
    std::vector<IFigureGroup*> m_groups;

    BOOL IsPageMode(int mode) const { return m_nPageMode == mode; }
    BOOL IsExRightsOn() const { return m_bExRights; }
    void GetPeriodInfo(int& code, int& kind) const {
        code = m_nPeriodCode;
        kind = m_nPeriodKind;
    }
    // Makes the object one of the page's children (not owned here).
    void AddChild(CVqBase* child) { m_children.push_back(child); }
    // A child figure of the page; its painter sees the page's figures and groups.
    void AddFigure(CVqMinuteFigure* figure) {
        AddChild(figure);
        m_figures.push_back(figure);
        if (CChartPainter* painter = figure->GetPainter()) painter->SetFigureLists(&m_figures, &m_groups);
    }
    void AddFigureGroup(CDragObjManager* group) { m_groups.push_back(group); }
    // The group holding the figure (the main price figure when none is given).
    CDragObjManager* FindFigureGroup(const CVqBase* figure) const {
        const DWORD id = figure ? figure->GetId() : kMainKLineKey;
        for (IFigureGroup* group : m_groups)
            if (group->Contains(id)) return dynamic_cast<CDragObjManager*>(group);
        return nullptr;
    }

    // Replaces the buffer's bars with the given ones.
    void MergeBars(CBarBuffer& buffer, const BarRecord* bars, int count) {
        if (!buffer.SetBars(bars, count)) return;
        buffer.m_nBarCount = count;
    }
};
