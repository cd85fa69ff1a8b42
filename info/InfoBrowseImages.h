// The browse dialog's generated images: the tool bar's buttons (加入收藏夹,
// 另存为, 清空数据, 查找; 16 x 15, magenta around) and the title list's row
// images (16 x 16, teal around): plain, record, today unread/read, older
// unread/read.
#pragma once

#include "platform/WinTypes.h"

void RegisterBrowseToolBarImages(UINT bitmapId);
void RegisterBrowseRowImages(UINT bitmapId);
