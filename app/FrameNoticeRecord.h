// The record of "NUV_DOWNLOADDATA_MSG" with wParam 8: a value (0) and a text
// that the page frame shows in the opening prompt window. Error notices and
// the reports of install jobs travel in it.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

struct FrameNoticeRecord {
    LONG m_lValue = 0;
    CString m_strText;
};
constexpr WPARAM kErrorNoticeCode = 8;
