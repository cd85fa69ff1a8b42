// The block operations that need only the Block folder and its list files:
// editing the category lists, listing block names, the start-up merge and
// the system-block cache.
#include <mutex>

#include "app/BlockFileNames.h"
#include "app/BlockListView.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/MainProfile.h"
#include "app/RunLog.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Profile.h"

namespace {
constexpr int kBlockListImage = 9;

void AddName(const CString& name, std::vector<CString>* names, BlockListView* list) {
    if (names) names->push_back(name);
    if (list) list->InsertItem(list->GetItemCount(), name, kBlockListImage, nullptr);
}

bool EqualNoCase(const std::string& a, const char* b) { return CString(a).CompareNoCase(b) == 0; }

// The base name of a member file ("<base>.blk", compared ignoring case, the
// extension being everything after the first '.'); empty for other files.
CString MemberFileBase(const std::string& fileName) {
    const size_t dot = fileName.find('.');
    if (dot == std::string::npos || !EqualNoCase(fileName.substr(dot + 1), "blk")) return CString();
    return CString(fileName.substr(0, dot));
}

// The categories of the system list followed by the user's, each with its
// block names from both lists, every value empty, serialised.
std::string MergedBlockList(CEnvironment& environment, const CString& system, const CString& user) {
    ini::IniDocument merged = ini::IniDocument::Parse("");
    std::vector<CString> categories;
    environment.ReadProfileSection(nullptr, categories, system, user);
    for (const CString& category : categories) {
        std::vector<CString> keys;
        environment.ReadProfileSection(category.GetString(), keys, system, user);
        for (const CString& key : keys) merged.SetValue(category.view(), key.view(), "");
    }
    return merged.Serialize();
}
}  // namespace

int CEnvironment::EditBlockDefFile(const char* key, const char* section, const char* file, int operation,
                                   const char* newKey, const char* alternative) {
    CString path = file && *file ? CString(file) : alternative && *alternative ? CString(alternative) : GetMainProfilePath();
    if (path.IsEmpty()) return 0;
    std::lock_guard lock(BlockFileMutex());
    if (!files::Exists(path.view())) atomicfile::WriteFile(path.view(), "");
    if (!key || operation < 2 || operation > 6 || operation == 5) return 1;
    const std::string k = key;
    const std::string sec = section ? section : "";
    const std::string renamed = newKey ? newKey : "";
    // One edit of the document: the file is replaced once, whole.
    ini::Update(path.view(), [&](ini::IniDocument& doc) {
        switch (operation) {
            case 2: return doc.SetValue(sec, k, "");
            case 4: doc.DeleteKey(sec, k); return true;
            default: break;
        }
        for (const std::string& name : doc.SectionNames()) {
            if (operation == 3) {
                while (doc.DeleteKey(name, k)) {
                }
                continue;
            }
            bool held = false;
            for (const std::string& existing : doc.KeyNames(name)) held = held || EqualNoCase(existing, key);
            if (!held || renamed.empty()) continue;
            while (doc.DeleteKey(name, k)) {
            }
            if (!doc.SetValue(name, renamed, "")) return false;
        }
        return true;
    });
    return 1;
}

int CEnvironment::GetBlockNames(int mode, std::vector<CString>* names, BlockListView* list, const char* find) {
    if (list) list->DeleteAllItems();
    int produced = 0;
    auto add = [&](const CString& name) {
        AddName(name, names, list);
        ++produced;
    };
    switch (mode & 15) {
        case 1: {
            add(kSelfBlockName);
            for (const CString& key : GetProfileKeyNames(kUserBlockSection, BlockListPath(kUserBlockList)))
                if (key.CompareNoCase(kSelfBlockName) != 0) add(key);
            return produced;
        }
        case 2: {
            const CString path = BlockListPath(kSystemBlockList);
            for (const CString& section : GetProfileSectionNames(path)) {
                if (section == kUserBlockSection) continue;
                for (const CString& key : GetProfileKeyNames(section, path)) add(key);
            }
            return produced;
        }
        default: break;
    }
    add(kSelfBlockName);
    for (const files::Entry& entry : files::List(GetDirectory(DIR_BLOCK, 0).view())) {
        if (entry.isFolder) continue;
        const CString base = MemberFileBase(entry.name);
        if (find && *find && !base.IsEmpty() && base.CompareNoCase(find) == 0) return 1;
        if (base.IsEmpty() || base == kSelectionBlockName || base == kSelfBlockName) continue;
        add(base);
    }
    return names ? static_cast<int>(names->size()) : 0;
}

BOOL CEnvironment::IsBlockName(const char* name) {
    if (!name || !*name) return FALSE;
    std::vector<CString> users;
    GetBlockNames(241, &users);
    for (const CString& user : users)
        if (user.CompareNoCase(name) == 0) return TRUE;
    return FALSE;
}

// The saved copy (block.def + ".def") is a byte copy of the last block.def
// merged, its modification time set to that of the merged block.def: equal
// times mean nothing arrived since. The merged list is worked out from
// block.def and the user's list as they are; a merge that would change
// nothing writes nothing. Otherwise the copy is written first and block.def
// replaced only after it, atomically, so a failed write (a full disk) at
// any point leaves block.def as it was.
BOOL CEnvironment::MergeBlockDefFiles() {
    std::lock_guard lock(BlockFileMutex());
    const CString system = BlockListPath(kSystemBlockList);
    const CString saved = system + ".def";
    const CString user = BlockListPath(kUserBlockList);
    const auto systemStamp = files::GetStamp(system.view());
    const auto savedStamp = files::GetStamp(saved.view());
    if (systemStamp && savedStamp && systemStamp->mtimeNs == savedStamp->mtimeNs) return TRUE;
    // No system list has arrived (no block.def, or one without a category):
    // there is nothing to merge and no copy to keep.
    std::string bytes;
    if (!systemStamp) return TRUE;
    if (!files::ReadAll(system.view(), bytes)) {
        AppendRunLog((CString("block list not merged, not readable: ") + system).GetString());
        return TRUE;
    }
    if (ini::IniDocument::Parse(bytes).SectionNames().empty()) return TRUE;

    const std::string merged = MergedBlockList(*this, system, user);
    if (merged == bytes) return TRUE;
    if (ini::IniDocument::Parse(merged).SectionNames().empty()) {
        AppendRunLog((CString("block list not merged, not readable: ") + system).GetString());
        return TRUE;
    }
    if (!atomicfile::WriteFile(saved.view(), bytes)) {
        AppendRunLog((CString("block list not merged, its copy not written: ") + saved).GetString());
        return TRUE;
    }
    if (!atomicfile::WriteFile(system.view(), merged)) {
        AppendRunLog((CString("block list not merged, not written: ") + system).GetString());
        return TRUE;
    }
    // The block information records describe the old list: an existing file
    // is emptied, a missing one is not made.
    const CString info = BlockListPath(kBlockInfoFile);
    if (files::Exists(info.view())) atomicfile::WriteFile(info.view(), "");
    if (const auto stamp = files::GetStamp(system.view())) files::SetModifiedTimeNs(saved.view(), stamp->mtimeNs);
    return TRUE;
}

int CEnvironment::LoadSystemBlockNames() {
    if (!m_systemBlockNames) m_systemBlockNames = std::make_unique<std::vector<CString>>();
    if (m_systemBlockNames->empty()) GetBlockNames(242, m_systemBlockNames.get());
    return static_cast<int>(m_systemBlockNames->size());
}

CString CEnvironment::GetSystemBlockName(int index) const {
    if (!m_systemBlockNames || index < 0 || index >= static_cast<int>(m_systemBlockNames->size())) return CString();
    return (*m_systemBlockNames)[static_cast<size_t>(index)];
}
