/*
 * Fills a tree control from a folder, one level at a time, or from the address history.
 * AddFolderItems does a level for the first fill and for a refill, and RefillChildren throws the
 * old children away before it, so handles below a folder are void once it has been refilled. Full
 * paths are not stored: GetFullPath rebuilds them from the item texts and m_root, which therefore
 * must end in a backslash. History items instead point at entries in m_history, which must outlive
 * them.
 */
#include "info/DirTreeCtrl.h"

#include "platform/FileSystem.h"
#include "platform/ui/WaitCursor.h"

IMPLEMENT_DYNAMIC(CVqDirTreeCtrl, CTreeCtrl)

BEGIN_MESSAGE_MAP(CVqDirTreeCtrl, CTreeCtrl)
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDED, OnItemExpanded)
END_MESSAGE_MAP()

namespace {

constexpr DWORD_PTR kFolderItem = 1;

CString WithBackslash(CString path) {
    if (!path.IsEmpty() && path.Right(1) != "\\") path += "\\";
    return path;
}

bool IsShortcut(const std::string& name) {
    if (name.size() < 4) return false;
    return CString(name.substr(name.size() - 4).c_str()).CompareNoCase(".URL") == 0;
}

bool Hidden(const std::string& name) { return !name.empty() && name[0] == '.'; }

}  // namespace

CVqDirTreeCtrl::CVqDirTreeCtrl() = default;
CVqDirTreeCtrl::~CVqDirTreeCtrl() = default;

void CVqDirTreeCtrl::ClearHistory() { m_history.clear(); }

BOOL CVqDirTreeCtrl::FillFromFolder(const CString& root, BOOL showFiles) {
    // The items go first, as history items point into the entries that ClearHistory frees.
    DeleteAllItems();
    ClearHistory();
    m_showFiles = showFiles;
    m_root = root.IsEmpty() ? CString("\\") : WithBackslash(root);
    AddFolderItems(TVI_ROOT, m_root);
    return TRUE;
}

void CVqDirTreeCtrl::AddFolderItems(HTREEITEM parent, const CString& folderIn) {
    const CString folder = WithBackslash(folderIn);
    // Listed by name ignoring case: folders first, then the shortcuts.
    std::vector<CString> folders, shortcuts;
    for (const files::Entry& entry : files::List(folder.GetString(), "*")) {
        if (Hidden(entry.name)) continue;
        if (entry.isFolder) folders.push_back(folder + entry.name.c_str());
        else if (m_showFiles && IsShortcut(entry.name)) shortcuts.push_back(folder + entry.name.c_str());
    }
    CWaitCursor wait;
    SetRedraw(FALSE);
    for (const CString& path : folders) {
        HTREEITEM item = InsertPathItem(parent, path, true);
        // The empty child is removed by RefillChildren when the folder is opened.
        if (item && HasSubItems(path)) InsertItem("", item);
    }
    for (const CString& path : shortcuts) InsertPathItem(parent, path, false);
    SetRedraw(TRUE);
}

HTREEITEM CVqDirTreeCtrl::InsertPathItem(HTREEITEM parent, const CString& path, bool folder) {
    CString name = path;
    while (name.Right(1) == "\\") name = name.Left(name.GetLength() - 1);
    const int slash = name.ReverseFind('\\');
    if (slash >= 0) name = name.Mid(slash + 1);
    // A shortcut loses its 4-character extension: C:\Fav\News.url becomes News, and item data 0
    // tells GetFullPath to put it back.
    if (!folder && name.GetLength() >= 4) name = name.Left(name.GetLength() - 4);
    HTREEITEM item = InsertItem(name, parent);
    if (item) SetItemData(item, folder ? kFolderItem : 0);
    return item;
}

bool CVqDirTreeCtrl::HasSubItems(const CString& folder) const {
    for (const files::Entry& entry : files::List(WithBackslash(folder).GetString(), "*")) {
        if (Hidden(entry.name)) continue;
        if (entry.isFolder || m_showFiles) return true;
    }
    return false;
}

void CVqDirTreeCtrl::RefillChildren(HTREEITEM item) {
    for (HTREEITEM child = GetChildItem(item); child;) {
        // The next sibling must be fetched before the child's handle is deleted.
        HTREEITEM next = GetNextSiblingItem(child);
        DeleteItem(child);
        child = next;
    }
    AddFolderItems(item, GetFullPath(item));
}

void CVqDirTreeCtrl::OnItemExpanded(NMHDR* header, LRESULT* result) {
    if (result) *result = 0;
    const auto* tree = reinterpret_cast<const NMTREEVIEW*>(header);
    // Collapsing needs no refill, and in history mode the item data is a pointer, not a folder
    // mark.
    if (!tree || m_mode == 1 || !(tree->action & TVE_EXPAND)) return;
    if (GetItemData(tree->itemNew.hItem) != kFolderItem) return;
    RefillChildren(tree->itemNew.hItem);
}

CString CVqDirTreeCtrl::GetFullPath(HTREEITEM item) const {
    if (!item) return {};
    CString path;
    for (HTREEITEM at = item; at; at = GetParentItem(at)) path = GetItemText(at) + (path.IsEmpty() ? "" : "\\") + path;
    path = m_root + path;
    if (GetItemData(item) == 0) path += ".url";
    return path;
}

// The caller passes upper-case text, as only the item's text is raised here.
HTREEITEM CVqDirTreeCtrl::FindChildByText(HTREEITEM parent, const CString& upperText) const {
    for (HTREEITEM child = parent == TVI_ROOT ? GetRootItem() : GetChildItem(parent); child;
         child = GetNextSiblingItem(child)) {
        CString text = GetItemText(child);
        text.MakeUpper();
        if (text == upperText) return child;
    }
    return nullptr;
}

BOOL CVqDirTreeCtrl::SelectPath(const CString& path) {
    CString upper = path, root = m_root;
    upper.MakeUpper();
    root.MakeUpper();
    // The root's trailing backslash keeps a sibling such as C:\Fav2 from passing as inside
    // C:\Fav\.
    if (m_root.IsEmpty() || upper.Left(root.GetLength()) != root || !files::Exists(path.GetString())) return FALSE;
    // The added backslash lets the loop take the last name like the others; the root itself leaves
    // nothing to walk and gives FALSE.
    CString rest = WithBackslash(upper.Mid(root.GetLength()));
    HTREEITEM current = TVI_ROOT, found = nullptr;
    SetRedraw(FALSE);
    for (int slash = rest.Find('\\'); slash > 0; slash = rest.Find('\\')) {
        HTREEITEM item = FindChildByText(current, rest.Left(slash));
        rest = rest.Mid(slash + 1);
        if (!item) break;
        if (GetItemData(item) == kFolderItem) {
            // The children are read here whether or not Expand sends a notification. The next pass
            // searches them only after Expand, because a refill there replaces the handles.
            RefillChildren(item);
            Expand(item, TVE_EXPAND);
        }
        found = current = item;
    }
    SetRedraw(TRUE);
    if (!found) return FALSE;
    SelectItem(found);
    return TRUE;
}

BOOL CVqDirTreeCtrl::FillHistory() {
    DeleteAllItems();
    ClearHistory();
    // With an empty root SelectPath refuses while the history is shown.
    m_root.Empty();
    for (UrlHistoryEntry& entry : ReadUrlHistory()) {
        // Each entry gets its own heap block, so the pointer in the item data stays good while
        // m_history grows.
        auto owned = std::make_unique<UrlHistoryEntry>(std::move(entry));
        HTREEITEM item = InsertItem(owned->title.IsEmpty() ? owned->address : owned->title);
        if (item) SetItemData(item, reinterpret_cast<DWORD_PTR>(owned.get()));
        m_history.push_back(std::move(owned));
    }
    return TRUE;
}

const UrlHistoryEntry* CVqDirTreeCtrl::HistoryEntryOf(HTREEITEM item) const {
    if (!item || m_mode != 1) return nullptr;
    const auto* entry = reinterpret_cast<const UrlHistoryEntry*>(GetItemData(item));
    // The pointer is only compared, not followed, until an owned entry matches.
    for (const auto& owned : m_history)
        if (owned.get() == entry) return entry;
    return nullptr;
}
