/*
 * Ties the split line to the dialog's title list and content window, refusing while either has no
 * window, and makes the dialog its owner.
 */
#include "info/BrowseSplitTracker.h"

#include "info/DlgZiDuroDataBrowse.h"

BOOL CBrowseSplitTracker::AttachPanes() {
    SetOwner(m_dialog);
    CWnd* list = m_dialog ? &m_dialog->TitleList() : nullptr;
    CWnd* content = m_dialog ? m_dialog->ContentWindow() : nullptr;
    if (!list || !list->GetSafeHwnd() || !content || !content->GetSafeHwnd()) return FALSE;
    SetFirstPane(list);
    SetSecondPane(content);
    return TRUE;
}
