// Fetching a text document over HTTP for the information windows, and
// writing a text file. Both block the calling thread (the report search
// calls them from its worker).
//
// GetFromWeb(url, filePath, progressWindow, showErrors, returnText):
// - "URL:" (any case) in front of the address is dropped together with the
//   character after it; an address of 4 characters or fewer is refused
//   ("URL格式错误！"), one that is not plain http ("URL出错!").
// - The request is a POST with an empty body and the header text
//   "Accept:   */*   User-Agent:HttpClient   "; redirects are not followed.
// - 401, a redirect (301-303) or an answer without Content-Length gives an
//   empty result silently; so does any other answer outside 2xx, a body
//   shorter than its Content-Length, a text body over 16 MiB (refused before
//   anything is kept) or a file body over 64 MiB.
// - With a file path the body is written to a sibling file renamed over the
//   path once complete: a failure keeps the old file and leaves no part
//   ("无法创建文件,文件是否打开?" when it cannot be written).
// - Progress: "NUV Comm Data" wParam 144 sent to the window with a
//   WebFetchProgress (announced length, bytes so far): once with 0 bytes
//   when the length is known, then as bytes arrive.
// - The result: the body when returnText, else "1"; empty on failure.
//   showErrors shows the three texts above in message boxes (on the GUI
//   thread, also when a worker fetches).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "platform/ui/Messages.h"

struct WebFetchProgress {
    int32_t total;
    int32_t received;
};
static_assert(sizeof(WebFetchProgress) == 8);

class CPimReplaceText {
public:
    static constexpr WPARAM kProgressCode = 144;
    static constexpr uint64_t kTextCap = 16u << 20;
    static constexpr uint64_t kFileCap = 64u << 20;

    // stopRequested, when given, is asked before the request and while it
    // runs; true ends the fetch as a failure (nothing written).
    static CString GetFromWeb(const char* url, const char* filePath, HWND progressWindow, BOOL showErrors,
                              BOOL returnText, const std::function<bool()>& stopRequested = {});
};

// Writes the text's bytes to the path (created or emptied); FALSE when the
// file cannot be written.
BOOL WriteTextFile(const CString& text, const char* path);
