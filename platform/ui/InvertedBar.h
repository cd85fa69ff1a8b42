// A bar shown inverted over a window and its child windows, for lines that
// follow the mouse while a split is dragged. A client DC draws beneath the
// child windows; this bar stands above them: it takes the picture of what
// lies under its rectangle (children included) and shows it inverted, until
// it is moved or hidden. It takes no mouse input.
#pragma once

#include <memory>

#include "platform/Geometry.h"

class CWnd;

class CInvertedBar {
public:
    CInvertedBar();
    ~CInvertedBar();
    CInvertedBar(const CInvertedBar&) = delete;
    CInvertedBar& operator=(const CInvertedBar&) = delete;

    // Shows the bar over rect of owner's client area (clipped to it); an
    // empty rectangle or a window without a picture hides it.
    void Show(CWnd* owner, const CRect& rect);
    void Hide();
    bool IsShown() const;
    // Where it stands, in its owner's client coordinates.
    CRect Rect() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
