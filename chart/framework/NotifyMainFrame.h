// A pop-up note for the main window, sent from anywhere on the GUI thread.
#pragma once

#include "platform/WinTypes.h"

// Sends the main window "NUV_GET_NUVMAIN" (wParam: its own id + 500) with the
// note record: behaviour valueB, the title and text, the placement and
// valueA. The main window's answer, or 0 without a main window.
LRESULT NotifyMainFrame(int valueA, int valueB, const char* title, const char* text, int left, int top, int right,
                        int bottom);
