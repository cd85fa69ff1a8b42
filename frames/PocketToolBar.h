// CPocketToolBar: the main window's one pocket bar ("raz"), a resizable
// bar on the left edge holding a folder bar of three pages: 功能 (a tree of
// the analysis function menu 26026 plus 交易委托), 公式 (the formula
// plug-in's tree) and 股票 (the market categories, the system blocks of
// block.def and the user's blocks). A double click on a leaf sends its
// command to the active page frame; 自定义板块 is read again when it is
// double-clicked. The bar is made on first request and kept for the whole
// run (GetPocketBar); its pages are filled on the first show.
//
// Keys typed into the bar stay in it (unlike the other side bars, which
// hand them to the page).
#pragma once

#include "bars/dock/DlgToolBarBase.h"
#include "platform/ui/TreeCtrl.h"

class CMenu;
class CNewsTreeCtrl;
class CToolTipCtrl;
class CVukCoolOutBarCtrl;

class CPocketToolBar : public CDlgToolBarBase {
public:
    static constexpr UINT kBarId = 4112;
    static constexpr UINT kTemplateId = 30848;
    static constexpr UINT kCreateStyle = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT | CBRS_HIDE_INPLACE;  // 0x1408
    static constexpr UINT kFolderBarId = 32800;
    static constexpr UINT kFunctionTreeId = 32801;
    static constexpr UINT kStockTreeId = 32802;
    static constexpr UINT kFunctionMenuId = 26026;
    static constexpr UINT kTradeCommand = 28912;
    static constexpr int kCaptionHeight = 19;
    // Page ids (the folders' data).
    // Page 4 is the favourites tree, which no folder of this bar carries;
    // the favourites fillers look for it and do nothing while it is absent.
    enum PageId { kFunctionPage = 1, kFormulaPage = 2, kStockPage = 3, kFavoritePage = 4 };
    // Images of the shared list: folders at the root and below, leaves.
    static constexpr int kRootFolderImage = 29, kFolderImage = 30, kLeafImage = 42, kLeafSelectedImage = 65;
    // Item data of the stock tree's user-block folder and its reload kinds.
    static constexpr UINT kUserBlocks = 241, kUserBlockFile = 242;

    CPocketToolBar();
    ~CPocketToolBar() override;

    // A folder titled after the page id holding the window (taking the
    // information colours and font), or an empty one without a window; its
    // index, -1 without a folder bar.
    int AddPage(CWnd* window, int pageId);
    // The window of the first folder whose data is the page id (the folder
    // bar when that folder holds none); null when none matches or there is
    // no folder bar.
    CWnd* GetPageWindow(int pageId) const;
    // Fills the three pages once (page 2 existing means done) and opens the
    // first; nothing without a main window.
    void FillPages();

    // The menu 26026 at the root of the tree, then the leaf 交易委托.
    static void FillFunctionTree(CTreeCtrl* tree);
    // Every entry of the menu below parent, in order: a sub-menu becomes a
    // folder (data -1) with its entries below it, a command a leaf whose
    // data is its id; separators are left out.
    static void AddMenuToTree(CMenu* menu, CTreeCtrl* tree, HTREEITEM parent);
    // 系统分类, 系统板块 and 自定义板块 (item data 241) from scratch.
    void FillStockTree();
    // The parent's children go; kind 242 lists UsrDefblock.def's sections
    // (folders) with their keys (leaves from 26265 on), any other kind the
    // user's blocks (leaves from 26237 on).
    static void FillCustomBlocks(CTreeCtrl* tree, UINT kind, HTREEITEM parent);

    LRESULT OnRefreshSettings(WPARAM wParam, LPARAM lParam) override;
    void LayoutContent() override;
    void GetDefaultSize(CSize& size) override { size = CSize(180, 200); }
    void DrawBar(CDC* pDC, const CRect& rect) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The close box in client coordinates.
    CRect GetCloseBox() const;
    CVukCoolOutBarCtrl* GetFolderBar() const { return m_folderBar; }
    CNewsTreeCtrl* GetFunctionTree() const { return m_functionTree; }
    CNewsTreeCtrl* GetStockTree() const { return m_stockTree; }
    // The tip's text: "关闭" over the close box, "raz" elsewhere.
    const CString& GetTipText() const { return m_tipText; }

protected:
    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CNewsTreeCtrl* MakeTree(UINT id);
    void SetTipText(const char* text);

    CNewsTreeCtrl* m_functionTree = nullptr;
    CNewsTreeCtrl* m_stockTree = nullptr;
    CVukCoolOutBarCtrl* m_folderBar = nullptr;
    CToolTipCtrl* m_tip = nullptr;
    CString m_tipText = "raz";
};

// The program's pocket bar; made on the main frame (hidden) when there is
// none and create is set. Null otherwise.
CPocketToolBar* GetPocketBar(BOOL create);
// The window of a page of the existing bar, null without a bar.
CWnd* GetPocketBarPage(int pageId);
// Gets (making) the bar, fills its pages on first use, then shows it for 5
// (SW_SHOW) and hides it for any other state; the main frame lays itself
// out again.
void ShowPocketBar(int ignored, int state);
// The menu command: hides a bar that shows, else shows it (made if needed).
void TogglePocketBar();
// Whether the bar exists and shows.
bool IsPocketBarVisible();
