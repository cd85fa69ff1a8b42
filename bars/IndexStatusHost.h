// What the index status window asks of the rest of the program: the
// connection state and its menu, the active page frame's commands and the
// ticker settings dialog. The main frame installs one host
// (CIndexStatusBar::SetHost); without one the window shows itself offline
// and its clicks do nothing.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CMenu;
class CWnd;
struct StockCode;

class IIndexStatusHost {
public:
    virtual ~IIndexStatusHost() = default;

    // Connected server classes; configured receives the classes that have
    // a server set up.
    virtual int CountConnected(int* configured) = 0;
    virtual CString ConnectionStatusText() = 0;
    virtual bool HasActiveChildFrame() = 0;
    // The connection manager's server menu (one sub-menu per class, then
    // the disconnect, settings and reconnect-all commands).
    virtual void BuildConnectionMenu(CMenu& menu) = 0;
    // Shows a popup menu at a screen point; the chosen command, 0 for none.
    virtual UINT TrackPopupMenu(CMenu& menu, POINT screen) = 0;
    // A command of the connection menu (text: the item's text).
    virtual void OnConnectionCommand(UINT id, const CString& text) = 0;
    // A command sent to the active page frame (the alarm list).
    virtual void SendChildCommand(UINT command) = 0;
    // The modal list of information messages.
    virtual void ShowInformationList() = 0;
    // Asks for the quotes of every ticker candidate; true when sent.
    virtual bool RequestTickers() = 0;
    // The ticker settings dialog on the table of the ticker candidates
    // (seconds between rotations and the two show flags in and out); true
    // on OK.
    virtual bool RunTickerSettings(CWnd* owner, int* seconds, int* showThird, int* showFourth) = 0;
    // The market kind of the active page's stock (0 for none), and the
    // notice to the active page frame that it changed.
    virtual WORD ActivePageMarket() = 0;
    virtual void OnActiveMarketChanged() = 0;
    // The main frame lays out its bars again (the status bar's height changed).
    virtual void RepositionBars() = 0;
    // Whether the main window has begun closing (timers then do nothing).
    virtual bool IsClosing() = 0;
};
