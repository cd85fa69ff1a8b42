// Opening a page by its template id, for every folder: the page document
// manager installs the opener when it is linked; without one nothing opens.
#pragma once

#include "app/PageRecord.h"

class CFrameWnd;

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
