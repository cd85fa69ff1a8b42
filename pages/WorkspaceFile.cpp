/*
 * Reads and edits the workspace ini file without keeping a parsed copy: the queries load the
 * document afresh, and each change runs as a callback inside ini::Update, so its checks and its
 * edit see the same document. The path is settled once in the constructor and shared by all of
 * them. Changes turn a blank name away before the file is touched. The free functions at the end
 * tie the file to the workspace name held in the application profile.
 */
#include "pages/WorkspaceFile.h"

#include <string>

#include "app/DirectoryTable.h"
#include "app/PageRecord.h"
#include "pages/PageRegistry.h"
#include "platform/IniFile.h"
#include "platform/ui/WinApp.h"

namespace {

bool IsBlank(const char* text) { return !text || !*text; }

std::string Entry(const std::string& page) { return page + "=" + page; }

}  // namespace

CWorkspaceFile::CWorkspaceFile(const char* path) : m_path(path ? path : "") {
    if (m_path.IsEmpty()) m_path = GetDirectory(DIR_SETTING) + kWorkspaceFile;
}

std::vector<CString> CWorkspaceFile::Names() const {
    std::vector<CString> names;
    if (auto doc = ini::Load(m_path.view()))
        for (const std::string& name : doc->SectionNames()) names.emplace_back(name.c_str());
    return names;
}

bool CWorkspaceFile::Exists(const char* name) const {
    auto doc = ini::Load(m_path.view());
    return doc && !IsBlank(name) && doc->HasSection(name);
}

std::vector<CString> CWorkspaceFile::ListPages(const char* workspace, CPageRegistry& registry) const {
    std::vector<CString> pages;
    auto doc = ini::Load(m_path.view());
    if (!doc || IsBlank(workspace)) return pages;
    bool knownSeen = false;
    // The value is looked up in the registry, but the key is what gets listed. With keys Old, MA,
    // Gone and only MA registered, Old is skipped, MA ends the checking and Gone is listed
    // unchecked. The name = name entry of a new workspace stays hidden the same way while no known
    // page precedes it and no page bears that name.
    for (const std::string& key : doc->KeyNames(workspace)) {
        if (key.empty()) continue;
        const std::string value = doc->GetValue(workspace, key).value_or("");
        if (value.empty()) continue;
        if (!knownSeen) {
            // Pages removed from the registry since the workspace was saved
            // are dropped only from its head.
            PageRecord record;
            if (registry.ReadPage(value.c_str(), &record) == 0) continue;
            knownSeen = true;
        }
        pages.emplace_back(key.c_str());
    }
    return pages;
}

BOOL CWorkspaceFile::AddWorkspace(const char* name) {
    if (IsBlank(name)) return FALSE;
    bool taken = false;
    const bool written = ini::Update(m_path.view(), [&](ini::IniDocument& doc) {
        if (doc.HasSection(name)) {
            taken = true;
            return false;
        }
        return doc.SetValue(name, name, name);
    });
    // The taken flag is kept apart from Update's result, so a taken name gives FALSE whatever
    // Update returns.
    return written && !taken;
}

BOOL CWorkspaceFile::DeleteWorkspace(const char* name) {
    if (IsBlank(name)) return FALSE;
    return ini::Update(m_path.view(), [&](ini::IniDocument& doc) { return doc.DeleteSection(name); });
}

CWorkspaceFile::RenameResult CWorkspaceFile::RenameWorkspace(const char* oldName, const char* newName) {
    if (IsBlank(oldName) || IsBlank(newName)) return RenameResult::Failed;
    // HasSection ignores letter case, so without this test a change of case only would find the
    // old section itself and come back as NameExists.
    if (CString(oldName).CompareNoCase(newName) == 0) return RenameResult::Unchanged;
    RenameResult result = RenameResult::Failed;
    ini::Update(m_path.view(), [&](ini::IniDocument& doc) {
        if (!doc.HasSection(oldName)) return false;
        if (doc.HasSection(newName)) {
            result = RenameResult::NameExists;
            return false;
        }
        std::vector<std::string> lines;
        // The keys have to be collected before the old section is deleted. Only keys are carried
        // over: a line A=B becomes A=A.
        for (const std::string& key : doc.KeyNames(oldName)) lines.push_back(Entry(key));
        // Taking the new section's place at the end of the file, as a
        // delete followed by fresh writes would.
        doc.DeleteSection(oldName);
        if (!doc.ReplaceSection(newName, lines)) return false;
        result = RenameResult::Renamed;
        return true;
    });
    return result;
}

int CWorkspaceFile::AddPage(const char* workspace, const char* page) {
    if (IsBlank(workspace) || IsBlank(page)) return -1;
    bool listed = false;
    const bool written = ini::Update(m_path.view(), [&](ini::IniDocument& doc) {
        // Must be asked before SetValue, after which the page would be found each time.
        listed = doc.GetRawValue(workspace, page).has_value();
        return doc.SetValue(workspace, page, page);
    });
    if (!written) return -1;
    return listed ? 0 : 1;
}

BOOL CWorkspaceFile::RemovePage(const char* workspace, const char* page) {
    if (IsBlank(workspace) || IsBlank(page)) return FALSE;
    return ini::Update(m_path.view(), [&](ini::IniDocument& doc) { return doc.DeleteKey(workspace, page); });
}

BOOL CWorkspaceFile::SaveOrder(const char* workspace, const std::vector<CString>& pages) {
    if (IsBlank(workspace)) return FALSE;
    std::vector<std::string> lines;
    std::vector<CString> written;
    for (const CString& page : pages) {
        if (page.IsEmpty()) continue;
        bool seen = false;
        // Duplicates are compared without letter case, and the first spelling wins: MA, ma, KD is
        // written as MA=MA, KD=KD.
        for (const CString& done : written) seen = seen || done.CompareNoCase(page) == 0;
        if (seen) continue;
        written.push_back(page);
        lines.push_back(Entry(std::string(page.view())));
    }
    // An empty list is not refused; it replaces the section with no lines.
    return ini::Update(m_path.view(), [&](ini::IniDocument& doc) { return doc.ReplaceSection(workspace, lines); });
}

CString CurrentWorkspaceName(const char* fallback) {
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileString("TAB页面分组", "TAB页面分组", fallback ? fallback : "")
               : CString(fallback ? fallback : "");
}

BOOL RemoveTabFromPageGroup(const char* page) {
    const CString group = CurrentWorkspaceName("当前打开分组");
    if (group.IsEmpty()) return FALSE;
    return CWorkspaceFile().RemovePage(group.GetString(), page);
}
