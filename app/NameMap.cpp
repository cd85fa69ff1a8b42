/*
 * Keeps records and times in two separate tables under one kind of key, so a name is found
 * whatever its letter case or outer blanks. Adding a name again replaces its value and frees the
 * old one. A pointer from Find or FindTime therefore lasts only until that name is added again or
 * RemoveAll runs.
 */
#include "app/NameMap.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/CString.h"

namespace {

std::string Key(const char* name) {
    CString key(name ? name : "");
    key.Trim();
    key.MakeLower();
    return std::string(key.GetString());
}

std::vector<std::string> SplitFields(const std::string& text) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t semi = text.find(';', start);
        // An empty text still gives one empty field, and "5;" gives "5" and "".
        fields.push_back(text.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
        if (semi == std::string::npos) return fields;
        start = semi + 1;
    }
}

}  // namespace

NamedPopupRecord* CNameMap::Find(const char* name) const {
    auto it = m_records.find(Key(name));
    return it == m_records.end() ? nullptr : it->second.get();
}

BOOL CNameMap::AddRecord(const char* name, const char* text) {
    const std::vector<std::string> fields = SplitFields(text ? text : "");
    if (fields.size() < 2) return FALSE;
    auto record = std::make_unique<NamedPopupRecord>();
    record->m_nFirst = std::atoi(fields[0].c_str());
    record->m_nValidDays = std::atoi(fields[1].c_str());
    // The copy stops at 128 bytes; the record starts zeroed, so the last byte of m_szText stays
    // the terminator. Fields after the third are ignored.
    if (fields.size() > 2) std::strncpy(record->m_szText, fields[2].c_str(), 128);
    const std::string key = Key(name);
    std::strncpy(record->m_szName, key.c_str(), sizeof record->m_szName - 1);
    m_records[key] = std::move(record);
    return TRUE;
}

const int64_t* CNameMap::FindTime(const char* name) const {
    auto it = m_times.find(Key(name));
    return it == m_times.end() ? nullptr : it->second.get();
}

BOOL CNameMap::AddTime(const char* name, const char* seconds) {
    m_times[Key(name)] = std::make_unique<int64_t>(std::strtoll(seconds ? seconds : "0", nullptr, 10));
    return TRUE;
}

void CNameMap::RemoveAll() {
    m_records.clear();
    m_times.clear();
}
