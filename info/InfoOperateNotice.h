// What the information windows tell the page frame in front with the
// registered "Info Module Operate Message" (lParam an OperateMessageRecord)
// when a favourite was filed or an empty collection left the tree: the
// group, the file's title, its node kind and path.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "platform/ui/Messages.h"

struct FavouriteNotice {
    CString group;      // 我的收藏
    CString fileTitle;  // the file's name without folder and extension
    int kind = 0;       // 5: a record file
    CString filePath;
    int reserved1 = 0;
    int reserved2 = 0;
};

struct OperateMessageRecord {
    HWND sender = nullptr;
    int32_t one = 1;
    int32_t command = 0;  // 30756, 30757, 30758 in turn
    int32_t alsoOne = 1;
    uint32_t message = 0;  // the message's own id
    int32_t two = 2;
    const FavouriteNotice* notice = nullptr;
};

class CWnd;

// Sends the notice to the frame three times, as commands 30756, 30757 and
// 30758 from sender; nothing without a frame window.
void SendFavouriteNotices(CWnd* frame, HWND sender, const FavouriteNotice& notice);
