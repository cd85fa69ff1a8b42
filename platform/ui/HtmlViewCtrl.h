// The HTML engine window ("CorvelHtmlView") over QTextBrowser: it renders
// HTML 4 with tables, colours, fonts and pictures, and runs no script and
// has no forms. A "<marquee>" is no element of the text engine: its text
// scrolls from right to left in a line of its own laid over the text's
// place, in the text's font and colours.
// Bars set a page's text directly (SetHtml); views navigate (Navigate):
//
// - addresses: a file path or "file:", "res:NAME" (pages registered in code
//   with RegisterHtmlResource), "about:blank", and http/https fetched on a
//   worker thread (at most 8 MiB; a longer or undecodable page is a
//   navigation error; remote pictures come the same way, in the
//   background). Pages decode by their declared charset, else GBK.
// - every navigation, the program's own and a link clicked (or Enter on a
//   link reached by Tab), first goes to the event sink's BeforeNavigate with
//   the address as a browser gives it: the attribute text with its character
//   references decoded, resolved against the page, never rewritten by a URL
//   class. A target frame ("_blank" or a name, the link's target
//   attribute) asks NewWindow first.
// - then NavigateComplete, TitleChange and DocumentComplete; a failure
//   reports NavigateError and, unless the sink cancels, shows a page titled
//   "无法找到该页".
// - history with back/forward (CommandStateChange 1 forward, 2 back), stop,
//   refresh, zoom levels 0-4 (2 is the normal size), save as (the page
//   source), printing on A4 sheets.
// HVM_SETHTML (lParam the GBK text) and HVM_GETPLAINTEXT (lParam a
// CString*) remain for callers that talk to the window by message.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Wnd.h"

#define HTMLVIEW_CLASS "CorvelHtmlView"
#define HVM_SETHTML (WM_USER + 100)
#define HVM_GETPLAINTEXT (WM_USER + 101)

// Navigation flag given to BeforeNavigate for a link followed in the page
// (not set for the program's own Navigate calls).
constexpr DWORD kHtmlNavigateFromLink = 0x0400;

// Navigation error status for a page that cannot be found or fetched.
constexpr DWORD kHtmlErrorNotFound = 0x800C0005;
// For a page that cannot be read (too large, undecodable).
constexpr DWORD kHtmlErrorDataNotAvailable = 0x800C0007;

class IHtmlViewEvents {
public:
    virtual ~IHtmlViewEvents() = default;
    virtual void HtmlBeforeNavigate(const CString& url, DWORD flags, const CString& target, BOOL* cancel) {}
    virtual void HtmlNavigateComplete(const CString& url) {}
    virtual void HtmlDocumentComplete(const CString& url) {}
    virtual void HtmlTitleChange(const CString& title) {}
    // 1 forward, 2 back.
    virtual void HtmlCommandStateChange(long command, BOOL enable) {}
    // A link with a target frame; *cancel TRUE stops it (the sink opened it
    // elsewhere). Not cancelled, it opens in this view.
    virtual void HtmlNewWindow(const CString& url, BOOL* cancel) {}
    virtual void HtmlNavigateError(const CString& url, DWORD status, BOOL* cancel) {}
};

// A window that holds the engine window and takes its before-navigate
// reports in place of the event sink (the browser site of an HTML view):
// the address, the flags, the target frame, the bytes the navigation posts
// and its extra header lines. *cancel TRUE stops the navigation. The engine
// has no forms and posts nothing of its own, so its reports carry no bytes
// and no headers.
class IHtmlNavigateSink {
public:
    virtual ~IHtmlNavigateSink() = default;
    virtual void OnBeforeNavigate2(const CString& url, DWORD flags, const CString& target,
                                   const std::vector<BYTE>& postData, const CString& headers, BOOL* cancel) = 0;
};

// Registers a page for "res:NAME" (GBK text, name compared without case).
void RegisterHtmlResource(const char* name, const char* gbkHtml);

class CHtmlViewCtrl : public CWnd {
    DECLARE_DYNAMIC(CHtmlViewCtrl)
public:
    CHtmlViewCtrl();
    ~CHtmlViewCtrl() override;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Keeps a band of that height at the top free of the page, for child
    // windows laid over it (an address bar).
    void SetTopMargin(int pixels);
    // Shows a page text at once, as "about:blank", without events.
    void SetHtml(const char* gbkHtml);
    CString GetPlainText() const;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void SetEvents(IHtmlViewEvents* events) { m_events = events; }
    // Before-navigate reports go to the sink instead of the events when set.
    void SetNavigateSink(IHtmlNavigateSink* sink) { m_navigateSink = sink; }

    // Asks BeforeNavigate, then loads the address (remote pages later, on
    // the GUI thread, when their fetch ends). FALSE when cancelled.
    BOOL Navigate(const char* url, const char* target = nullptr);
    void GoBack();
    void GoForward();
    void Stop();
    void Refresh();
    BOOL CanGoBack() const;
    BOOL CanGoForward() const;
    BOOL IsBusy() const;
    CString GetLocationURL() const;
    // The page title, else the address.
    CString GetLocationName() const;

    // The source of the page shown (GBK), and showing a changed source of
    // the same page in place: no navigation, the scroll position kept.
    CString GetSource() const;
    void ReplaceSource(const char* gbkHtml);

    // 0 smallest .. 4 largest; 2 the page's own size.
    void SetZoom(int level);
    int GetZoom() const;
    BOOL SaveAs(const char* path) const;
    // Prints the page shown on A4 sheets into the PDF file at pdfPath, or,
    // when that is empty, on the named system printer (empty: the default
    // one); FALSE when there is no such printer or the file cannot be made.
    BOOL Print(const char* pdfPath, const char* printerName) const;
    // A vertical scroll bar when the page is longer than the window (off
    // by default: the bars' strips fit their windows).
    void SetPageScrollBar(BOOL vertical);
    // On (the default) a right click shows the engine's own menu (copy,
    // select all); off, the window is sent WM_CONTEXTMENU instead, which
    // goes up to its parent. A right press the window takes shows nothing.
    void SetOwnContextMenu(BOOL own);

    // Moves the keyboard to the previous or next link (as Shift+Tab / Tab).
    void FocusLink(BOOL next);

    // Engine work done on the GUI thread (the widget calls these).
    void FollowLink(const CString& href, const CString& target);

    struct Engine;

private:
    void ShowPage(const CString& url, const std::string& gbk, bool addToHistory);
    void ShowError(const CString& url, DWORD status, bool addToHistory);
    void Load(const CString& url, bool addToHistory);
    void ReportHistoryState();
    // Asks the navigate sink, else the events, before a navigation; TRUE
    // when it may go on.
    BOOL AskBeforeNavigate(const CString& url, DWORD flags, const CString& target);

    IHtmlViewEvents* m_events = nullptr;
    IHtmlNavigateSink* m_navigateSink = nullptr;
    std::unique_ptr<Engine> m_engine;
};
