// Where the frame's information menus and answers hand lists of information
// records: the information client installs a shower at start-up. Also the
// window of the standalone browse dialog, which the frame passes answers.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/InfoIndexReply.h"
#include "chart/framework/PaneRequests.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "platform/ui/Messages.h"

class CWnd;

// Shows count 520-byte records under the title; listName names their file
// (a favourites file) or is empty. Returns false when nothing was shown.
using InfoRecordListShower = bool (*)(CWnd* owner, const char* title, const char* listName,
                                      const std::vector<BYTE>& records, int mode);
// Installs the shower; null removes it. Returns the previous one.
InfoRecordListShower SetInfoRecordListShower(InfoRecordListShower shower);
// Hands the records to the installed shower; false without one.
bool ShowInfoRecordList(CWnd* owner, const char* title, const char* listName, const std::vector<BYTE>& records,
                        int mode);

// A list for the information tree page: the entries of an index answer and
// where they come from. Mode 2 only clears the page's list.
struct InfoTreePageList {
    CString pathKey, title, listName, listText, treeFile;
    std::vector<InfoItem> entries;
    int mode = 1;
    // When set, the page's browse dialog takes this display mode afterwards
    // (0: its next selection shows the grade-upgrade page).
    std::optional<int> displayModeAfter;
};
using InfoTreePageOpener = bool (*)(const InfoTreePageList& list);
// Installs the opener; null removes it. Returns the previous one.
InfoTreePageOpener SetInfoTreePageOpener(InfoTreePageOpener opener);
// Opens the information tree page with the list; false without an opener
// or when the page could not be opened.
bool OpenInfoTreePageList(const InfoTreePageList& list);

// The information-path text of an index reply (at 32, zero-terminated,
// never past the reply's body length field at 416).
std::string InfoReplyPathText(const BYTE* answer, int length);
// A featured-information index reply (type 0x0502, kind 101 path key) with
// items: the items of a stock code keep only those naming the code, and
// the remaining ones open in the information tree page. False, nothing
// done, for any other reply; true once the reply was taken (also when the
// filter left nothing to show).
struct CommNotify;
bool OpenFeaturedInfoReply(const CommNotify* record, const BYTE* answer, int length);
// The featured-information index requests whose replies open the
// information tree page (the information tree's items, the frame's
// information menus, the column title download): each sender notes its
// request here, and the reply road takes a reply only when it answers the
// latest of them for its stock, whatever other windows asked since.
CPaneRequests& FeaturedInfoRequests();

// The information search ("资讯检索") and provider settings ("资讯配置")
// windows, installed by the information client. search gives false when
// it could not show its window, providers true when the dialog ended with
// OK.
struct InfoWindowOpeners {
    bool (*search)(CWnd* parent) = nullptr;
    bool (*providers)(CWnd* parent) = nullptr;
};
InfoWindowOpeners& GetInfoWindowOpeners();

// The standalone browse dialog's window while it exists (GUI thread).
HWND& BrowseDialogWindow();
