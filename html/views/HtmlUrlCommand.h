// The command language of the program's HTML pages. A link whose address is
// a command is never loaded: the click opens a chart, a report, a page
// layout or a browser page, or runs a frame command. The address is split
// at every "&" (empty items count); item 0 (the page part) is ignored, item
// 1 is the keyword (case ignored), the rest its arguments:
//
//   p&Fenshi&CODE[&MARKET_HEX[&WORD]]   intraday chart (kind 96, word 48)
//   p&Tech&CODE[&MARKET_HEX[&WORD]]     technical analysis (kind 105, word 6)
//   p&addselfStock&CODE                  the stock into the user block
//   p&report&MARKET_HEX[&BLOCK[&TAB]]    the quote board (page 26201)
//   p&page&LAYOUT                        a saved page layout
//   p&file&PATH                          a file of the program folder in the
//                                        browser page ("Compile Drag Data" 4117)
//   p&url|urlie|txt|xiadan|urlnotBar|urlclose&ADDRESS
//                                        "http://" + address ("|" is "/")
//   p&工具条&N[&...]                     a frame command (see the source)
//
// In file and address items the full-width "？" and "＆" stand for "?" and
// "&".
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CHotZoneMenu;

// TRUE when the address was a command and was carried out (*cancel TRUE).
// An address of three items or more sets *cancel TRUE before its keyword is
// looked at, also when the answer is FALSE; callers decide the flag then.
BOOL ParseHtmlUrlCommand(CHotZoneMenu* zones, const char* url, DWORD flags, BOOL* cancel);

// The value after key in the address: the text after the first separator
// ("-" means the first "?", else the first "/"), when it starts with key
// (case ignored), without key and one more character; an empty key gives
// the whole tail. Empty when absent.
CString GetUrlParameter(const char* url, const char* key, char separator);
// The command word between the first "?" and the first "&" without its last
// character, when something follows the "&"; else empty.
CString GetUrlCommandName(const char* url);

// Shows the sub-menu at position of the main frame's menu bar, at the
// cursor or at the main window's left + x and top + y where these are
// given (not -1); through the hot-zone menus when given, else as the
// frame's pop-up with its command states. The chosen command goes to the
// main frame. Nothing without a main frame or such a sub-menu.
void ShowMainMenuColumn(CHotZoneMenu* zones, int position, int x, int y);

// Whether following the address would run a program command: a keyword of
// the language with enough items, or one of the page view's command words.
// Only trusted local pages may run them.
BOOL IsHtmlUrlCommand(const char* url);
// Whether a command link followed from the page at here is refused: the
// page may not run commands (any page of the web, whatever its host, or a
// local page without the program's evidence, foreignpage::IsTrustedPage).
// A refusal is written to the run log.
bool RefuseUntrustedCommand(const char* here, const char* url);
// Whether a navigation to url is refused as a command: a command address
// runs only as a link the trader clicked in a trusted page; navigated to
// any other way (an item's address, a notice, a typed or stored address)
// it is an address and never runs. A refusal is written to the run log.
bool RefuseCommandNavigation(const char* here, const char* url, DWORD flags);
// Whether the main command id may run from a link of a trusted page: only
// commands that show something (a page, a stock, a period, a list, a
// window); commands that start programs, change settings, download,
// upgrade, connect, delete or exit come only from the program's own menus,
// keys, buttons and dialogs.
bool IsNavigationCommand(int id);
