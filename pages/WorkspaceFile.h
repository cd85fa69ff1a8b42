// Workspaces: named groups of pages that the page-tab manager opens
// together, kept in WindowTab.ini of the Setting folder. Every section is one
// workspace (file order), every key one page of it (file order), written as
// page = page; a new workspace starts with the entry name = name.
//
// Every change is written at once, each as one whole-file replace, so an
// interrupted rename or reorder never leaves a workspace half moved.
#pragma once

#include <vector>

#include "platform/CString.h"

class CPageRegistry;

constexpr const char* kWorkspaceFile = "WindowTab.ini";

// The refusal shown when a new workspace name is taken already.
constexpr const char* kWorkspaceNameExists = "该命名已经存在，请重新输入";

// The current workspace: "TAB页面分组" of section "TAB页面分组" in the
// application profile (fallback when it is unset).
CString CurrentWorkspaceName(const char* fallback = "");
// Deletes the page's key from the current workspace (default "当前打开分组");
// FALSE when there is no workspace name or nothing was removed.
BOOL RemoveTabFromPageGroup(const char* page);

class CWorkspaceFile {
public:
    // An empty path means WindowTab.ini in the Setting folder.
    explicit CWorkspaceFile(const char* path = "");
    const CString& GetFileName() const { return m_path; }

    // Workspace names in file order (empty when the file is missing).
    std::vector<CString> Names() const;
    // True when a workspace of that name (any letter case) exists.
    bool Exists(const char* name) const;

    // The pages the workspace lists: empty keys and keys with an empty value
    // are skipped, and so are the leading keys whose value names no page the
    // registry knows; from the first known page on every key is listed.
    std::vector<CString> ListPages(const char* workspace, CPageRegistry& registry) const;

    // A new workspace holding name = name; FALSE for an empty or taken name.
    BOOL AddWorkspace(const char* name);
    BOOL DeleteWorkspace(const char* name);

    enum class RenameResult { Renamed, Unchanged, NameExists, Failed };
    // Moves every key k of the old section into a section of the new name as
    // k = k. A change of letter case only does nothing; a name another
    // workspace has is refused (the two would merge).
    RenameResult RenameWorkspace(const char* oldName, const char* newName);

    // Writes page = page into the workspace: 1 when the page was not listed
    // there before, 0 when it was (the file keeps one entry), -1 when the
    // write failed.
    int AddPage(const char* workspace, const char* page);
    BOOL RemovePage(const char* workspace, const char* page);
    // Replaces the workspace's entries with page = page for each page, in
    // the given order (a page given twice is written once).
    BOOL SaveOrder(const char* workspace, const std::vector<CString>& pages);

private:
    CString m_path;
};
