// CDlgToolBarInfoTree: the main window's left tree bar (bar kind 0x1005,
// bar id 4101), docked on the left (or right) edge. A tab strip at its top
// chooses one of up to four pages, as AdvanceFile.cfg [Tab设置] allows them:
// 超文本 (an HTML page, "左边超文本页签-..."), 公式 (the formula plug-in's
// tree), 资讯 (the information tree of Setting\InfoTree.ini) and 选股 (the
// stock-selection tree of Setting\SelectStockTree.ini).
//
// The tree files: every section is a folder path split at "-" (行情-沪市
// and 行情-深市 share the folder 行情); sections named 添加主菜单... or
// 添加资料子菜单... feed the menus and keys named 菜单分割条... are menu
// separators: neither shows. Each other key is a leaf whose value reads
// "address;type": "url" makes a web address, another type an information
// item (a stock-selection item in SelectStockTree.ini), an empty type an
// untyped item; a value without ";" shows nothing. The user's 我的资讯
// folder survives every refill.
//
// Pointing at an information-tree item whose text has a tip entry shows the
// entry as a notice after 1.5 s, while the pointer still is on its text.
#pragma once

#include <vector>

#include "bars/dock/ExtControlBarNuv.h"
#include "info/InfoTreeItems.h"
#include "platform/CString.h"
#include "platform/ui/TreeCtrl.h"

class CDlgPrompt;
class CFrameWnd;
class CHtmlInfoDlg;
class CNewsTreeCtrl;
class CNuvCoolTab;

class CDlgToolBarInfoTree : public CExtControlBarNuv, public IInfoTreeItems {
    DECLARE_DYNAMIC(CDlgToolBarInfoTree)
public:
    static constexpr WORD kBarKind = 0x1005;
    static constexpr UINT kBarId = 4101;
    static constexpr DWORD kWindowStyle = 0x5000143C;
    static constexpr UINT kTreeId = 1001;
    static constexpr UINT_PTR kHoverTimer = 11111;
    static constexpr UINT kHoverDelay = 1500;
    static constexpr UINT kInfoTreeCommand = 28508;
    // Item kinds of the tree records.
    enum : int8_t { kInfoItem = 4, kLocalFile = 5, kWebAddress = 6, kSelectionItem = 7, kUntyped = -1 };
    // Page ids (the tabs' item data).
    enum PageId { kFormulaPage = 0, kInfoPage = 1, kSelectionPage = 2, kHtmlPage = 3 };

    // Makes the bar on the frame and docks it on the left; null when the
    // window cannot be made. The bar goes with its window.
    static CDlgToolBarInfoTree* MakeOnFrame(CFrameWnd* frame);
    // The bar shows no caption buttons, so no caption strip: its tab strip
    // is its top.
    UINT GetCaptionButtons() const override { return 0; }

    // Fills the tree from the file of the Setting folder (see above); with
    // last, the last leaf made. Nothing without a tree.
    static void FillTreeFromConfig(CNewsTreeCtrl* tree, const char* fileName, HTREEITEM* last);
    // The notice shown for an item: an empty entry gives the item text, an
    // entry "width,height,text" gives "text;width;height;item" (width 400
    // and height 300 when the entry does not give them).
    static CString FormatTipText(const CString& entry, const CString& itemText);

    // Lists the files of the folder under parent (in a new folder item when
    // name is given), each a local-file leaf named without its extension.
    void AddFolderFiles(const char* folderPath, const char* folderName, HTREEITEM parent);
    // Shows the page of the tab whose data is the page id and selects that
    // tab (no tab when none has it).
    void SelectTab(int pageId);
    // The window becomes the current page, enabled (and shown with show);
    // the other pages are disabled (and hidden).
    void ShowPage(CWnd* window, BOOL show);
    // An entry under 我的资讯 of the information tree; null without it.
    HTREEITEM AddMyInfoItem(const char* name, const char* address, int8_t kind, BOOL select);
    // A file node under the group (made at the root when missing): the
    // searches' result files under 我的检索, favourites under 我的收藏.
    HTREEITEM AddTreeItem(const char* group, const char* title, int8_t kind, const char* path, BOOL select) override;
    // Deletes the named item under the folder (an empty folder: 我的资讯).
    int RemoveMyInfoItem(const char* folder, const char* name) override;
    // The information tree takes the information colours and font.
    LRESULT OnRefreshSettings(WPARAM wParam, LPARAM lParam);
    // The active page frame gets the information-tree command.
    void OpenInfoTreeCommand();
    void GetDefaultSize(CSize& size) const { size = CSize(127, 200); }

    void LayoutContent() override;

    CNewsTreeCtrl* GetInfoTree() const { return m_infoTree; }
    CNewsTreeCtrl* GetSelectionTree() const { return m_selectionTree; }
    CNuvCoolTab* GetTabStrip() const { return m_tabs; }
    CWnd* GetFormulaPage() const;
    CWnd* GetCurrentPage() const;
    // The page id of the selected tab, -1 without one.
    int GetSelectedPageId() const;
    // The hover waiting for its timer: the item's text and the notice.
    const CString& PendingTipItem() const { return m_pendingText; }
    const CString& PendingTipText() const { return m_tipText; }
    CDlgPrompt* GetTipWindow() const { return m_tipWindow; }

protected:
    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CDlgToolBarInfoTree();
    struct Page {
        HWND window = nullptr;
        int id = -1;
    };
    void AddPage(CWnd* window, int pageId, const char* caption);
    CNewsTreeCtrl* MakeTree(int8_t mode);
    void CreateHtmlTab();
    void CreateFormulaTab();
    void CreateInfoTab();
    void CreateSelectionTab();
    CWnd* PageOfTab(int index) const;
    LRESULT OnTabNotify(WPARAM wParam, int code);
    LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    void OnInfoTip(HTREEITEM item);
    void OnHoverTimer();
    void CancelHover();

    CNewsTreeCtrl* m_infoTree = nullptr;
    HWND m_hFormulaPage = nullptr;
    CHtmlInfoDlg* m_htmlPage = nullptr;
    CNewsTreeCtrl* m_selectionTree = nullptr;
    CNuvCoolTab* m_tabs = nullptr;
    HWND m_hCurrentPage = nullptr;
    std::vector<Page> m_pages;
    CDlgPrompt* m_tipWindow = nullptr;
    CString m_tipText;
    CString m_pendingText;
    UINT_PTR m_hoverTimer = static_cast<UINT_PTR>(-1);
    HTREEITEM m_pendingItem = nullptr;
};

// The main frame's bar, null when it has none.
CDlgToolBarInfoTree* FindInfoTreeBar();
// The information tree of the main frame's bar is filled again from
// InfoTree.ini (and the selection tree from SelectStockTree.ini with
// selection); nothing without the bar.
void RefillInfoTreeBar(BOOL selection);
