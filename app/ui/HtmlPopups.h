// The program's HTML pop-up pages as the lower folders reach them: the
// HTML information dialog installs the openers at start-up; until then a
// call opens nothing (FALSE).
#pragma once

#include <functional>

#include "app/NameMap.h"
#include "platform/WinTypes.h"

struct HtmlPopupOpeners {
    // The coin pop-up with a copy of a paid technical system's record; with
    // flag 0 only whether one is open.
    std::function<BOOL(const NamedPopupRecord* record, int flag)> popJinBi;
    // The message pop-up with a text.
    std::function<BOOL(const char* text)> showMessage;
    // The account's pop-ups of the information service's account events:
    // the user information page (flag 0: only whether one is open), the
    // coin error page with its text, and closing the coin pop-up (FALSE
    // when none was open).
    std::function<BOOL(int flag)> showUserInfo;
    std::function<BOOL(const char* text)> showCoinError;
    std::function<BOOL()> closeCoin;
};
HtmlPopupOpeners& GetHtmlPopupOpeners();

BOOL PopJinBiPage(const NamedPopupRecord* record, int flag);
BOOL ShowMessagePopup(const char* text);
BOOL PopUserInfoPage(int flag);
BOOL PopJinBiErrorPage(const char* text);
BOOL CloseJinBiPage();
