// CSplitBarTracker: a split line between two child windows ("panes") of a
// dialog that the mouse drags to resize them, without a splitter window.
// The owner forwards its button-down, mouse-move and button-up messages
// (its own client points); while the line is dragged an inverted bar
// follows the mouse over the panes (CInvertedBar stands above the owner's
// child windows), kept twice its thickness inside the owner's client area. On release the owner is sent kSplitterMoved with the orientation
// (1 a vertical line, 0 a horizontal one) and the signed distance moved
// along the drag axis (right or down positive); it then moves its windows,
// for the panes with MoveEdge.
#pragma once

#include "platform/ui/InvertedBar.h"
#include "platform/ui/Wnd.h"

class CSplitBarTracker {
public:
    static constexpr UINT kSplitterMoved = WM_USER + 1001;  // 2025
    // Bit 0 of the orientation: set for a vertical line between a left and
    // a right pane, clear for a horizontal line between an upper and a
    // lower pane.
    explicit CSplitBarTracker(int orientation = 2);
    virtual ~CSplitBarTracker();
    CSplitBarTracker(const CSplitBarTracker&) = delete;
    CSplitBarTracker& operator=(const CSplitBarTracker&) = delete;

    // A null owner means the stored one.
    virtual void OnMouseMove(UINT flags, CPoint point, CWnd* owner);
    virtual void OnLButtonUp(UINT flags, CPoint point, CWnd* owner);
    virtual void OnLButtonDown(UINT flags, CPoint point, CWnd* owner);
    // The owner's subclass binds the owner and both panes; FALSE when a
    // window is missing.
    virtual BOOL AttachPanes() = 0;

    void SetFirstPane(CWnd* pane) { m_pFirst = pane; }
    void SetSecondPane(CWnd* pane) { m_pSecond = pane; }
    void SetOwner(CWnd* owner) { m_pOwner = owner; }
    // Moves a window of the owner along the drag axis: edge 1 its right (or
    // bottom) side, 0 its left (or top) side, 2 the whole window.
    void MoveEdge(CWnd* window, int distance, int edge, BOOL vertical);
    // The gap between the panes in the owner's client coordinates; FALSE
    // without both panes and the owner, or for a horizontal line whose
    // panes leave no gap.
    virtual BOOL GetBarRect(CRect& rect);

    bool IsVertical() const { return (m_nOrientation & 1) != 0; }
    bool IsDragging() const { return m_bDragging != 0; }
    const CRect& XorRect() const { return m_rcXor; }
    HCURSOR Cursor() const { return m_hCursor; }
    // The bar shown while dragging (hidden otherwise).
    const CInvertedBar& Bar() const { return m_bar; }

protected:
    // Inverts the bar at rect: shown by the first call, gone by the second
    // at the same place.
    virtual void DrawXorBar(const CRect& rect);

private:
    CWnd* Owner(CWnd* given) const { return given ? given : m_pOwner; }
    // The point kept twice the bar's thickness inside the client area along
    // the drag axis.
    CPoint Clamp(CPoint point, CWnd* owner) const;
    int Along(CPoint point) const { return IsVertical() ? point.x : point.y; }

    CWnd* m_pFirst = nullptr;
    CWnd* m_pSecond = nullptr;
    int m_nOrientation;
    CWnd* m_pOwner = nullptr;
    int m_bDragging = 0;
    CPoint m_start{-1, -1};
    CPoint m_last{-1, -1};
    CSize m_barSize{0, 0};
    HCURSOR m_hCursor = nullptr;
    CRect m_rcXor{0, 0, 0, 0};
    CInvertedBar m_bar;
};
