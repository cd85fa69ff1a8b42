/*
 * Reports one favourite change to a frame window as three messages that differ in their command
 * number.
 */
#include "info/InfoOperateNotice.h"

#include "app/ui/ProgramGlobals.h"
#include "platform/ui/Wnd.h"

void SendFavouriteNotices(CWnd* frame, HWND sender, const FavouriteNotice& notice) {
    if (!frame || !frame->GetSafeHwnd()) return;
    for (int command : {30756, 30757, 30758}) {
        OperateMessageRecord record;
        record.sender = sender;
        record.command = command;
        record.message = g_uMsgInfoModuleOperate;
        // SendMessage returns after the frame has handled the message, so pointers to this local
        // record and the caller's notice stay valid; a posted message would outlive the record.
        record.notice = &notice;
        frame->SendMessage(g_uMsgInfoModuleOperate, 0, reinterpret_cast<LPARAM>(&record));
    }
}
