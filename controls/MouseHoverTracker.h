// Hover state of a window: set on the first mouse move (with the leave
// notice armed), cleared on WM_MOUSELEAVE; the owner is repainted on each
// change when asked.
#pragma once

#include "platform/ui/Wnd.h"

class CMouseHoverTracker {
public:
    static constexpr WORD kRepaint = 1;       // repaint the owner without erasing
    static constexpr WORD kFrameChanged = 2;  // apply a frame change

    void Setup(CWnd* owner, WORD flags) {
        m_owner = owner;
        m_flags = flags;
    }
    // window null: the owner. TRUE when the hover began.
    BOOL OnMouseMove(CWnd* window = nullptr);
    // TRUE when the tracked window was left.
    BOOL OnMouseLeave(CWnd* window = nullptr);
    bool IsHovering() const { return m_hover != 0; }

private:
    void Repaint();
    void ArmLeave(CWnd* window);

    CWnd* m_owner = nullptr;
    CWnd* m_tracked = nullptr;
    WORD m_flags = 0;
    BYTE m_hover = 0;
};
