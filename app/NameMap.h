// CNameMap: the environment's two name tables, records and times kept by
// name. Names are trimmed and lower-cased when stored and looked up; both
// tables own their values.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/WinTypes.h"

// The fields of a pop-up record this table sets; the pop-up code fills the rest.
struct NamedPopupRecord {
    int32_t m_nFirst = 0;
    int32_t m_nValidDays = 0;
    char m_szText[129] = {};
    // Marks the callers that show the record set (2: asked for from a
    // chart's title button).
    int32_t m_nFlags = 0;
    char m_szName[65] = {};  // the name the record is stored under
};

class CNameMap {
public:
    // Null when the name has no record.
    NamedPopupRecord* Find(const char* name) const;
    // text: "integer;integer[;text]"; FALSE with fewer than two fields.
    BOOL AddRecord(const char* name, const char* text);
    // Null when the name has no time.
    const int64_t* FindTime(const char* name) const;
    // seconds: a decimal count of seconds since 1970.
    BOOL AddTime(const char* name, const char* seconds);
    void RemoveAll();

private:
    std::map<std::string, std::unique_ptr<NamedPopupRecord>> m_records;
    std::map<std::string, std::unique_ptr<int64_t>> m_times;
};
