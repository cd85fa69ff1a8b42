// The information text pane of the information page: a read-only
// multi-line box that shows a text, takes the page's title and stock
// (message 0x2B13), and hands the information answers of the page's latest
// request back to its owner. Its menu (the right button) goes back, copies,
// selects all, scrolls by itself a line or a page at a time until the text's
// first line or its end shows, and opens the memo browser for the page's
// stock, starting a memo with the selected text. Typed characters go to the
// frame's keyboard wizard; F1-F6 show the page's stock on the chart pages,
// F12 asks for trading.
#pragma once

#include <cstdint>
#include <vector>

#include "app/StockCode.h"
#include "chart/framework/PaneRequests.h"
#include "platform/CString.h"
#include "platform/GdiObjects.h"
#include "platform/ui/Controls.h"

struct CommNotify;
class CDC;
class CPrintInfo;
class CViewCutPage;
class CFindReplaceDialog;

// What the pane hands back to the page that owns it.
class IInfoTextOwner {
public:
    virtual ~IInfoTextOwner() = default;
    // An information index answer (kind: the index kind, 80 for F10).
    virtual void OnInfoIndexAnswer(int kind, const CommNotify* answer) = 0;
    // A text answer of the page's own request.
    virtual void ShowInfoText(const char* text, int mode, const char* title) = 0;
    // The key the page's requests carry.
    virtual uint32_t GetInfoRequestKey() const = 0;
};

// wParam of kInfoTextMessage: 0 sets the title (lParam: text), 0x2B14 the
// stock (lParam: StockCode), 0x2B13 empties the pane.
constexpr UINT kInfoTextMessage = 0x2B13;
// The multi-line box's line messages.
#ifndef EM_LINESCROLL
#define EM_LINESCROLL 0x00B6
#define EM_GETLINECOUNT 0x00BA
#define EM_GETFIRSTVISIBLELINE 0x00CE
#endif
constexpr WPARAM kInfoTextTitle = 0;
constexpr WPARAM kInfoTextStock = 0x2B14;
constexpr WPARAM kInfoTextClear = 0x2B13;

class CInfoTextCtrl : public CEdit {
    DECLARE_DYNAMIC(CInfoTextCtrl)
public:
    // Menu commands.
    enum : UINT {
        kCommandBack = 30009,
        kCommandSelectAll = 32789,
        kCommandCopy = 32790,
        kCommandStop = 32793,
        kCommandLineUp = 32794,
        kCommandLineDown = 32795,
        kCommandPageUp = 32798,
        kCommandPageDown = 32799,
        kCommandMemo = 10019,
        kCommandTextColour = 32791,
        kCommandBackColour = 32792,
        kCommandFind = 57636,
    };
    static constexpr UINT_PTR kScrollTimer = 0x2B15;

    // The print margins (twips) come from the profile's 16-byte value and go
    // back there when the pane goes; any other size gives the defaults.
    explicit CInfoTextCtrl(IInfoTextOwner* owner = nullptr);
    ~CInfoTextCtrl() override;
    const CRect& GetPageMargins() const { return m_margins; }
    void SetPageMargins(const CRect& margins) { m_margins = margins; }

    // A read-only multi-line edit with a vertical scroll bar.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The environment's information font ("资讯浏览").
    void ApplyTextFont();
    // Colours: in a page frame of the information page the profile's
    // "F10前景颜色"/"F10背景颜色" ("r,g,b" in section system), else (and
    // without a value) the environment's 资讯前景颜色/资讯背景颜色. A plain
    // colour is black text or a white background.
    void ApplyTextColour(bool plain);
    void ApplyBackColour(bool plain);
    void ApplyColours();
    COLORREF GetTextColour() const { return m_textColour; }
    COLORREF GetBackColour() const { return m_backColour; }
    // The profile colour under key in section when the pane's page is the
    // information page of a page frame, else (or for an empty value or one
    // without a comma) the fallback.
    COLORREF GetInfoPageColour(const char* key, const char* section, COLORREF fallback) const;
    // Sets the text (line breaks made "\r\n") with the caret at the start.
    void ShowText(const char* text);
    // The page's latest information request: the pane takes only its
    // answers (the one answer rule, whatever their type or stock).
    void NoteRequest(int serial) { m_requests.NoteAnyAnswer(serial); }
    const CString& GetTitle() const { return m_title; }
    const StockCode& GetStock() const { return m_stock; }

    // Takes one answer: an index answer (0x0501, or 0x0502 that reads as
    // an F10 index) goes to the owner's index handler, a text of type
    // 0x0502, or 0x0503 carrying the owner's key, to its text handler; a
    // 0x0504 text the pane shows itself. 1 when the answer was taken.
    int OnAnswer(const CommNotify* answer);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Automatic scrolling by step lines a tick (negative upwards; 0 keeps
    // the timer without scrolling): one second a tick for a line, the
    // option "自动换页时间" (seconds) for a page.
    void StartAutoScroll(int step);
    int GetScrollStep() const { return m_scrollStep; }
    // At the first line (top) or with the text's end in sight.
    bool IsAtScrollEnd(bool top) const;
    // The lines of a page step: height / (line height in twips / 10) + 1;
    // 10 when that quotient or its divisor is 0.
    static int PageStepLines(int formatHeight, int lineTwips);
    int PageStepLines() const;
    // Runs a menu command; false for one it does not know.
    bool RunCommand(UINT id);
    // The menu at a screen point.
    void ShowContextMenu(CPoint point);
    // Prints the text into the print rectangle inside the page margins, in
    // black, wrapped at words, in the pane's font.
    void PrintText(CDC* dc, const CPrintInfo* info);

    // 查找: the find dialog over the pane (one at a time); each 查找下一个
    // selects the next match from the selection in the chosen direction, a
    // beep when there is none.
    void OpenFind();
    CFindReplaceDialog* FindDialog() const { return m_find; }
    // Where what occurs in text, starting at a character, at or after from
    // (down) or ending at or before from (up); letters compared without case
    // unless matchCase (only ASCII letters have a case). -1 when nowhere.
    static int FindInText(const CString& text, const CString& what, int from, bool down, bool matchCase);

    // The page the pane sits in, or null (a dialog's pane).
    CViewCutPage* HostPage() const;
    // F1-F4 and F6: the chart page shows the page's stock and takes the
    // key; F5: the user's intraday layout for it, else the chart page; F12:
    // the trading command. False for another key.
    bool RunPageKey(UINT key);

private:
    HBRUSH CtlColor(CDC* dc, UINT);
    void OnFindMessage(CFindReplaceDialog* dialog);
    void OnScrollTimer();
    int LineHeight() const;
    void OpenMemo();
    int m_scrollStep = 0;
    IInfoTextOwner* m_owner;
    CRect m_margins;
    CFindReplaceDialog* m_find = nullptr;
    CPaneRequests m_requests;
    CString m_title;
    StockCode m_stock{};
    COLORREF m_textColour = RGB(255, 255, 0), m_backColour = RGB(0, 0, 0);
    CBrush m_backBrush;

    DECLARE_MESSAGE_MAP()
};
