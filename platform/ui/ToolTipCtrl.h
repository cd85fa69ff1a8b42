// The tooltip control ("tooltips_class32"): a pop-up that shows the text of
// the tool under the mouse. Its owner relays the mouse messages of its
// tools (RelayEvent); a move over a tool of an active control shows that
// tool's text at once below the cursor, a button message, a move off every
// tool or the mouse leaving the window hides it, and so does its time
// (TTDT_AUTOPOP, five seconds unless set). A tip a button or its time took
// away does not come back until the mouse has left its tool. A tool whose
// text is LPSTR_TEXTCALLBACK asks its window with WM_NOTIFY TTN_NEEDTEXT
// each time it is shown.
#pragma once

#include <vector>

#include "platform/ui/Wnd.h"

#define TOOLTIPS_CLASS "tooltips_class32"
#define TTS_ALWAYSTIP 0x01
#define TTS_NOPREFIX 0x02
#define TTF_IDISHWND 0x0001
#define TTF_SUBCLASS 0x0010
#define LPSTR_TEXTCALLBACK (reinterpret_cast<LPSTR>(static_cast<intptr_t>(-1)))
#define TTN_FIRST (0U - 520U)
#define TTN_GETDISPINFO (TTN_FIRST - 0)
#define TTN_NEEDTEXT TTN_GETDISPINFO
#define TTDT_AUTOPOP 2

struct NMTTDISPINFO {
    NMHDR hdr;
    LPSTR lpszText;
    char szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};

class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    CToolTipCtrl();
    ~CToolTipCtrl() override;
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
    // A tool: a window, optionally a rectangle of it (client coordinates)
    // and an id; the text may be LPSTR_TEXTCALLBACK.
    BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = nullptr,
                 UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    int GetToolCount() const { return static_cast<int>(m_tools.size()); }
    void Activate(BOOL bActivate);
    BOOL IsActive() const { return m_active; }
    void RelayEvent(LPMSG lpMsg);
    void Pop();
    // TTDT_AUTOPOP: how long a tip stays (milliseconds, a negative value
    // the default); other kinds are ignored.
    void SetDelayTime(DWORD dwDuration, int iTime);
    static constexpr UINT kDefaultAutoPop = 5000;
    // The text shown now, empty while hidden.
    CString ShownText() const { return m_shown >= 0 ? m_shownText : CString(); }

protected:
    void OnPaint() override;
    void OnTimer(UINT_PTR nIDEvent) override;

private:
    struct Tool {
        HWND hwnd;
        UINT_PTR id;
        bool callback;
        CString text;
        bool hasRect;
        RECT rect;
    };
    Tool* Find(HWND hwnd, UINT_PTR id);
    const Tool* Find(HWND hwnd, UINT_PTR id) const;
    CString TextOf(const Tool& tool);
    void Show(int index, POINT screen);
    void TakeAway();
    static constexpr UINT_PTR kAutoPopTimer = 1;

    std::vector<Tool> m_tools;
    BOOL m_active = TRUE;
    int m_shown = -1;
    CString m_shownText;
    int m_spent = -1;  // the tool whose tip a button or its time took away
    UINT m_autoPop = kDefaultAutoPop;
};
