/*
 * Keeps stock codes as keys without values in the sections of an ini file in the settings
 * directory, replacing a section as a whole or clearing a single entry through ini::Update.
 */
#include "tasks/IntelligentSelectFile.h"

#include <string>

#include "app/DirectoryTable.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"

CString IntelligentSelectPath() { return GetDirectory(DIR_SETTING) + "IntelligentSelect.ini"; }

bool WriteIntelligentSelectSection(const CString& section, const std::vector<CString>& codes) {
    std::vector<std::string> lines;
    lines.reserve(codes.size());
    for (const CString& code : codes) lines.push_back(code.str() + "=");
    return ini::Update(IntelligentSelectPath().view(), [&](ini::IniDocument& document) {
        document.DeleteSection(section.view());
        return document.ReplaceSection(section.view(), lines);
    });
}

int ClearIntelligentSelectEntry(const char* section, const char* key) {
    const CString path = IntelligentSelectPath();
    // A missing file has nothing to clear, so it is only created empty and 0 is returned.
    if (!files::Exists(path.view())) {
        atomicfile::WriteFile(path.view(), "");
        return 0;
    }
    const std::string name = section ? section : "";
    const std::string k = key ? key : "";
    ini::Update(path.view(), [&](ini::IniDocument& document) {
        // A null or empty key drops the whole section; otherwise the key's value is set to empty.
        if (k.empty()) return document.DeleteSection(name);
        return document.SetValue(name, k, "");
    });
    return 1;
}
