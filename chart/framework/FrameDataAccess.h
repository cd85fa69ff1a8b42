// Process-wide accessors through which code that is no window reaches the
// active page frame's data sink, the current stock and the current stock
// label. GUI thread only.
#pragma once

#include "app/StockCode.h"
#include "app/StockLabel.h"
#include "data/StockInfo.h"

class CFrameDataSinkBase;

// The sink of the active page frame as the main window names it
// ("NUV_GET_NUVMAIN" with wParam 0); without a main window or an answer, the
// fallback sink, which may be null.
CFrameDataSinkBase* GetFrameDataSink();
class CVqView;
// With a chart host, the sink of the frame that holds the host's window
// (null when it lies in no page frame); without one, GetFrameDataSink().
CFrameDataSinkBase* GetFrameDataSink(CVqView* host);

// The code of the stock the user last selected; the chart library, which
// keeps it, installs the source at start-up. Null removes it.
using CurrentCodeSource = const StockCode* (*)();
void InstallCurrentCodeSource(CurrentCodeSource source);
// The current stock code, or null when no source is installed.
const StockCode* GetCurrentCode();

// FindStock of code; without a code, of the current stock code, or null
// when that names no stock (its six code characters are empty).
StockInfo* FindStockOrCurrent(const StockCode* code, bool placeholder);

void SetCurrentLabelText(const char* text);
void SetCurrentLabelCode(const StockCode* code);
void CopyToCurrentLabel(const CStockLabel* label);

class CVqDisk;
// The process-wide local data manager, created on first use.
CVqDisk* GetLocalDataManager();
// At shut-down (once): the quote caches, then the local data manager (the
// next GetLocalDataManager makes a new one).
void ReleaseDataCaches();
