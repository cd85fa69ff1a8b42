// A tree of a folder and its Internet shortcut files (the trader's browser
// favourites), or the browser's address history as a flat list. Folders are
// read when they are opened: a folder that holds something gets an empty
// child so that it shows its button, and each expansion reads it afresh.
//
// Item data: 1 a folder, 0 a shortcut (shown without ".url"), or the
// history entry (UrlHistoryEntry*, owned by the tree) of a history item.
// The mode tells what the tree shows: -1 while it is being filled (the
// owner ignores selections then), 0 favourites, 1 history.
#pragma once

#include <memory>
#include <vector>

#include "info/UrlHistory.h"
#include "platform/ui/TreeCtrl.h"

class CVqDirTreeCtrl : public CTreeCtrl {
    DECLARE_DYNAMIC(CVqDirTreeCtrl)
    DECLARE_MESSAGE_MAP()
public:
    CVqDirTreeCtrl();
    ~CVqDirTreeCtrl() override;

    // The folder's first level (an empty root: the file system's root).
    BOOL FillFromFolder(const CString& root, BOOL showFiles);
    BOOL FillHistory();
    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }
    // The item's path below the root (a shortcut's with ".url").
    CString GetFullPath(HTREEITEM item) const;
    // Opens the folders down to the path and selects its item; FALSE when
    // the path is not inside the tree or does not exist.
    BOOL SelectPath(const CString& path);
    const CString& GetRootFolder() const { return m_root; }
    const CString& GetLastErrorText() const { return m_lastError; }
    // The history entry of an item, or null.
    const UrlHistoryEntry* HistoryEntryOf(HTREEITEM item) const;

    afx_msg void OnItemExpanded(NMHDR* header, LRESULT* result);

private:
    void AddFolderItems(HTREEITEM parent, const CString& folder);
    HTREEITEM InsertPathItem(HTREEITEM parent, const CString& path, bool folder);
    bool HasSubItems(const CString& folder) const;
    HTREEITEM FindChildByText(HTREEITEM parent, const CString& upperText) const;
    void RefillChildren(HTREEITEM item);
    void ClearHistory();

    BOOL m_showFiles = TRUE;
    CString m_lastError;
    CString m_root;
    std::vector<std::unique_ptr<UrlHistoryEntry>> m_history;
    int m_mode = 0;
};
