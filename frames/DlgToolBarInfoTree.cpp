/*
 * Runs a docking bar that shows one page at a time under a tab strip: a web page, a plug-in's
 * formula tree, an information tree or a stock-selection tree. Creation makes the strip, then the
 * pages the configuration switches on. A page is recorded in m_pages and its tab carries the same
 * id, which is how a click finds the window. The two trees are filled from ini files, where a
 * section is a folder path and a key is a leaf, and file answers refill them. Tree nodes have to
 * be freed before their items go.
 */
#include "frames/DlgToolBarInfoTree.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/DirectoryTable.h"
#include "app/EnvItems.h"
#include "app/Environment.h"
#include "app/PacketRecords.h"
#include "app/ProfileHelpers.h"
#include "app/ui/PluginLibraries.h"
#include "app/ui/ProgramGlobals.h"
#include "bars/tabs/NuvCoolTab.h"
#include "controls/DlgPrompt.h"
#include "frames/ChildFrame.h"
#include "frames/FrameBarFactory.h"
#include "frames/InfoTreeBar.h"
#include "frames/InfoTreeTips.h"
#include "frames/InfoUserRights.h"
#include "comm/RequestSending.h"
#include "frames/VqChildFrame.h"
#include "html/browser/HtmlInfoDlg.h"
#include "info/NewsTreeCtrl.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Frame.h"
#include "platform/ui/TreeInfoTip.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr const char* kTabSection = "Tab设置";
constexpr const char* kMyInfoFolder = "我的资讯";
constexpr const char* kInfoTreeFile = "InfoTree.ini";
constexpr const char* kSelectionTreeFile = "SelectStockTree.ini";
constexpr SHORT kInfoBackColor = 83;   // 资讯背景颜色
constexpr SHORT kInfoTextColor = 84;   // 资讯前景颜色
constexpr SHORT kInfoBrowseFont = 2009;  // 资讯浏览
constexpr int kFolderImage = 9, kLeafImage = 2;
constexpr DWORD kTabMaskTextData = 0x9;
// Codes the tab strip reports. The two fixed-item codes come with a CoolTabItem pointer in wParam;
// the others are read with wParam as a tab index.
constexpr int kTabSelected = -1, kTabDoubleClicked = -2, kFixedClicked = -3, kFixedRightClicked = -5, kTabHover = -6,
              kOffItems = -7, kTabClose = -8;
constexpr SHORT kFixedIgnored = 0x2000, kFixedList = 0x1000;
// Answers: an information file, a stock-selection answer; the file name
// field of a file answer.
constexpr WORD kFileAnswer = 1285, kSelectionAnswer = 1286;
// The field ends at byte 416 (224 + 192), so a shorter answer yields no name.
constexpr int kFilePathOffset = 224, kFilePathLength = 192;

int AdvanceInt(const char* key, int fallback) {
    return static_cast<int>(GetPrivateProfileInt(kTabSection, key, fallback, GetAdvanceFileCfgPath().GetString()));
}

CString AdvanceText(const char* key, const char* fallback) {
    return GetPrivateProfileCString(kTabSection, key, fallback, GetAdvanceFileCfgPath().GetString());
}

bool StartsWith(const CString& text, const char* prefix) {
    return std::strncmp(text.GetString(), prefix, std::strlen(prefix)) == 0;
}

CString Trimmed(CString text) {
    text.Trim();
    return text;
}

// The item's node and those of everything below it are freed.
void FreeBranch(CNewsTreeCtrl* tree, HTREEITEM item) {
    delete tree->NodeOf(item);
    // Cleared so that a later walk over the item's data does not meet the freed pointer.
    tree->SetItemData(item, 0);
    if (HTREEITEM child = tree->GetChildItem(item)) tree->FreeNodeData(child);
}

// Looks at direct children, ignoring case, and returns the first match. TVI_ROOT is a marker and
// not a real item, so the top level starts from GetRootItem.
HTREEITEM FindChild(CTreeCtrl* tree, HTREEITEM parent, const CString& text) {
    HTREEITEM child = parent == TVI_ROOT ? tree->GetRootItem() : tree->GetChildItem(parent);
    for (; child; child = tree->GetNextSiblingItem(child))
        if (tree->GetItemText(child).CompareNoCase(text) == 0) return child;
    return nullptr;
}

// The folder path of a section, made where missing; null when the name
// holds no folder.
HTREEITEM WalkFolders(CNewsTreeCtrl* tree, const CString& section) {
    HTREEITEM parent = TVI_ROOT;
    int start = 0;
    bool any = false;
    // For "A - B" the first pass takes "A" and moves start to 3, the second takes "B" and moves it
    // past the end. Names are trimmed and empty parts skipped, so "A--B" and "A-B-" lead to the
    // same folder as "A-B".
    while (start <= section.GetLength()) {
        int end = section.Find('-', start);
        if (end < 0) end = section.GetLength();
        const CString name = Trimmed(section.Mid(start, end - start));
        start = end + 1;
        if (name.IsEmpty()) continue;
        HTREEITEM folder = FindChild(tree, parent, name);
        // An existing folder is reused, so the sections "A-B" and "A-C" share one folder A.
        if (!folder) folder = tree->InsertItem(name, kFolderImage, kFolderImage, parent, TVI_LAST);
        if (!folder) return nullptr;
        parent = folder;
        any = true;
    }
    return any ? parent : nullptr;
}

// "url" in any case means a web address in both files; another non-empty type takes its kind from
// the file it stands in.
int8_t KindOfType(const CString& type, bool selectionFile) {
    if (type.IsEmpty()) return CDlgToolBarInfoTree::kUntyped;
    if (type.CompareNoCase("url") == 0) return CDlgToolBarInfoTree::kWebAddress;
    return selectionFile ? CDlgToolBarInfoTree::kSelectionItem : CDlgToolBarInfoTree::kInfoItem;
}

CString FileNameOfAnswer(const BYTE* answer, size_t length) {
    if (length < static_cast<size_t>(kFilePathOffset + kFilePathLength)) return CString();
    const char* path = reinterpret_cast<const char*>(answer + kFilePathOffset);
    // The field may be filled to its last byte without a terminator, so the length search is
    // bounded.
    const size_t size = strnlen(path, kFilePathLength);
    // Walks back to the last separator of either sort: "Setting\InfoTree.ini" has 20 characters,
    // start stops at 8, and "InfoTree.ini" remains. A path that ends in a separator gives an empty
    // name.
    size_t start = size;
    while (start > 0 && path[start - 1] != '\\' && path[start - 1] != '/') --start;
    return CString(path + start, static_cast<int>(size - start));
}

// Colours and font are applied independently, so a missing item leaves that part of the window's
// look alone. The font stays owned by the environment's item and has to outlive its use by the
// window.
void GiveInfoLook(CWnd* window) {
    CEnvironment* env = GetEnvironment();
    if (!env || !window || !window->GetSafeHwnd()) return;
    if (CLineAttr* back = env->FindColorItem(kInfoBackColor)) window->SendMessage(TVM_SETBKCOLOR, 0, back->color);
    if (CLineAttr* text = env->FindColorItem(kInfoTextColor)) window->SendMessage(TVM_SETTEXTCOLOR, 0, text->color);
    if (CEnvValueItem* font = env->FindFontItem(kInfoBrowseFont); font && font->font) window->SetFont(font->font.get(), TRUE);
}

}  // namespace

IMPLEMENT_DYNAMIC(CDlgToolBarInfoTree, CExtControlBarNuv)

CDlgToolBarInfoTree::CDlgToolBarInfoTree() = default;

// The bar belongs to its window and deletes itself in PostNcDestroy, so a caller must not delete
// the result. Null comes back for a frame without a window or a failed creation.
CDlgToolBarInfoTree* CDlgToolBarInfoTree::MakeOnFrame(CFrameWnd* frame) {
    if (!frame || !frame->GetSafeHwnd()) return nullptr;
    auto* bar = new CDlgToolBarInfoTree;
    bar->EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    if (!bar->Create(nullptr, frame, kBarId, kWindowStyle)) {
        // A window that was made deletes its object when it goes.
        if (!bar->GetSafeHwnd()) delete bar;
        return nullptr;
    }
    bar->DockInto(frame);
    return bar;
}

// ---- tree files ------------------------------------------------------------------

void CDlgToolBarInfoTree::FillTreeFromConfig(CNewsTreeCtrl* tree, const char* fileName, HTREEITEM* last) {
    // A null tree is accepted and ignored, so callers may pass a page that was not switched on.
    // last is written when a leaf is inserted and otherwise left alone, so the caller has to
    // initialise it.
    if (!tree || !tree->GetSafeHwnd() || !fileName) return;
    const CString path = GetDirectory(DIR_SETTING) + fileName;
    const bool selectionFile = CString(fileName).CompareNoCase(kSelectionTreeFile) == 0;
    // Every root item but 我的资讯 goes, with its records.
    for (HTREEITEM item = tree->GetRootItem(); item;) {
        // Fetched before the deletion, because a deleted item can no longer lead to its sibling.
        HTREEITEM next = tree->GetNextSiblingItem(item);
        if (tree->GetItemText(item).CompareNoCase(kMyInfoFolder) != 0) {
            FreeBranch(tree, item);
            tree->DeleteItem(item);
        }
        item = next;
    }
    for (const CString& section : GetProfileSectionNames(path.GetString())) {
        const CString name = Trimmed(section);
        if (name.IsEmpty() || StartsWith(name, "添加主菜单") || StartsWith(name, "添加资料子菜单")) continue;
        const InfoUserRights& rights = GetInfoUserRights();
        // Tested before the folder is made, so a section the user has no right to leaves no empty
        // folder behind.
        if (!rights.AllowsSection(name)) continue;
        HTREEITEM folder = WalkFolders(tree, name);
        if (!folder) continue;
        // The pairs are read by the section name as the file spells it; the trimmed form serves
        // the folders, the rights and the nodes.
        for (const auto& [key, value] : GetProfileSectionPairs(section.GetString(), path.GetString())) {
            if (StartsWith(key, "菜单分割条") || !rights.AllowsKey(name, key)) continue;
            // A value reads "target;type", and further fields are ignored: "news.htm;url;1" gives
            // the target "news.htm" and the type "url;1", cut to "url". A value without a
            // semicolon makes no leaf.
            const int split = value.Find(';');
            if (split < 0) continue;
            CString type = value.Mid(split + 1);
            if (const int more = type.Find(';'); more >= 0) type = type.Left(more);
            auto node = std::make_unique<InfoTreeNode>();
            node->kind = KindOfType(Trimmed(type), selectionFile);
            node->target = value.Left(split);
            node->section = name;
            node->label = key;
            // The node is moved into the tree here, so its fields have to be set before this call.
            HTREEITEM leaf = tree->InsertNode(folder, key.GetString(), std::move(node));
            if (!leaf) continue;
            tree->SetItemImage(leaf, kLeafImage, kLeafImage);
            if (last) *last = leaf;
        }
    }
    // Follows the first child down from the first root item and selects where it ends. On a refill
    // the kept 我的资讯 folder can stand ahead of the new ones and so receive the selection.
    HTREEITEM deepest = tree->GetRootItem();
    while (deepest)
        if (HTREEITEM child = tree->GetChildItem(deepest)) deepest = child;
        else break;
    if (deepest) tree->SelectItem(deepest);
}

CString CDlgToolBarInfoTree::FormatTipText(const CString& entry, const CString& itemText) {
    if (entry.IsEmpty()) return itemText;
    // Defaults for an entry that does not parse. "500,200,Hello" on the item "News" gives
    // "Hello;500;200;News", while "abc" gives ";400;300;News". The limit of 199 leaves room for
    // the terminator.
    int width = 400, height = 300;
    char text[200] = {};
    std::sscanf(entry.GetString(), "%d,%d,%199s", &width, &height, text);
    CString tip;
    tip.Format("%s;%d;%d;%s", text, width, height, itemText.GetString());
    return tip;
}

void CDlgToolBarInfoTree::AddFolderFiles(const char* folderPath, const char* folderName, HTREEITEM parent) {
    if (!m_infoTree || !folderPath || !files::IsFolder(folderPath)) return;
    HTREEITEM under = parent ? parent : TVI_ROOT;
    // With a name, the files go into a new folder below parent; without one, they go directly
    // below parent or the root.
    if (folderName && *folderName) under = m_infoTree->InsertItem(folderName, kFolderImage, kFolderImage, under, TVI_LAST);
    if (!under) return;
    CString folder(folderPath);
    // Brings the path to backslashes with exactly one at the end, so "D:/news/" and "D:\news" both
    // become "D:\news\".
    folder.Replace('/', '\\');
    folder.TrimRight('\\');
    folder += '\\';
    files::CFileFind finder;
    for (bool more = finder.FindFile((folder + "*.*").GetString()); more;) {
        // FindNextFile makes the found file current and returns false on the last one, which still
        // has to be added; the result therefore decides about the next round, not this one.
        more = finder.FindNextFile();
        if (finder.IsDirectory() || finder.IsDots()) continue;
        auto node = std::make_unique<InfoTreeNode>();
        node->kind = kLocalFile;
        node->target = folder + finder.GetFileName().c_str();
        HTREEITEM leaf = m_infoTree->InsertNode(under, finder.GetFileTitle().c_str(), std::move(node));
        if (leaf) m_infoTree->SetItemImage(leaf, kLeafImage, kLeafImage);
    }
}

// ---- pages and tabs -----------------------------------------------------------------

CWnd* CDlgToolBarInfoTree::GetFormulaPage() const {
    // A handle is kept and not a pointer, so a page whose window has been destroyed reads as null.
    return ::IsWindow(m_hFormulaPage) ? CWnd::FromHandle(m_hFormulaPage) : nullptr;
}

CWnd* CDlgToolBarInfoTree::GetCurrentPage() const {
    return ::IsWindow(m_hCurrentPage) ? CWnd::FromHandle(m_hCurrentPage) : nullptr;
}

// Gives the page id stored in the tab, not its position; -1 means no strip or no selected tab.
int CDlgToolBarInfoTree::GetSelectedPageId() const {
    if (!m_tabs) return -1;
    const CoolTabItem* item = m_tabs->GetItemAt(m_tabs->GetCurSel());
    return item ? static_cast<int>(item->data) : -1;
}

// The id stored in the tab is what links it to the m_pages entry; PageOfTab, SelectTab and
// GetSelectedPageId depend on it.
void CDlgToolBarInfoTree::AddPage(CWnd* window, int pageId, const char* caption) {
    if (!window || !window->GetSafeHwnd()) return;
    m_pages.push_back({window->GetSafeHwnd(), pageId});
    if (m_tabs) m_tabs->InsertItem(kTabMaskTextData, m_tabs->GetItemCount(), caption, -1, pageId);
}

// Matches by id and not by position, and skips entries whose window is gone.
CWnd* CDlgToolBarInfoTree::PageOfTab(int index) const {
    const CoolTabItem* item = m_tabs ? m_tabs->GetItemAt(index) : nullptr;
    if (!item) return nullptr;
    for (const Page& page : m_pages)
        if (page.id == static_cast<int>(item->data) && ::IsWindow(page.window)) return CWnd::FromHandle(page.window);
    return nullptr;
}

CNewsTreeCtrl* CDlgToolBarInfoTree::MakeTree(int8_t mode) {
    auto* tree = new CNewsTreeCtrl;
    tree->SetMode(mode);
    // Made with an empty rectangle; LayoutContent gives the tree its size once it is the current
    // page.
    if (!tree->Create(0x50000823 | TVS_INFOTIP, CRect(0, 0, 0, 0), this, kTreeId)) {
        delete tree;
        return nullptr;
    }
    return tree;
}

void CDlgToolBarInfoTree::CreateHtmlTab() {
    const CString name = AdvanceText("左边超文本页签-名称", "公式");
    const CString address = AdvanceText("左边超文本页签-地址", "leftInfo.htm");
    if (m_htmlPage) return;
    // The dialog receives the address of m_htmlPage, and the test after this line relies on that
    // member having been set through it.
    new CHtmlInfoDlg(this, &m_htmlPage, address.GetString(), 1, CHtmlInfoDlg::kBarPage, CHtmlInfoDlg::IDD_BAR, FALSE);
    if (!m_htmlPage) return;
    // Its links are checked for the program's own downloads first.
    m_htmlPage->SetUserCheck(1);
    // Turns the dialog from a captioned popup into a child, so that it sits inside the bar and
    // moves with it.
    m_htmlPage->ModifyStyle(WS_POPUP | WS_CAPTION, WS_CHILD);
    AddPage(m_htmlPage, kHtmlPage, name.GetString());
}

void CDlgToolBarInfoTree::CreateFormulaTab() {
    if (GetFormulaPage() || !g_pCompDll) return;
    // The plug-in makes its formula tree as a child of the window named in
    // the request's second word.
    ExpressRequest request;
    request.Clear();
    // The bar's own window goes in as the parent for the plug-in's tree.
    request.output = HandleFromHwnd(GetSafeHwnd());
    auto* page = static_cast<CWnd*>(g_pCompDll->OpenExpress(0, &request));
    if (!page || !::IsWindow(page->GetSafeHwnd())) return;
    m_hFormulaPage = page->GetSafeHwnd();
    GiveInfoLook(page);
    AddPage(page, kFormulaPage, "公式");
}

void CDlgToolBarInfoTree::CreateInfoTab() {
    if (!m_infoTree) m_infoTree = MakeTree(3);
    if (!m_infoTree) return;
    // Nodes are freed while the items still exist, because after DeleteAllItems nothing in the
    // tree would lead to them.
    m_infoTree->FreeNodeData();
    m_infoTree->DeleteAllItems();
    FillTreeFromConfig(m_infoTree, kInfoTreeFile, nullptr);
    AddPage(m_infoTree, kInfoPage, "资讯");
}

void CDlgToolBarInfoTree::CreateSelectionTab() {
    if (!m_selectionTree) m_selectionTree = MakeTree(4);
    if (!m_selectionTree) return;
    m_selectionTree->FreeNodeData();
    m_selectionTree->DeleteAllItems();
    HTREEITEM last = nullptr;
    FillTreeFromConfig(m_selectionTree, kSelectionTreeFile, &last);
    AddPage(m_selectionTree, kSelectionPage, "选股");
    if (m_tabs) m_tabs->SetCurSel(0);
    // A posted message waits for the message loop, so OnCreate can finish choosing the tab first.
    // OnCommData then passes the signal to the page of the selected tab.
    PostMessage(g_uMsgCommData, g_uMsgCommData, reinterpret_cast<LPARAM>(last));
}

void CDlgToolBarInfoTree::SelectTab(int pageId) {
    if (!m_tabs) return;
    // An id without a tab gives a negative index: no page is shown, but the strip still receives
    // that index as its selection.
    const int index = m_tabs->FindItemByData(pageId);
    if (CWnd* page = index >= 0 ? PageOfTab(index) : nullptr) {
        // The formula page is a plug-in window holding its tree as a child, so the children are
        // searched and the root of the first tree found is expanded.
        if (page->GetSafeHwnd() == m_hFormulaPage)
            for (CWnd* child = page->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
                if (auto* tree = dynamic_cast<CTreeCtrl*>(child)) {
                    if (HTREEITEM root = tree->GetRootItem()) tree->Expand(root, TVE_EXPAND);
                    break;
                }
        ShowPage(page, TRUE);
    }
    m_tabs->SetCurSel(index, TRUE);
    m_tabs->Invalidate();
}

// The wanted page is enabled and made current, the others are disabled. With show false the
// visibility of the pages stays as it is. m_hCurrentPage has to be set before LayoutContent, which
// sizes just the current page.
void CDlgToolBarInfoTree::ShowPage(CWnd* window, BOOL show) {
    const HWND wanted = window ? window->GetSafeHwnd() : nullptr;
    for (const Page& page : m_pages) {
        if (!::IsWindow(page.window)) continue;
        CWnd* each = CWnd::FromHandle(page.window);
        if (page.window == wanted) {
            if (show) each->ShowWindow(SW_SHOW);
            each->EnableWindow(TRUE);
            m_hCurrentPage = page.window;
        } else {
            if (show) each->ShowWindow(SW_HIDE);
            each->EnableWindow(FALSE);
        }
    }
    LayoutContent();
}

void CDlgToolBarInfoTree::LayoutContent() {
    if (!GetSafeHwnd()) return;
    const CRect inner = GetInnerRect();
    int stripHeight = 0;
    if (m_tabs && m_tabs->GetSafeHwnd()) {
        // The strip is at least 20 pixels high: with tabs of 18 in an inner height of 300, the
        // strip gets 20 and the page 280. A bar lower than the strip gives the page a height of 0,
        // not a negative one.
        stripHeight = std::max(static_cast<int>(m_tabs->CalcItemSize().cy), 20);
        m_tabs->MoveWindow(inner.left, inner.top, inner.Width(), stripHeight);
    }
    if (CWnd* page = GetCurrentPage())
        page->MoveWindow(inner.left, inner.top + stripHeight, inner.Width(), std::max(0, inner.Height() - stripHeight));
    Invalidate();
}

HTREEITEM CDlgToolBarInfoTree::AddMyInfoItem(const char* name, const char* address, int8_t kind, BOOL select) {
    if (!m_infoTree) return nullptr;
    // The folder is made here when absent, because a refill leaves an existing one in place but
    // does not create it.
    if (!FindChild(m_infoTree, TVI_ROOT, kMyInfoFolder))
        m_infoTree->InsertItem(kMyInfoFolder, kFolderImage, kFolderImage, TVI_ROOT, TVI_LAST);
    HTREEITEM item = m_infoTree->AddItem(kMyInfoFolder, name, kind, address, select != FALSE);
    // The node's target is set after the insertion, and a null address is stored as an empty
    // string.
    if (InfoTreeNode* node = item ? m_infoTree->NodeOf(item) : nullptr) node->target = address ? address : "";
    return item;
}

HTREEITEM CDlgToolBarInfoTree::AddTreeItem(const char* group, const char* title, int8_t kind, const char* path,
                                           BOOL select) {
    // Works like AddMyInfoItem but for a folder the caller names, so an empty group or a null
    // title is refused. Items outside 我的资讯 disappear at the next refill.
    if (!m_infoTree || !group || !*group || !title) return nullptr;
    if (!FindChild(m_infoTree, TVI_ROOT, group))
        m_infoTree->InsertItem(group, kFolderImage, kFolderImage, TVI_ROOT, TVI_LAST);
    HTREEITEM item = m_infoTree->AddItem(group, title, kind, path, select != FALSE);
    if (InfoTreeNode* node = item ? m_infoTree->NodeOf(item) : nullptr) node->target = path ? path : "";
    return item;
}

int CDlgToolBarInfoTree::RemoveMyInfoItem(const char* folder, const char* name) {
    if (!m_infoTree || !name) return 0;
    // A null or empty folder means 我的资讯.
    const CString folderName = folder && *folder ? folder : kMyInfoFolder;
    HTREEITEM parent = FindChild(m_infoTree, TVI_ROOT, folderName);
    HTREEITEM item = parent ? FindChild(m_infoTree, parent, name) : nullptr;
    if (item) {
        FreeBranch(m_infoTree, item);
        m_infoTree->DeleteItem(item);
    }
    // The result is 0 whether or not an item was removed, so it tells the caller nothing.
    return 0;
}

LRESULT CDlgToolBarInfoTree::OnRefreshSettings(WPARAM, LPARAM) {
    GiveInfoLook(m_infoTree);
    return 0;
}

void CDlgToolBarInfoTree::OpenInfoTreeCommand() {
    if (CVqChildFrame* frame = GetActiveChildFrame()) frame->SendMessage(WM_COMMAND, kInfoTreeCommand, 0);
}

// ---- creation and messages ---------------------------------------------------------

int CDlgToolBarInfoTree::OnCreate(LPCREATESTRUCT lpcs) {
    if (CExtControlBarNuv::OnCreate(lpcs) == -1) return -1;
    SetWindowText("资讯树");
    // The strip has to exist before the pages, because AddPage adds a tab only when there is one.
    if (!m_tabs) {
        // The setting works in reverse: 0, which is also the default, gives the strip its close
        // button.
        const DWORD style = kTabTop | (AdvanceInt("是否显示公式树项", 0) == 0 ? static_cast<DWORD>(kTabCloseButton) : 0u);
        m_tabs = CreateCoolTab(this, style, "");
        if (m_tabs) m_tabs->AddStyle(kTabDarkFill);
    }
    // The order of these calls is the order of the tabs. Without any settings the formula page, if
    // the plug-in is loaded, and the information page are made.
    if (AdvanceInt("左边超文本页签-是否显示", 0)) CreateHtmlTab();
    if (AdvanceInt("左边公式页签-是否显示", 1)) CreateFormulaTab();
    if (AdvanceInt("左边资讯页签-是否显示", 1)) CreateInfoTab();
    if (AdvanceInt("左边选股页签-是否显示", 0)) CreateSelectionTab();
    // Selection goes by the first tab's id, since which page comes first depends on the settings
    // and on what could be created.
    const CoolTabItem* first = m_tabs ? m_tabs->GetItemAt(0) : nullptr;
    SelectTab(first ? static_cast<int>(first->data) : -1);
    RegisterOpenDialog(GetSafeHwnd());
    return 0;
}

void CDlgToolBarInfoTree::OnDestroy() {
    UnregisterOpenDialog(GetSafeHwnd());
    if (m_tipWindow && m_tipWindow->GetSafeHwnd()) m_tipWindow->DestroyWindow();
    m_tipWindow = nullptr;
    CancelHover();
    // WM_DESTROY reaches a parent before its children are destroyed, so the trees can still be
    // walked here; in PostNcDestroy their windows are gone.
    if (m_infoTree) m_infoTree->FreeNodeData();
    if (m_selectionTree) m_selectionTree->FreeNodeData();
    m_pages.clear();
    m_hCurrentPage = nullptr;
    CExtControlBarNuv::OnDestroy();
}

// The children's windows went before; their objects are the bar's.
void CDlgToolBarInfoTree::PostNcDestroy() {
    delete m_infoTree;
    delete m_selectionTree;
    delete m_tabs;
    m_infoTree = m_selectionTree = nullptr;
    m_tabs = nullptr;
    // Has to stay last: no member may be touched after it.
    delete this;
}

BOOL CDlgToolBarInfoTree::OnEraseBkgnd(CDC* pDC) {
    if (!pDC) return TRUE;
    CRect rc;
    GetClientRect(&rc);
    CEnvironment* env = GetEnvironment();
    CLineAttr* back = env ? env->FindColorItem(kInfoBackColor) : nullptr;
    // Black stands in when the environment or its colour item is missing.
    pDC->FillSolidRect(&rc, back ? back->color : RGB(0, 0, 0));
    return TRUE;
}

LRESULT CDlgToolBarInfoTree::OnTabNotify(WPARAM wParam, int code) {
    if (code == kTabHover || !m_tabs) return 0;
    if (code == kFixedClicked || code == kFixedRightClicked) {
        const auto* item = reinterpret_cast<const CoolTabItem*>(wParam);
        if (!item || (item->flags & kFixedIgnored)) return 1;
        if (item->flags & kFixedList) {
            // The menu's answer counts from 1, with 0 or less for no choice: an answer of 2
            // selects the tab at index 1.
            const int chosen = m_tabs->ShowItemListMenu(0, -1);
            if (CWnd* page = chosen > 0 ? PageOfTab(chosen - 1) : nullptr) {
                m_tabs->SetCurSel(chosen - 1, TRUE);
                ShowPage(page, TRUE);
            }
            return 1;
        }
        return 0;
    }
    // From here on wParam is a tab index. A click off the items arrives as a negative number and
    // is left unhandled.
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    if (index < 0) return 0;
    CWnd* page = PageOfTab(index);
    if (!page) return 0;
    if (code == kTabDoubleClicked) return 1;
    if (code == kTabClose) {
        // The bar does not close itself; the main window gets the command and decides.
        if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, kInfoTreeCommand, 0);
        return 1;
    }
    // Reached by the remaining codes, a plain selection among them. The web page is also refreshed
    // whenever its tab is activated this way.
    ShowPage(page, TRUE);
    if (page == m_htmlPage) m_htmlPage->RefreshPage();
    return 1;
}

LRESULT CDlgToolBarInfoTree::OnCommData(WPARAM wParam, LPARAM lParam) {
    if (wParam == g_uMsgCommData) {
        // The refresh signal goes on to the page of the selected tab.
        CWnd* page = m_tabs ? PageOfTab(m_tabs->GetCurSel()) : nullptr;
        if (page) page->SendMessage(g_uMsgCommData, g_uMsgCommData, 0);
        return 0;
    }
    const auto* record = reinterpret_cast<const CommNotify*>(lParam);
    if (!record || record->m_state != kCommDataComplete || !record->m_pData) return 0;
    // A received count of 0 falls back to the total, and the smaller of the two bounds the
    // reading: 0 of 500 gives 500, 300 of 500 gives 300.
    const DWORD received = record->m_dwReceived ? record->m_dwReceived : record->m_dwTotal;
    const size_t length = std::min(received, record->m_dwTotal);
    if (length < 2) return 0;
    const WORD type = LoadUnaligned<WORD>(record->m_pData);
    if (type == kFileAnswer) {
        // A file answer refills the information tree whatever file it names; the selection tree is
        // refilled just for its own file.
        FillTreeFromConfig(m_infoTree, kInfoTreeFile, nullptr);
        if (Trimmed(FileNameOfAnswer(record->m_pData, length)).CompareNoCase(kSelectionTreeFile) == 0)
            FillTreeFromConfig(m_selectionTree, kSelectionTreeFile, nullptr);
    } else if (type == kSelectionAnswer && m_selectionTree) {
        return m_selectionTree->OnCommData(wParam, lParam);
    }
    return 0;
}

void CDlgToolBarInfoTree::CancelHover() {
    // The value -1 marks that no timer is running.
    if (m_hoverTimer != static_cast<UINT_PTR>(-1) && GetSafeHwnd()) KillTimer(m_hoverTimer);
    m_hoverTimer = static_cast<UINT_PTR>(-1);
    m_pendingItem = nullptr;
    m_pendingText.Empty();
    m_tipText.Empty();
}

void CDlgToolBarInfoTree::OnInfoTip(HTREEITEM item) {
    if (!m_infoTree || !item || !InfoTreeTips().enabled) return;
    const CString text = m_infoTree->GetItemText(item);
    const CString* entry = InfoTreeTips().Find(text);
    if (!entry) return;
    // Repeated tip requests for the same text leave the running timer alone, so the delay is not
    // started over.
    if (m_pendingItem && m_pendingText.CompareNoCase(text) == 0) return;
    // Has to come before the assignments below, since it clears the same members.
    CancelHover();
    m_pendingItem = item;
    m_pendingText = text;
    m_tipText = FormatTipText(*entry, text);
    m_hoverTimer = SetTimer(kHoverTimer, kHoverDelay, nullptr);
}

void CDlgToolBarInfoTree::OnHoverTimer() {
    bool show = m_infoTree && m_infoTree->GetSafeHwnd() && m_pendingItem && !m_pendingText.IsEmpty() &&
                !m_tipText.IsEmpty() && m_infoTree->IsWindowVisible();
    if (show) {
        CPoint at;
        ::GetCursorPos(&at);
        CRect tree;
        m_infoTree->GetWindowRect(&tree);
        // Item rectangles are in the tree's client coordinates, so the cursor position is
        // converted before it is compared.
        m_infoTree->ScreenToClient(&at);
        CRect label;
        // The cursor may have moved or the tree scrolled since the request, so the prompt needs
        // the cursor still on the label; the client rectangle then rules out a part of the label
        // that is scrolled out of view.
        show = tree.Width() > 0 && m_infoTree->GetItemRect(m_pendingItem, &label, TRUE) && label.PtInRect(at);
        CRect client;
        m_infoTree->GetClientRect(&client);
        show = show && client.PtInRect(at);
    }
    if (show) {
        // The old prompt goes before the new one is made, because both use m_tipWindow.
        if (m_tipWindow && m_tipWindow->GetSafeHwnd()) m_tipWindow->DestroyWindow();
        auto* prompt = new CDlgPrompt(this, m_tipText.GetString(), &m_tipWindow);
        if (prompt->CreatePrompt() && m_tipWindow) m_tipWindow->ShowWindow(SW_SHOW);
    }
    // Runs whether or not a prompt was shown: a window timer repeats until it is killed, and the
    // next hover needs the pending members empty.
    CancelHover();
}

LRESULT CDlgToolBarInfoTree::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == g_uMsgCommData) return OnCommData(wParam, lParam);
    if ((message == g_uMsgTabActivated || message == g_uMsgTabRightButtonUp) && lParam && m_tabs) {
        const auto* record = reinterpret_cast<const POINT*>(lParam);
        // The record is a POINT used as a carrier, with the code in x and the sender's window
        // handle in y. Records from other strips fall through to the base class.
        if (reinterpret_cast<HWND>(static_cast<intptr_t>(record->y)) == m_tabs->GetSafeHwnd()) {
            if (message == g_uMsgTabActivated) return OnTabNotify(wParam, record->x);
            const int code = record->x;
            // A right click off the items has the same value in wParam and in the code; it skips
            // OnTabNotify and is answered TRUE when that value is kOffItems. Other right clicks
            // are handled as tab events and still answered FALSE.
            if (static_cast<int>(static_cast<INT_PTR>(wParam)) != code) OnTabNotify(wParam, code);
            return static_cast<int>(static_cast<INT_PTR>(wParam)) == kOffItems && code == kOffItems ? TRUE : FALSE;
        }
    }
    if (message == WM_NOTIFY && lParam) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Tip requests from other controls, such as the selection tree, go on to the base class.
        if (header->code == TVN_GETINFOTIPA && m_infoTree && header->hwndFrom == m_infoTree->GetSafeHwnd()) {
            OnInfoTip(reinterpret_cast<const NMTVGETINFOTIPA*>(lParam)->hItem);
            return 0;
        }
    }
    if (message == WM_TIMER && wParam == kHoverTimer) {
        OnHoverTimer();
        return 0;
    }
    return CExtControlBarNuv::WindowProc(message, wParam, lParam);
}

// ---- the main frame's bar ---------------------------------------------------------------

CDlgToolBarInfoTree* FindInfoTreeBar() {
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    // The cast yields null both when the map has no such bar and when the entry is of another
    // type, so callers need one test.
    return dynamic_cast<CDlgToolBarInfoTree*>(LookupWordMap(GetFrameBarMap(frame), CDlgToolBarInfoTree::kBarKind));
}

void RefillInfoTreeBar(BOOL selection) {
    CDlgToolBarInfoTree* bar = FindInfoTreeBar();
    if (!bar) return;
    // Either tree may be null if its page was switched off; the fill then does nothing.
    CDlgToolBarInfoTree::FillTreeFromConfig(bar->GetInfoTree(), kInfoTreeFile, nullptr);
    if (selection) CDlgToolBarInfoTree::FillTreeFromConfig(bar->GetSelectionTree(), kSelectionTreeFile, nullptr);
}

namespace {
// Every folder shows the bar through app/ui/InfoTreeBar.h.
[[maybe_unused]] const bool g_infoTreeBarInstalled = (SetInfoTreeBarShower(&ShowFrameInfoTreeBar), true);
}  // namespace
