/*
 * Fills a tree control with shell folders level by level, so that opening the dialog does not walk
 * the whole disk. Children are loaded either by OnFolderExpanding or by OnFolderSelChanged,
 * whichever comes first, and the item state TVIS_EXPANDEDONCE tells both that the work is done.
 * InsertFolder gives each item a heap record with its native path and name; the later handlers
 * read it, and OnFolderDeleteItem frees it. The dialog must therefore forward the delete
 * notification, or the records leak.
 */
#include "controls/FolderTree.h"

#include <vector>

#include "platform/Path.h"
#include "platform/ShellFolders.h"
#include "platform/ui/ShellIcons.h"

namespace {

constexpr int kIconSize = 16;
constexpr int kClosedImage = 0;
constexpr int kOpenImage = 1;

// The two values are the item data of siblings, that is their records; an item without one
// compares equal to the others.
int CompareFolders(LPARAM a, LPARAM b, LPARAM) {
    const auto* x = reinterpret_cast<const FolderItemData*>(a);
    const auto* y = reinterpret_cast<const FolderItemData*>(b);
    if (!x || !y) return 0;
    return path::CompareNoCase(x->displayName, y->displayName);
}

}  // namespace

void CFolderTree::SetSystemImageList() {
    // The list is built once, and the order of the two Add calls must match kClosedImage and
    // kOpenImage. It is a member because the tree only refers to it.
    if (!m_images.IsCreated()) {
        m_images.Create(kIconSize, kIconSize, ILC_COLOR32 | ILC_MASK, 2, 0);
        m_images.Add(ShellFolderIcon(false, kIconSize), CLR_NONE);
        m_images.Add(ShellFolderIcon(true, kIconSize), CLR_NONE);
    }
    m_tree->SetImageList(&m_images, TVSIL_NORMAL);
}

HTREEITEM CFolderTree::InsertFolder(HTREEITEM parent, HTREEITEM after, const shellfolders::FolderEntry& folder) {
    auto* record = new FolderItemData{folder.nativePath, folder.displayName};
    TVINSERTSTRUCT ins{parent, after, TVITEM{}};
    ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN;
    ins.item.pszText = const_cast<LPSTR>(folder.displayName.c_str());
    ins.item.iImage = kClosedImage;
    ins.item.iSelectedImage = kOpenImage;
    ins.item.lParam = reinterpret_cast<LPARAM>(record);
    // A child count of 1 shows the expand button before any child exists; the click on it then
    // triggers the loading.
    ins.item.cChildren = folder.hasSubFolders ? 1 : 0;
    HTREEITEM made = m_tree->InsertItem(&ins);
    // Once inserted, the item owns the record; a refused item would never send the delete
    // notification, so the record is freed here.
    if (!made) delete record;
    return made;
}

void CFolderTree::FillFolderTree() {
    // Removing the old items frees their records through OnFolderDeleteItem.
    m_tree->DeleteAllItems();
    HTREEITEM after = TVI_FIRST;
    // Inserting each folder after the last one made keeps the order of TopFolders; a refused
    // folder is skipped without breaking the chain.
    for (const shellfolders::FolderEntry& top : shellfolders::TopFolders())
        if (HTREEITEM made = InsertFolder(TVI_ROOT, after, top)) after = made;
    // The home folder stays first, as the desktop does.
    if (HTREEITEM first = m_tree->GetRootItem()) {
        m_tree->Expand(first, TVE_EXPAND);
        m_tree->SelectItem(first);
    }
}

void CFolderTree::AddSubFolders(HTREEITEM parent, const std::string& nativePath) {
    std::vector<shellfolders::FolderEntry> folders;
    if (!shellfolders::ListSubFolders(nativePath, folders)) return;
    // Appends without looking for existing children, so callers must check TVIS_EXPANDEDONCE
    // first, or folders would appear twice.
    HTREEITEM after = TVI_LAST;
    for (const shellfolders::FolderEntry& folder : folders)
        if (HTREEITEM made = InsertFolder(parent, after, folder)) after = made;
}

void CFolderTree::SortChildren(HTREEITEM parent) {
    TVSORTCB sort{parent, &CompareFolders, 0};
    m_tree->SortChildrenCB(&sort);
}

LRESULT CFolderTree::OnFolderExpanding(NMHDR* header) {
    const auto* nm = reinterpret_cast<const NMTREEVIEW*>(header);
    const HTREEITEM item = nm->itemNew.hItem;
    const FolderItemData* record = Record(m_tree->GetItemData(item));
    // The tree sets this state itself after the first expansion, so later notifications for the
    // item only sort again.
    if (record && !(m_tree->GetItemState(item, TVIS_EXPANDEDONCE) & TVIS_EXPANDEDONCE) &&
        shellfolders::CanBind(record->nativePath))
        AddSubFolders(item, record->nativePath);
    SortChildren(item);
    return 0;
}

LRESULT CFolderTree::OnFolderRightClick(NMHDR*) {
    CPoint at;
    // The notification carries no position, so the cursor's screen position is taken and converted
    // for the hit test. A click beside the items leaves the selection alone.
    GetCursorPos(&at);
    m_tree->ScreenToClient(&at);
    if (HTREEITEM hit = m_tree->HitTest(at)) m_tree->SelectItem(hit);
    return 0;
}

LRESULT CFolderTree::OnFolderDeleteItem(NMHDR* header) {
    const auto* nm = reinterpret_cast<const NMTREEVIEW*>(header);
    // For a deletion the tree fills itemOld, not itemNew.
    delete Record(nm->itemOld.lParam);
    return 0;
}

bool CFolderTree::OnFolderSelChanged(NMHDR* header, CString& path) {
    const auto* nm = reinterpret_cast<const NMTREEVIEW*>(header);
    const HTREEITEM item = nm->itemNew.hItem;
    // The new item is null when the selection is cleared.
    const FolderItemData* record = item ? Record(m_tree->GetItemData(item)) : nullptr;
    if (!record || !shellfolders::CanBind(record->nativePath)) return false;
    std::string systemPath;
    const bool found = shellfolders::SystemPathOf(record->nativePath, systemPath);
    // Written only on success; a virtual folder leaves the caller's path as it was, yet its
    // children are still loaded below.
    if (found) path = systemPath.c_str();
    if (m_tree->ItemHasChildren(item) && !(m_tree->GetItemState(item, TVIS_EXPANDEDONCE) & TVIS_EXPANDEDONCE)) {
        AddSubFolders(item, record->nativePath);
        SortChildren(item);
        // Marked so that a later expansion adds nothing twice.
        m_tree->SetItemState(item, TVIS_EXPANDEDONCE, TVIS_EXPANDEDONCE);
    }
    return found;
}
