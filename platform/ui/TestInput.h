// Input for tests: mouse and keyboard events delivered to a window through
// the same path as real input (Qt event -> message -> PreTranslateMessage ->
// window), off-screen.
#pragma once

#include <vector>

#include "platform/ui/Wnd.h"

// button: VK_LBUTTON, VK_RBUTTON or VK_MBUTTON; pt in client coordinates.
void SimulateMouseDown(CWnd* pWnd, POINT pt, int button = VK_LBUTTON);
void SimulateMouseUp(CWnd* pWnd, POINT pt, int button = VK_LBUTTON);
void SimulateMouseMove(CWnd* pWnd, POINT pt);
void SimulateClick(CWnd* pWnd, POINT pt, int button = VK_LBUTTON);
void SimulateDoubleClick(CWnd* pWnd, POINT pt, int button = VK_LBUTTON);
void SimulateWheel(CWnd* pWnd, POINT pt, int delta);
// The mouse leaves the window (WM_MOUSELEAVE when leave tracking is armed).
void SimulateMouseLeave(CWnd* pWnd);
// A key press and release (vk: VK_... or 'A'..'Z', '0'..'9'); text is the
// character it types (UTF-8, may be empty). shift/ctrl/alt hold that
// modifier down around the key (pressed before, released after) unless it
// is already held.
void SimulateKey(CWnd* pWnd, int vk, const char* textUtf8 = "", bool shift = false, bool ctrl = false,
                 bool alt = false);
// A key that types the character under the key code a keyboard layout
// gives it (Qt's key for the character, such as Key_ParenLeft for "("),
// which need not have a virtual key; modifiers as held.
void SimulateCharacterKey(CWnd* pWnd, const char* textUtf8);
// Holds a key down (a key-down message, GetKeyState reports it down) until
// SimulateKeyUp. A held VK_SHIFT, VK_CONTROL or VK_MENU is a modifier of
// every following simulated key and mouse event (MK_SHIFT, MK_CONTROL ...).
void SimulateKeyDown(CWnd* pWnd, int vk);
void SimulateKeyUp(CWnd* pWnd, int vk);
// The key is released while no window of the program has the keyboard (a
// window just opening, another program): no message reaches a window, only
// the events that follow no longer carry the modifier.
void SimulateKeyUpElsewhere(int vk);
// Releases every key still held (for test clean-up; no messages).
void ReleaseSimulatedKeys();
// Ends what simulated input leaves behind (for test clean-up): buttons still
// held, and the cursor, which stays where the last simulated event put it, so
// that the next test's windows at that place would get mouse moves and hover;
// it is moved away from every window and the events pending are run.
void ParkSimulatedMouse();
// Keys typed into the popup menus of the next TrackPopupMenu, one at a time
// into whichever popup is open then (a sub-menu once it has opened), e.g.
// {VK_DOWN, VK_RIGHT, VK_RETURN}. Given up after two seconds without a popup.
void ScheduleMenuKeys(std::vector<int> vks);
// Keys of a ScheduleMenuKeys call are still waiting for a popup.
bool MenuKeysScheduled();
// Runs pending events (posted messages, timers that are due, paints).
void ProcessPendingEvents(int milliseconds = 0);
// Takes a quit request (PostQuitMessage, as a main window's close makes), as
// the program's message loop does when it ends: a test has no such loop, and
// a request left pending ends every later modal loop, menu and wait at once.
// Runs the pending events once.
void TakePendingQuit();
