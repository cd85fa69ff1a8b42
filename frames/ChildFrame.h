// CChildFrame: the page frame of almost every page template. On top of
// CVqChildFrame it knows, from the class of its view, which page template
// and tool bar the page has; it styles its window under the main frame's
// frame modes, brings a Level-2 page's bars or the right-hand bar, keeps its
// window placement in page files, draws its menus owner-drawn, and keeps
// the program's current page frame.
#pragma once

#include "frames/VqChildFrame.h"

class CArchive;
class CFrameCaptionBar;

class CChildFrame : public CVqChildFrame {
    DECLARE_DYNCREATE(CChildFrame)
    DECLARE_MESSAGE_MAP()
public:
    // Becomes the program's current page frame at once.
    CChildFrame();
    ~CChildFrame() override;

    // A page always fills the main window, whatever show state is asked; its
    // page record is applied again, which also renews the caption, and the
    // main menu follows its stock's market.
    void ActivateFrame(int nCmdShow = -1) override;
    // The main menu (26028 when the page names none) and the tool bar (the
    // page's, else m_nMenuId) follow the page, unless the program is closing.
    void OnActiveMarketChanged() override;
    // Frame modes 2 and 16 of the main frame decide the window's edges.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The view-class table sets m_nPageId and m_nMenuId; a Level-2 page and
    // pages outside the table create their view themselves, with their bars.
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    // The window placement (eleven 32-bit values); a loaded rectangle off
    // the screen (800 x 600 on a small screen, else 1024 x 768) is brought
    // back onto it.
    void Serialize(CArchive& ar) override;
    // The menu given, else when activating the document's default menu,
    // goes to the MDI client (WM_MDISETMENU); otherwise the client only
    // refreshes its menu (WM_MDIREFRESHMENU).
    virtual void OnUpdateFrameMenu(BOOL activate, CWnd* activated, HMENU menu);
    // Forgets the current page frame and the shared menu.
    void ReleaseSharedMenu();

    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnDestroy() override;
    // Deactivation is ignored; activation renews the caption, re-selects
    // the remembered pane and refreshes the page tabs.
    void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) override;
    // Ends design mode when another frame's page is being designed.
    void EndLayoutDesignElsewhere();
    // Owner-drawn menus; 0x80EA answers the page name's text.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // 29992: the settings of the status bar's index tickers.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    static constexpr UINT kCommandTickerSettings = 29992;
    static constexpr UINT kPageNameMessage = 0x80EA;

    // The template id and tool bar of a view class (first match of the
    // table; a class matches when it derives from the table's class);
    // false for a class outside the table.
    static bool LookUpViewClass(const CRuntimeClass* viewClass, int* pageId, int* toolBarId);

    // Switches between filling the main window (its window rectangle in its
    // client coordinates) and the place the frame had before it was enlarged.
    void TogglePlacement();
    // The caption bar made under frame mode 0x10; null without.
    CFrameCaptionBar* GetCaptionBar() const;

    HMENU m_hMenuShared = nullptr;
    BOOL m_bEnlarged = FALSE;
    CRect m_savedRect;
    HWND m_hCaptionBar = nullptr;

protected:
    // The right-hand bar with the strip page, linked to the page when given
    // (else to the page in front when the strip is first shown).
    void CreateRightBar(CViewCutPage* page);
    // Answers go to the page's active view and to the windows of the
    // open-dialog list.
    void ForwardAnswer(const CommNotify* record) override;
};

// The program's current page frame (the last one activated); null once its
// window is gone.
void SetCurrentChildFrame(CVqChildFrame* frame);
CVqChildFrame* GetCurrentChildFrame();

// The active page frame of a frame window (null: the main window), else the
// current page frame, or null.
CVqChildFrame* GetActiveChildFrame(CWnd* frameWindow = nullptr);
