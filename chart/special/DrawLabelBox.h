// CDrawLabelBox: a short text in a blue box with white letters, sized to the
// text. Every cut region owns two: one with state bit 0x2000 (a box that
// flips left when its text outgrows it; 0x0002 aligns it right) and one with
// 0x4000 (a box in an axis strip that flips up when its text reaches below
// it). With state bit 0x1000 the box is a delayed tip: placing it hides it,
// and it shows once the mouse has rested 400 ms where it was when placed,
// then hides again 3 seconds later.
//
// The delayed tip's timers run on the host window with the box's handle as
// their id, so a timer outliving its box finds nothing to call.
#pragma once

#include "chart/framework/VqDrawObj.h"
#include "platform/ui/Wnd.h"

inline constexpr DWORD kLabelBoxRightAligned = 0x0002;
inline constexpr DWORD kLabelBoxDelayed = 0x1000;
inline constexpr DWORD kLabelBoxSideStyle = 0x2000;
inline constexpr DWORD kLabelBoxAxisStyle = 0x4000;

// The calls through which the delayed tip reaches the window system; tests
// put their own in place.
struct LabelBoxTimers {
    UINT_PTR (*set)(HWND, UINT_PTR, UINT, TIMERPROC) = &::SetTimer;
    BOOL (*kill)(HWND, UINT_PTR) = &::KillTimer;
    BOOL (*cursorPos)(LPPOINT) = &::GetCursorPos;
};

class CDrawLabelBox : public CVqDrawObj {
public:
    static constexpr UINT kRestMs = 400;
    static constexpr UINT kShowMs = 3000;

    CDrawLabelBox(CVqBase* owner, DWORD state);
    ~CDrawLabelBox() override;

    // With a host: the box takes the text's size from rect (a delayed tip
    // 10 pixels right and down of it, hidden until the mouse rests) and is
    // redrawn; 1. Without one: the box's place is filled with the
    // background, which erases it; 0.
    int SetRectOnHost(const CRect& rect, CVqView* host) override;
    // Nothing while hidden, never placed or without text.
    void DrawContent(CDC* dc, int) override;

    // The timer procedures (public for the timer seam's tests).
    static void OnRestTimer(HWND window, UINT, UINT_PTR id, DWORD);
    static void OnShowTimer(HWND window, UINT, UINT_PTR id, DWORD);

    static LabelBoxTimers& Timers();

    CString m_strText;
    CPoint m_ptRest;  // screen point of the mouse when a delayed box was placed

private:
    void EraseOnHost();
    void StartRest(CVqView* host);
    // DT_CALCRECT of the text from start, in the title font.
    CRect MeasureText(CDC* dc, const CRect& start) const;
    UINT MeasureFlags() const;
    void DrawFrame(CDC* dc, const CRect& r, bool side, bool axis) const;
    HWND m_hTimerWindow = nullptr;  // where a timer of this box is pending
};
