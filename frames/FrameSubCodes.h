// The page frame's own sub-codes of "NUV_GET_NUVMAIN" (the rest stay with
// the answer road): 5 a prompt cell, 6 the wait dialog closed, 7 nothing,
// 8 a market's minute file opened, 107 a message box, 108 and 109 the
// user-grade dialog and its prompt, 113 a received code-list file.
#pragma once

#include "platform/ui/Messages.h"

class CVqChildFrame;

// True when the sub-code is one of these (its result in *result: the
// frame's data sink unless the sub-code has its own).
bool ServeFrameSubCode(CVqChildFrame* frame, WPARAM wParam, LPARAM lParam, LRESULT* result);
// Sub-code 113's record (file path at 224, data length at 416, data at
// 420, length the whole record): CodeListExtend.ini (any letter case)
// written to Setting; AmberladList.ini's "key=a;b;text" lines stored in the
// extended code list. 0.
int ApplyReceivedCodeList(const BYTE* record, int length);
