/*
 * Parses code list values into one shared map that lives from its first use until the program
 * ends; storing a key again overwrites its entry.
 */
#include "app/CodeListTable.h"

#include <cstdlib>
#include <map>
#include <vector>

#include "app/SystemUtils.h"

namespace {

std::map<CString, CodeListEntry>& Entries() {
    static std::map<CString, CodeListEntry> entries;
    return entries;
}

}  // namespace

int SetCodeListEntry(const CString& key, const CString& value) {
    std::vector<CString> parts;
    if (SplitText(value.GetString(), ";", parts) < 2) return 0;
    CodeListEntry entry;
    entry.first = std::atoi(parts[0].GetString());
    entry.second = std::atoi(parts[1].GetString());
    if (parts.size() > 2) entry.text = parts[2].Left(128);
    CString name = key;
    name.Trim();
    Entries()[name] = entry;
    return 1;
}

const CodeListEntry* FindCodeListEntry(const CString& key) {
    // Keys were trimmed when stored and this one is compared as given, so callers pass it without
    // outer blanks.
    const auto it = Entries().find(key);
    return it == Entries().end() ? nullptr : &it->second;
}

void ClearCodeList() { Entries().clear(); }
