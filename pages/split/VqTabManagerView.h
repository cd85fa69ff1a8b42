// A page view that holds sub-pages (page views of their own) and shows one
// of them at a time, with a tab strip to switch between them: one tab per
// sub-page, in list order, each tab's data the sub-page's window.
//
// Layout flags (the chart host's flag word) read here:
//   8   the strip lies at the top of the content area (else at the bottom)
//   16  the strip is shown; kept set exactly while there are two or more tabs
//   256 a caption strip takes the top 20 pixels of the page
//
// Tab captions: adding a caption that a tab already has numbers them all,
// "走势图:1", "走势图:2"; only tabs whose caption is the new one or the new
// one with ":n" count, and no caption is ever cut.
#pragma once

#include <memory>
#include <vector>

#include "pages/ViewCutPage.h"

class CNuvCoolTab;
struct CoolTabItem;

class CVqTabManagerView : public CViewCutPage {
    DECLARE_DYNCREATE(CVqTabManagerView)
public:
    CVqTabManagerView();
    ~CVqTabManagerView() override;

    static constexpr DWORD kStripAtTop = 8;
    static constexpr DWORD kStripShown = 16;
    static constexpr DWORD kCaptionMode = 256;
    static constexpr int kCaptionHeight = 20;
    // The strip's notices: a tab selected, double-clicked, a fixed item
    // clicked or right-clicked, the mouse over a tab.
    static constexpr int kTabSelected = -1;
    static constexpr int kTabDoubleClicked = -2;
    static constexpr int kFixedClicked = -3;
    static constexpr int kFixedRightClicked = -5;
    static constexpr int kTabHover = -6;
    static constexpr int kOutsideTabs = -7;
    static constexpr int kFixedClose = 8192;
    static constexpr int kFixedList = 4096;

    // ---- sub-pages ----
    // Makes a view of the class as a hidden, disabled child window and
    // appends it to the list (no tab yet); null when the class makes no
    // window.
    virtual CView* CreateSubPage(const CRuntimeClass* viewClass);
    CView* CreateSubPage(const CRuntimeClass* viewClass, const char* caption) override;
    // CreateSubPage, then its tab with the caption; null (the window kept
    // without a tab) when the view is no page view.
    virtual CViewCutPage* CreateSubPageWithCaption(const CRuntimeClass* viewClass, const char* caption, BOOL activate,
                                                   int image);
    // Appends a tab for the window (strip: the page's own when null); 0.
    virtual int AddTabItem(const char* caption, CWnd* window, int image, BOOL activate, UINT mask,
                           CNuvCoolTab* strip = nullptr);
    // Shows the sub-page at the list index and selects its tab; 0 for an
    // index outside the list.
    virtual int ActivateTab(int index);
    virtual int ActivateSubPageWindow(CWnd* window);
    // Hides the shown sub-page, shows the window, gives it the focus and
    // makes it the frame's active view; 0 for null.
    virtual int ShowSubPage(CWnd* window);
    // Deletes the tab and destroys the sub-page at the index; 0 when the
    // index is not in the list. The caller selects the next one.
    int RemoveSubPage(int index);
    // Closes the selected sub-page and shows the one before it; 0 without
    // a strip or when the last one was closed.
    virtual int CloseActiveSubPage();
    // flags 8: toggles the strip's placement; 16: shows the strip with two
    // or more tabs, else hides it. 0 without a strip.
    virtual int UpdateTabBar(int flags);
    // The strip's notice (first: a tab index or an item record by code).
    virtual int OnTabNotify(WPARAM first, int code);
    virtual int OnTabItemClicked(const CoolTabItem* tab, int index, int code);
    // The mouse over a tab: a browser tab whose caption was cut shows its
    // whole title in a tip ("提示"); 1 when shown.
    int ShowBrowserTabTip(const CoolTabItem* tab);
    // The strip's right-button notice; the split unit shows its menu.
    virtual int OnTabContextMenu(WPARAM first, const POINT* record);
    // The shown sub-page as a page view, or null.
    virtual CViewCutPage* GetActiveSubPage() const;
    virtual int SetTabCaptionFor(const char* caption, CWnd* window);
    // Every sub-page moves with its caption into the target, which shows
    // the one that was selected here; 0 without a strip.
    int TransferSubPages(CVqTabManagerView* target);
    // Takes a window of another tab page as a sub-page with its tab.
    void AdoptSubPage(CWnd* window, const char* caption);

    // Opens a sub-page with its page description; a right-hand panel page
    // selects the description's tab (its value) and takes its stock.
    static void OpenSubPage(CViewCutPage* page, const CStockParam& description);

    // The shown sub-page asks for its data (its tables too) once the
    // current message is done and request sending is on again.
    void RequestShownPageSoon();
    // The shown page of this unit and of every unit of the frame whose
    // request is still due ask together, in one group with one serial.
    void RequestWaitingUnits();
    // Every unit of the frame asks soon, all in one group.
    void RequestEveryUnitSoon();

    // ---- the list ----
    int GetSubPageCount() const { return static_cast<int>(m_subPages.size()); }
    CWnd* GetSubPageAt(int index) const;
    int GetShownIndex() const { return m_nShownIndex; }
    CView* GetShownSubPage() const;
    CView* GetLastCreated() const;
    CNuvCoolTab* GetStrip() const { return m_pStrip; }
    // The caption of the tab at the index ("" when none).
    CString GetTabCaption(int index) const;
    // The content catalogue's command a sub-page was inserted by (0: none).
    int GetContentIdOf(CWnd* window) const;
    void SetContentIdOf(CWnd* window, int contentId);
    // Profile "ActiveNewWnd" of section NuvViewTab (default 1).
    int m_nActivateNew = 1;

    // ---- the page view's operations, handed to the shown sub-page ----
    CViewCutPage* GetContentPage() override { return GetActiveSubPage(); }
    CView* GetSubPage() const override { return GetShownSubPage(); }
    // The stock goes to every sub-page (an index only to the shown one); the
    // shown one gets the linked stock of code linkage; its result.
    using CViewCutPage::ShowStockRecord;
    int ShowStockRecord(const StockInfo* stock, DWORD flags) override;
    int HandleKeyDown(UINT key, UINT repeat, UINT flags) override;
    // Numeric-pad + and - step through the tabs.
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    // An answer goes to the shown sub-page; -1 without one.
    LRESULT DispatchAnswer(WPARAM wParam, LPARAM lParam) override;
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    // The stock a sub-page is shown (code linkage on the shown one).
    virtual const StockInfo* MapStockForShownPage(const StockInfo* stock) { return stock; }

protected:
    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    // Made the frame's active view, the page hands that on to its shown
    // sub-page, where keys, commands and answers belong.
    void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // Makes the strip once (at the top, dark fill).
    virtual void CreateTabBar();
    // The strip a derived page made in its CreateTabBar (owned as the
    // strip CreateTabBar makes).
    void SetStrip(CNuvCoolTab* strip) { m_pStrip = strip; }
    // Places the strip and the shown sub-page in the content area.
    virtual void LayoutSubPages();
    // Whether the frame's active view and current page follow the shown
    // sub-page (a page whose tabs are its own inner windows says no).
    virtual bool SubPagesFollowInFrame() const { return true; }
    // The caption a new tab gets; tabs that already carry it are renumbered.
    CString NumberTabCaptions(CNuvCoolTab* strip, const CString& caption);

private:
    int IndexOf(HWND window) const;
    // The frame's active view and current page follow the shown sub-page.
    void FollowInFrame(CView* shown);

    CNuvCoolTab* m_pStrip = nullptr;  // a child window; the object is deleted with the view
    std::vector<HWND> m_subPages;
    std::vector<std::pair<HWND, int>> m_contentIds;
    HWND m_hShown = nullptr;
    HWND m_hLastCreated = nullptr;
    int m_nShownIndex = -1;
};
