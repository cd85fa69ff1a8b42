// ST_SplitterWnd: the splitter a page creates when it is divided. For two
// panes it keeps a split ratio or fixed pane sizes, and can hide one pane so
// that the other fills the window; in every mode it hands each
// "NUV Comm Data" answer on to all its panes.
//
// Hiding parks a pane: its id moves past the last row or column
// (AFX_IDW_PANE_FIRST + 16 x row + n for a column, + 16 x n for a row, n
// the count before hiding) and the count drops by one; showing puts it back.
#pragma once

#include "pages/VqSplitterWnd.h"

// What a split view answers about its pane sizes; split views implement it.
class ISplitPaneSizes {
public:
    virtual ~ISplitPaneSizes() = default;
    virtual BOOL HasFixedWidth() = 0;
    virtual BOOL HasFixedHeight() = 0;
    virtual void ResetPaneSizes() = 0;
    // Passes a fixed size up to the split-page window that holds the view.
    virtual BOOL ForwardFixedSize(int* size, DWORD flags, BOOL widthFlag) = 0;
};

constexpr DWORD kFixedWidthFlag = 0x2000;
constexpr DWORD kFixedHeightFlag = 0x4000;

class ST_SplitterWnd : public CVqSplitterWnd {
    DECLARE_DYNCREATE(ST_SplitterWnd)
public:
    explicit ST_SplitterWnd(int unused = 0, BOOL horizontal = FALSE);

    BOOL IsHorizontal() const { return m_bHorizontal; }
    BOOL IsPaneHidden(int index) const { return m_bHorizontal ? index == m_nHiddenCol : index == m_nHiddenRow; }
    BOOL HasHiddenPane() const { return m_nHiddenCol >= 0 || m_nHiddenRow >= 0; }
    CWnd* GetPaneSafe(int row, int col) const;
    // Shows a hidden pane again, or hides every pane but the one to keep.
    void ToggleMaximizePane(CWnd* keep, UINT commandId);
    BOOL SetPaneFixedSize(CWnd* pane, int* size, DWORD flags, BOOL widthFlag);
    void ResetFixedSizes();
    virtual BOOL IsPaneFixedWidth(int row, int col);
    virtual BOOL IsPaneFixedHeight(int row, int col);

    BOOL LayoutPanes(BOOL keepSizes) override;
    void UpdateSplitRatio(const CRect& rect) override;
    void RecalcLayout() override;
    void TrackRowSize(int y, int row) override;
    void TrackColumnSize(int x, int col) override;
    void StopTracking(BOOL bAccept) override;
    void ApplyTracking(int ht) override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    int m_nHiddenCol = -1;
    int m_nHiddenRow = -1;
    CRect m_rectHidden;
    int m_nSavedSize[2] = {-1, -1};
    int m_nSavedMin[2] = {10, 10};
    BYTE m_bHorizontal = 0;

private:
    void TogglePane(int index);
    void HideColumn(int col);
    void ShowColumn();
    void HideRow(int row);
    void ShowRow();
    void SaveSizes();
    // The two sizes of the two-pane layout along the split (see LayoutPanes).
    void ComputeTwoPaneSizes(int extent, int gap);
    void PlaceTwoPanes(const CRect& client, int gap);
};
