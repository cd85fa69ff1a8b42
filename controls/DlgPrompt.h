// CDlgPrompt: the notice window "提示：". A notice is a plain text, shown
// in a read-only rich text box sized to it ("信息提示"); a web address,
// optionally followed by ";width;height;title"; or an HTML text, kept in
// Setting\Notice.cfg. Addresses and HTML show in one tabbed browser page
// per dialog (made by its class name, without address bar), reused for
// every later notice and titled by the page; where that page is not part
// of the program the notice shows as text. An optional skin (Setting\prompt.bmp and
// promptClose.bmp) draws a caption band with a close image. The hover
// variant takes every notice as an address and closes once the mouse has
// left it. It is modeless and deletes itself when closed, clearing its
// creator's pointer to it.
#pragma once

#include <functional>
#include <memory>

#include "controls/ChatRichEd.h"
#include "controls/NuvBaseDialog.h"
#include "platform/ui/Dc.h"

class CDlgPrompt : public CNuvBaseDialog {
    DECLARE_DYNAMIC(CDlgPrompt)
public:
    enum { IDD = 10015, IDC_PROMPT_TEXT = 1309, IDC_SAVE_AS = 10060, IDC_BROWSER = 10001 };
    enum NoticeKind { kPlainNotice = 0, kAddressNotice = 1, kHtmlNotice = 2 };
    static constexpr UINT_PTR kHoverTimer = 0x7101, kShowTimer = 0x7102;

    // slot: the creator's pointer to this dialog, set when the window exists
    // and cleared when it goes. hover: the hover variant.
    CDlgPrompt(CWnd* owner, const char* text, CDlgPrompt** slot, UINT templateId = IDD, int hover = 0);
    ~CDlgPrompt() override;

    // Makes the modeless window and shows the notice; FALSE (and the object
    // deleted) on failure.
    BOOL CreatePrompt();
    // Shows the notice; show 1 also shows the window.
    void ShowNotice(const char* text, int show);
    // Shows the notice as its kind asks; delayed: the window shows after a
    // second. An empty notice hides the window. 0 always.
    int SetNotice(const char* notice, BOOL delayed);
    // The notice shown: the text, the address, or the file holding the HTML.
    const CString& GetNotice() const { return m_content; }
    static NoticeKind GetNoticeKind(const char* notice);
    // Refuses to show an empty prompt.
    BOOL ShowWindow(int nCmdShow);
    // A plain notice of its own kind: its title in place of "信息提示" and
    // its 关闭 button kept under the text. Before CreatePrompt.
    void SetPlainTitle(const char* title) { m_plainTitle = title; }
    // Runs once the window has gone (the next notice may show).
    void SetClosedHandler(std::function<void()> closed) { m_closed = std::move(closed); }

    // The browser page's window, null before the first address or HTML
    // notice.
    CWnd* BrowserView() const { return m_browser; }
    BOOL InBrowserMode() const { return m_browserShown; }
    CChatRichEd& TextBox() { return m_text; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void SaveAs();
    CRect ContentRect() const;
    void ShowInBrowser(const CString& address, int width, int height, const CString& title, BOOL delayed);
    void ShowPlain();
    BOOL TakesTitle(const CString& title) const;

    CWnd* m_owner;
    CString m_content;
    CDlgPrompt** m_slot;
    BYTE m_hover;
    CChatRichEd m_text;
    CBitmap m_caption, m_closeImage;
    BOOL m_hasCaption = FALSE, m_hasCloseImage = FALSE;
    CRect m_closeRect;
    CWnd* m_browser = nullptr;  // a child window: it goes with the dialog
    BOOL m_browserShown = FALSE;
    CString m_plainTitle;  // empty: "信息提示" and no button
    std::function<void()> m_closed;
};
