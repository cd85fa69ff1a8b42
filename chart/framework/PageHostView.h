// CPageHostView: the page view as the windows it hosts see it. Grids,
// chart panels, dialogs, information windows and tasks reach the page they
// lie in (or the active page of a page frame) through this class: the
// page's window and chart host, its main table, its menus and its key
// actions. The page view of the program (pages/) implements it; nothing
// below the pages needs a page header.
#pragma once

#include "platform/CString.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

class CDialogSplit;
class CExpression;
class CMenu;
class CPageHostFrame;
class CStockParam;
class CView;
class CViewCutPage;
class CVqView;
class CWnd;
struct StockInfo;

class CPageHostView {
public:
    virtual ~CPageHostView() = default;

    // ---- The page as a window and as a chart host (both the page itself) ----
    virtual CView* PageWindow() = 0;
    virtual CVqView* PageChartHost() = 0;
    // The page's frame, or null.
    virtual CPageHostFrame* GetChildFrame() = 0;
    // The area the page's content is laid out in.
    virtual CRect PageContentRect() = 0;
    // The page's tab bar, or null.
    virtual CWnd* PageTabBar() = 0;
    // 1 quote table, 3 intraday, 4 K-line ...
    virtual int PageContentKind() const = 0;
    // The settings of the split-page pane the page is (null outside one).
    virtual CDialogSplit* PaneSettings() const = 0;

    // ---- What the page shows ---------------------------------------------------
    // The table window that fills the page, or null.
    virtual CWnd* GetMainTable() const = 0;
    // A report page (a page of quote lists, block lists and rankings).
    virtual bool IsReportPage() const = 0;
    // A chart page (technical analysis, intraday and their variants).
    virtual BOOL IsChartPage() = 0;
    virtual CString GetPageTitle() = 0;
    // Shows the page description again and requests the page's data; 0.
    virtual int RefreshPage() = 0;
    // The page's requests go out.
    virtual void RequestPageData() = 0;
    // Formula update of the page's figures; 1.
    virtual int RefreshActiveCut(CExpression* formula) = 0;
    // Technical analysis of a stock (null: the current one); 1 when shown.
    virtual int ShowStockInPage(const StockInfo* stock, BOOL requestData) = 0;
    // Switches a page to the kind of a command for a stock; 1 when switched.
    virtual int SwitchPageKind(const StockInfo* stock, int command, CWnd* targetFrame) = 0;
    // Shows a stock, adapting the page kind (low 16 bits of flags: request
    // the data); 0 in single-cut mode or without a stock.
    virtual int ShowStockRecord(const StockInfo* stock, DWORD flags) = 0;
    // Shows a page description through the chart host.
    virtual void ShowPageDescription(const CStockParam& description, BOOL keepStock, BOOL redraw) = 0;
    // An index-page command whose chart cannot be shown yet is refused in
    // words; TRUE when refused.
    virtual BOOL RefuseUnshownIndexPage(UINT id) = 0;

    // ---- Menus -----------------------------------------------------------------
    // 0 when no menu opened.
    virtual int BuildBlockContextMenu(UINT base, CPoint screen) = 0;
    virtual int BuildStockContextMenu(UINT flags, CPoint screen, int objectResult) = 0;
    // While the page's layout is designed, the menu gives way to the design
    // commands; 1 when handled, 0 when no design menu may be shown.
    virtual int AppendDesignMenu(CMenu* menu, BOOL force) = 0;

    // ---- Key actions -----------------------------------------------------------
    // The frame's active page whose description the key actions use.
    virtual CViewCutPage* GetActivePage() = 0;
    virtual int OnKeyTickDetail(CViewCutPage* page, const CStockParam* description) = 0;
    virtual int OnKeyPriceTable(CViewCutPage* page, const CStockParam* description) = 0;
    virtual int OnKeyOwnBlock(CViewCutPage* page) = 0;
    virtual int OnKeyStockInfo(CViewCutPage* page) = 0;
    // Esc (key -1: only the host's back step); non-zero when handled.
    virtual int OnBackKey(int key) = 0;
};

