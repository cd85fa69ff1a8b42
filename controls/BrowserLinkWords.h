// What a browser pane does with the information client's link words before
// it follows a link: an address listed under "过滤地址" in the main profile
// (non-zero) is not followed; a link carrying "ZIDUROVQURL" (any case) is a
// file download, handed to the download starter the information client
// installs; "ZIDUROATTATCH", "ZIDUROQUICKUPDATE" and "ZIDURORESERVATION" go
// to the nearest enclosing information browse window as "HTML_MSG_CLICKURL"
// (wParam 0, the address), whose non-zero answer takes the link.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CWnd;

// Starts the download of a "ZIDUROVQURL" link; false when nothing started.
using LinkDownloadStarter = bool (*)(const char* address);
// Installs the starter; null removes it. Returns the previous one.
LinkDownloadStarter SetLinkDownloadStarter(LinkDownloadStarter starter);

// The pane's decision for an address it is about to follow: true when the
// link is taken (the pane must not follow it).
bool TakeBrowserLink(CWnd* pane, const CString& address);
