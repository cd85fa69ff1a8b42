// The information page (资料浏览 and 浏览器): the F10 information of the
// current stock with its index items as tabs, user-defined information
// items of userdefinfo.ini and web pages. It draws nothing itself; its
// content is three child panes: the index tab strip, the text pane and the
// browser pane (made on first use).
//
// The page description's first integer is the page kind (80 once an
// address opened), its second the page id:
//   96     the current stock's information, index items as tabs
//   101    the same with the index items as a full-page list
//   104    a text another window supplies; no request
//   28490  the browser page
//   28514+n  user-defined item n of userdefinfo.ini (28513: none)
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/InfoIndexReply.h"
#include "app/PageStockView.h"
#include "app/ui/InfoPageView.h"
#include "controls/FullScreenChildHost.h"
#include "pages/ViewCutPage.h"
#include "pages/info/InfoTextCtrl.h"
#include "app/BrowserPageView.h"
#include "platform/GdiObjects.h"

class CNuvCoolTab;

inline constexpr LONG kInfoPageKind = 80;
inline constexpr LONG kInfoPageStock = 96;
inline constexpr LONG kInfoPageList = 101;
inline constexpr LONG kInfoPageText = 104;
inline constexpr LONG kInfoPageBrowser = 28490;
inline constexpr LONG kInfoPageUserFirst = 28513;  // the menu's placeholder
inline constexpr LONG kInfoPageUserLast = 28690;
inline constexpr UINT kInfoTextPaneId = 256;
inline constexpr UINT kInfoBrowserPaneId = 1001;
// The largest temp.htm the page reads back.
inline constexpr uint64_t kInfoLargestHtmlFile = 4u << 20;

class CViewInfo : public CViewCutPage,
                  public IInfoTextOwner,
                  public IFullScreenChildHost,
                  public IPageStockView,
                  public IInfoPageView {
    DECLARE_DYNCREATE(CViewInfo)
public:
    CViewInfo();
    // A stock chosen for the page: its information under the page's
    // description, asked for; with show the page takes the keyboard. 0
    // without a stock.
    LRESULT SetPageStock(UINT key, const StockInfo* stock, int show, int flags) override;
    ~CViewInfo() override;

    // ---- the page's interface ----
    // Opens an address in the browser pane: page kind 80, page id 28490
    // (104 stays), HTML mode on. 0 when no browser pane could be made.
    int NuvOpenIE2(const char* address, int browseFlag = 1) override;
    // Shows a text: HTML texts and one-line addresses in the browser pane,
    // the rest in the text pane (mode -1 or 0), or in the browser (1).
    void ShowInfoText(const char* text, int mode, const char* title) override;
    void SetBrowseFlag(int flag);
    int GetBrowseFlag() const { return m_browseFlag; }
    void SetBrowserMode(int mode) { m_browserMode = mode; }
    int GetBrowserMode() const { return m_browserMode; }
    int GetHtmlMode() const { return m_htmlMode; }
    bool AreTabsHidden() const { return m_tabsHiddenByText || m_noIndexTabs; }
    // A content pane of another window: the index strip never shows.
    void HideIndexTabs() override;
    void SetDefaultUrl(const char* address) { m_defaultUrl = address ? address : ""; }
    const CString& GetDefaultUrl() const { return m_defaultUrl; }
    // The text shown and the HTML mode: the text pane's text, or in HTML
    // mode the whole of temp.htm in the Setting folder.
    void GetShownText(CString& text, int& mode) override;
    // Takes a stock: 1 when the page took it and needs nothing more.
    int ShowStockInfo(const StockInfo* stock, DWORD flags, const LONG* pageKind);
    // The list page (101): flag 0 shows the list, nonzero the text.
    BOOL OnFullScreenChild(int flag) override;

    // ---- requests and answers ----
    // The request of the page for the serial; empty when nothing is to be
    // asked (an address opened, no frame, an unknown stock, ...).
    RequestPacket BuildInfoRequest(int serial);
    // A new serial, the request built and sent.
    void SendInfoRequest();
    void OnInfoIndexAnswer(int kind, const CommNotify* answer) override;
    uint32_t GetInfoRequestKey() const override { return m_key; }
    // Tabs from the index records; the remembered tab is selected when it
    // lies inside the count, else item 0.
    void FillIndexTabs(BOOL select);
    void RequestSelectedIndexItem();
    // Empties the text pane; without keepTabs also the tabs and records.
    void ClearInfo(BOOL keepTabs);

    // ---- panes ----
    void CreatePanes();
    void RecalcPaneLayout();
    // The browser pane (the tabbed browser page), made on first use.
    IBrowserPage* GetBrowserPane();
    IBrowserPage* FindBrowserPane() const override { return BrowserPageOf(BrowserWindow()); }
    CWnd* BrowserWindow() const;
    CInfoTextCtrl* GetTextPane() const { return m_textPane.get(); }
    CNuvCoolTab* GetIndexTabs() const { return m_tabs; }
    // What the text pane hands the page: the title on the list item ("^"
    // after it) and the stock kept in the tab strip.
    void ShowTitleOnListTab(const CString& title);
    void KeepStockInTabs(const StockCode& code);
    const std::vector<InfoItem>& GetIndexRecords() const { return m_records; }
    int GetRememberedTab() const { return m_rememberedTab; }
    const CString& GetKeyFormat() const { return m_keyFormat; }
    const CString& GetInfoTitle() const { return m_title; }
    // The HTML file of ShowInfoText: "<page id>.htm", or "content.htm" for
    // a page id below 1, in the HTML folder.
    CString HtmlFilePath();

    // ---- page-view operations ----
    // The display modes kept with the page: one 32-bit word, the HTML mode
    // in bits 0-7 and the browser mode in bits 8-15; in HTML mode the
    // browser pane's address follows. Loading takes both modes back (a
    // browser mode above 2 as 0) and shows the address again.
    void Serialize(CArchive& ar) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnContextMenu(CWnd* window, CPoint screen) override;
    // Escape: the page's history first, then the page behind it.
    int OnBackKey(int key) override;
    bool HasBackStep() override { return true; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT DispatchAnswer(WPARAM wParam, LPARAM lParam) override;
    int ShowStockRecord(const StockInfo* stock, DWORD flags) override;
    using CViewCutPage::ShowStockRecord;
    int ShowPage(const CStockParam& request, BOOL withStock, BOOL activate, int c, BOOL forceIntraday) override;
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    void RerequestData() override;
    StockInfo* GetCurrentStock() override;
    CString GetPageTitle() override;
    // The page shows its panes without a chart region.
    void* AllowsEmptyPage() override { return this; }

    // ---- printing ----
    // The text pane's text on the sheet (the page without a text pane prints
    // as any page).
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    // The preview of the text pane, which shows in print colours (black on
    // white) until the preview ends; "命令失败。" when it cannot open.
    void OnFilePrintPreview() override;
    // "NUV PRINT ONPRINT" with both values 0: the preview ended; the pane's
    // screen colours come back.
    void OnEndPrintPreview(WPARAM wParam, LPARAM lParam);
    LRESULT OnPrintMessage(WPARAM wParam, LPARAM lParam) override;
    bool IsInPrintPreview() const { return m_printPreview != 0; }

    // ---- export ----
    // Asks for the file (a picture only) and writes it through OnExport.
    void ExportToFile(const char* ignored) override;
    // Kind 2: the page with its panes as a picture; when that cannot be
    // written the trader is told and the answer is -1, else 0. The page
    // holds nothing to write in another kind: it says so, -1.
    int OnExport(const char* path, int kind);
    // The page as the trader sees it, its panes included, as a .bmp file.
    int SaveAsBitmap(const char* fileName) override;

private:
    const InfoItem* GetSelectedIndexRecord() const;
    // The tab strip's notification; the answer of the message.
    LRESULT OnInfoTabNotify(WPARAM item, int code);
    // The index items as a menu ("^"): a chosen item is asked for and remembered.
    void ShowIndexListMenu();
    void ShowProviderMenu();
    void ReleasePanes();
    LONG PageId() { return GetPageRequest().m_lKind; }
    RequestPacket BuildStockInfoRequest(int serial);
    RequestPacket BuildUserInfoRequest(int serial);
    RequestPacket MakeRequest(int serial, WORD type, const char* path);
    void WriteHtmlAndBrowse(const CString& text, const char* title);

    CNuvCoolTab* m_tabs = nullptr;  // owned; a child window
    std::unique_ptr<CInfoTextCtrl> m_textPane;
    CString m_title;
    BYTE m_printPreview = 0;
    HWND m_hBrowser = nullptr;  // the browser pane; it deletes itself with its window
    int m_htmlMode = 0;
    int m_rememberedTab = -1;
    std::vector<InfoItem> m_records;
    CString m_keyFormat = "%sF10资讯路径";
    int m_browseFlag = 1;
    bool m_noIndexTabs = false;
    int m_browserMode = 0;
    CString m_defaultUrl;
    bool m_tabsHiddenByText = false;  // a plain text shows without the strip
    uint32_t m_key = 0;  // the key the page's requests carry
    CBrush m_textBrush;  // the text pane's background
};
