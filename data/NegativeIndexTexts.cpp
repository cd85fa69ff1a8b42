/*
 * Serves configured cell texts from tables that last as long as the process and are keyed by
 * market group. LoadNegativeIndexSettings lists the groups, LoadNegativeIndexGroup parses a listed
 * group's file, and GetNegativeIndexText looks up without loading, so the load has to come first.
 * MarkNegativeIndexFileReceived merely sets a group's state back; its old texts are still served
 * until the next load replaces them.
 */
#include "data/NegativeIndexTexts.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "app/DirectoryTable.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"

namespace {

constexpr char kListedUnloaded[] = "1";
constexpr char kLoaded[] = "0";
constexpr char kItemSeparator = '\x02';

using TextTable = std::unordered_map<std::string, std::string>;

// state decides whether a group is listed and needs loading. texts can lack an entry for a group
// in state "0", namely when its INFO section gave no pairs.
struct NegativeIndexTables {
    std::map<std::string, std::string> state;  // group key -> "1" / "0"
    std::map<std::string, std::string> file;   // group key -> file name
    std::map<std::string, std::unique_ptr<TextTable>> texts;
};

NegativeIndexTables& Tables() {
    static NegativeIndexTables tables;
    return tables;
}

CString SettingPath(const char* name) { return GetDirectory(DIR_SETTING) + name; }

int UnloadGroup(const std::string& key) {
    NegativeIndexTables& tables = Tables();
    if (tables.state.empty() || !tables.state.count(key)) return 0;
    if (tables.texts.erase(key)) tables.state[key] = kListedUnloaded;
    return static_cast<int>(tables.texts.size());
}

// Stores the items of one INFO value under "<code>-<id>".
void AddItems(TextTable& table, const CString& code, const CString& value) {
    std::string items(value.GetString(), static_cast<size_t>(value.GetLength()));
    size_t start = 0;
    // The last item has no separator after it; end is then the size and start goes one past it,
    // which ends the loop.
    while (start <= items.size()) {
        size_t end = items.find(kItemSeparator, start);
        if (end == std::string::npos) end = items.size();
        const std::string item = items.substr(start, end - start);
        // The first '=' splits, so a text may hold more of them: "10049=a=b" for 600000 stores
        // "a=b" under "600000-10049". An item without an id is dropped.
        const size_t equals = item.find('=');
        if (equals != std::string::npos && equals > 0)
            table[std::string(code.GetString()) + "-" + item.substr(0, equals)] = item.substr(equals + 1);
        start = end + 1;
    }
}

}  // namespace

CString GetNegativeIndexGroupKey(WORD marketType) {
    char text[16];
    // Sign extension makes 0x9101 print as "ffff9100", hence the cut to four digits below. Nothing
    // is padded: 0x0011 gives "10".
    std::snprintf(text, sizeof text, "%0x",
                  static_cast<unsigned>(static_cast<int>(static_cast<int16_t>(marketType & 0xFFF0))));
    CString key(text);
    if (key.GetLength() > 4) key = key.Right(4);
    key.MakeUpper();
    return key;
}

void LoadNegativeIndexSettings() {
    NegativeIndexTables& tables = Tables();
    tables.state.clear();
    tables.file.clear();
    const CString path = SettingPath("NegativeIndex.ini");
    if (!files::IsFile(path.GetString())) return;
    for (const CString& key : GetProfileKeyNames("SHOWVALUE", path)) {
        CString name = GetPrivateProfileCString("SHOWVALUE", key, "", path);
        if (name.IsEmpty()) name = key + ".ini";
        tables.state[key.GetString()] = kListedUnloaded;
        tables.file[key.GetString()] = name.GetString();
    }
    tables.texts.clear();
}

int LoadNegativeIndexGroup(WORD marketType, BOOL load) {
    const std::string key = GetNegativeIndexGroupKey(marketType).GetString();
    if (!load) return UnloadGroup(key);
    NegativeIndexTables& tables = Tables();
    auto state = tables.state.find(key);
    // 0 also comes back for a group already loaded, so it does not signal a failure.
    if (state == tables.state.end() || state->second == kLoaded) return 0;
    auto file = tables.file.find(key);
    const std::string name = file != tables.file.end() ? file->second : key + ".ini";
    const CString path = SettingPath(name.c_str());
    if (!files::IsFile(path.GetString())) {
        // Old texts go, and the state stays unloaded, so the next call looks for the file again.
        UnloadGroup(key);
        return 0;
    }
    // Without this, an INFO section that has become empty would leave the old texts in place.
    UnloadGroup(key);
    const std::vector<std::pair<CString, CString>> pairs = GetProfileSectionPairs("INFO", path);
    if (!pairs.empty()) {
        auto table = std::make_unique<TextTable>();
        table->reserve(pairs.size());
        for (const auto& [code, value] : pairs)
            if (!value.IsEmpty()) AddItems(*table, code, value);
        tables.texts[key] = std::move(table);
    }
    // Set even when no pairs were found, so such a file is not parsed again at each call.
    tables.state[key] = kLoaded;
    return static_cast<int>(tables.texts.size());
}

void GetNegativeIndexText(const char* cellKey, WORD marketType, CString& text) {
    text.Empty();
    if (!cellKey) return;
    NegativeIndexTables& tables = Tables();
    const std::string key = GetNegativeIndexGroupKey(marketType).GetString();
    if (!tables.state.count(key)) return;
    auto group = tables.texts.find(key);
    if (group == tables.texts.end() || group->second->empty()) return;
    auto found = group->second->find(cellKey);
    if (found != group->second->end()) text = found->second.c_str();
}

// Takes the name without its extension: "abc" matches the file "ABC.ini", as file names compare
// without case, while a group key must match exactly.
void MarkNegativeIndexFileReceived(const char* fileName) {
    if (!fileName) return;
    NegativeIndexTables& tables = Tables();
    const std::string name = fileName;
    for (auto& [key, state] : tables.state) {
        auto file = tables.file.find(key);
        const bool byFile = file != tables.file.end() && CString(file->second.c_str()).CompareNoCase((name + ".ini").c_str()) == 0;
        if (key == name || byFile) state = kListedUnloaded;
    }
}
