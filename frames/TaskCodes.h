// The child frame's "Compile Data" codes that start, follow and stop the
// formula batch tasks, and expand stock ranges:
//   16 start (the frame is told the results), 29864-29866 and 29868 start
//   for the result window; 17 progress, 18 close the progress window, 72
//   cancel it; 9 stop; 67 and 81 expand a range; 4 and 5 from the task go on
//   to the task host window; 25 start the intelligent selection with a task
//   list (1 when started), 26 with 0 stop it; 66 the synchronous formula
//   calculation (its result); 1 and 2 the selection window's block and
//   range choosers (frames/SelectionFrameCodes.h); 22 and 34 register the
//   plug-in's selection and block-list windows; 70 shows a period report
//   of the page's description on the analysis page. The block statistics
//   codes (10-15, 36) are frames/BlockStatisticsCodes.h's.
#pragma once

#include "platform/WinTypes.h"
#include "platform/ui/Messages.h"
#include "tasks/TaskWindowSlots.h"

class CWnd;

// The code's result; handled is false for a code that is not a task code.
LRESULT HandleTaskCode(CWnd& frame, WPARAM code, LPARAM parameter, bool& handled);
