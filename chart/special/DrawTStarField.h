// CDrawTStarField: the figure of the star-field page. It reads its region's
// stars and axis fields, keeps the value ranges, draws the grid, the two
// value axes with their titles, one star image per stock and the title line,
// and turns mouse points into values: the stars near a point (the cursor
// tip) and the star nearest to a double click.
#pragma once

#include <vector>

#include "chart/figures/VqMinuteFigure.h"
#include "chart/special/StarRecord.h"

class CCutStarField;

// The values and texts of the point under the cross-hair.
struct StarCursorData {
    CString title;
    CString tip;
    CString xText;
    CString yText;
    void Reset() { *this = StarCursorData{}; }
};

class CDrawTStarField : public CVqMinuteFigure {
public:
    static constexpr int kChangePercentField = 10057;  // 涨幅%
    static constexpr double kChangeLimit = 11.1;

    CDrawTStarField(const CRect& rect, const CRect& margins);

    void SetRegion(CCutStarField* region) { m_pRegion = region; }
    int SetRectOnHost(const CRect& rect, CVqView* host) override;
    void RecalAxisScalePos(int keep) override;
    void DrawContent(CDC* dc, int extra) override;

    // Ranges over all stars (the X and Y extremes, clamped and widened).
    void ComputeValueRange();
    // The plot less 8 pixels on every side (where stars are placed).
    CRect StarArea() const;
    CRect PlotRect() const;
    void StarPointToValues(CPoint point, double& x, double& y) const;
    // Where the painter places a star of these values (its image's centre).
    CPoint ValuesToStarPoint(double x, double y) const;
    // Indices of the stars near the values (an edge rule and the proximity
    // rule may both list a star).
    std::vector<int> FindStarsNear(double x, double y) const;
    int FillCursorData(StarCursorData& data, CPoint point) const;
    // Selects the star nearest (in value space) to the point; 0 when none.
    int SelectNearestStar(CPoint point);

    double m_dMinX = 0.0, m_dMaxX = 0.0, m_dMinY = 0.0, m_dMaxY = 0.0;
    int m_nMinXIndex = -1, m_nMaxXIndex = -1;

private:
    const std::vector<StarRecord>* Stars() const;
    void AxisFields(int& x, int& y) const;
    void ApplyLayout(CDC* dc);
    CCutStarField* m_pRegion = nullptr;
};
