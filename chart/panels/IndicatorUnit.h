// The cut units that the bottom panel shows on its indicator tabs.
// CIndicatorUnit (mode 1 the cost distribution of tab 40008, 2 tab 40051,
// 4 tab 40056, 8 tab 40055) owns one main figure, made for its tab
// command. The figures
// these units will draw come with the special figures; until then the main
// figure is a place that draws nothing and the units ask for nothing.
#pragma once

#include <vector>

#include "chart/regions/CutBase.h"

class CIndicatorUnit : public CCutBase {
public:
    CIndicatorUnit(const CRect& rect, const StockInfo* stock, CVqView* host, int mode);

    int GetMode() const { return m_nMode; }
    // Makes the main figure once (owned by the unit) and appends it to list
    // and to the owner's children; the figure.
    CVqDrawObj* CreateMainFigure(int command, std::vector<CVqBase*>& list, CVqBase* owner);
    // The main figure (asked with a non-zero argument), else null.
    CVqDrawObj* GetMainFigure(int ask) const { return ask ? m_pMain : nullptr; }
    void OnTabActivate(int flag) { m_nTabActive = flag; }
    int IsTabActive() const { return m_nTabActive; }
    // The inner figure takes the notice; the unit is drawn again. 0.
    int OnHostNotify(int a, int b);
    int SetRectOnHost(const CRect& rect, CVqView* host) override;

private:
    int m_nMode;
    int m_nTabActive = 0;
    CVqDrawObj* m_pMain = nullptr;
};
