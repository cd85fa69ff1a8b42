// The companion browser: an outside program with a top-level window titled
// "Vel浏览器" that the menu bar's icon brings up in place of the terminal.
// A click on the icon asks a running browser to show itself (WM_COPYDATA
// kind 1; a non-zero answer hides the main window) or starts
// "VelBrowse.exe" from the program folder's parent and arms timer 10001 on
// the main window, which hides the main window once the browser's window is
// visible. The program does not ship the browser: the start then fails and
// the timer keeps running without effect.
#pragma once

#include "platform/ui/Messages.h"

class CWnd;

constexpr UINT_PTR kCompanionBrowserTimer = 10001;
constexpr UINT kCompanionBrowserTimerPeriod = 1000;
constexpr const char* kCompanionBrowserTitle = "Vel浏览器";

// The browser's top-level window, or null.
HWND FindCompanionBrowser();
// The icon click: 1 (the click is taken whether or not anything starts).
int LaunchCompanionBrowser(CWnd* mainWindow);
// Timer 10001: once the browser's window is visible the timer stops and
// the main window hides.
void OnCompanionBrowserTimer(CWnd* mainWindow);
// The main window closes: a running browser is told (WM_COPYDATA kind 1).
void TellCompanionBrowserOfExit();
