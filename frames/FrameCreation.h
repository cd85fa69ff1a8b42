// What a page frame's creation, closing and destruction do for the whole
// program: the first page frame wires the data and communication layer
// once (InitCommunicationOnce); every page frame derives the ticker and
// welcome file names from the product variant; the last page frame never
// closes on WM_CLOSE; the main window's closing releases the program-wide
// objects (ShutdownGlobalObjects).
#pragma once

#include "chart/framework/PageFrameLifetime.h"
#include "dialogs/CommOptionsDialog.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "platform/ui/Messages.h"

class CVqChildFrame;

// "dynnews.ini" / "welcome.htm", with "_" + the variant name ("VerName" of
// "VersionInfo" in FilterMenu.cfg) before the first '.'.
CString VariantFileName(const char* base, const CString& variant);
const CString& GetTickerFileName();
const CString& GetWelcomePageName();

// Once per run; 1 after the work, 0 when it had run already.
int InitCommunicationOnce(HWND frameWindow);

// The page frame's share of its WM_CREATE (after the class library's):
// the variant names, the communication wiring, and for the first frame the
// start-up message ("NUV_GET_NUVMAIN" with its own id as wParam) sent to it.
void OnPageFrameCreated(CVqChildFrame* frame);
// WM_DESTROY: the frame's page name is unregistered unless the program
// closes.
void OnPageFrameDestroyed(CVqChildFrame* frame);
// WM_CLOSE goes on only while the program or all pages close, or with more
// than one registered page name: the last page frame stays.
bool PageFrameMayClose();

void SetClosingAllPages(bool closing);

// The main window's closing: the plug-in wrappers (the formula plug-in
// closed first) and the column catalogue are released.
void ShutdownGlobalObjects();

// 跑马灯: the scrolling ticker under the status bar's index window. Shows it
// when hidden, else hides it, lays the status bar out again and writes
// [system] "滚动条是否显示" (5 shown, 0 hidden); false when the ticker or
// the status bar's index window is missing.
bool ToggleFrameTicker();
// Whether the ticker window exists, and whether it is shown.
bool HasFrameTicker();
bool IsFrameTickerShown();

void ResetFrameCreationForTesting();
