// The windows the formula batch tasks report to, as their owners register
// them: the plug-in's host window, the selection result grid made in it,
// the status bar's message window and the plug-in's block-list window. The
// page frame's task codes fill and read them.
#pragma once

#include "platform/ui/Messages.h"

class CWnd;

// The formula plug-in's host window (null until it registers one).
CWnd*& TaskHostWindowSlot();
// The selection result grid made inside the host window (null until one
// is made): selections started while it lives report their hits to it.
CWnd*& ResultGridWindowSlot();
// The status bar's message window, told "Compile Data" (1, 0) when the
// intelligent selection is stopped (null until the status bar makes one).
CWnd*& StatusBarWindowSlot();
// The formula plug-in's block-list window, as it registered itself (null
// until it does; 34 with null keeps the last). The selection window of 22
// is the answer road's SelectionWindowSlot (frames/FrameAnswerRoad.h).
HWND& BlockListWindowSlot();
