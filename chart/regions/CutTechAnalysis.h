// CCutTechAnalysis: the K-line analysis page. This first form holds what its
// figures and bar buffers ask of it: the period, the page mode (1 compact),
// the ex-rights switch, the bar merge that replaces a buffer's bars, and the
// page's figures and figure groups that every figure's painter reads.
#pragma once

#include <memory>
#include <vector>

#include "chart/figures/DragObjManager.h"
#include "chart/figures/VqMinuteFigure.h"
#include "chart/indicators/BarBuffer.h"
#include "chart/painter/ChartPainter.h"
#include "chart/regions/CutBase.h"

class CCutTechAnalysis : public CCutBase {
public:
    // Period code (6 day, 7 week, 8 month, 9 year ...) and kind of the bars.
    int m_nPeriodCode = 6;
    int m_nPeriodKind = 0x10;
    int m_nPageMode = 0;
    BOOL m_bExRights = FALSE;
    // The figures in display order and their groups, as the painters see
    // them (the groups are not owned here).
    std::vector<IPainterOwner*> m_painterFigures;
    std::vector<IFigureGroup*> m_groups;

    BOOL IsPageMode(int mode) const { return m_nPageMode == mode; }
    BOOL IsExRightsOn() const { return m_bExRights; }
    void GetPeriodInfo(int& code, int& kind) const {
        code = m_nPeriodCode;
        kind = m_nPeriodKind;
    }
    // Makes the object one of the page's children (not owned here).
    void AddChild(CVqBase* child) { m_children.push_back(child); }
    // The page takes the figure; its painter sees the page's figures and groups.
    template <typename Figure>
    Figure* AddFigure(std::unique_ptr<Figure> figure) {
        Figure* raw = figure.get();
        AdoptFigure(std::move(figure));
        m_painterFigures.push_back(raw);
        if (CChartPainter* painter = raw->GetPainter()) painter->SetFigureLists(&m_painterFigures, &m_groups);
        return raw;
    }
    void AddFigureGroup(CDragObjManager* group) { m_groups.push_back(group); }
    // The group holding the figure (the main price figure when none is given).
    CDragObjManager* FindFigureGroup(const CVqBase* figure) const {
        const DWORD id = figure ? figure->GetId() : kMainKLineKey;
        for (IFigureGroup* group : m_groups)
            if (group->Contains(id)) return dynamic_cast<CDragObjManager*>(group);
        return nullptr;
    }
    CVqMinuteFigure* GetMainFigure() const override {
        return dynamic_cast<CVqMinuteFigure*>(FindChildById(kMainKLineKey));
    }

    // Replaces the buffer's bars with the given ones.
    void MergeBars(CBarBuffer& buffer, const BarRecord* bars, int count) {
        if (!buffer.SetBars(bars, count)) return;
        buffer.m_nBarCount = count;
    }
};
