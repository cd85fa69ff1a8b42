/*
 * Keeps a process-wide list to which each accepted pop-up request appends its page name and record
 * by value, until the list is cleared.
 */
#include "app/ui/standin/HtmlPopups.h"

namespace {

std::vector<HtmlPopupShown>& Shown() {
    static std::vector<HtmlPopupShown> shown;
    return shown;
}

}  // namespace

BOOL PopJinBiPage(const NamedPopupRecord* record, int flag) {
    if (flag == 0 || !record) return FALSE;
    Shown().push_back({CString("PopJinBi.htm"), *record});
    return TRUE;
}

const std::vector<HtmlPopupShown>& GetShownHtmlPopups() { return Shown(); }

void ClearShownHtmlPopups() { Shown().clear(); }
