// CCutRSubChart: the region behind the bottom panel's chart tabs. Its mode
// decides what it holds: the cost-distribution chart (mode 1, tab 40008), a
// formula indicator chart (mode 2, tab 40051) or a content object that draws
// nothing (modes 4 and 8, tabs 40056 and 40055). The charts of modes 1 and 2
// are entered in the frame's data sink, through which the K-line page of the
// same frame reaches them; the region takes them out again when it goes.
#pragma once

#include <memory>
#include <vector>

#include "chart/regions/CutBase.h"

class CDrawTechKLine;
class CPlaceholderObject;

class CCutRSubChart : public CCutBase {
public:
    static constexpr int kCostChart = 1;
    static constexpr int kIndicatorChart = 2;

    CCutRSubChart(const CRect& rect, const StockInfo* stock, CVqView* host, int mode);
    ~CCutRSubChart() override;
    CCutRSubChart(const CCutRSubChart&) = delete;
    CCutRSubChart& operator=(const CCutRSubChart&) = delete;

    int GetMode() const { return m_nMode; }
    // Makes the region's chart for its tab and, when given, appends it to
    // list and to the owner's children; the chart, or null for modes 4 and 8.
    CDrawTechKLine* AddFigure(int panelId, std::vector<CVqBase*>* list, CVqBase* owner);
    CDrawTechKLine* CreateFigure(int panelId);
    // The region's chart, or null.
    CDrawTechKLine* GetFigure() const;
    // Enters the chart in the frame's data sink (small-chart slot for mode 1,
    // indicator slot for mode 2). With flag set the chart (null without one),
    // else the region.
    CVqBase* RegisterFigure(int flag);
    // Passed on to the content object of modes 4 and 8.
    void OnTabActivate(int value);
    int IsTabActive() const;
    // The content object takes the notice and the region is drawn again; 0
    // without a content object.
    int OnHostNotify(int a, int b);

    // Takes the chart out of the sink before the region frees it.
    void DeleteContents() override;
    int SetRectOnHost(const CRect& rect, CVqView* host) override;
    void Layout(int flag, const CRect& rect) override;
    void OnFormulaUpdate(CVqView* host, LPARAM code, CExpression* formula) override;
    void DrawContent(CDC* dc, int clip) override;

private:
    void Unregister();

    int m_nMode;
    std::unique_ptr<CPlaceholderObject> m_pContent;
    CDrawTechKLine* m_pRegistered = nullptr;  // the chart entered in the sink
};
