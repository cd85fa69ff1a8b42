// A one-URL HTTP/1.0 downloader that hands header and body to a window.
//
// StartHttpDownload runs the fetch on a worker thread: up to 10 attempts,
// 300 ms apart, and on the first success SendMessage(window, message,
// wParam, HttpResult*) on that thread; the receiver copies what it needs
// before returning. A failed attempt sends nothing. One download runs at a
// time: a start while one runs is dropped. Bodies are never decoded (no
// compression is asked for) and are capped at 16 MiB.
#pragma once

#include <cstdint>
#include <string>

#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "platform/ui/Messages.h"

// What the window receives; the texts live until SendMessage returns.
struct HttpResult {
    const char* header = nullptr;  // NUL-terminated
    const char* body = nullptr;    // NUL-terminated after length bytes
    uint32_t length = 0;
};

// The answer of one request, owned by the caller.
struct HttpRawAnswer {
    std::string header;
    std::string body;
};

constexpr size_t kRawHttpBodyCap = 16u << 20;

// Splits a URL: protocol (upper case, "HTTP" when the URL has no ":"),
// host (upper case: letters, digits, "-", "." and ":"), the rest as the
// caller gave it as path, and the port after a ":" in the host (80 when
// none). Outputs are cut to their buffer sizes 19, 127 and 2047 less the
// terminating NUL.
void ParseHttpUrl(const char* url, std::string& protocol, std::string& host, std::string& path, int& port);

// One request: GET, or POST when postData is given. 0 on success, 1 on
// failure with the reason in errorText when one is given.
int HttpRequestRaw(const char* url, const char* extraHeader, const char* postData, long postLength,
                   HttpRawAnswer& result, long value, CString* errorText);

// One attempt: 0 when the answer came (and went to the window when there
// is one), -1 otherwise.
int HttpDownloadToWindow(const char* url, const char* saveName, const char* forName, WPARAM wParam, long value,
                         HWND window, UINT message, HttpRawAnswer& result, CString* errorText);

// 1 when the download thread started, 0 otherwise.
int StartHttpDownload(const char* url, const char* saveName, const char* forName, WPARAM wParam, long value,
                      HWND window, UINT message);

// True while a download thread works.
bool IsHttpDownloadBusy();
// The pause between attempts (tests shorten it).
void SetHttpDownloadPauseForTesting(int ms);
