// CCutTechAnalysis: the K-line analysis page. This first form holds what its
// figures and bar buffers ask of it: the period, the page mode (1 compact),
// the ex-rights switch, the bar intake (merge, preparation, recomputation of
// the figures) and the page's figures and figure groups that every figure's
// painter reads.
#pragma once

#include <memory>
#include <vector>

#include "chart/figures/DragObjManager.h"
#include "chart/figures/VqMinuteFigure.h"
#include "chart/indicators/BarBuffer.h"
#include "chart/pages/KLineLayout.h"
#include "chart/painter/ChartPainter.h"
#include "chart/regions/CutBase.h"

class CVqDataSource;
class CDrawTechKLine;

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

    // Merges count bars into the buffer's received series (see
    // MergeIntoSecondSeries), stores fullUpdate in m_bFullUpdate and applies
    // the buffer. Nothing for no bars; the buffer stays as it was when none
    // of them is valid.
    void MergeBars(CBarBuffer& buffer, const BarRecord* bars, int count, CVqView* host = nullptr,
                   BOOL alternate = FALSE, int fullUpdate = 1);
    // Rebuilds the working bars (when prepare is set), recomputes the
    // buffer's figures, moves the cursor bar and scrolls every figure so the
    // newest bars show. live is the bar that caused it, or null. Returns 0.
    int ApplyBars(CBarBuffer& buffer, CVqView* host, BOOL prepare, BOOL alternate, const BarRecord* live);
    // The working series from the received one, as received.
    void PrepareBars(CBarBuffer& buffer);

    // 1 while a recalculation recomputes everything; 0 while a live bar is
    // applied (the figures then treat it as real-time).
    int m_bFullUpdate = 0;
    // Pixels kept free right of the newest bar when the page scrolls to it.
    int m_nRightEdgeWidth = 0;
    CVqDataSource* m_pDataSource = nullptr;

    // The groups' height shares: the saved profile value when it fits the
    // groups, else (fromCurrent 1) the current heights, else the defaults.
    void LoadHeightRatios(int fromCurrent);
    // Lays the figure groups out top to bottom in rect (a zoomed child takes
    // all of it); the lowest group draws the date axis. keepRatio keeps the
    // groups' current proportions when no shares are set.
    int Resize(const CRect& rect, CVqView* host, int keepRatio) override;
    float m_fFigureRatio[kMaxFigureGroups]{};

private:
    CRect GroupRect(int k) const;
    void RecomputeFigures(CBarBuffer& buffer, CVqView* host, BOOL keepCursor, int cursor);
    void ScrollToNewest(int barCount);
};
