// CVqDisk::GetServerSettingText: numbered texts of the commentary sections
// a server's login text gave (CommentarySettingsPath).
#include "app/LoginServerFiles.h"
#include "app/ProfileHelpers.h"
#include "data/CVqDisk.h"

namespace {

// The order is the search order: the first type whose section holds the number wins, and the full
// list is gathered in the same order.
constexpr int kServerTypes[] = {263, 264, 265, 258, 267, 266};

CString SectionOf(int serverType) {
    CString section;
    section.Format("实时解盘-%d", serverType);
    return section;
}

// The part of a value before its first ';', trimmed.
CString FirstPart(const CString& value) {
    // Without a ';' find gives npos and substr takes the whole value.
    const std::string_view v = value.view();
    CString part(v.substr(0, v.find(';')));
    part.Trim();
    return part;
}

}  // namespace

// The outputs are independent: all receives the values of every section whatever the number, while
// the result and serverType come from the first section with that key. A number found nowhere
// gives an empty text and -1.
CString CVqDisk::GetServerSettingText(int number, std::vector<CString>* all, int* serverType) {
    if (serverType) *serverType = -1;
    const CString file = CommentarySettingsPath();
    if (all) {
        all->clear();
        for (int type : kServerTypes) {
            std::vector<CString> values;
            GetIniSectionValues(SectionOf(type), values, file);
            for (const CString& value : values) all->push_back(FirstPart(value));
        }
    }
    CString key;
    key.Format("%d", number);
    for (int type : kServerTypes) {
        CString value;
        if (!ReadIniString(SectionOf(type), key, value, file)) continue;
        if (serverType) *serverType = type;
        return FirstPart(value);
    }
    return CString();
}
