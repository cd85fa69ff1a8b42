#include "grid/ColumnProperty.h"

#include <cerrno>
#include <cstdlib>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/MainProfile.h"
#include "app/ProfileHelpers.h"
#include "grid/ColumnCatalogue.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/ui/Resources.h"

namespace {

constexpr int kNumberFields = 6;

// A C decimal integer: leading blanks, optional sign, digits; anything else
// reads as 0. Out-of-range values keep their low 32 bits.
int32_t ParseDecimal(const CString& field) {
    const char* text = field;
    char* end = nullptr;
    errno = 0;
    long long value = std::strtoll(text, &end, 10);
    if (end == text) return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(value)));
}

struct PropertyLine {
    CString caption;
    int32_t numbers[kNumberFields] = {};
};

// Splits from the right: the last six fields are numbers, the rest (';'
// included) is the caption. FALSE for fewer than seven fields.
bool ParsePropertyLine(const CString& value, PropertyLine& line) {
    int end = value.GetLength();
    for (int field = kNumberFields - 1; field >= 0; --field) {
        int separator = end - 1;
        while (separator >= 0 && value[separator] != ';') --separator;
        if (separator < 0) return false;
        line.numbers[field] = ParseDecimal(value.Mid(separator + 1, end - separator - 1));
        end = separator;
    }
    line.caption = value.Left(end);
    return true;
}

int8_t ClampWidth(int32_t width) {
    const auto low = static_cast<int8_t>(static_cast<uint8_t>(width & 0xFF));
    return low < 0 ? 0 : low;
}

// The definition's line; the configured width follows the width written.
// A profile value loses its leading blanks when read, so the caption is
// written without them: the next run reads and writes the same line.
CString PropertyText(const CColumnDef* def) {
    CString caption = def->m_caption;
    caption.TrimLeft();
    return CString::Formatted("%s;%i;%i;%i;%i;%i;%i", caption.GetString(), def->m_cellMask, def->m_cellFormat,
                              def->m_columnMask, def->m_headerFormat, def->m_colorId, static_cast<int>(def->m_width));
}

// The definition's line; the configured width follows the width written.
CString FormatColumnProperty(CColumnDef* def) {
    def->m_configuredWidth = def->m_width;
    return PropertyText(def);
}

// The line of each persisted definition as registered (read from the file,
// or the defaults when the file has none): a definition unchanged since
// is not written back, so a run that changes nothing writes nothing.
std::unordered_map<const CColumnDef*, CString>& RegisteredLines() {
    static std::unordered_map<const CColumnDef*, CString> lines;
    return lines;
}

bool ChangedSinceRegistered(const CColumnDef* def) {
    const auto found = RegisteredLines().find(def);
    return found == RegisteredLines().end() || found->second != PropertyText(def);
}

// All lines of a group in one replace of the file rather than one per id;
// only the definitions changed since they were registered.
void WriteColumnGroup(CColumnGroup* group, const char* groupName) {
    std::vector<std::pair<CString, CString>> lines;
    for (uint16_t id : group->order) {
        auto found = group->columns.find(id);
        if (found == group->columns.end() || !found->second || !ChangedSinceRegistered(found->second)) continue;
        lines.emplace_back(CString::Formatted("%d", id), FormatColumnProperty(found->second));
    }
    if (lines.empty()) return;
    ini::Update(GetColumnPropertyFile().view(), [&](ini::IniDocument& document) {
        for (const auto& [key, value] : lines) document.SetValue(groupName, key.view(), value.view());
        return true;
    });
}

}  // namespace

CString GetColumnPropertyFile() { return GetDirectory(DIR_SETTING) + "ColProperty.cfg"; }

BOOL ReadColumnProperty(const char* section, int id, CString& value) {
    const CString file = GetColumnPropertyFile();
    value.Empty();
    if (!files::IsFile(file.view())) return FALSE;
    value = ReadIniStringAnyLength(section, CString::Formatted("%i", id), "", file);
    return value.IsEmpty() ? FALSE : TRUE;
}

void RegisterColumnDef(CColumnGroup* group, int id, CColumnDef* def, const char* groupName) {
    if (!group) return;
    if (def) {
        CString value;
        PropertyLine line;
        if (group->TestFlags(kColumnGroupPersist) && ReadColumnProperty(groupName, id, value) &&
            ParsePropertyLine(value, line)) {
            if (!group->TestFlags(kColumnGroupKeepCaptions)) def->m_caption = line.caption;
            def->m_cellMask = line.numbers[0];
            def->m_cellFormat = line.numbers[1];
            def->m_columnMask = line.numbers[2];
            def->m_headerFormat = line.numbers[3];
            def->m_colorId = line.numbers[4];
            def->m_width = ClampWidth(line.numbers[5]);
            def->m_configuredWidth = def->m_width;
        } else {
            CString text;
            if (AfxLoadString(static_cast<UINT>(id), text)) def->m_caption = text;
        }
        if (group->TestFlags(kColumnGroupPersist)) RememberColumnProperty(def);
    }
    const auto key = static_cast<uint16_t>(id);
    group->order.push_back(key);
    group->columns[key] = def;
}

void RememberColumnProperty(const CColumnDef* def) {
    if (def) RegisteredLines()[def] = PropertyText(def);
}

void ForgetColumnProperty(const CColumnDef* def) { RegisteredLines().erase(def); }

void WriteColumnProperty(int id, CColumnDef* def, const char* section, const char* file) {
    if (!def) return;
    const CString sectionName = section ? CString(section) : GetColumnGroupName(id);
    const CString fileName = file ? CString(file) : GetColumnPropertyFile();
    WriteIniString(sectionName, CString::Formatted("%d", id), FormatColumnProperty(def), fileName);
}

void WriteColumnProperties(const std::vector<ColumnPropertyLine>& lines, const char* file) {
    std::vector<std::pair<CString, CString>> entries;  // section, key
    std::vector<CString> values;
    for (const ColumnPropertyLine& line : lines) {
        if (!line.def) continue;
        entries.emplace_back(GetColumnGroupName(line.id), CString::Formatted("%d", line.id));
        values.push_back(FormatColumnProperty(line.def));
    }
    if (entries.empty()) return;
    const CString fileName = file ? CString(file) : GetColumnPropertyFile();
    ini::Update(fileName.view(), [&](ini::IniDocument& document) {
        for (size_t i = 0; i < entries.size(); ++i)
            if (!document.SetValue(entries[i].first.view(), entries[i].second.view(), values[i].view())) return false;
        return true;
    });
}

void FreeColumnGroup(const char* groupName) {
    CColumnGroup* group = LookupColumnGroup(groupName);
    if (!group) return;
    if (group->TestFlags(kColumnGroupPersist)) WriteColumnGroup(group, groupName);
    for (auto& entry : group->columns) {
        ForgetColumnProperty(entry.second);
        delete entry.second;
    }
    group->columns.clear();
    GetColumnCatalogue().erase(CString(groupName));
    delete group;
}

void DeleteColumnDef(int id) {
    CColumnGroup* group = GetColumnGroup(id);
    if (!group || group->columns.empty() || !group->TestFlags(kColumnGroupPersist)) return;
    const auto key = static_cast<uint16_t>(id);
    auto found = group->columns.find(key);
    if (found == group->columns.end()) return;
    WriteIniString(GetColumnGroupName(id), CString::Formatted("%d", id), nullptr, GetMainProfilePath());
    ForgetColumnProperty(found->second);
    delete found->second;
    group->columns.erase(found);
}
