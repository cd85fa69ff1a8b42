// Opening a page by its template id, or the user page that stands for a
// command, for every folder: the page document manager installs the openers
// when it is linked; without them nothing opens.
#pragma once

#include "app/PageRecord.h"

class CFrameWnd;
struct StockCode;

// Opens the page of template id (the record may be null) or activates the
// frame that shows it; the frame only when it is a live window, else null
// (also on any exception, and while no opener is installed).
CFrameWnd* OpenOrActivatePage(int templateId, PageRecord* record = nullptr, int a = 0, int b = 0, int c = 0);
inline CFrameWnd* OpenOrActivatePageEx(int, int, int templateId, PageRecord* record = nullptr, int a = 0,
                                       int b = 0, int c = 0) {
    return OpenOrActivatePage(templateId, record, a, b, c);
}

// The opener behind OpenOrActivatePage; returns the one it replaces.
using PageOpener = CFrameWnd* (*)(int templateId, PageRecord* record, int a, int b, int c);
PageOpener SetPageOpener(PageOpener opener);

// Opens the user page that the page registry names for a command (30013
// intraday ...) on the stock's market, a name not yet registered offered as
// a new page first, and activates its frame; the frame, or null when the
// market has no page for the command, the page cannot be opened or no
// opener is installed.
CFrameWnd* OpenCommandPage(const StockCode* stock, int command);
using CommandPageOpener = CFrameWnd* (*)(const StockCode* stock, int command);
CommandPageOpener SetCommandPageOpener(CommandPageOpener opener);
