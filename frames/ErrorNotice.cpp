/*
 * Shows an error text in the active child frame; SendMessage returns only after the frame has
 * handled it, so the record can live on the stack.
 */
#include "frames/ErrorNotice.h"

#include "app/ui/ProgramGlobals.h"
#include "frames/ChildFrame.h"

BOOL ShowErrorNotice(const CString& text) {
    CVqChildFrame* frame = GetActiveChildFrame();
    if (!frame || !::IsWindow(frame->GetSafeHwnd())) return FALSE;
    FrameNoticeRecord record;
    record.m_strText = "错误提示...\r\n\r\n" + text;
    frame->SendMessage(g_uMsgDownloadData, kErrorNoticeCode, reinterpret_cast<LPARAM>(&record));
    return TRUE;
}
