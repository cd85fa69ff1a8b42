// The page keys' shared pieces: the history-day viewer's slot and the
// keyboard wizard's stock; the key tables are in data/PageKeyTables.h.
#pragma once

#include "data/PageKeyTables.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

struct PendingKeyInput;
struct StockInfo;
class CWnd;

// The history-day viewer's window, program-wide (null while there is none;
// its owner sets and clears it). Esc on a history object hides it.
CWnd*& HistoryWindowSlot();

// The keyboard wizard's stock: the one it chose, else the text as a code,
// then as initials; null when none.
StockInfo* WizardStock(const PendingKeyInput& input, const CString& text);
