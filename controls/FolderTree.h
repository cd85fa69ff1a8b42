// The folder tree of the folder picker: the shell's folders (platform
// ShellFolders) in a tree control, each folder's sub-folders loaded when it
// is first expanded or selected, with the system's small folder pictures.
// Each item's data is a FolderItemData record, freed when the item goes.
#pragma once

#include <string>

#include "platform/ShellFolders.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/TreeCtrl.h"

struct FolderItemData {
    std::string nativePath;
    std::string displayName;
};

class CFolderTree {
public:
    explicit CFolderTree(CTreeCtrl* tree) : m_tree(tree) {}

    // The closed (0) and open (1) folder pictures as the tree's images.
    void SetSystemImageList();
    // Empties the tree, adds the top-level folders, sorts them, expands the
    // first and selects it.
    void FillFolderTree();
    // The tree's notifications; each answers 0.
    LRESULT OnFolderExpanding(NMHDR* header);
    LRESULT OnFolderRightClick(NMHDR* header);
    LRESULT OnFolderDeleteItem(NMHDR* header);
    // True, with the path (GBK), when the new selection is a file-system
    // folder; loads the children of a folder never expanded.
    bool OnFolderSelChanged(NMHDR* header, CString& path);

private:
    void AddSubFolders(HTREEITEM parent, const std::string& nativePath);
    // The folder's item with its record; null (record freed) when refused.
    HTREEITEM InsertFolder(HTREEITEM parent, HTREEITEM after, const shellfolders::FolderEntry& folder);
    void SortChildren(HTREEITEM parent);
    static FolderItemData* Record(LPARAM data) { return reinterpret_cast<FolderItemData*>(data); }

    CTreeCtrl* m_tree;
    CImageList m_images;
};
