// The page frame's own sub-codes of "NUV_GET_NUVMAIN" (the rest stay with
// the answer road): 4 a stock list (const std::vector<const StockInfo*>*,
// the sender's) shown as the rows of the table of the page in front (1 when
// that page has a table, else 0), 5 a prompt cell, 6 the wait dialog closed, 7 nothing,
// 8 a market's minute file opened, 107 a message box, 108 and 109 the
// user-grade dialog and its prompt, 111 a report search for a stock list,
// 113 a received code-list file.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/Messages.h"

class CVqChildFrame;
struct StockInfo;

// Sub-code 111 (lParam: const std::vector<const StockInfo*>*; null is
// answered -1) hands the stocks to this opener of the report search.
using ReportSearchOpener = std::function<void(const std::vector<const StockInfo*>&)>;
ReportSearchOpener& ReportSearchOpenerHook();

// True when the sub-code is one of these (its result in *result: the
// frame's data sink unless the sub-code has its own).
bool ServeFrameSubCode(CVqChildFrame* frame, WPARAM wParam, LPARAM lParam, LRESULT* result);
// Sub-code 113's record (file path at 224, data length at 416, data at
// 420, length the whole record): CodeListExtend.ini (any letter case)
// written to Setting; AmberladList.ini's "key=a;b;text" lines stored in the
// extended code list. 0.
int ApplyReceivedCodeList(const BYTE* record, int length);
// The information service's user-grade wizard (连接到资讯... asks for it
// without the check). With check, nothing while the profile's
// [GradeAutoUpdatePrompt] "AutoUpdatePrompt" is set.
void ShowUserGradeDialog(bool check);
