// A scroll bar drawn entirely from one skin bitmap that keeps its own scroll
// state (answering SBM_SETSCROLLINFO / SBM_GETSCROLLINFO itself) and reports
// to its parent with WM_VSCROLL / WM_HSCROLL. The skin holds square cells of
// side width / 9: columns first arrow, second arrow, thumb, track (plus 4
// for a horizontal bar), rows normal, hot, pressed.
//
// Parts carry the scroll codes: 0 first arrow, 1 second arrow, 2 track
// before the thumb, 3 track after it, 5 thumb, -1 none. A held arrow or
// track part notifies at once, again after 500 ms (timer 200) and then every
// 100 ms (timer 100).
//
// The thumb is placed by the position's distance from the minimum, and a
// drag stays inside [minimum, maximum - page + 1]; a page that covers the
// whole range, or an empty range, shows no thumb.
#pragma once

#include "platform/ui/Dc.h"
#include "platform/ui/ScrollBar.h"

constexpr unsigned kSkinScrollBarBitmap = 10300;

class CSkinScrollBar : public CScrollBar {
    DECLARE_DYNAMIC(CSkinScrollBar)
public:
    enum { kTimerRepeat = 100, kTimerDelay = 200 };
    enum Part { kNone = -1, kFirstArrow = 0, kSecondArrow = 1, kTrackBefore = 2, kTrackAfter = 3, kThumb = 5 };

    CSkinScrollBar();
    ~CSkinScrollBar() override;

    // Stores the skin (not owned) and returns the bar's rectangle in its
    // parent's client coordinates with its thickness set to one cell.
    CRect SetBitmap(CBitmap* skin);
    BOOL IsVertical() const;
    int HitTest(CPoint point) const;
    CRect GetPartRect(int part) const;
    CRect GetSkinCell(int part, int state) const;
    void TileBlt(CDC* pDC, const CRect& target, CDC* pSkinDC, const CRect& cell) const;
    void DrawThumb(CDC* pDC, const CRect& target, CDC* pSkinDC, const CRect& cell) const;
    void DrawPart(int part, int state);

    int CellSize() const { return m_cell; }
    const SCROLLINFO& ScrollState() const { return m_info; }
    BOOL IsDragging() const { return m_dragging; }
    int PressedPart() const { return m_pressed; }
    int HotPart() const { return m_hot; }
    BOOL IsPaused() const { return m_paused; }
    BOOL IsRepeating() const { return m_repeating; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;

protected:
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

    void Notify(int code, int pos = 0);
    void HandleMove(CPoint point, bool requestLeave);
    // The thumb's span along the axis; zeroLengthWhenFull gives a length of
    // 0 when the page covers the whole range (drawing), else the hit-test
    // length.
    void ThumbSpan(bool zeroLengthWhenFull, int& start, int& length) const;
    CRect SpanRect(int from, int to) const;
    // Runs draw with a client DC and a memory DC holding the skin.
    template <class Draw>
    void WithSkinDC(Draw draw);

    CBitmap* m_skin = nullptr;
    int m_cell = 0;
    int m_length = 0;
    SCROLLINFO m_info{sizeof(SCROLLINFO), 0, 0, 0, 0, 0, -1};
    BOOL m_dragging = FALSE;
    CPoint m_dragStart{0, 0};
    int m_dragStartPos = 0;
    int m_pressed = kNone;
    BOOL m_repeating = FALSE;
    int m_hot = kNone;
    BOOL m_paused = FALSE;
    BOOL m_leaveTracking = FALSE;
};

class CSkinScrollBarEx : public CSkinScrollBar {
    DECLARE_MESSAGE_MAP()
public:
    CSkinScrollBarEx();
    ~CSkinScrollBarEx() override;
    void SetNotifyWindow(HWND hWnd) { m_notify = hWnd; }
    HWND GetNotifyWindow() const { return m_notify; }

    // Called after a left-button press has been handled.
    virtual void OnAfterLButtonDown(UINT nFlags, int x, int y);
    virtual int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
    virtual void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    virtual void ShowScrollBar(BOOL bShow = TRUE);
    virtual BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
    virtual BOOL EnableScrollBar(UINT nArrowFlags = ESB_ENABLE_BOTH);

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    LRESULT OnNotifyHScroll(WPARAM wParam, LPARAM lParam);
    LRESULT OnNotifyVScroll(WPARAM wParam, LPARAM lParam);

    HWND m_notify = nullptr;
};

// Messages that the extended bar turns into WM_HSCROLL / WM_VSCROLL for its
// notify window.
#define WM_SKINBAR_NOTIFY_HSCROLL 0xBD14
#define WM_SKINBAR_NOTIFY_VSCROLL 0xBD15
