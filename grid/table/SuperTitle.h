// CSuperTitle: the title bar a table page carries at its top, a small child
// dialog made from one of two templates (30844, the detail page: one label;
// 30846, the analysis page: its buttons and labels). It shows the title
// "<name>[<code>]-<caption>" centred in the "名称标题文本" font, offers the
// commands of its buttons to the page first (message 1034) and hands typed
// keys to the active page, which becomes the frame's active view.
#pragma once

#include <vector>

#include "controls/NuvBaseDialog.h"
#include "platform/GdiObjects.h"

struct StockCode;

class CSuperTitle : public CNuvBaseDialog {
    DECLARE_DYNAMIC(CSuperTitle)
public:
    enum : UINT {
        IDD_DETAIL = 30844,
        IDD_ANALYSIS = 30846,
        IDC_DETAIL_LABEL = 10206,
        IDC_MARKET = 10220,
        IDC_MARKET_LABEL = 10221,
        IDC_DATE = 10222,
        IDC_DATE_LABEL = 10223,
        IDC_ADD = 10224,
        IDC_ADD_LABEL = 10225,
        IDC_INDICATOR = 10228,
        IDC_BASE = 10229,
        IDC_SELECT = 10237,
        IDC_CLASS = 10095,
    };
    // The command message the bar offers each button command to its page
    // first (wParam the command id, lParam 0); non-zero when taken.
    static constexpr UINT kOfferCommandMessage = WM_USER + 10;

    // Makes the bar from the template as a child of owner and shows it;
    // GetSafeHwnd() is null when the template could not be made.
    CSuperTitle(CWnd* owner, UINT templateId, WORD style);
    ~CSuperTitle() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;

    // The client rectangle; size's height grows by the bar's height.
    virtual void GetTitleRect(CRect& rect, CSize* size);
    virtual void SetItemText(UINT id, const char* text);
    // With the code of a known stock "<name>[<code>]-<text>", else text.
    virtual void SetTitle(const char* text, const StockCode* code);
    virtual void ShowItem(UINT id, int show);
    // The control's width; its place and height stay.
    virtual void SetItemWidth(UINT id, int width);

    void AddStyle(WORD bits) { m_style = static_cast<WORD>(m_style | bits); }
    void RemoveStyle(WORD bits) { m_style = static_cast<WORD>(m_style & ~bits); }
    WORD GetStyleFlags() const { return m_style; }
    // Hides the current bar, makes this one current; -1 hides it, another
    // id than the recorded one shows it (the page menu has no tool strip
    // to load into here).
    void SetPageMenu(int menuId);
    int GetPageMenu() const { return m_pageMenu; }
    // The bars of this program place themselves through their page.
    void Reposition(const CRect&, int) {}
    const CString& GetTitle() const { return m_title; }
    CWnd* GetOwnerPage() const { return m_pOwner; }
    // The bar SetPageMenu made current; null when none.
    static CSuperTitle* Current();

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind) override;
    void OnDestroy() override;

private:
    CString m_title;
    std::vector<UINT> m_tipItems;
    WORD m_style = 0;
    int m_pageMenu = -1;
    CWnd* m_pOwner = nullptr;
    CBrush m_backBrush;
    COLORREF m_backColour = 0xFFFFFFFF;
};

// The title bar a page carries (a direct child of the page); null when none.
CSuperTitle* FindPageTitleBar(CWnd* page);
// The height the page's shown title bar takes at its top; 0 without one.
int PageTitleBarHeight(CWnd* page);
