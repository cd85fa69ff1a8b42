// The grid's own scroll bars, painted. A grid outside a quote-table window
// scrolls through its window's own bars, which the platform keeps as state
// only; this pair of skinned bar controls (children of the grid at its right
// and bottom edges) shows that state and reports to the grid as the window's
// bars would. A bar is shown while its window bar is shown and has something
// to scroll; the grid's cell area leaves room for the shown bars.
#pragma once

#include <memory>

#include "platform/ui/Dc.h"

class CSkinScrollBarEx;
class CWnd;

class CGridOwnScrollBars {
public:
    CGridOwnScrollBars();
    ~CGridOwnScrollBars();
    CGridOwnScrollBars(const CGridOwnScrollBars&) = delete;
    CGridOwnScrollBars& operator=(const CGridOwnScrollBars&) = delete;

    // Brings the bars in line with the grid window's own bars (SB_HORZ 0,
    // SB_VERT 1) and its client rectangle; `hosted` hides both (the grid
    // scrolls through its host's bars). True when a bar appeared or went,
    // so that the cell area changed.
    bool Sync(CWnd& grid, bool hosted);
    // The room the shown bars take: right edge (vertical), bottom (horizontal).
    int RightInset() const;
    int BottomInset() const;
    // The bar control for SB_HORZ or SB_VERT while it is shown, else null.
    CSkinScrollBarEx* Shown(int bar) const;

private:
    bool Create(CWnd& grid);
    void Place(CWnd& grid);

    std::unique_ptr<CSkinScrollBarEx> m_bars[2];
    bool m_shown[2] = {false, false};
    CBitmap m_skin;
};
