// A tree with check boxes where checking or clearing an item does the same
// to its whole subtree, by mouse on the check box or by Space.
#pragma once

#include "platform/ui/TreeCtrl.h"

class CCheckTreeCtrl : public CTreeCtrl {
public:
    // Sets the item's check and, when asked, every descendant's.
    void SetCheckTree(HTREEITEM item, BOOL check, BOOL wholeSubtree = TRUE);

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnClick(NMHDR* header, LRESULT* result);
    void OnTreeKeyDown(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    UINT m_uLastHitFlags = 0;
};
