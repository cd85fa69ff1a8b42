// The data-tip popup as the dialogs and buttons here call it. The popup
// itself belongs to a later part of the control library; until it exists
// this stand-in records the latest calls (tests read the record) and shows
// nothing.
#pragma once

#include <vector>

#include "platform/CString.h"
#include "platform/ui/Wnd.h"

// Flags of ShowDataTip.
#define DATATIP_LOOKUP_DIALOGTIP 0x40000
#define DATATIP_TEXT_AS_GIVEN 0x1000000

struct DataTipCall {
    int x = 0;
    int y = 0;
    CString title;
    CString text;
    DWORD flags = 0;
    CWnd* owner = nullptr;
    CWnd* close = nullptr;  // non-null: a request to hide the popup
};

// Shows the data tip at a screen point, or hides it when pClose is non-null.
// Returns the popup window (none in this stand-in).
CWnd* ShowDataTip(int x, int y, LPCTSTR title, LPCTSTR text, DWORD flags, CWnd* pOwner, CWnd* pClose);

const std::vector<DataTipCall>& RecordedDataTipCalls();
void ClearRecordedDataTipCalls();
