// Error notices shown through the active page frame: "NUV_DOWNLOADDATA_MSG"
// with wParam 8 and a notice record whose text starts with the heading
// "错误提示...".
#pragma once

#include "app/FrameNoticeRecord.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

// Sends the notice to the active page frame; nothing (FALSE) without one.
BOOL ShowErrorNotice(const CString& text);
