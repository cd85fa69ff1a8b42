// The main window's own window buttons at the right end of its menu bar:
// minimise, maximise or restore, close. The main window has no system
// caption here, so its menu bar lays out, paints and performs them. The
// buttons of "TopTitleButton.cfg" section "Top", when there are any, lie
// left of them.
#pragma once

#include "platform/Geometry.h"

class CDC;
class CWnd;

class TitleButtons {
public:
    enum Button { kMinimize = 0, kMaximize = 1, kClose = 2, kCount = 3 };
    static constexpr int kButtonWidth = 24;

    // The width the set needs at the bar's right end.
    static int Width() { return kButtonWidth * kCount; }
    void Layout(const CRect& area);
    void Paint(CDC* dc, bool maximized) const;
    // The button at a point of the bar, -1 for none.
    int HitTest(CPoint point) const;
    // The button's place as last laid out.
    const CRect& GetRect(int button) const { return m_rects[button]; }
    void SetHover(int button) { m_hover = button; }
    int Hover() const { return m_hover; }
    // Performs the button's action for the main window.
    static void Perform(int button, CWnd* mainWindow);

private:
    CRect m_rects[kCount];
    int m_hover = -1;
};

