/*
 * Puts a text under a fixed heading and sends it to the active page frame; the record can live on
 * the stack because SendMessage returns only after handling.
 */
#include "chart/framework/ErrorNotice.h"

#include "app/ui/ProgramGlobals.h"
#include "chart/framework/PageHostFrame.h"

BOOL ShowErrorNotice(const CString& text) {
    CPageHostFrame* frame = GetActivePageHost();
    if (!frame || !::IsWindow(frame->GetSafeHwnd())) return FALSE;
    FrameNoticeRecord record;
    record.m_strText = "错误提示...\r\n\r\n" + text;
    frame->SendMessage(g_uMsgDownloadData, kErrorNoticeCode, reinterpret_cast<LPARAM>(&record));
    return TRUE;
}
