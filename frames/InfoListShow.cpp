/*
 * Holds replaceable function pointers and window slots through which information lists and pages
 * are opened. Callers go through ShowInfoRecordList and OpenInfoTreePageList, which return false
 * until a function is installed.
 */
#include "frames/InfoListShow.h"

namespace {
InfoRecordListShower g_shower = nullptr;
InfoTreePageOpener g_opener = nullptr;
}  // namespace

// Gives back the function installed before, so a caller can put it back later. Passing null
// switches the list off.
InfoRecordListShower SetInfoRecordListShower(InfoRecordListShower shower) {
    const InfoRecordListShower previous = g_shower;
    g_shower = shower;
    return previous;
}

bool ShowInfoRecordList(CWnd* owner, const char* title, const char* listName, const std::vector<BYTE>& records,
                        int mode) {
    return g_shower && g_shower(owner, title, listName, records, mode);
}

InfoTreePageOpener SetInfoTreePageOpener(InfoTreePageOpener opener) {
    const InfoTreePageOpener previous = g_opener;
    g_opener = opener;
    return previous;
}

bool OpenInfoTreePageList(const InfoTreePageList& list) { return g_opener && g_opener(list); }

InfoWindowOpeners& GetInfoWindowOpeners() {
    static InfoWindowOpeners openers;
    return openers;
}

// Returned by reference so that the holder can store and clear the handle; it is null until then.
HWND& BrowseDialogWindow() {
    static HWND window = nullptr;
    return window;
}
