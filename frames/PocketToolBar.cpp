/*
 * Builds a docked side bar whose folder bar switches between trees of commands, and keeps one
 * shared pointer to it for the free functions at the end. ShowPocketBar drives the flow:
 * GetPocketBar creates the window, OnCreate makes the folder bar and two empty trees, then
 * FillPages puts them into folders and turns menus into tree items. Item data carries a leaf's
 * command id or a folder's marker. FillPages takes the formula folder as the sign that its work is
 * done, so it may run on each show. OnDestroy withdraws the shared pointer before PostNcDestroy
 * deletes the child objects.
 */
#include "frames/PocketToolBar.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/EnvItems.h"
#include "app/Environment.h"
#include "app/FavoriteStore.h"
#include "app/MainFrameAccess.h"
#include "app/ui/PluginLibraries.h"
#include "app/ui/PluginRecords.h"
#include "app/ui/ProgramGlobals.h"
#include "controls/VukCoolOutBarCtrl.h"
#include "frames/ChildFrame.h"
#include "frames/VqChildFrame.h"
#include "grid/table/MarketMenus.h"
#include "info/NewsTreeCtrl.h"
#include "bars/PageBlockMenus.h"
#include "platform/Profile.h"
#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Frame.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ToolTipCtrl.h"

namespace {

constexpr SHORT kInfoBackColor = 83;     // 资讯背景颜色
constexpr SHORT kInfoTextColor = 84;     // 资讯前景颜色
constexpr SHORT kInfoBrowseFont = 2009;  // 资讯浏览
// Child, visible, border, buttons, lines; the root items get their buttons
// too (lines at root).
constexpr DWORD kTreeStyle = 0x50800023 | TVS_LINESATROOT;
constexpr DWORD kFolderBarFlags = 508;
constexpr UINT kCloseBitmap = 30999;
// The picture spans the box's width from the bar's right edge; its cross
// lies inside the close box (right - 21 to right - 7).
constexpr int kCloseWidth = 21, kCloseHeight = 16, kCrossLeft = 3, kCrossSize = 11;
// The same colour as the key DrawBar gives to TransparentBlt: D6, D3, CE are 214, 211, 206. The
// two must change together, or the picture's background shows as a box.
constexpr uint32_t kCloseBack = 0xFFD6D3CEu;  // RGB(214,211,206), drawn transparent
constexpr UINT kSystemBlockFirst = 26265;
constexpr UINT kUserBlockFirst = 26237;
// The markets append to one menu in turn, so this order is the order of the leaves under 系统分类.
constexpr WORD kCategoryMarkets[] = {0x1100, 0x1200, 0x4000, 0x1140};
// Marks folders made from sub-menus; the stock tree's root folders carry 0 or 241 instead.
constexpr DWORD_PTR kFolderData = static_cast<DWORD_PTR>(-1);
// Twenty ids from 26237 end at 26256, below 26265 where the system blocks start.
constexpr int kMaxUserBlockLeaves = 20;

// Set by GetPocketBar once the window exists, cleared by OnDestroy or the destructor.
CPocketToolBar* g_pocketBar = nullptr;

// An id without a title here, such as the favourites page, gives an empty text and not null.
const char* PageTitle(int pageId) {
    switch (pageId) {
    case CPocketToolBar::kFunctionPage: return "功能";
    case CPocketToolBar::kFormulaPage: return "公式";
    case CPocketToolBar::kStockPage: return "股票";
    default: return "";
    }
}

// The information colours and font of the environment.
void GiveInfoLook(CWnd* window) {
    // Each part is applied on its own: an item the environment lacks leaves that part of the look
    // as it was. The colours go out as tree-view messages, so the window is expected to be a tree
    // view.
    CEnvironment* env = GetEnvironment();
    if (!env || !window || !window->GetSafeHwnd()) return;
    if (CLineAttr* back = env->FindColorItem(kInfoBackColor)) window->SendMessage(TVM_SETBKCOLOR, 0, back->color);
    if (CLineAttr* text = env->FindColorItem(kInfoTextColor)) window->SendMessage(TVM_SETTEXTCOLOR, 0, text->color);
    if (CEnvValueItem* font = env->FindFontItem(kInfoBrowseFont); font && font->font)
        window->SetFont(font->font.get(), TRUE);
}

// Borrowed from the environment and not deleted here. Null without an environment; the controls
// then simply get no image list.
CImageList* SharedImages() {
    CEnvironment* env = GetEnvironment();
    return env ? static_cast<CImageList*>(env->m_pFormulaImageList) : nullptr;
}

// One image serves the normal and the selected state, so a folder keeps its picture when selected.
// Null when the insertion failed.
HTREEITEM AppendFolder(CTreeCtrl* tree, const char* text, HTREEITEM parent, int image, DWORD_PTR data) {
    HTREEITEM item = tree->InsertItem(text, image, image, parent, TVI_LAST);
    if (item) tree->SetItemData(item, data);
    return item;
}

// The data is the leaf's command id. Unlike a folder, a leaf changes its picture when selected,
// from 42 to 65.
HTREEITEM AppendLeaf(CTreeCtrl* tree, const char* text, HTREEITEM parent, DWORD_PTR data) {
    HTREEITEM item =
        tree->InsertItem(text, CPocketToolBar::kLeafImage, CPocketToolBar::kLeafSelectedImage, parent, TVI_LAST);
    if (item) tree->SetItemData(item, data);
    return item;
}

// The menu of the pocket bar's function tree: the analysis windows by
// group, each entry a command the page frames carry out.
void RegisterFunctionMenu() {
    // A menu already registered under this id is kept, so filling a tree again does not build the
    // table twice.
    if (FindMenuResource(CPocketToolBar::kFunctionMenuId)) return;
    using Items = std::vector<MenuResourceItem>;
    auto cmd = [](const char* text, UINT id) { return MenuResourceItem{text, id, MF_STRING, {}}; };
    // A popup carries id 0 just as a separator does; AddMenuToTree tells them apart by asking for
    // the sub-menu before it looks at the id.
    auto popup = [](const char* text, Items items) { return MenuResourceItem{text, 0, MF_POPUP, std::move(items)}; };
    RegisterMenuResource(
        CPocketToolBar::kFunctionMenuId,
        {popup("大盘分析", {cmd("沪深报价", 28768), cmd("板块热点追踪", 28791), cmd("星空图", 30024)}),
         popup("报价分析", {cmd("港股报价", 28769), cmd("期货报价", 28770), cmd("外盘报价", 28771),
                            cmd("外汇报价", 28772)}),
         popup("报表分析", {cmd("区间分析-涨跌幅度", 29913), cmd("区间分析-换手率排名", 29914),
                            cmd("区间分析报表", 29918), cmd("热门板块分析", 29896), cmd("强弱分析报表", 29897)}),
         popup("即时分析", {cmd("分时走势", 30013), cmd("技术分析", 30012), cmd("TICK分笔图", 30038),
                            cmd("个股资料", 30014)}),
         popup("专家分析", {cmd("选股系统", 29864), cmd("系统测试", 29876), cmd("交易系统指示", 29900),
                            cmd("五彩K线指示", 29901)}),
         popup("预警系统", {cmd("预警设置", 29813), cmd("预警列表", 29814), cmd("预警系统", 29869)}),
         {"", 0, MF_SEPARATOR, {}},
         popup("功能", {cmd("公式管理", 30006), cmd("公式查找", 29886), cmd("所属板块", 30045),
                        cmd("加入到板块", 29998)}),
         popup("工具", {cmd("股市计算器", 29815), cmd("备忘录", 29804), cmd("期货计算器", 29818)}),
         popup("设置", {cmd("系统设置", 30000), cmd("字体设置", 29993)})});
}

// The close box's picture: a dark cross on the transparent colour.
void RegisterCloseBitmap() {
    // OnCreate runs for each new bar window, but the pixels are registered once per process.
    static std::once_flag once;
    std::call_once(once, [] {
        std::vector<uint32_t> argb(static_cast<size_t>(kCloseWidth * kCloseHeight), kCloseBack);
        // Two diagonals, each two pixels wide, over rows 2 to 12. At i = 0 they set columns 3, 4
        // and 13, 14; at i = 5 both set 8, 9; at i = 10 they have changed sides. Column 14 is the
        // highest used, inside the width of 21.
        for (int i = 0; i < kCrossSize; ++i)
            for (int pen = 0; pen < 2; ++pen) {
                const int row = 2 + i;
                argb[static_cast<size_t>(row * kCloseWidth + kCrossLeft + i + pen)] = 0xFF202020u;
                argb[static_cast<size_t>(row * kCloseWidth + kCrossLeft + kCrossSize - 1 - i + pen)] = 0xFF202020u;
            }
        RegisterBitmapPixels(kCloseBitmap, kCloseWidth, kCloseHeight, std::move(argb));
    });
}

// A double click on the stock tree's user-block folder reads it again.
void ReloadBlockFolder(CNewsTreeCtrl* tree, UINT command, HTREEITEM item) {
    // The hook is one for the whole tree class, so calls for trees other than this bar's stock
    // tree end here.
    if (!g_pocketBar || tree != g_pocketBar->GetStockTree() || !item) return;
    // The command serves as the kind: 242 reads the block file, another value the user's blocks.
    CPocketToolBar::FillCustomBlocks(tree, command, item);
    tree->Expand(item, TVE_EXPAND);
}

// The favourites page (id 4) is a tree when a bar gives one.
void FillFavoritePage(const std::vector<CString>& keys) {
    // A folder without a window answers with the folder bar itself; the cast lets just a tree
    // through.
    auto* tree = dynamic_cast<CTreeCtrl*>(GetPocketBarPage(CPocketToolBar::kFavoritePage));
    if (!tree || !tree->GetSafeHwnd()) return;
    HTREEITEM root = tree->InsertItem("我的收藏夹", 0, 0, TVI_ROOT, TVI_LAST);
    for (const CString& key : keys) tree->InsertItem(key.GetString(), 5, 5, root, TVI_LAST);
}

}  // namespace

CPocketToolBar::CPocketToolBar() {
    m_sizeDefault = CSize(180, 200);
    m_bAutoDelete = true;
}

CPocketToolBar::~CPocketToolBar() {
    // Compared first, because a bar dropped after a failed Create was not the shared one.
    if (g_pocketBar == this) g_pocketBar = nullptr;
}

// The tree is a child of the folder bar, which must have its window by then. The caller owns the
// result; on failure the object is freed here and null comes back.
CNewsTreeCtrl* CPocketToolBar::MakeTree(UINT id) {
    auto* tree = new CNewsTreeCtrl;
    tree->SetMode(1);
    if (!tree->Create(kTreeStyle, CRect(0, 0, 0, 0), m_folderBar, id)) {
        delete tree;
        return nullptr;
    }
    if (CImageList* images = SharedImages()) tree->SetImageList(images, TVSIL_NORMAL);
    return tree;
}

int CPocketToolBar::OnCreate(LPCREATESTRUCT lpcs) {
    if (CDlgToolBarBase::OnCreate(lpcs) == -1) return -1;
    SetWindowText("raz");
    RegisterCloseBitmap();
    m_tip = new CToolTipCtrl;
    if (m_tip->Create(this)) {
        m_tip->AddTool(this, "raz");
        m_tip->Activate(TRUE);
    }
    delete m_folderBar;
    m_folderBar = new CVukCoolOutBarCtrl;
    // If the folder bar gets no window, the trees stay null and creation still succeeds: AddPage
    // then answers -1 and the fill functions return at once.
    if (m_folderBar->Create(WS_CHILD, CRect(0, 0, 0, 0), this, kFolderBarId, kFolderBarFlags)) {
        if (CWnd* main = GetMainFrameWnd()) m_folderBar->SetOwner(main);
        if (CImageList* images = SharedImages()) {
            m_folderBar->SetImageList(images, 2);
            m_folderBar->SetImageList(images, 1);
        }
        m_folderBar->SetSmallIconView(TRUE);
        m_functionTree = MakeTree(kFunctionTreeId);
        m_stockTree = MakeTree(kStockTreeId);
    }
    // The hook may outlast the bar, since ReloadBlockFolder goes by the shared pointer and does
    // nothing while that is null.
    CNewsTreeCtrl::SetCommandTreeHook(&ReloadBlockFolder);
    return 0;
}

void CPocketToolBar::OnDestroy() {
    // Cleared before the windows go, so that GetPocketBar no longer hands out a bar that is being
    // destroyed.
    if (g_pocketBar == this) g_pocketBar = nullptr;
    if (m_tip && m_tip->GetSafeHwnd()) m_tip->DestroyWindow();
    CDlgToolBarBase::OnDestroy();
}

// The children's windows went before; their objects are the bar's.
void CPocketToolBar::PostNcDestroy() {
    delete m_functionTree;
    delete m_stockTree;
    delete m_folderBar;
    delete m_tip;
    m_functionTree = m_stockTree = nullptr;
    m_folderBar = nullptr;
    m_tip = nullptr;
    // Comes last: m_bAutoDelete is set, so the base may delete this object here, and no member may
    // be used afterwards.
    CDlgToolBarBase::PostNcDestroy();
}

// ---- pages -----------------------------------------------------------------------

int CPocketToolBar::AddPage(CWnd* window, int pageId) {
    if (!m_folderBar || !m_folderBar->GetSafeHwnd()) return -1;
    // The page id is stored as the folder's data, by which GetPageWindow finds it again whatever
    // its position.
    if (!window) return m_folderBar->AddFolder(PageTitle(pageId), static_cast<DWORD>(pageId));
    GiveInfoLook(window);
    return m_folderBar->AddFolderWnd(PageTitle(pageId), window, static_cast<DWORD>(pageId), m_folderBar);
}

CWnd* CPocketToolBar::GetPageWindow(int pageId) const {
    if (!m_folderBar || !m_folderBar->GetSafeHwnd()) return nullptr;
    for (int i = 0; i < m_folderBar->GetFolderCount(); ++i) {
        if (m_folderBar->GetFolderData(i) != static_cast<DWORD>(pageId)) continue;
        CWnd* window = m_folderBar->GetFolderWnd(i);
        // Standing in for a missing window keeps "folder without a window" apart from "no such
        // folder". FillPages depends on this to see that the formula page exists although the
        // plug-in gave no tree.
        return window ? window : m_folderBar;
    }
    return nullptr;
}

void CPocketToolBar::FillPages() {
    // The formula folder is added with or without a plug-in, so its presence proves an earlier
    // fill. Without this test each show would append the folders again.
    if (GetPageWindow(kFormulaPage) || !GetMainFrameWnd()) return;
    AddPage(m_functionTree, kFunctionPage);
    FillFunctionTree(m_functionTree);
    CWnd* formula = nullptr;
    if (g_pCompDll && m_folderBar) {
        // The plug-in makes its formula tree as a child of the window named
        // in the request's second word.
        ExpressRequest request;
        request.Clear();
        request.output = HandleFromHwnd(m_folderBar->GetSafeHwnd());
        formula = static_cast<CWnd*>(g_pCompDll->OpenExpress(0, &request));
        // A pointer without a live window counts as no tree, and the page becomes an empty folder.
        if (formula && !::IsWindow(formula->GetSafeHwnd())) formula = nullptr;
    }
    AddPage(formula, kFormulaPage);
    AddPage(m_stockTree, kStockPage);
    FillStockTree();
    // Only the open folder's window shows.
    for (CWnd* page : {static_cast<CWnd*>(m_stockTree), formula})
        if (page && page->GetSafeHwnd()) page->ShowWindow(SW_HIDE);
    // Folder 0 is the function page because it was added first; its tree is therefore left out of
    // the hiding above.
    if (m_folderBar && m_folderBar->GetSafeHwnd()) m_folderBar->SetSelFolder(0);
    LayoutContent();
}

void CPocketToolBar::FillFunctionTree(CTreeCtrl* tree) {
    if (!tree || !tree->GetSafeHwnd()) return;
    RegisterFunctionMenu();
    CMenu menu;
    if (menu.LoadMenu(kFunctionMenuId)) AddMenuToTree(&menu, tree, TVI_ROOT);
    // Stands outside the menu's condition, so the leaf is there, and last, even when the menu does
    // not load.
    AppendLeaf(tree, "交易委托", TVI_ROOT, kTradeCommand);
}

// Calls itself for each sub-menu, so the tree gets as many levels as the menu has.
void CPocketToolBar::AddMenuToTree(CMenu* menu, CTreeCtrl* tree, HTREEITEM parent) {
    if (!menu || !tree) return;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        CString text;
        // Read by position, since popups and separators have no id of their own to ask by.
        menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        if (CMenu* sub = menu->GetSubMenu(i)) {
            // A null parent counts as the root too, as the tree control treats it.
            const int image = parent == TVI_ROOT || !parent ? kRootFolderImage : kFolderImage;
            // When the folder cannot be inserted, its whole sub-menu is left out instead of
            // landing one level too high.
            if (HTREEITEM folder = AppendFolder(tree, text.GetString(), parent, image, kFolderData))
                AddMenuToTree(sub, tree, folder);
            continue;
        }
        const UINT id = menu->GetMenuItemID(i);
        if (id == 0) continue;  // a separator
        AppendLeaf(tree, text.GetString(), parent, id);
    }
}

void CPocketToolBar::FillStockTree() {
    CTreeCtrl* tree = m_stockTree;
    if (!tree || !tree->GetSafeHwnd()) return;
    // Makes a repeated fill replace the three folders and not double them.
    tree->DeleteAllItems();
    {
        // The menu is a mere carrier and is not shown: the menu builder fills it, AddMenuToTree
        // copies it, and it goes at the end of the block.
        CMenu menu;
        menu.CreatePopupMenu();
        for (WORD market : kCategoryMarkets) AppendMarketKindItems(&menu, market, -1, nullptr, 0, nullptr);
        if (HTREEITEM folder = AppendFolder(tree, "系统分类", TVI_ROOT, kRootFolderImage, 0))
            AddMenuToTree(&menu, tree, folder);
    }
    {
        CMenu menu;
        menu.CreatePopupMenu();
        std::vector<CMenu*> popups;
        BuildBlockMenu(&menu, kSystemBlockFirst, &popups, nullptr, 0, "", "block.def");
        if (HTREEITEM folder = AppendFolder(tree, "系统板块", TVI_ROOT, kRootFolderImage, 0))
            AddMenuToTree(&menu, tree, folder);
        // Destroying the top menu destroys the attached popups' handles as well. Each CMenu object
        // is therefore detached from its dead handle before it is deleted; otherwise its
        // destructor would destroy the handle a second time.
        menu.DestroyMenu();
        for (CMenu* popup : popups) {
            popup->Detach();
            delete popup;
        }
    }
    // 241 is stored as the folder's data and passed as the kind of the first fill.
    if (HTREEITEM folder = AppendFolder(tree, "自定义板块", TVI_ROOT, kRootFolderImage, kUserBlocks))
        FillCustomBlocks(tree, kUserBlocks, folder);
}

void CPocketToolBar::FillCustomBlocks(CTreeCtrl* tree, UINT kind, HTREEITEM parent) {
    if (!tree || !tree->GetSafeHwnd() || !parent) return;
    while (HTREEITEM child = tree->GetChildItem(parent)) tree->DeleteItem(child);
    if (kind == kUserBlockFile) {
        const CString path = GetDirectory(DIR_BLOCK) + "UsrDefblock.def";
        // The ids run on across sections: sections of three and two keys get 26265 to 26267 and
        // 26268 to 26269. A section without keys makes no folder and uses no id.
        UINT id = kSystemBlockFirst;
        for (const CString& section : GetProfileSectionNames(path.GetString())) {
            const std::vector<CString> keys = GetProfileKeyNames(section.GetString(), path.GetString());
            if (keys.empty()) continue;
            // Takes the leaf's picture and, unlike the folders from sub-menus, is not given the -1
            // marker.
            HTREEITEM folder = tree->InsertItem(section.GetString(), kLeafImage, kLeafImage, parent, TVI_LAST);
            if (!folder) continue;
            for (const CString& key : keys) AppendLeaf(tree, key.GetString(), folder, id++);
        }
        return;
    }
    CEnvironment* env = GetEnvironment();
    std::vector<CString> names;
    // Without an environment the list stays empty, and so does the folder, whose old children are
    // already gone.
    if (env) env->GetBlockNames(static_cast<int>(kUserBlocks), &names);
    // The user-block commands run from 26237 for at most 20 blocks.
    UINT id = kUserBlockFirst;
    for (size_t i = 0; i < names.size() && i < static_cast<size_t>(kMaxUserBlockLeaves); ++i)
        AppendLeaf(tree, names[i].GetString(), parent, id++);
}

// ---- look and messages -----------------------------------------------------------

LRESULT CPocketToolBar::OnRefreshSettings(WPARAM, LPARAM) {
    GiveInfoLook(m_functionTree);
    GiveInfoLook(m_stockTree);
    // An empty formula page answers with the folder bar, which must not get the tree look.
    if (CWnd* formula = GetPageWindow(kFormulaPage); formula && formula != m_folderBar) GiveInfoLook(formula);
    return 0;
}

void CPocketToolBar::LayoutContent() {
    if (!GetSafeHwnd() || !m_folderBar || !m_folderBar->GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    // The caption strip stays free above: a client of 180 by 200 gives the folder bar 181 rows
    // from 19 on. A client lower than the caption gives height 0 instead of a negative one.
    m_folderBar->SetWindowPos(nullptr, client.left, kCaptionHeight, client.Width(),
                              std::max(0, client.Height() - kCaptionHeight), SWP_NOZORDER | SWP_NOACTIVATE);
    CRect band(client.left, client.top, client.right, client.top + kCaptionHeight);
    // The close picture hangs on the right edge, so the strip is redrawn after a change of width.
    InvalidateRect(&band, TRUE);
    // The folder bar was created without WS_VISIBLE and first appears here.
    if (!m_folderBar->IsWindowVisible()) m_folderBar->ShowWindow(SW_SHOW);
}

CRect CPocketToolBar::GetCloseBox() const {
    CRect client;
    GetClientRect(&client);
    // In a client 180 wide this takes x from 159 to 172 and y from 0 to 20, as PtInRect leaves out
    // the right and bottom edges. Rows from 19 on lie under the folder bar, which gets the clicks
    // there.
    return CRect(client.right - 21, client.top, client.right - 7, 21);
}

BOOL CPocketToolBar::OnEraseBkgnd(CDC* pDC) {
    if (!pDC) return TRUE;
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    // TRUE tells Windows that the background is done, so no brush is painted over it.
    return TRUE;
}

void CPocketToolBar::DrawBar(CDC* pDC, const CRect& rect) {
    if (!pDC) return;
    CRect band(rect.left, rect.top, rect.right, rect.top + 128);
    pDC->FillSolidRect(&band, ::GetSysColor(COLOR_SCROLLBAR));
    CBitmap bitmap;
    bool drawn = false;
    CDC source;
    // If loading, the memory DC or the blit fails, drawn stays false and the letter X below takes
    // the picture's place.
    if (bitmap.LoadBitmap(kCloseBitmap) && source.CreateCompatibleDC(pDC)) {
        BITMAP info{};
        bitmap.GetBitmap(&info);
        CBitmap* old = source.SelectObject(&bitmap);
        drawn = pDC->TransparentBlt(rect.right - info.bmWidth, 1, info.bmWidth, info.bmHeight, &source, 0, 0,
                                    info.bmWidth, info.bmHeight, RGB(214, 211, 206)) != FALSE;
        // The old bitmap goes back before the locals are destroyed, because GDI does not delete a
        // bitmap that is still selected into a DC.
        source.SelectObject(old);
    }
    if (!drawn) {
        pDC->FillSolidRect(&band, ::GetSysColor(COLOR_SCROLLBAR));
        const COLORREF oldText = pDC->SetTextColor(RGB(255, 255, 255));
        const int oldMode = pDC->SetBkMode(TRANSPARENT);
        CRect box(rect.right - 15, rect.top + 2, rect.right, rect.top + kCaptionHeight);
        pDC->DrawText("X", &box, DT_SINGLELINE | DT_LEFT | DT_TOP);
        // The DC is the caller's, so its text mode and colour are put back.
        pDC->SetBkMode(oldMode);
        pDC->SetTextColor(oldText);
    }
    // The grip: dotted rows across the band.
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    // Four rows with a dot in every second column: at a width of 180 x runs from 4 to 174.
    for (int y = 4; y <= 7; ++y)
        for (int x = 4; x < rect.Width() - 4; x += 2) pDC->SetPixel(x, y, shadow);
}

void CPocketToolBar::SetTipText(const char* text) {
    // Runs on each mouse move; without this test the tip would be updated again and again with the
    // same text.
    if (m_tipText == text) return;
    m_tipText = text;
    if (m_tip && m_tip->GetSafeHwnd()) m_tip->UpdateTipText(text, this);
}

void CPocketToolBar::OnLButtonDown(UINT nFlags, CPoint point) {
    if (GetCloseBox().PtInRect(point)) {
        // State 0 hides the bar. The base does not see this click, so it cannot take it as the
        // start of its own mouse handling.
        if (IsWindowVisible()) ShowPocketBar(0, 0);
        return;
    }
    CDlgToolBarBase::OnLButtonDown(nFlags, point);
}

void CPocketToolBar::OnMouseMove(UINT nFlags, CPoint point) {
    SetTipText(GetCloseBox().PtInRect(point) ? "关闭" : "raz");
    CDlgToolBarBase::OnMouseMove(nFlags, point);
}

BOOL CPocketToolBar::PreTranslateMessage(MSG* pMsg) {
    // The tool tip gets the bar's mouse messages by this relay; without it the tip would not learn
    // where the mouse is.
    if (m_tip && m_tip->GetSafeHwnd() && pMsg) m_tip->RelayEvent(pMsg);
    // Keys stay in the bar: the plain bar handling, not the side bars'
    // hand-over to the page.
    return CDialogBarBase::PreTranslateMessage(pMsg);
}

LRESULT CPocketToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETMINMAXINFO:
        if (auto* info = reinterpret_cast<MINMAXINFO*>(lParam)) info->ptMinTrackSize = CPoint(120, 120);
        // Returned without the base class, which could put another minimum in place of 120 by 120.
        return 0;
    case WM_USER + 1: return wParam == 2 || wParam == 3 ? 1 : 0;
    default: break;
    }
    return CDlgToolBarBase::WindowProc(message, wParam, lParam);
}

// ---- the program's bar ----------------------------------------------------------

CPocketToolBar* GetPocketBar(BOOL create) {
    // A pointer whose window is gone counts as no bar; with create set a new one is made.
    if (g_pocketBar && g_pocketBar->GetSafeHwnd()) return g_pocketBar;
    g_pocketBar = nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(GetMainFrameWnd());
    if (!create || !frame || !frame->GetSafeHwnd()) return nullptr;
    auto* bar = new CPocketToolBar;
    if (!bar->Create(frame, CPocketToolBar::kTemplateId, CPocketToolBar::kCreateStyle, CPocketToolBar::kBarId)) {
        if (!bar->GetSafeHwnd()) delete bar;
        return nullptr;
    }
    // Published after Create succeeded, so a bar that failed is not handed out.
    g_pocketBar = bar;
    // Both callbacks look the bar up when they are called, so they stay usable after it is gone
    // and find no page then.
    SetFavoritePageFiller(&FillFavoritePage);
    SetFavoritePageFinder([] { return GetPocketBarPage(CPocketToolBar::kFavoritePage); });
    return bar;
}

CWnd* GetPocketBarPage(int pageId) {
    CPocketToolBar* bar = GetPocketBar(FALSE);
    return bar ? bar->GetPageWindow(pageId) : nullptr;
}

void ShowPocketBar(int, int state) {
    CPocketToolBar* bar = GetPocketBar(TRUE);
    auto* frame = dynamic_cast<CFrameWnd*>(GetMainFrameWnd());
    if (!bar || !frame) return;
    // Filled before it shows, so the bar does not appear empty. A request to hide passes here as
    // well and makes the bar if there was none.
    bar->FillPages();
    frame->ShowControlBar(bar, state == SW_SHOW, FALSE);
    frame->RecalcLayout();
}

void TogglePocketBar() {
    // Asks without create, so that the test itself does not make a bar.
    CPocketToolBar* bar = GetPocketBar(FALSE);
    ShowPocketBar(0, bar && bar->IsWindowVisible() ? 0 : SW_SHOW);
}

bool IsPocketBarVisible() {
    CPocketToolBar* bar = GetPocketBar(FALSE);
    return bar && bar->IsWindowVisible();
}
