// The registered message of the HTML views: "HTML_MSG_CLICKURL". wParam 0
// with the address text in lParam reports a click (a non-zero answer
// cancels the navigation); wParam equal to the message's own number is a
// load report (lParam the number: loaded; the number + 1: page not found)
// or, sent to a tabbed browser page, a request to close its active tab.
#pragma once

#include "platform/WinTypes.h"

extern const UINT g_uMsgHtmlClickUrl;
