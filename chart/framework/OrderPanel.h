// The order panel a line-drawn order keeps beside itself: the part of it the
// drawing relies on. The trading dialogs own what the panel does with its
// orders.
//
// Commands: 0 writes the panel's order text into a CString (data), 1 tells
// the panel its line is the figure's current tool, 2 hands it an order
// record (data), 3 shows that record's order. Each answers 0 when it did
// nothing.
#pragma once

#include "platform/WinTypes.h"

class CWnd;

class IDrawOrderPanel {
public:
    virtual ~IDrawOrderPanel() = default;
    // Ends the panel; the pointer is not used afterwards.
    virtual void Close() = 0;
    virtual CWnd* GetPanelWindow() = 0;
    virtual LRESULT RunCommand(int command, void* data) = 0;
};
