// CCutTechAnalysis: the K-line analysis page. This first form holds what its
// figures and bar buffers ask of it: the period, the page mode (1 compact),
// the ex-rights switch and the bar merge that replaces a buffer's bars.
#pragma once

#include "chart/framework/VqDrawObj.h"
#include "chart/indicators/BarBuffer.h"

class CCutTechAnalysis : public CVqDrawObj {
public:
    // Period code (6 day, 7 week, 8 month, 9 year ...) and kind of the bars.
    int m_nPeriodCode = 6;
    int m_nPeriodKind = 0x10;
    int m_nPageMode = 0;
    BOOL m_bExRights = FALSE;

    BOOL IsPageMode(int mode) const { return m_nPageMode == mode; }
    BOOL IsExRightsOn() const { return m_bExRights; }
    void GetPeriodInfo(int& code, int& kind) const {
        code = m_nPeriodCode;
        kind = m_nPeriodKind;
    }
    // Makes the object one of the page's children (not owned here).
    void AddChild(CVqBase* child) { m_children.push_back(child); }

    // Replaces the buffer's bars with the given ones.
    void MergeBars(CBarBuffer& buffer, const BarRecord* bars, int count) {
        if (!buffer.SetBars(bars, count)) return;
        buffer.m_nBarCount = count;
    }
};
