// Mouse cursors: the standard cursors (IDC_...) shown as Qt's cursor shapes,
// and cursor resources registered in the resource table beside their owner
// (a picture with a hot spot, or one of the standard shapes).
//
// LoadCursor gives one shared handle per id for the life of the process, so
// loading the same cursor twice gives the same handle. Each mouse message
// is preceded by WM_SETCURSOR to the window under the mouse (not while a
// window holds the capture); its default handling asks the parent first and
// then shows the window class's cursor (the arrow unless the class was
// registered with another; "Edit" the I-beam). SetCursor shows a cursor over
// the window that has the mouse (or the capture) now.
#pragma once

#include <string>

#include "platform/ui/Messages.h"

#define IDC_ARROW 32512u
#define IDC_IBEAM 32513u
#define IDC_WAIT 32514u
#define IDC_CROSS 32515u
#define IDC_UPARROW 32516u
#define IDC_SIZENWSE 32642u
#define IDC_SIZENESW 32643u
#define IDC_SIZEWE 32644u
#define IDC_SIZENS 32645u
#define IDC_SIZEALL 32646u
#define IDC_NO 32648u
#define IDC_HAND 32649u
#define IDC_APPSTARTING 32650u
#define IDC_HELP 32651u

// Shapes beyond the standard cursors, for RegisterCursorResourceAs.
#define CURSOR_SHAPE_OPEN_HAND 0x10001u
#define CURSOR_SHAPE_CLOSED_HAND 0x10002u
#define CURSOR_SHAPE_DRAG_MOVE 0x10003u
#define CURSOR_SHAPE_DRAG_COPY 0x10004u

// A cursor resource drawn from an encoded picture (PNG, BMP ...) whose
// hot spot is given in picture pixels.
void RegisterCursorResource(UINT id, std::string encodedBytes, POINT hotSpot);
// A cursor resource shown as one of the standard cursors (IDC_...) or one of
// the shapes above.
void RegisterCursorResourceAs(UINT id, UINT standardCursorId);
BOOL HasCursorResource(UINT id);

// A standard cursor (IDC_...) or a registered cursor resource; null when
// the id is neither. The instance handle is not used.
HCURSOR LoadCursor(HINSTANCE hInstance, UINT id);
// Shows the cursor (null hides it); returns the previous one.
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR GetCursor();
// Loaded cursors are shared and stay for the process: nothing to free.
BOOL DestroyCursor(HCURSOR hCursor);
// The id a cursor was loaded from (0 for an unknown handle).
UINT GetCursorId(HCURSOR hCursor);
// The cursor shown over a window now (its class cursor until one is set).
HCURSOR GetWindowCursor(HWND hWnd);
