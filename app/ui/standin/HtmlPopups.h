// The program's HTML pop-up pages in their least form: no window opens;
// each page asked for is recorded with a copy of the record it shows, so
// that the callers can be checked.
#pragma once

#include <vector>

#include "app/NameMap.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

struct HtmlPopupShown {
    CString page;             // the page file shown
    NamedPopupRecord record;  // the copy the page was given
};

// The coin pop-up: with flag 0 only asks for the open pop-up (none here:
// FALSE); otherwise shows "PopJinBi.htm" with a copy of the record (none:
// FALSE, nothing shown) and returns TRUE.
BOOL PopJinBiPage(const NamedPopupRecord* record, int flag);

// The pages shown so far, oldest first; and forgetting them.
const std::vector<HtmlPopupShown>& GetShownHtmlPopups();
void ClearShownHtmlPopups();
