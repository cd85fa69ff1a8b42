// CDrawGannHexagon: the Gann hexagon of the Gann page (object id 30075):
// sixteen concentric hexagons whose sides carry the numbers 1, 2, 3 ...
// counter-clockwise ring by ring (ring p holds 3p(p+1)+1 to 3(p+1)(p+2)),
// twelve spokes labelled with the 21st of the months, a cross and a
// three-armed star turned by the start date, the number of the start price
// (price x factor, rounded) in red, and marks the trader cycles on numbers
// by double-clicking them. Numbers above 720 are not written.
#pragma once

#include <array>
#include <vector>

#include "chart/special/DrawGannBase.h"

struct GannHexCell {
    static constexpr DWORD kMarkMask = 0xF;
    static constexpr DWORD kHighlighted = 0x10;
    int number = 0;
    DWORD flags = 0;
    CRect labelBox;  // from the last drawing, one pixel larger than its text
    int Mark() const { return static_cast<int>(flags & kMarkMask); }
    // None to 1 ("上涨"), 1 to 2 ("下跌"), 2 to none.
    void CycleMark() { flags = (flags & ~kMarkMask) | static_cast<DWORD>((Mark() + 1) % 3); }
};

struct GannHexSide {
    std::vector<GannHexCell> cells;
    CPoint start, end;
    // Replaces the cells by zeroed ones only when the count changes, so
    // marks survive a new layout.
    void Setup(CPoint from, CPoint to, int highlighted, int first, int count);
    // Cell i's anchor: (i + 1) / count of the way from start to end.
    CPoint Anchor(int i, CPoint offset) const;
};

class CDrawGannHexagon : public CDrawGannBase {
    DECLARE_SERIAL(CDrawGannHexagon)
public:
    static constexpr DWORD kId = 30075;
    static constexpr int kRings = 16;
    static constexpr int kLastWritten = 720;

    // The lengths of the cross's four arms (at 0, 90, 180, 270 degrees plus
    // the date angle) and the star's two turned arms (120 and 240).
    struct Arms {
        int cross[4] = {};
        int star[2] = {};
    };

    CDrawGannHexagon();
    ~CDrawGannHexagon() override;

    int GetContextMenuId(UINT, int, int) override { return 26090; }
    int EditParameters() override;
    int GetCursorTip(CPoint, CString&, CString&) override { return 0; }
    int ActivateCellAt(UINT flags, int x, int y) override;
    CString GetTitleText() const override;
    CPoint GetAnchorPoint() const override { return m_ptCentre + m_ptOffset; }
    BOOL EnsureLayout() override;
    void DrawContent(CDC* dc, int clip) override;

    // Degrees the cross and the star are turned: month x 30 - 90 + day - 21
    // (March 21 gives 0); 0 for the date -1.
    static int DateAngle(int date);
    static Arms ArmLengths(int dateAngle, int radius);
    int Highlighted() const { return m_nHighlighted; }
    int Radius() const { return m_nRadius; }
    CPoint Centre() const { return m_ptCentre; }
    int GetDateAngle() const { return m_nDateAngle; }
    const GannHexSide& Side(int ring, int side) const { return m_rings[ring][side]; }
    // Where the number sits; false when no cell holds it.
    bool FindNumber(int n, int& ring, int& side, int& index) const;

private:
    void BuildRing(int ring, CPoint centre, double radius, int perSide, int first);
    void DrawFrame(CDC* dc);
    void DrawCell(CDC* dc, GannHexCell& cell, CPoint anchor);

    std::array<std::array<GannHexSide, 6>, kRings> m_rings;
    CPoint m_ptCentre{0, 0};
    int m_nBaseAngle = 0;
    int m_nRadius = 0;
    int m_nDateAngle = 0;
    int m_nHighlighted = 0;
    CRect m_rcClip;
};
