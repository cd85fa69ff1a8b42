#include "info/BrowseSplitTracker.h"

#include "info/DlgZiDuroDataBrowse.h"
#include "pages/info/ViewInfo.h"

BOOL CBrowseSplitTracker::AttachPanes() {
    SetOwner(m_dialog);
    CWnd* list = m_dialog ? &m_dialog->TitleList() : nullptr;
    CWnd* content = m_dialog ? m_dialog->ContentView() : nullptr;
    if (!list || !list->GetSafeHwnd() || !content || !content->GetSafeHwnd()) return FALSE;
    SetFirstPane(list);
    SetSecondPane(content);
    return TRUE;
}
