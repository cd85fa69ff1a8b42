// CSplitterWnd: a static splitter of up to 16 x 16 panes, with the class
// library's shape. Qt's QSplitter has no grid and cannot park a pane, so the
// splitter is a plain window of ours that places its pane windows itself.
//
// - Panes are child windows with ids AFX_IDW_PANE_FIRST + 16 x row + column.
// - Each row and column keeps an ideal, a minimum and a current size.
//   RecalcLayout gives every row (column) but the last its ideal size while
//   space is left (a size below its minimum becomes 0); the last takes the
//   rest. Panes are placed in one batch.
// - Bars lie in the gaps between panes. Hit codes: 101 + k the bar below
//   row k, 201 + k the bar right of column k, 301 + 15 x row + column their
//   crossing. A left press on a bar starts tracking: the tracker is drawn
//   inverted, the release ends it through StopTracking, TrackRowSize and
//   TrackColumnSize, and the layout is recalculated.
// - Split boxes and dynamic splitting do nothing.
#pragma once

#include <vector>

#include "platform/ui/Wnd.h"

struct CCreateContext;
class CDC;

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    enum ESplitType { splitBox, splitBar, splitIntersection, splitBorder };
    static constexpr int kMaxPanes = 16;
    // Hit codes.
    static constexpr int kHitRowBar = 101;
    static constexpr int kHitColBar = 201;
    static constexpr int kHitIntersection = 301;

    struct CRowColInfo {
        int nMinSize = 0;
        int nIdealSize = 0;
        int nCurSize = 0;
    };

    CSplitterWnd();
    ~CSplitterWnd() override;

    virtual BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                              UINT nID = AFX_IDW_PANE_FIRST);
    // Creates a pane of the view class in the cell; the size gives the
    // cell's ideal width and height.
    virtual BOOL CreateView(int row, int col, const CRuntimeClass* pViewClass, SIZE sizeInit,
                            CCreateContext* pContext);

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
    void SetColumnInfo(int col, int cxIdeal, int cxMin);
    CRowColInfo& RowInfo(int row) { return m_rowInfo[static_cast<size_t>(row)]; }
    CRowColInfo& ColumnInfo(int col) { return m_colInfo[static_cast<size_t>(col)]; }

    CWnd* GetPane(int row, int col) const;
    int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }
    BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol) const;
    CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr);
    virtual void SetActivePane(int row, int col, CWnd* pWnd = nullptr);

    virtual void RecalcLayout();
    // The client rectangle less the border.
    void GetInsideRect(CRect& rect) const;
    int HitTest(CPoint pt) const;

    // Tracking (a bar dragged with the mouse).
    BOOL IsTracking() const { return m_bTracking; }
    virtual void StartTracking(int ht);
    virtual void StopTracking(BOOL bAccept);
    // Hands an accepted drag's tracker position to the sizes and lays out.
    virtual void ApplyTracking(int ht);
    virtual void TrackRowSize(int y, int row);
    virtual void TrackColumnSize(int x, int col);
    virtual void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect);
    virtual void OnInvertTracker(const CRect& rect);

    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnCancelMode() override;
    // A splitter made with new and owned by its window deletes itself.
    void PostNcDestroy() override;
    BOOL m_bAutoDelete = FALSE;

    // Sizes, as the class library keeps them.
    int m_cxSplitter = 7, m_cySplitter = 7;          // bar width and height
    int m_cxBorderShare = 1, m_cyBorderShare = 1;    // share of the border on each side of a bar
    int m_cxSplitterGap = 7, m_cySplitterGap = 7;    // distance between panes
    int m_cxBorder = 2, m_cyBorder = 2;              // border around the panes

    int m_nMaxRows = 0, m_nMaxCols = 0;
    int m_nRows = 0, m_nCols = 0;
    BOOL m_bTracking = FALSE;
    int m_htTrack = 0;
    CRect m_rectTracker;
    CRect m_rectTracker2;
    CRect m_rectLimit;
    CPoint m_ptTrackOffset;
    CWnd* m_pTrackActivePane = nullptr;  // the pane that was active when tracking began

protected:
    // Lays the sizes of one direction out over an extent (see the header).
    static void LayoutRowCol(std::vector<CRowColInfo>& info, int count, int extent, int gap);
    // Places the panes and repaints the bars.
    void PlacePanes(const CRect& inside);
    // The bar rectangle of a hit code; empty for other codes.
    CRect BarRect(int ht) const;
    // Draws every bar and border on the DC (null: invalidates them).
    void DrawAllSplitBars(CDC* pDC, int cxInside, int cyInside);

    std::vector<CRowColInfo> m_rowInfo;
    std::vector<CRowColInfo> m_colInfo;
};
