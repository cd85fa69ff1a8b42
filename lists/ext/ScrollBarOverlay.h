// A child laid exactly over the vertical (kind 1) or horizontal
// (kind 0) scroll bar of its owner window, a sibling of the owner, painting
// that bar in dark greys. It only paints (a plain window of its own class,
// since the platform's static controls draw themselves). A bar of 45 pixels
// or less along its length is left unpainted.
#pragma once

#include "controls/ScrollShade.h"
#include "platform/ui/Wnd.h"

class CScrollBarOverlay : public CWnd {
public:
    CScrollBarOverlay();
    ~CScrollBarOverlay() override;

    BOOL Attach(CWnd* owner, int kind);
    // Moves the overlay onto the owner's bar (an empty rectangle while the
    // bar is hidden) and repaints it.
    void Reposition();
    // Paints the bar into dc (a bitmap of the bar's size); false when there
    // is nothing to paint.
    bool PaintBar(CDC* dc);
    CWnd* Owner() const { return m_owner; }
    int Kind() const { return m_kind; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool PaintVertical(CDC* dc, const struct SCROLLBARINFO& info);
    bool PaintHorizontal(CDC* dc, const struct SCROLLBARINFO& info);
    void DrawBox(CDC* dc, const CRect& rect, bool channel);
    void Chevron(CDC* dc, POINT a, POINT apex, POINT b);

    ScrollGreys m_greys;
    CPen m_gripPen;
    CPen m_arrowPen;
    CWnd* m_owner = nullptr;
    int m_kind = 1;
};
