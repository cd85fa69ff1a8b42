// The report list of the program's dialogs (stocks, blocks, formulas,
// files, settings). Its kind decides its images and what it tells its
// parent: WM_LIST_NOTIFY (0x040A) for double clicks, selection changes and
// presses, the registered "Compile Drag Data" for check lists (kinds 18 and
// 19: image 0 unchecked, 1 checked) and for drags out of a kind-8 list.
// It also paints owner-drawn report rows with a grey selection bar and
// texts shortened to their columns.
//
// A drag runs a loop of its own while the list holds the mouse: moves
// outside the list report (0, point) for kind 8, and a release outside
// after a move reports the drop (1, point).
#pragma once

#include <memory>
#include <vector>

#include "platform/Object.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListCtrl.h"

#define WM_LIST_NOTIFY (WM_USER + 10)

// One checked row (text and data) handed to the caller by GetCheckedItems.
struct CheckedListItem {
    CString text;
    DWORD_PTR data = 0;
};

class CNuvListCtrlBase : public CListCtrl {
    DECLARE_DYNCREATE(CNuvListCtrlBase)
    DECLARE_MESSAGE_MAP()
public:
    CNuvListCtrlBase();
    ~CNuvListCtrlBase() override;

    void SetImageStyle(int kind);
    // Appends a record per checked row; the count of out afterwards.
    int GetCheckedItems(std::vector<std::unique_ptr<CheckedListItem>>& out);
    virtual int TrackDrag(UINT nFlags, int x, int y);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    // Shortens text to fit width in pDC's font: the longest fitting prefix
    // (whole characters) less its last four characters, or its first
    // character when fewer than three fit, then "..."; as it is when it fits.
    static CString FitText(CDC* pDC, const CString& text, int width);

    std::vector<CObject*> m_itemData;
    signed char m_nKind = 0;
    CImageList m_imageList;
    BOOL m_bDragEnabled = TRUE;
    int m_nImageBitmap = 0;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);

private:
    void FreeItemData();
    bool IsCheckList() const { return m_nKind == 18 || m_nKind == 19; }
    // Sets a check-list row's image and tells the parent.
    void SetChecked(int item, int image);
    void NotifyParent(WPARAM wParam, LPARAM lParam);
    void NotifyGrandparent(WPARAM wParam, LPARAM lParam);
};

// The registered "Compile Drag Data" message.
UINT CompileDragDataMessage();
