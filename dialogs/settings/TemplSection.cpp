/*
 * Turns the rows of a settings list into the lines of one named INI section. Column groups take
 * their own short path; for other lists the rows are sorted by their kind into colour, font and
 * option lines, whose values come from the environment and not from the row. The files are written
 * first, and then the scheme is recorded as current or, for an empty list, dropped from the
 * profile if it was.
 */
#include "dialogs/settings/TemplSection.h"

#include <string>
#include <vector>

#include "app/ColorFontScheme.h"
#include "app/Environment.h"
#include "app/MainProfile.h"
#include "controls/StyleListBox.h"
#include "grid/ColumnCatalogue.h"
#include "platform/IniFile.h"
#include "platform/Profile.h"

namespace {

std::string Line(const CString& key, const CString& value) { return key.str() + "=" + value.str(); }

void ReplaceSection(const CString& path, const char* name, const std::vector<std::string>& lines) {
    ini::Update(path.view(), [&](ini::IniDocument& doc) { return doc.ReplaceSection(name, lines); });
}

// The key is the row's index, and rows with an unknown column id are skipped without renumbering:
// if row 1 of three is unknown, the keys are 0 and 2. The old section is deleted first, so a list
// with no usable row leaves no section behind.
void WriteColumnGroup(const char* name, CListBox* list) {
    std::vector<std::string> lines;
    for (int i = 0; list && i < list->GetCount(); ++i) {
        const int id = static_cast<int>(list->GetItemData(i));
        if (FindColumnDef(id)) lines.push_back(std::to_string(i) + "=" + std::to_string(id));
    }
    const CString path = GetTemplFilePath(kSchemeColumnGroups);
    ini::Update(path.view(), [&](ini::IniDocument& doc) {
        doc.DeleteSection(name);
        return lines.empty() || doc.ReplaceSection(name, lines);
    });
}

// A deleted scheme that the profile names as the current one is current no
// more: a later apply would read a section that is gone.
void ForgetCurrentScheme(const char* name, int kind) {
    const CString profile = GetMainProfilePath();
    if (GetPrivateProfileCString("system", GetTemplFileName(kind), "", profile) == name)
        WritePrivateProfileString("system", GetTemplFileName(kind), nullptr, profile);
}

}  // namespace

bool IsSchemeNameUsable(const CString& name) {
    return !name.IsEmpty() && name.str().find_first_of("[]\r\n") == std::string::npos;
}

void WriteTemplSection(const char* name, CListBox* list, int kind) {
    if (!name || !*name) return;
    if (kind == kSchemeColumnGroups) {
        WriteColumnGroup(name, list);
        if (!list || list->GetCount() == 0) ForgetCurrentScheme(name, kind);
        return;
    }
    CEnvironment& env = *GetEnvironment();
    std::vector<std::string> colorLines, fontLines, optionRowLines;
    bool colors = false, fonts = false;
    const int count = list ? list->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        const auto* row = reinterpret_cast<const ColorFontItem*>(list->GetItemData(i));
        if (!row) continue;
        // Only the low 16 bits count, read as signed: 0xFFFF becomes -1.
        const SHORT id = static_cast<SHORT>(LOWORD(row->id));
        if (row->kind == 1) {
            colors = true;
            // From here on kind follows the rows and not the caller, so the last colour or font
            // row decides which scheme name is saved as current. Option rows leave it alone.
            kind = kSchemeColors;
            if (const CLineAttr* item = env.FindColorItem(id))
                colorLines.push_back(Line(SchemeKey(item->name, id), ColorSchemeValue(*item)));
        } else if (row->kind == 2) {
            fonts = true;
            kind = kSchemeFonts;
            if (const CEnvValueItem* item = env.FindFontItem(id))
                fontLines.push_back(Line(SchemeKey(item->name, id), FontSchemeValue(env, *item)));
        } else if (row->kind == 8) {
            if (const EnvOptionItem* item = env.FindOptionItem(id))
                optionRowLines.push_back(Line(SchemeKey(item->name, id), OptionSchemeValue(env, *item)));
        }
    }
    if (colors) {
        // The section is written whole: every option item follows the colours.
        for (const auto& item : env.GetOptionItemList())
            colorLines.push_back(Line(SchemeKey(item->name, item->id), OptionSchemeValue(env, *item)));
        ReplaceSection(GetTemplFilePath(kSchemeColors), name, colorLines);
    } else if (!optionRowLines.empty()) {
        // With option rows but no colour rows the values are set one by one, so the section's
        // other lines survive, which a whole replace would drop.
        ini::Update(GetTemplFilePath(kSchemeColors).view(), [&](ini::IniDocument& doc) {
            for (const std::string& line : optionRowLines) {
                // Splits at the first '=', so a value may itself contain one: "a=b=c" gives key a
                // and value "b=c".
                const size_t at = line.find('=');
                if (!doc.SetValue(name, line.substr(0, at), line.substr(at + 1))) return false;
            }
            return true;
        });
    }
    if (fonts) ReplaceSection(GetTemplFilePath(kSchemeFonts), name, fontLines);

    if (count > 0) {
        if (kind & kSchemeColors)
            env.SaveTemplateNames(name, "", "");
        else if (kind & kSchemeFonts)
            env.SaveTemplateNames("", name, "");
        return;
    }
    // Reached only with no rows, so the loop never ran and kind is still the caller's.
    ForgetCurrentScheme(name, kind);
}
