// A web browser inside a page: a strip of browser tabs (CVqIEView), each a
// sub-page of the tab manager, with the address bar (地址： field 转到) above
// the active tab. The information page keeps one as its browser pane, the
// RSS article window one as its reading pane (without address bar).
//
// The page starts with no tab; the first address opens one. Pages that ask
// for a new window get a new tab, in front unless "总是激活最后一个窗口" is
// off (profile NuvViewTab/ActiveNewWnd); the strip shows from two tabs on;
// closing the last tab leaves one blank tab. Each page a tab shows goes
// into the address history of the address bar's field.
//
// Its menus: a right click on the strip (or Ctrl and a right click in the
// page) shows the browser menu (back, forward, stop, refresh, copy, print,
// save as, font sizes, activate-new-window, close); command 33161 the
// favourites menu, 33162 adds the shown page to the favourites, 4096 the
// favourites and history window.
//
// Saved with a page: the active tab's address, the association name (the
// page's caption in a split page) and the association string (an address
// in which "%s" stands for a stock code); an address holding the login
// password is saved empty.
#pragma once

#include <memory>
#include <vector>

#include "app/BrowserPageView.h"
#include "html/views/BrowserTabHost.h"
#include "info/DialogFavHis.h"
#include "pages/split/VqTabManagerView.h"

class CHtmlAddressBar;
class CVqIEView;
class CVqSplitViewBase;

class CVqHtmlManView : public CVqTabManagerView, public IBrowserPage, public IBrowserTabHost, public IFavoritesOwner {
    DECLARE_DYNCREATE(CVqHtmlManView)
public:
    CVqHtmlManView();
    ~CVqHtmlManView() override;

    static constexpr UINT kNewTabMessage = WM_USER + 20;
    static constexpr UINT kOrganizeFavorites = 4096;
    static constexpr UINT kFavoritesMenu = 33161, kAddFavorite = 33162, kGoToAddress = 33165, kPageMenu = 33166;
    static constexpr int kAddressBarHeight = 30;
    // The caption a new tab shows until its page names itself.
    static constexpr const char* kNewTabCaption = "请稍候……";
    // The page menu's commands: the unit strip's 返回, 标签顶部显示 and
    // 关闭当前页面, and 设置关联字串.
    static constexpr UINT kCmdReturn = 30009, kCmdUnitStripOnTop = 40520, kCmdCloseUnitPage = 40508,
                          kCmdAssociation = 100;
    // Host flag: the page menu is the browser menu (outside split pages).
    static constexpr DWORD kBrowserMenuAsPageMenu = 0x20000;

    // ---- IBrowserPage ----
    void SetBrowseMode(int mode) override;
    int GetBrowseMode() const override { return m_browseMode; }
    void OpenUrl(const char* address) override;
    void NavigatePage(const char* address) override { Navigate(address); }
    CString GetPageUrl() override;
    void SetHelpKey(const char* key) override { m_helpKey = key ? key : ""; }
    CString GetAssociationString() const override { return m_associationString; }
    CWnd* GetAddressBarWindow() const override;
    int GetTabCount() const override { return GetSubPageCount(); }
    const std::vector<CString>& Navigated() const override { return m_navigated; }

    // The full form: an empty address reloads the shown page (or opens the
    // blank page); the address shown already (any letter case) is not
    // reloaded.
    void Navigate(const char* address, long flags = 0, const char* targetFrame = nullptr,
                  const char* headers = nullptr, const void* postData = nullptr, long postLength = 0);
    CVqIEView* GetActiveBrowser() const;
    CHtmlAddressBar* GetAddressBar() const { return m_addressBar.get(); }
    const CString& GetAssociationName() const { return m_associationName; }
    void SetAssociation(const char* name, const char* address);
    const CString& GetHelpKey() const { return m_helpKey; }

    // Message 0x414: a new tab (in front when activate or the profile says
    // so); its view, or null.
    CVqIEView* NewBrowserTab(BOOL activate);

    // ---- IBrowserTabHost ----
    void ShowTab(CWnd* tab) override { ActivateSubPageWindow(tab); }
    void SetTabCaption(const char* caption, CWnd* tab) override { SetTabCaptionFor(caption, tab); }
    // Closes the active tab; the last one gives way to a blank tab (0).
    int CloseActiveTab() override;
    // "HTML_MSG_CLICKURL": wParam the message's own number closes the
    // active tab; an address with "ZIDUROVQURL" after its first two
    // characters ("ADDRESS?ZIDUROVQURL&...&NAME") fetches the text at the
    // address into Setting\OutTxt\NAME.txt and shows it.
    LRESULT OnClickUrl(WPARAM wParam, LPARAM lParam);
    // After each navigation: the address into the address bar's field and
    // its history.
    void ShowAddress(const CString& address) override;
    // Places the strip, the address bar and the active tab.
    void LayoutPanes() override;
    // Called before a tab follows a link into a named frame (the tab
    // itself here).
    void OnTargetFrameNavigate(const char*, DWORD, const char*, const void*, const char*, BOOL*) override {}
    // Escape in a tab: the page before this one comes back.
    void ReturnToPreviousPage() override;

    // ---- menus and favourites ----
    // The browser menu at the cursor; its answer (1 for the zoom and
    // activate-new-window commands).
    int ShowBrowserMenu(int item, CPoint point) override;
    // Runs a command of the browser menu on the active tab.
    int RunBrowserMenuCommand(int command);
    void ShowFavoritesMenu();
    void AddToFavorites();
    // The page's own menu at the cursor (the point given is not used): in
    // a split page's unit the unit strip's menu with the layout design
    // items and 设置关联字串; elsewhere 返回, or the browser menu.
    void ShowPageMenu(UINT flags, int x, int y) override;
    // The split page this page lies in, or null.
    CVqSplitViewBase* EnclosingSplitPage() const;
    void OnOrganizeFavorites();
    // The favourites folder in the file manager.
    void OrganizeFavorites(CWnd* window) override;
    // Internet options have no window here: nothing is shown.
    void ShowInternetOptions(CWnd*) override {}

    // The page description's part: address (256 bytes) at 0, name (128) at
    // 256, string (256) at 384.
    static constexpr int kDescriptionBytes = 640;
    void OpenFromDescription(const char* record);
    void SavePageDescription(char* record, int flag);
    void Serialize(CArchive& ar) override;

    afx_msg void OnBrowserCommand(UINT id);
    afx_msg void OnUpdateBrowserCommand(CCmdUI* pCmdUI);

protected:
    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDraw(CDC* pDC) override;
    // In help mode a press does nothing and the release shows the page's
    // help text (HelpID.cfg, the help key) in a tip at the click and ends
    // help mode. Otherwise a press activates the page holding this one.
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void LayoutSubPages() override { LayoutPanes(); }
    // A tab shown (chosen, or in place of a closed one) puts its own
    // address into the address bar's field (a new tab's none).
    int ShowSubPage(CWnd* window) override;
    // The tabs are this page's own: the frame's active view stays the page
    // that holds the browser.
    bool SubPagesFollowInFrame() const override { return false; }
    int OnTabContextMenu(WPARAM first, const POINT* record) override;
    void OnContextMenu(CWnd* window, CPoint point) override;

private:
    CVqIEView* AddBrowserTab(BOOL activate);
    // The association name on the tab of the enclosing split page that
    // holds this page's parent.
    void ShowAssociationOnSplitTab();

    std::unique_ptr<CHtmlAddressBar> m_addressBar;
    int m_browseMode = 1;
    CString m_associationName;
    CString m_associationString;
    CString m_helpKey;
    std::vector<CString> m_navigated;

    DECLARE_MESSAGE_MAP()
};
