// Where the frames and pages reach the memo browser: the information client
// installs the opener at start-up. The opener shows the one memo browser
// switched to a stock (null: the memos without a stock), or hides it.
#pragma once

#include "platform/WinTypes.h"

class CWnd;
struct StockCode;

using MemoBrowserOpener = CWnd* (*)(CWnd* parent, const StockCode* code, BOOL listOnly, BOOL hide);
// Installs the opener; null removes it. Returns the previous one.
MemoBrowserOpener SetMemoBrowserOpener(MemoBrowserOpener opener);
// The memo browser as the opener leaves it; null without an opener or when
// the window cannot be made.
CWnd* OpenMemoBrowser(CWnd* parent, const StockCode* code, BOOL listOnly = FALSE, BOOL hide = FALSE);

using MemoTextStarter = void (*)(const char* text);
// Installs what starts a memo in the open memo browser; returns the
// previous one.
MemoTextStarter SetMemoTextStarter(MemoTextStarter starter);
// A new memo holding text in the open memo browser; nothing without one.
void StartMemoWithText(const char* text);
