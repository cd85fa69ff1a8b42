// The whole terminal for the targets that feed it untrusted bytes: the
// application object's start-up over a small demo folder with the program's
// own page wiring (the dialogs left out: they would wait for a trader) and
// four page frames, the start page's quote board, a stock's intraday page
// with its right-hand strip, the stock's K-line page and the leading index
// page (F3). Made once per process; it lives until the process ends, as the
// program's windows do. The windows are drawn off the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/WinTypes.h"

class CWnd;
class CVqChildFrame;
class CViewCutPage;

namespace fuzz {

enum TerminalPage { kBoardPage, kIntradayPage, kKLinePage, kIndexPage, kTerminalPages };

// A server connection the terminal does not know: answers carrying it take
// the server's road, not the local store's.
constexpr DWORD kUnknownServerConnection = 0x5EED;

class Terminal {
public:
    // The page frame of the kind, made the active one of the main window.
    CVqChildFrame* Activate(int page);
    CWnd* Main() const;
    CVqChildFrame* Frame(int page) const;
    // The page the frame shows, null once the frame or its page is gone.
    CViewCutPage* PageOf(int page) const;
    // Whether every page frame still shows a page.
    bool AllPagesStand() const;
    // Runs what is due (posted messages, timers, paints), then draws the
    // page of the kind: whether the picture has the page's size.
    bool DrawsPage(int page) const;
};

// The process's terminal, started on first use (aborts when it cannot).
// seedFolder (may be null): every answer the local store gives the pages
// while they open is written there, one file each, as "<page>_<type>_<n>"
// holding a byte 0x80 | page and the answer. prepare (may be empty) is
// given the program folder (ending in '/') once its demo data is made,
// before the terminal starts.
Terminal& StartTerminal(const char* seedFolder, const std::function<void(const std::string&)>& prepare = {});

// One answer as the communication plug-in hands it to the main window (a
// data event of the connection; received below length: still arriving).
void SendAnswerToMainWindow(DWORD connection, const uint8_t* answer, DWORD length, DWORD received);

}  // namespace fuzz
