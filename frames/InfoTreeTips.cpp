/*
 * Looks an item text up in the first table and then in the second, so any match in the first wins.
 */
#include "frames/InfoTreeTips.h"

namespace {

const CString* FindIn(const std::map<std::string, CString>& table, const CString& text) {
    // The scan that ignores letter case runs only when this quicker exact look-up fails.
    const auto exact = table.find(text.GetString());
    if (exact != table.end()) return &exact->second;
    for (const auto& [key, value] : table)
        if (text.CompareNoCase(key.c_str()) == 0) return &value;
    return nullptr;
}

}  // namespace

const CString* InfoTreeTipTables::Find(const CString& itemText) const {
    if (const CString* entry = FindIn(first, itemText)) return entry;
    return FindIn(second, itemText);
}

InfoTreeTipTables& InfoTreeTips() {
    static InfoTreeTipTables tables;
    return tables;
}
