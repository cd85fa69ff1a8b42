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
#include <vector>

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

    // More page frames after the four: each opens on a stock's intraday
    // page, or its K-line page when asked, with its right-hand strip when
    // asked, then takes the keys and
    // commands given (F1, F2, a menu's page), as a trader would open it.
    // While it opens the local store answers what it asks (kept as seeds
    // when StartTerminal was given a folder, the first byte 0x80 | its
    // number). Its number, -1 when it did not open with its page.
    int OpenFrame(WORD market, const char* code, bool kline, bool strip, const std::vector<UINT>& keys = {},
                  const std::vector<UINT>& commands = {});
    int FrameCount() const;
    // Where the local store's answers go as seeds from now on (null: nowhere).
    void KeepSeedsIn(const char* folder);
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
