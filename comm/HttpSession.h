// A small HTTP/1.0 client that fetches one URL into memory and saves it as
// a file, reporting progress to a window through HttpProgressSink. It runs
// on one worker thread; progress reaches the window by SendMessage.
//
// Redirects are followed by hand (the caller's URL string is replaced by
// the new location), a missing page or a time-out is worth one more try.
// An answer without Content-Length is read to its end, up to 1 MiB; a
// larger, cut or aborted body fails as a whole: nothing half-fetched is
// ever saved, and a saved file replaces the old one atomically.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "platform/ui/Messages.h"

// The record sent with WM_USER+2 (lParam points at it; wParam 0).
struct HttpProgressRecord {
    uint32_t progress = 0;
    uint32_t maximum = 0;
    uint32_t statusCode = 0;
    const char* text = nullptr;
};

class HttpProgressSink {
public:
    static constexpr UINT kProgressMessage = WM_USER + 2;
    static constexpr HRESULT kAbort = static_cast<HRESULT>(0x80004004L);  // E_ABORT

    HttpProgressSink(HWND window, int cancel) : m_cancel(cancel), m_window(window) {}

    // Sends the progress to the window (status codes 0 and above 24 become
    // 25); kAbort when the owner set the cancel value to 1, else 0.
    HRESULT OnProgress(ULONG progress, ULONG maximum, ULONG statusCode, const char* text);

    // The owner writes it from any thread; 1 asks for an abort.
    void SetCancel(int value) { m_cancel = value; }
    int Cancel() const { return m_cancel; }
    HWND Window() const { return m_window; }
    HRESULT LastResult() const { return m_lastResult; }
    // >0 replaces the length the server announced in progress reports.
    int32_t PresetLength() const { return m_presetLength; }
    void SetPresetLength(int32_t length) { m_presetLength = length; }

private:
    std::atomic<int> m_cancel;
    HWND m_window;
    HRESULT m_lastResult = 0;
    int32_t m_presetLength = 0;
};

class CHttpSession {
public:
    // Results of one fetch.
    enum Result {
        kDone = 0,
        kBadUrl = 1,      // the URL could not be parsed or the request not made
        kRedirected = 3,  // the URL string now holds the new location
        kFailed = 4,      // failed or incomplete
        kRetry = 6,       // time-out or page missing: worth another try
    };
    // The cap on a body whose length the server did not announce.
    static constexpr uint32_t kUnknownLengthCap = 0x100000;

    // Stores the sink (may be null); proxies follow the system's own
    // settings whatever is asked. 0 done, 1 when no session could open.
    int Open(HttpProgressSink* sink, int proxyUse = 0, const char* proxyText = nullptr);
    void Close();
    bool IsOpen() const { return m_open; }

    // Fetches the URL and saves it; the old file stays when anything fails.
    BOOL DownloadToFile(CString& url, const char* path);
    // HttpGet again while it redirects or asks for a retry and attempts
    // remain; the last result.
    int GetWithRetry(CString& url, std::string& body, HttpProgressSink* sink, int extraAttempts);
    int HttpGet(CString& url, std::string& body, HttpProgressSink* sink);
    // Saves data as folder + name (the name alone without a folder), cut at
    // the first "#", through an atomic replace: 0 done, 2 not written.
    static int SaveBuffer(const char* name, const char* folder, const void* data, uint32_t length);

    // The pause before a retry of a missing page (tests shorten it).
    static void SetRetryPauseForTesting(int ms);

private:
    HttpProgressSink* m_sink = nullptr;
    bool m_open = false;
};
