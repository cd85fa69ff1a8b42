/*
 * Flips the check itself on a mouse press or Space so that the new state can be carried down the
 * subtree, and keeps the tree's own handling from flipping it a second time.
 */
#include "controls/CheckTreeCtrl.h"

BEGIN_MESSAGE_MAP(CCheckTreeCtrl, CTreeCtrl)
    ON_WM_LBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
    ON_NOTIFY_REFLECT(TVN_KEYDOWN, OnTreeKeyDown)
END_MESSAGE_MAP()

void CCheckTreeCtrl::SetCheckTree(HTREEITEM item, BOOL check, BOOL wholeSubtree) {
    if (!item) return;
    SetCheck(item, check);
    if (!wholeSubtree) return;
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) SetCheckTree(child, check, TRUE);
}

void CCheckTreeCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
    // The hit flags are kept for OnClick, which arrives later and needs to know whether the press
    // was on the check box.
    const HTREEITEM hit = HitTest(point, &m_uLastHitFlags);
    if (hit && (m_uLastHitFlags & TVHT_ONITEMSTATEICON)) {
        Select(hit, TVGN_CARET);
        SetCheckTree(hit, !GetCheck(hit));
    }
    CTreeCtrl::OnLButtonDown(nFlags, point);
}

void CCheckTreeCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar == VK_SPACE) {
        if (HTREEITEM item = GetSelectedItem()) SetCheckTree(item, !GetCheck(item));
        // The base class is skipped, since its own Space handling would flip the item back.
        return;
    }
    CTreeCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

// The check box flipped above: the tree's own flip is suppressed.
void CCheckTreeCtrl::OnClick(NMHDR*, LRESULT* result) { *result = (m_uLastHitFlags & TVHT_ONITEMSTATEICON) ? 1 : 0; }

void CCheckTreeCtrl::OnTreeKeyDown(NMHDR*, LRESULT* result) { *result = 0; }
