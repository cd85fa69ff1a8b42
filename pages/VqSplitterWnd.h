// CVqSplitterWnd: the program's splitter. It paints its bars in the
// environment's colours, routes keys, characters and pane moves to the
// pages in its panes by pane mode, and lets bars be dragged only while the
// shown page allows resizing.
//
// Pane modes: 2 plain (the start value); 3 and 4 route keys to the pages
// (4 fills its bars with the colour it was given and keeps the right-hand
// information bar option in step with column 1); 5 split pages: bars and
// gaps take the width stored with "拆分边框色" and the split-page window's
// two-pane layout applies.
#pragma once

#include "platform/ui/SplitterWnd.h"

constexpr UINT kSplitterId = 0xE900;
// Environment colour items the splitters use.
constexpr SHORT kColorBackground = 4;       // 背景
constexpr SHORT kColorChartFrame = 21;      // 图形边框线
constexpr SHORT kColorSplitterBar = 135;    // 拆分边框色

// The registered message with which a child offers an arrow or Tab key to
// its splitter (lParam: the MSG).
UINT ParentKeyMessage();

class CVqSplitterWnd : public CSplitterWnd {
    DECLARE_DYNCREATE(CVqSplitterWnd)
public:
    CVqSplitterWnd();

    // Stores the mode and (when not null) the bar colour; mode 5 takes the
    // bar width from "拆分边框色", repairing a stored width below 1.
    void SetPaneMode(int mode, const COLORREF* barColor);
    int GetPaneMode() const { return m_nPaneMode; }
    void SetSplitRatio(float ratio) { m_fSplitRatio = ratio; }
    float& GetSplitRatio() { return m_fSplitRatio; }

    // Mode 5 lays out nothing (FALSE); other modes RecalcLayout (TRUE).
    virtual BOOL LayoutPanes(BOOL keepSizes);
    virtual void UpdateSplitRatio(const CRect&) {}
    BOOL IsDragAllowed() const;
    // The pane after current in the walk of direction 'R', 'B', 'L' or 'T',
    // wrapping at the ends; null for other directions or no panes.
    CWnd* FindNeighbourPane(CWnd* current, char direction) const;
    // The new window takes the old pane's cell (re-parented, its id).
    BOOL ReplacePane(CWnd* oldPane, CWnd* newWindow);
    void RedrawSplitter();

    BOOL CreateView(int row, int col, const CRuntimeClass* pViewClass, SIZE sizeInit,
                    CCreateContext* pContext) override;
    void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect) override;

    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnContextMenu(CWnd*, CPoint) override {}
    // The selected split view (or the one holding the selected pane) shows
    // its block context menu at the cursor.
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnDestroy() override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // "NUV_PARENT_MSG": wParam the child offering the key, lParam its MSG.
    virtual LRESULT OnParentMsg(WPARAM wParam, LPARAM lParam);

    const COLORREF* m_pBarColor = nullptr;  // not owned
    int m_nPaneMode = 2;
    float m_fSplitRatio = 0.5f;

protected:
    bool RoutesKeysToPages() const { return m_nPaneMode >= 3 && m_nPaneMode <= 5; }
    // Makes the frame's active page view its active view and sends it the
    // message with lParam 0xFFFF0000; false without such a page.
    bool SendToActivePage(UINT message, WPARAM wParam);
};
